"""Levels 3-7."""
import math
from svgkit import *
from levelkit import Level, zigzag, row_points


def ring(outer, inner):
    return f'<path fill-rule="evenodd" d="{outer} {inner}"/>'


def rect_d(cx, cy, w, h):
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    return f'M{f(x0)} {f(y0)} L{f(x1)} {f(y0)} L{f(x1)} {f(y1)} L{f(x0)} {f(y1)} Z'


def hearts(doc, spots, col='#ff4f7b'):
    out = ''
    for x, y, s in spots:
        out += fill(path(f'M{f(x)} {f(y - .35 * s)} C{f(x - .9 * s)} {f(y + .2 * s)} {f(x - .35 * s)} {f(y + .75 * s)} '
                         f'{f(x)} {f(y + .3 * s)} C{f(x + .35 * s)} {f(y + .75 * s)} {f(x + .9 * s)} {f(y + .2 * s)} '
                         f'{f(x)} {f(y - .35 * s)} Z'), col, sw=SW * 0.7)
    return out


def level3():
    # The owl sits low in one corner of a wide frosted window: the first level where the hint
    # (it pulses the frost) and a look for the shape pay off against rubbing everything.
    L = Level(3, 'level_frost_owl', 1003, "Who's at the window?", pop='owl')
    bg = Doc()
    bg.add(full_rect('#f7cfa4'))
    for i in range(12):
        bg.add(fill(rect(-5.0 + i * 0.9, 0, 0.32, 19.2), '#f2bf8f', outline=False))
    bg.add(shade(bg, rect(0, -7.6, 10.8, 4.0), '#b9784a', d=0.0))
    bg.add(line([(-5.4, -5.6), (5.4, -5.6)], INK, SW))
    L.layer('background', 0, bg, full=True)

    out = Doc()
    out.add(fill(rect(0, 0.7, 5.8, 6.0), out.vgrad('#243b7a', '#5a74c9'), outline=False))
    out.add(fill(circle(1.9, 3.0, 0.5), '#fff3b8', outline=False))
    for x, y in ((-2.2, 3.1), (-1.0, 2.4), (0.6, 3.3), (2.3, 1.8), (-2.5, 1.2)):
        out.add(sparkle(x, y, 0.14, '#ffffff'))
    out.add(fill(path('M-2.9 -1.3 Q-1.5 -0.8 0 -1.2 T2.9 -1.0 L2.9 -2.3 L-2.9 -2.3 Z'), '#eef6ff', outline=False))
    L.layer('night', 5, out)

    ox, oy, os_ = 0.75, -0.15, 0.75
    owl = Doc()
    owl.add(line([(-1.2, -1.75), (2.1, -1.55)], INK, 0.34), line([(-1.2, -1.75), (2.1, -1.55)], '#8a5a2b', 0.2))
    owl.add(critter(owl, ox, oy, os_, 'owl', '#a8784a', '#f2d3a8', 'happy'))
    for sx in (-1, 1):
        owl.add(shade(owl, ellipse(ox + sx * 0.18, oy - 2.0 * os_ + 0.05, 0.16, 0.09), '#ff9a1f', d=0.02))
    L.layer('owl', 10, owl)

    fr = Doc()
    fr.add(shade(fr, rect(0, 0.7, 5.9, 6.1), '#e6f5ff', d=0.25, rim='#bcdcf2'))
    for x, y, r in ((-1.9, 2.6, .55), (1.4, 2.9, .4), (-0.2, 0.3, .5), (1.8, -0.9, .6), (-1.8, -1.2, .45), (0.4, 3.2, .3)):
        for a in (0, 60, 120):
            fr.add(f'<g transform="rotate({a} {f(x)} {f(y)})">' +
                   line([(x - r, y), (x + r, y)], '#a9d2ee', 0.07) +
                   line([(x + r * .55, y), (x + r * .8, y + r * .22)], '#a9d2ee', 0.05) +
                   line([(x - r * .55, y), (x - r * .8, y - r * .22)], '#a9d2ee', 0.05) + '</g>')
    fr.add(gloss(-1.9, 3.3, 0.7, 0.18, rot=-35), gloss(1.9, -1.8, 0.5, 0.12, rot=-35))
    L.layer('frost', 20, fr, erasable=True)

    wf = Doc()
    wf.add(shade(wf, ring(rect_d(0, 0.7, 6.9, 7.1), rect_d(0, 0.7, 5.8, 6.0)), '#fff4e4', d=0.12))
    wf.add(shade(wf, rect(0, -2.75, 7.6, 0.55, 0.1), '#fff4e4', d=0.1))
    for sx in (-1, 1):
        cp = [(sx * 5.5, 4.6), (sx * 3.3, 4.6), (sx * 3.6, 2.0), (sx * 4.2, -0.4), (sx * 3.5, -3.6), (sx * 5.5, -3.6)]
        wf.add(shade(wf, smooth(cp), '#e2475e', d=0.2))
        wf.add(line([(sx * 4.4, 4.4), (sx * 4.7, 0.5), (sx * 4.5, -3.4)], dark('#e2475e', .3), 0.07, True))
    wf.add(shade(wf, rect(0, 4.55, 10.8, 0.35, 0.1), '#a7663a', d=0.06))
    # plant pot on the sill
    wf.add(shade(wf, path('M2.1 -2.45 L3.1 -2.45 L2.95 -1.6 L2.25 -1.6 Z'), '#d8643a', d=0.06))
    for dx, h in ((-0.25, 0.7), (0, 1.0), (0.25, 0.65)):
        wf.add(shade(wf, ellipse(2.6 + dx, -1.6 + h * 0.5, 0.16, h * 0.5, dx * 40), '#4caf50', d=0.04))
    L.layer('window', 30, wf)

    hs = Doc()
    hs.add(hearts(hs, [(ox - 1.2, oy + 1.2, .35), (ox + 1.1, oy + 1.0, .4)]))
    L.layer('hearts', 40, hs)

    L.stage(erase=['frost'], valid=[[(ox + dx * os_, oy + dy * os_) for dx, dy in
                                     ((-0.45, 0.5), (0.45, 0.5), (-0.6, -0.1), (0.6, -0.1), (-0.5, -0.7), (0, -0.7), (0.5, -0.7),
                                      (-0.4, -1.3), (0.4, -1.3))]],
            solution=zigzag(ox - 1.1, ox + 1.1, [oy + dy * os_ for dy in (0.5, -0.1, -0.7, -1.3)]), enabled=['hearts'])
    return L


def backyard(doc):
    out = sky(doc, '#7fd0ff', '#e3f6ff')
    for i in range(13):
        x = -5.4 + i * 0.9
        out += shade(doc, path(f'M{f(x - .38)} -1.2 L{f(x - .38)} 3.4 L{f(x)} 3.85 L{f(x + .38)} 3.4 L{f(x + .38)} -1.2 Z'),
                     '#f3e2c4', d=0.06)
    out += fill(rect(0, 2.6, 11, 0.3), '#e0c9a2', sw=SW * .8) + fill(rect(0, 0.0, 11, 0.3), '#e0c9a2', sw=SW * .8)
    out += hills(doc, -1.0, '#7ccc5c', amp=0.15, seed=2)
    out += grass_tufts([-4.7, -3.1, 3.3, 4.8], -4.6)
    return out


def level4():
    L = Level(4, 'level_mud_dog', 1004, 'Wash the dog, not its collar!', pop='dog')
    bg = Doc()
    bg.add(backyard(bg))
    L.layer('background', 0, bg, full=True)

    dog = Doc()
    cream, brown = '#f7e0b0', '#c98b4e'
    dog.add(line([(1.4, -1.8), (2.4, -1.2), (2.5, -0.3)], INK, 0.46, True), line([(1.4, -1.8), (2.4, -1.2), (2.5, -0.3)], cream, 0.3, True))
    dog.add(shade(dog, ellipse(0, -1.6, 1.75, 1.9), cream, d=0.16))
    dog.add(fill(ellipse(0, -1.5, 0.95, 1.3), '#fff6e6', outline=False))
    dog.add(critter(dog, 0, 1.5, 1.4, 'dog', cream, '#fff6e6', 'open', body=False))
    dog.add(shade(dog, ellipse(0.75, 2.3, 0.45, 0.35), brown, d=0.05), eye(0.53, 1.64, 1.4))
    L.layer('dog', 10, dog)

    col = Doc()
    col.add(shade(col, path('M-1.1 0.15 Q0 -0.3 1.1 0.15 L1.05 -0.25 Q0 -0.7 -1.05 -0.25 Z'), '#e8394a', d=0.06))
    for x in (-0.7, -0.2, 0.35, 0.8):
        col.add(fill(circle(x, -0.1 - 0.25 * (1 - abs(x)) * 0.6, 0.07), '#ffffff', outline=False))
    col.add(shade(col, circle(0, -0.62, 0.24), '#ffc83d', d=0.04))
    L.layer('collar', 15, col, erasable=True)

    tub = Doc()
    tub.add(shade(tub, path('M-2.8 -2.3 L2.8 -2.3 L2.3 -4.4 L-2.3 -4.4 Z'), '#5aa9e6', d=0.18))
    tub.add(fill(rect(0, -2.3, 6.0, 0.35, 0.17), '#7cc0f2', sw=SW))
    tub.add(union(tub, ''.join(circle(-2.4 + i * 0.6, -2.1 + (0.12 if i % 2 else 0), 0.34) for i in range(9)), '#ffffff', rim='#d5ebfb', d=0.06))
    for x, y, r in ((-3.4, -1.3, .3), (-3.9, -0.4, .2), (3.3, -1.0, .25), (3.7, 0.1, .35), (-3.0, 0.6, .18)):
        tub.add(fill(circle(x, y, r), '#e8f7ff', sw=SW * 0.7), gloss(x - r * .3, y + r * .35, r * .3, r * .15))
    tub.add(shade(tub, rect(3.6, -3.6, 1.3, 0.8, 0.3, rot=10), '#ffd23f', d=0.08))
    L.layer('tub', 16, tub)

    mh, mb = Doc(), Doc()
    mud, rim = '#8a5a34', '#6a4124'
    hs = circle(0.2, 2.1, 0.7) + circle(0.9, 1.9, 0.5) + circle(-0.5, 2.2, 0.45) + circle(1.2, 2.5, 0.25)
    mh.add(union(mh, hs, mud, rim=rim, d=0.1), gloss(-0.2, 2.5, 0.25, 0.1), fill(circle(-0.7, 1.55, 0.12), mud, sw=SW * .6))
    bs = circle(0.2, -1.6, 0.52) + circle(-0.6, -1.75, 0.5) + circle(0.9, -1.8, 0.45) + circle(-1.1, -1.3, 0.2)
    mb.add(union(mb, bs, mud, rim=rim, d=0.1), gloss(-0.1, -1.1, 0.25, 0.09))
    L.layer('mud_head', 20, mh, erasable=True)
    L.layer('mud_body', 21, mb, erasable=True)

    sh = Doc()
    for x, y, r in ((-1.9, 2.8, .35), (1.9, 3.2, .3), (-2.2, -0.6, .3), (2.2, -1.5, .4)):
        sh.add(sparkle(x, y, r))
    sh.add(hearts(sh, [(1.6, 0.8, .35)]))
    L.layer('clean_shine', 30, sh)

    L.stage(erase=['mud_head', 'mud_body', 'collar'], hint=['mud_head', 'mud_body'],
            valid=[row_points((-0.5, 0.2, 0.8), 2.35) + row_points((0.0, 0.9), 1.8),
                   row_points((-0.2, 0.5), -1.55) + row_points((-0.6, 0.2, 0.9), -2.0)],
            invalid=[[(-0.8, -0.05), (-0.3, -0.15), (0.3, -0.15), (0.8, -0.05), (0, -0.62)]],
            solution=[(-1.3, 2.35), (1.6, 2.35), (1.6, 1.8), (-1.0, 1.8), (-2.7, 1.8), (-2.7, -1.55), (1.4, -1.55),
                      (1.4, -2.0), (-1.2, -2.0)],
            enabled=['clean_shine'])
    return L


def party_room(doc, wall='#ffd6e0', stripe='#ffc4d3'):
    out = full_rect(wall)
    for i in range(8):
        out += fill(rect(-4.8 + i * 1.4, 0, 0.5, 19.2), stripe, outline=False)
    out += shade(doc, rect(0, -7.0, 10.8, 5.4), '#c98a55', d=0.0)
    for i in range(7):
        out += line([(-5.4 + i * 1.8, -4.3), (-5.4 + i * 1.8, -9.6)], dark('#c98a55', .25), 0.05)
    out += line([(-5.4, -4.3), (5.4, -4.3)], INK, SW)
    out += line([(-5.6, 6.0), (-2.7, 5.3), (0, 5.8), (2.7, 5.3), (5.6, 6.0)], INK, 0.05, True)
    cols = ['#ff5c7a', '#ffc83d', '#4fb6ff', '#62d26f']
    for i in range(9):
        x = -4.6 + i * 1.15
        y = 5.75 - 0.55 * abs(math.sin((x + 5.4) / 2.7 * math.pi / 1.0)) * 0.9
        out += fill(poly([(x - .38, y + .1), (x + .38, y + .1), (x, y - .75)]), cols[i % 4], sw=SW * .7)
    return out


def level5():
    L = Level(5, 'level_gift_puppy', 1005, "What's inside the present?", pop='puppy')
    bg = Doc()
    bg.add(party_room(bg))
    L.layer('background', 0, bg, full=True)

    pup = Doc()
    pup.add(critter(pup, 0, -0.55, 0.95, 'puppy', '#e8b07a', '#fff1dc', 'open'))
    pup.add(fill(ellipse(0.12, -0.98, 0.12, 0.18), '#ff7a95', sw=0.05))
    L.layer('puppy', 10, pup)

    box = Doc()
    box.add(shade(box, rect(0, -1.3, 3.6, 3.2, 0.06), '#d9a066', d=0.18))
    box.add(shade(box, rect(0, 0.45, 3.95, 0.45, 0.08), '#e6b47d', d=0.06))
    for x, y in ((-1.1, -0.3), (1.1, -0.3), (0, -0.5)):
        box.add(fill(circle(x, y, 0.14), '#5b3a22', sw=SW * .6))
    box.add(line([(-1.2, -2.3), (-0.6, -2.3)], dark('#d9a066', .3), 0.06), line([(0.7, -2.45), (1.3, -2.45)], dark('#d9a066', .3), 0.06))
    L.layer('box', 15, box, erasable=True)

    pk = Doc()
    pk.add(fill(circle(0, -0.5, 0.14), INK, outline=False), fill(circle(-0.04, -0.46, 0.05), '#ffffff', outline=False))
    for sx in (-1, 1):
        for dy in (0.5, 0.0, -0.5):
            pk.add(line([(sx * 2.05, -0.9 + dy), (sx * 2.45, -0.8 + dy)], INK, 0.08))
    L.layer('peek', 16, pk)

    wr = Doc()
    wr.add(shade(wr, rect(0, -1.1, 4.05, 3.7, 0.1), '#ff6fa1', d=0.2))
    for i, x in enumerate((-1.5, -0.5, 0.5, 1.5)):
        for j, y in enumerate((-2.6, -1.6, -0.6, 0.3)):
            wr.add(fill(circle(x + (0.5 if j % 2 else 0) - 0.25, y, 0.17), '#ffd6e5', outline=False))
    wr.add(shade(wr, rect(0, -1.1, 0.55, 3.7), '#ffd23f', d=0.05))
    wr.add(shade(wr, rect(0, -1.2, 4.05, 0.55), '#ffd23f', d=0.05))
    for sx in (-1, 1):
        wr.add(shade(wr, path(f'M0 0.75 Q{sx * .8} 1.45 {sx * 1.0} 1.0 Q{sx * .9} 0.5 0 0.75 Z'), '#ffd23f', d=0.06))
    wr.add(shade(wr, circle(0, 0.75, 0.26), '#ffc21a', d=0.05))
    L.layer('wrapping', 20, wr, erasable=True)

    cf = Doc()
    cols = ['#ff5c7a', '#ffc83d', '#4fb6ff', '#62d26f', '#b36bff']
    import random as _r
    rnd = _r.Random(5)
    for i in range(22):
        x, y = rnd.uniform(-4.5, 4.5), rnd.uniform(-3.5, 5.0)
        if abs(x) < 1.9 and -3 < y < 1.4:
            continue
        cf.add(fill(rect(x, y, 0.28, 0.14, 0.03, rot=rnd.uniform(0, 180)), cols[i % 5], sw=0.04))
    cf.add(hearts(cf, [(-1.2, 1.3, .32), (1.3, 1.5, .4)]))
    L.layer('confetti', 40, cf)

    L.stage(erase=['wrapping'], valid=[row_points((0.0,), 0.8) + row_points((-1.1, 0, 1.1), 0.0) + row_points((-1.1, 0, 1.1), -0.8) +
                                       row_points((-1.1, 0, 1.1), -1.6) + row_points((-1.1, 0, 1.1), -2.45)],
            solution=zigzag(-2.4, 2.4, (0.8, 0.0, -0.8, -1.6, -2.45)), enabled=['peek'])
    L.stage(erase=['box'], valid=[row_points((-0.6, 0, 0.6), -0.2) + row_points((-0.6, 0, 0.6), -1.0) + row_points((-0.6, 0, 0.6), -1.8)],
            solution=zigzag(-1.7, 1.7, (-0.2, -1.0, -1.8)), points_parent='peek', enabled=['confetti'], disabled=['peek'])
    return L
