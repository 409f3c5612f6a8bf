"""Levels 21-25."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts, ring, rect_d
from levels_03 import night_city


def level21():
    L = Level(21, 'level_car_wash', 1021, 'Wash the car, keep the sticker!', pop='driver_dog')
    bg = Doc()
    bg.add(sky(bg, '#7fd0ff', '#e3f6ff'))
    bg.add(shade(bg, rect(0, 2.0, 10.8, 7.0), '#4f7fe0', d=0.0))
    for i in range(6):
        bg.add(fill(rect(-4.5 + i * 1.8, 4.6, 0.9, 0.5, 0.1), '#8fd3ff', sw=SW * .7))
    for x in (-4.6, 4.6):
        bg.add(shade(bg, rect(x, 0.2, 0.9, 4.6, 0.45), '#ff5c7a', d=0.12))
        for k in range(8):
            bg.add(line([(x - 0.45, -1.8 + k * 0.55), (x + 0.45, -1.7 + k * 0.55)], '#ff9fbd', 0.08))
    bg.add(shade(bg, rect(0, -6.4, 10.8, 6.4), '#8a8fa6', d=0.0))
    bg.add(line([(-5.4, -3.2), (5.4, -3.2)], INK, SW))
    for x in (-3.2, 0, 3.2):
        bg.add(fill(ellipse(x, -4.0, 1.0, 0.18), '#8fd3ff', outline=False, opacity=0.8))
    L.layer('background', 0, bg, full=True)

    # The driver sits in the front window, clear of the pillar between the windows.
    dv = Doc()
    dv.add(fill(rect(0.3, 1.0, 3.4, 1.4), '#bfe9ff', outline=False))
    dv.add(critter(dv, 1.1, 0.9, 0.62, 'dog', '#f7e0b0', '#fff6e6', 'open', body=False))
    dv.add(shade(dv, rect(1.1, 1.6, 1.0, 0.2, 0.08), '#e8394a', d=0.02))
    dv.add(f'<g fill="none" stroke="{INK}" stroke-width="0.14">{circle(2.05, 0.55, 0.4)}</g>')
    L.layer('driver_dog', 5, dv)

    car = Doc()
    body = path('M-3.9 -2.3 L-3.9 -0.6 Q-3.8 0.2 -2.6 0.3 L-1.6 0.35 L-1.0 1.75 Q-0.8 2.0 -0.4 2.0 L1.9 2.0 Q2.3 2.0 2.5 1.7 L3.0 0.35 L3.6 0.3 Q3.95 0.1 3.95 -0.6 L3.95 -2.3 Z')
    win = path('M-1.2 0.35 L-0.75 1.6 L1.9 1.6 L2.4 0.35 Z')
    car.add(f'<g mask="{car.holes(win)}">' + shade(car, body, '#ffc83d', d=0.16) + '</g>')
    car.add(f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{win}</g>')
    car.add(line([(-0.05, 0.35), (-0.05, 1.6)], INK, 0.14), line([(-0.05, 0.2), (-0.05, -2.0)], dark('#ffc83d', .3), 0.06))
    car.add(fill(rect(-0.1, -0.4, 0.5, 0.12, 0.06), INK, outline=False), fill(rect(1.4, -0.4, 0.5, 0.12, 0.06), INK, outline=False))
    car.add(fill(ellipse(3.8, -0.8, 0.16, 0.28), '#fff6a8', sw=0.05), fill(rect(-3.85, -0.8, 0.14, 0.4, 0.04), '#ff5c7a', sw=0.05))
    for wx in (-2.4, 2.4):
        car.add(shade(car, circle(wx, -2.3, 0.85), '#3a3a4a', d=0.08), fill(circle(wx, -2.3, 0.38), '#c9ccd9', sw=0.06))
    car.add(gloss(-2.6, -0.2, 0.7, 0.12, rot=0), flower(car, 3.45, -1.75, 0.22, '#4fb6ff', '#ffffff'))
    L.layer('car', 10, car)

    fg = Doc()
    fg.add(shade(fg, win, '#e9f1f6', d=0.12, rim='#c7d3dc'))
    for x, y in ((-0.4, 1.2), (0.2, 0.7), (1.2, 1.3), (1.8, 0.7), (1.0, 0.9)):
        fg.add(fill(ellipse(x, y, 0.08, 0.11), '#cddbe4', outline=False))
    L.layer('window_fog', 12, fg, erasable=True)

    sk = Doc()
    sk.add(shade(sk, poly(star_pts(-0.1, -1.05, 0.6, 0.27, 5, 90)), '#ff5c7a', d=0.05), eye(-0.25, -1.0, 0.45), eye(0.05, -1.0, 0.45))
    L.layer('stickers', 15, sk, erasable=True)

    ml, mr = Doc(), Doc()
    mud, rim = '#8a5a34', '#6a4124'
    ml.add(union(ml, circle(-2.4, -1.0, 0.8) + circle(-1.6, -1.3, 0.6) + circle(-3.1, -1.5, 0.55) + circle(-2.2, -0.35, 0.45), mud, rim=rim, d=0.1))
    mr.add(union(mr, circle(2.2, -1.1, 0.7) + circle(2.8, -0.8, 0.45) + circle(1.8, -1.6, 0.45), mud, rim=rim, d=0.1))
    ml.add(gloss(-2.7, -0.6, 0.25, 0.1))
    mr.add(gloss(2.0, -0.7, 0.2, 0.08))
    L.layer('mud_back', 20, ml, erasable=True)
    L.layer('mud_front', 21, mr, erasable=True)

    sh = Doc()
    for x, y, r in ((-3.2, 0.9, .3), (-1.8, -0.2, .25), (3.3, 0.9, .3), (1.6, -0.2, .22)):
        sh.add(sparkle(x, y, r))
    L.layer('clean_shine', 25, sh)

    hs = Doc()
    hs.add(hearts(hs, [(-0.2, 2.8, .35), (1.6, 3.0, .42)]))
    L.layer('hearts', 40, hs)

    L.stage(erase=['mud_back', 'mud_front', 'stickers'], hint=['mud_back', 'mud_front'],
            valid=[row_points((-3.0, -2.3, -1.8), -1.4) + row_points((-2.6, -2.0), -0.6),
                   row_points((1.9, 2.7), -0.85) + row_points((1.75, 2.3), -1.5)],
            invalid=[[(-0.1, -1.05), (-0.1, -0.55), (-0.55, -1.25), (0.35, -1.25), (-0.1, -1.45)]],
            solution=[(-3.5, -1.4), (-1.5, -1.4), (-1.5, -0.6), (-3.1, -0.6), (-2.9, 0.5), (0.0, 0.6), (2.9, 0.2), (2.9, -0.85), (1.55, -0.85), (1.6, -1.5), (2.6, -1.6)],
            enabled=['clean_shine'])
    L.stage(erase=['window_fog'], valid=[row_points((-0.5, 0.4, 1.3, 1.8), 0.7) + row_points((-0.3, 0.4, 1.3), 1.3)],
            solution=[(-1.3, 0.7), (2.4, 0.7), (1.9, 1.3), (-0.9, 1.3)], points_parent='clean_shine', enabled=['hearts'])
    return L


def level22():
    # Cause and effect: the egg is too cold to hatch until the cloud is off the sun; the warmed egg
    # cracks, and only then can it be rubbed open.
    L = Level(22, 'level_nest_dragon', 1022, 'Warm up the egg!', pop='baby_dragon')
    bg = Doc()
    bg.add(sky(bg, '#9fc8e8', '#e6f2fa'))
    bg.add(shade(bg, path('M-5.6 -3.6 Q-2 -2.0 1 -3.0 T5.6 -2.4 L5.6 -9.8 L-5.6 -9.8 Z'), '#a0683a', d=0.2))
    bg.add(shade(bg, path('M-5.6 -4.8 Q0 -3.9 5.6 -4.6 L5.6 -9.8 L-5.6 -9.8 Z'), '#8fd46a', d=0.15))
    bg.add(shade(bg, rect(3.9, 1.0, 1.2, 8.5), '#8a5a2b', d=0.1))
    bg.add(union(bg, circle(3.8, 5.8, 1.6) + circle(2.6, 5.0, 1.0) + circle(5.0, 4.6, 1.1), '#4caf50', d=0.2))
    L.layer('background', 0, bg, full=True)

    sx, sy = -2.5, 4.5
    su = Doc()
    su.add(shade(su, poly(star_pts(sx, sy, 1.45, 1.1, 12, 90)), '#ffaf2e', d=0.08))
    su.add(shade(su, circle(sx, sy, 0.95), '#ffd93b', d=0.12), face(sx, sy - 0.05, 0.85, 'happy', cheeks='#ff8a5c'))
    L.layer('sun', 3, su)

    dr = Doc()
    p = '#b36bff'
    dr.add(shade(dr, ellipse(0, -0.7, 0.95, 1.0), p, d=0.1))
    dr.add(fill(ellipse(0, -0.8, 0.55, 0.7), '#ffe38a', sw=SW * .7))
    for k in (-1, 1):
        # wings folded and horns short, so nothing of the dragon shows round the egg
        dr.add(shade(dr, path(f'M{k * 0.8} -0.3 Q{k * 1.25} 0.35 {k * 1.2} -0.55 Q{k * 1.0} -0.5 {k * 0.85} -0.85 Z'), '#8e4fd6', d=0.05))
        dr.add(shade(dr, poly([(k * 0.3, 1.6), (k * 0.45, 1.85), (k * 0.6, 1.45)]), '#ffe38a', d=0.03))
    dr.add(shade(dr, circle(0, 0.85, 0.9), p, d=0.1), shade(dr, ellipse(0, 0.45, 0.6, 0.38), '#cfa3ff', d=0.05))
    dr.add(eye(-0.35, 1.1, 0.8), eye(0.35, 1.1, 0.8), fill(circle(-0.15, 0.5, 0.05), INK, outline=False), fill(circle(0.15, 0.5, 0.05), INK, outline=False))
    dr.add(line([(-0.25, 0.25), (0, 0.15), (0.25, 0.25)], INK, 0.06, True))
    L.layer('baby_dragon', 10, dr)

    eg = Doc()
    eg.add(shade(eg, ellipse(0, 0.3, 1.45, 1.85), '#fff4dc', d=0.2, rim='#e6d2a8'))
    for x, y, r in ((-0.5, 1.2, .25), (0.6, 0.6, .3), (-0.2, -0.4, .22), (0.7, -0.9, .18), (-0.8, 0.0, .16)):
        eg.add(fill(circle(x, y, r), '#9fd36a', outline=False))
    eg.add(gloss(-0.6, 1.3, 0.3, 0.16))
    L.layer('egg', 15, eg, erasable=True)

    fr = Doc()   # the cold egg: frost on its top, snowflakes and shivers round it
    cid = fr.clip(ellipse(0, 0.3, 1.45, 1.85))
    fr.add(f'<g clip-path="url(#{cid})">' + fill(path('M-1.6 1.2 Q-1.0 0.8 -0.5 1.25 Q0 0.85 0.5 1.25 Q1.0 0.8 1.6 1.2 L1.6 2.4 L-1.6 2.4 Z'),
                                                 '#dff3ff', outline=False, opacity=0.9) + '</g>')
    for x, y in ((-2.0, 1.6), (1.9, 1.2), (-1.8, -0.3), (2.1, -0.2)):
        for ang in (0, 60, 120):
            fr.add(f'<g transform="rotate({ang} {f(x)} {f(y)})">' + line([(x - 0.22, y), (x + 0.22, y)], '#7fbfe8', 0.06) + '</g>')
    for k in (-1, 1):
        for dy in (0.6, 0.0):
            fr.add(line([(k * 1.65, 0.5 + dy), (k * 1.8, 0.6 + dy), (k * 1.95, 0.45 + dy), (k * 2.1, 0.55 + dy)], '#7fbfe8', 0.06))
    L.layer('frost', 18, fr)

    cr = Doc()
    cr.add(line([(-1.3, 0.6), (-0.8, 0.9), (-0.4, 0.55), (0.1, 0.95), (0.5, 0.6), (0.95, 0.9), (1.35, 0.6)], INK, 0.07))
    for k in (-1, 1):
        for dy in (0.6, 0.0, -0.6):
            cr.add(line([(k * 1.7, 0.4 + dy), (k * 2.1, 0.5 + dy)], INK, 0.08))
    L.layer('egg_wobble', 17, cr)

    sh = Doc()   # sunlight falling on the nest once the cloud is gone
    sh.add(fill(poly([(sx + 0.6, sy - 0.6), (sx + 1.0, sy - 0.1), (1.9, -1.2), (-1.9, -1.6)]), '#fff6b0', outline=False, opacity=0.4))
    for ang in range(0, 360, 45):
        r = math.radians(ang)
        sh.add(line([(sx + math.cos(r) * 1.6, sy + math.sin(r) * 1.6), (sx + math.cos(r) * 2.0, sy + math.sin(r) * 2.0)], '#ffd93b', 0.12))
    L.layer('sunshine', 5, sh)

    cl = Doc()
    shapes = (ellipse(sx + 0.1, sy - 0.4, 2.1, 1.05) + circle(sx - 1.1, sy + 0.2, 0.95) + circle(sx + 0.2, sy + 0.75, 1.2) +
              circle(sx + 1.35, sy + 0.1, 1.0))
    cl.add(union(cl, shapes, '#eef2f7', d=0.2, rim='#c3cfdc'))
    cl.add(gloss(sx - 1.1, sy + 0.75, 0.4, 0.18), gloss(sx + 0.1, sy + 1.5, 0.45, 0.18))
    L.layer('cloud', 30, cl, erasable=True)

    ne = Doc()
    ne.add(shade(ne, path('M-2.6 -1.0 Q-2.4 -2.8 0 -2.9 Q2.4 -2.8 2.6 -1.0 Q0 -1.6 -2.6 -1.0 Z'), '#a0683a', d=0.12))
    for i in range(9):
        x = -2.2 + i * 0.55
        ne.add(line([(x - 0.4, -1.4 - (i % 2) * 0.3), (x + 0.45, -2.1 + (i % 3) * 0.2)], '#7a4a24', 0.07))
    L.layer('nest', 25, ne)

    hh = Doc()
    hh.add(hearts(hh, [(-1.6, 2.0, .35), (1.7, 2.3, .42)]))
    for x, y, rot in ((-1.4, -0.9, 20), (1.5, -0.8, -25)):
        hh.add(f'<g transform="rotate({rot} {x} {y})">' + shade(hh, path(f'M{x - 0.5} {y} L{x - 0.25} {y + 0.35} L{x} {y + 0.1} L{x + 0.25} {y + 0.4} L{x + 0.5} {y} Q{x} {y - 0.4} {x - 0.5} {y} Z'), '#fff4dc', d=0.05, rim='#e6d2a8') + '</g>')
    L.layer('hatched', 40, hh)

    L.stage(erase=['cloud'], valid=[row_points((sx - 0.6, sx + 0.6), sy + 0.6) + row_points((sx - 0.8, sx, sx + 0.8), sy) +
                                    row_points((sx - 0.6, sx + 0.6), sy - 0.6)],
            solution=zigzag(sx - 1.9, sx + 1.9, (sy + 1.3, sy + 0.6, sy, sy - 0.6, sy - 1.15)), enabled=['sunshine', 'egg_wobble'], disabled=['frost'])
    L.stage(erase=['egg'], valid=[row_points((-0.4, 0.4), 1.5) + row_points((-0.6, 0, 0.6), 0.75) + row_points((-0.6, 0, 0.6), 0.0) + row_points((-0.5, 0.5), -0.75)],
            solution=zigzag(-1.8, 1.8, (1.5, 0.75, 0.0, -0.75)), points_parent='egg_wobble', enabled=['hatched'], disabled=['egg_wobble'])
    return L


def tomb(doc):
    out = full_rect('#e8c07a')
    for j in range(20):
        for i in range(6):
            x = -5.4 + i * 2.0 + (1.0 if j % 2 else 0)
            out += fill(rect(x, -9.4 + j * 1.0, 1.9, 0.9, 0.05), '#dcb06a', outline=False)
    for x, y in ((-4.0, 4.5), (4.0, 4.5), (-4.0, -1.0), (4.0, -1.0)):
        out += fill(circle(x, y + 0.5, 0.35), 'none', sw=0.07) + line([(x, y + 0.15), (x, y - 0.7)], INK, 0.07) + line([(x - 0.35, y - 0.25), (x + 0.35, y - 0.25)], INK, 0.07)
        out += fill(poly([(x - 0.4, y - 1.4), (x + 0.4, y - 1.4), (x, y - 0.95)]), 'none', sw=0.07)
    out += shade(doc, rect(0, -6.8, 10.8, 5.6), '#b98a4a', d=0.0)
    out += line([(-5.4, -4.0), (5.4, -4.0)], INK, SW)
    return out


def level23():
    L = Level(23, 'level_mummy_bear', 1023, 'Unwrap the mummy!', pop='bear')
    bg = Doc()
    bg.add(tomb(bg))
    L.layer('background', 0, bg, full=True)

    dy = -0.85   # the figure stands on the plinth (its feet at the plinth's top, y -2.1)
    s = 1.1
    ct = Doc()
    ct.add(f'<g transform="translate(0 {f(dy)})">' + critter(ct, 0, 1.0, s, 'bear', '#b9824e', '#f2d3a8', 'happy') +
           shade(ct, path('M-0.8 -0.05 Q0 -0.6 0.8 -0.05 L0.7 -0.35 Q0 -0.85 -0.7 -0.35 Z'), '#3a62b8', d=0.04) +
           shade(ct, circle(0, -0.65, 0.2), '#ffd23f', d=0.03) + '</g>')
    L.layer('bear', 10, ct)

    mm = Doc()
    shape = (circle(0, 1.0, 1.2) + circle(-0.72 * s, 1.0 + 0.72 * s, 0.36 * s) + circle(0.72 * s, 1.0 + 0.72 * s, 0.36 * s) +
             ellipse(0, -0.35, 1.05, 0.95) + ellipse(0, -0.75, 0.9, 0.8))
    cid = mm.clip(shape)
    wrap = union(mm, shape, '#efe6cf', d=0.14, rim='#cfc3a4')
    bands = ''.join(line([(-1.6, y), (1.6, y + 0.35 * (1 if i % 2 else -1))], '#cfc3a4', 0.1) for i, y in enumerate([2.3 - k * 0.42 for k in range(10)]))
    wrap += f'<g clip-path="url(#{cid})">{bands}</g>'
    wrap += fill(ellipse(-0.42, 1.12, 0.22, 0.12), INK, outline=False) + fill(ellipse(0.42, 1.12, 0.22, 0.12), INK, outline=False)
    wrap += fill(circle(-0.37, 1.16, 0.05), '#ffffff', outline=False) + fill(circle(0.47, 1.16, 0.05), '#ffffff', outline=False)
    wrap += line([(0.9, -0.6), (1.6, -1.3), (1.3, -1.8)], INK, 0.3, True) + line([(0.9, -0.6), (1.6, -1.3), (1.3, -1.8)], '#efe6cf', 0.16, True)
    mm.add(f'<g transform="translate(0 {f(dy)})">{wrap}</g>')
    L.layer('bandages', 20, mm, erasable=True)

    pr = Doc()
    pr.add(shade(pr, path('M-2.2 -3.8 L2.2 -3.8 L1.8 -2.1 L-1.8 -2.1 Z'), '#5a4a8a', d=0.12))
    pr.add(fill(rect(0, -2.95, 3.8, 0.25), '#ffd23f', sw=SW * .7))
    for x in (-3.9, 3.9):
        pr.add(shade(pr, path(f'M{x - 0.6} -4.0 L{x + 0.6} -4.0 L{x + 0.4} -2.8 L{x - 0.4} -2.8 Z'), '#ffd23f', d=0.06))
        pr.add(shade(pr, ellipse(x, -2.5, 0.3, 0.45), '#3fae4a', d=0.04))
    L.layer('tomb_props', 30, pr)

    sp = Doc()
    sp.add(hearts(sp, [(-1.8, 2.2 + dy, .35), (1.9, 2.5 + dy, .4)]))
    L.layer('hearts', 40, sp)

    pts = row_points((-0.5, 0.5), 1.8) + row_points((-0.8, 0, 0.8), 1.05) + row_points((-0.8, 0, 0.8), 0.3) + row_points((-0.6, 0.6), -0.45) + row_points((-0.5, 0.5), -1.1)
    L.stage(erase=['bandages'], valid=[[(x, y + dy) for x, y in pts]],
            solution=zigzag(-1.8, 1.8, [y + dy for y in (2.0, 1.05, 0.3, -0.45, -1.1)]), enabled=['hearts'])
    return L


def level24():
    L = Level(24, 'level_fog_lighthouse', 1024, 'Help the boat find the way home!', pop='boat')
    bg = Doc()
    bg.add(sky(bg, '#1f2a60', '#5a6fb8'))
    for x, y in ((-4.0, 6.2), (-1.5, 5.5), (2.0, 6.6), (4.3, 5.0)):
        bg.add(sparkle(x, y, 0.15, '#ffffff'))
    bg.add(shade(bg, rect(0, -5.4, 10.8, 8.4), '#1d4f8f', d=0.0))
    for y in (-2.0, -3.2, -4.6, -6.0):
        for x in (-4.0, -1.0, 2.0, 4.6):
            bg.add(line([(x - .5, y), (x - .25, y + .12), (x, y), (x + .25, y + .12), (x + .5, y)], '#5a8fd0', 0.07, True))
    bg.add(line([(-5.4, -1.2), (5.4, -1.2)], INK, SW))
    bg.add(shade(bg, path('M-5.6 -1.2 L-5.6 -0.2 Q-4.0 0.6 -2.0 -0.1 L-0.6 -1.2 Z'), '#5a5f7a', d=0.12))
    L.layer('background', 0, bg, full=True)

    lh = Doc()
    lh.add(shade(lh, path('M-2.9 -0.4 L-1.5 -0.4 L-1.8 3.0 L-2.6 3.0 Z'), '#ffffff', d=0.12, rim='#d0d6e6'))
    for y0, y1 in ((0.4, 0.9), (1.7, 2.2)):
        lh.add(fill(path(f'M{-2.85 + y0 * 0.09} {y0} L{-1.55 - y0 * 0.09} {y0} L{-1.55 - y1 * 0.09} {y1} L{-2.85 + y1 * 0.09} {y1} Z'), '#e8394a', sw=SW * .8))
    lh.add(shade(lh, rect(-2.2, 3.5, 1.0, 1.0, 0.05), '#ffe38a', d=0.06), fill(rect(-2.2, 3.05, 1.3, 0.18), '#2d2f45', sw=SW * .7))
    lh.add(shade(lh, poly([(-2.9, 4.0), (-1.5, 4.0), (-2.2, 4.8)]), '#e8394a', d=0.05))
    lh.add(fill(path('M-2.4 -0.4 L-2.4 0.0 Q-2.2 0.2 -2.0 0.0 L-2.0 -0.4 Z'), '#5a3f2a', sw=0.05))
    L.layer('lighthouse', 10, lh)

    bt = Doc()
    bt.add(shade(bt, path('M1.4 -3.2 L4.4 -3.2 L3.9 -4.1 L1.9 -4.1 Z'), '#e8394a', d=0.08))
    bt.add(line([(2.9, -3.2), (2.9, -0.9)], INK, 0.08))
    bt.add(shade(bt, poly([(3.0, -1.0), (3.0, -3.0), (4.2, -3.0)]), '#ffffff', d=0.06, rim='#d0d6e6'))
    bt.add(critter(bt, 2.3, -2.75, 0.38, 'bear', '#c98b4e', '#f7dcb8', 'oh', body=False))
    L.layer('boat', 15, bt)

    grey, rim = '#b9c2da', '#949fbe'
    fa, fb = Doc(), Doc()
    fa.add(union(fa, circle(-2.2, 3.4, 1.3) + circle(-1.2, 4.2, 0.9) + circle(-3.2, 4.0, 0.9) + circle(-2.3, 2.4, 1.1), grey, rim=rim, d=0.16))
    fb.add(union(fb, circle(-2.2, 0.6, 1.2) + circle(-1.1, 0.2, 0.8) + circle(-3.2, 0.4, 0.85) + circle(-2.1, 1.5, 0.9), grey, rim=rim, d=0.16))
    L.layer('fog_high', 20, fa, erasable=True)
    L.layer('fog_low', 21, fb, erasable=True)

    bm = Doc()
    # The beam falls on the boat it guides home.
    bm.add(fill(poly([(-1.7, 3.6), (4.7, -1.0), (4.7, -3.4), (-1.7, 3.4)]), '#fff6b0', outline=False, opacity=0.35))
    bm.add(fill(circle(-2.2, 3.5, 0.9), bm.rgrad('#fff6b0', '#fff6b0', 0.8, 0.0), outline=False))
    bm.add(hearts(bm, [(3.6, -0.4, .35)]))
    L.layer('light_beam', 30, bm)

    L.stage(erase=['fog_high', 'fog_low'],
            valid=[row_points((-2.6, -1.8), 4.2) + row_points((-2.6, -1.8), 3.45) + row_points((-2.5, -1.9), 2.7), row_points((-2.6, -1.9), 1.3) + row_points((-2.7, -1.7), 0.55)],
            solution=zigzag(-3.9, -0.4, (4.2, 3.45, 2.7, 2.0, 1.3, 0.55, -0.2)), enabled=['light_beam'])
    return L


def level25():
    L = Level(25, 'level_graffiti_mural', 1025, 'Clean the wall, save the heart!', pop='rainbow')
    bg = Doc()
    bg.add(sky(bg, '#8fd0ff', '#e8f7ff'))
    bg.add(shade(bg, rect(0, 0.3, 10.8, 8.6), '#e4d8c4', d=0.0))
    for j in range(12):
        for i in range(7):
            x = -5.4 + i * 1.6 + (0.8 if j % 2 else 0)
            bg.add(fill(rect(x, -3.6 + j * 0.72, 1.5, 0.62, 0.06), '#d8cab2', outline=False))
    bg.add(line([(-5.4, 4.6), (5.4, 4.6)], INK, SW), line([(-5.4, -4.0), (5.4, -4.0)], INK, SW))
    bg.add(shade(bg, rect(0, -6.8, 10.8, 5.6), '#8a8fa6', d=0.0))
    L.layer('background', 0, bg, full=True)

    rb = Doc()
    cols = ['#ff5c7a', '#ffb13b', '#ffe45c', '#62d26f', '#4fb6ff', '#b36bff']
    for i, c in enumerate(cols):
        r = 3.6 - i * 0.32
        rb.add(f'<path d="M{-r} -2.4 A{r} {r} 0 0 1 {r} -2.4" fill="none" stroke="{INK}" stroke-width="0.42"/>')
        rb.add(f'<path d="M{-r} -2.4 A{r} {r} 0 0 1 {r} -2.4" fill="none" stroke="{c}" stroke-width="0.3"/>')
    for x in (-3.4, 3.4):
        rb.add(union(rb, circle(x, -2.5, 0.55) + circle(x - 0.5, -2.7, 0.4) + circle(x + 0.5, -2.7, 0.4), '#ffffff', d=0.06, rim='#d4e7f7'))
    L.layer('rainbow', 5, rb)

    ht = Doc()
    ht.add(shade(ht, path('M0 -0.2 C-2.0 1.0 -1.0 2.8 0 1.9 C1.0 2.8 2.0 1.0 0 -0.2 Z'), '#ff4f7b', d=0.1))
    ht.add(gloss(-0.5, 1.8, 0.22, 0.12))
    L.layer('mural_heart', 15, ht, erasable=True)

    ga, gb = Doc(), Doc()
    ga.add(union(ga, blob(-2.6, 0.6, 1.3, 1.7, 10, 0.2, 5) + circle(-2.0, -1.0, 0.6) + circle(-3.3, 2.1, 0.5), '#5a5f7a', d=0.12))
    ga.add(line([(-3.4, 1.5), (-2.6, 0.4), (-2.2, 1.4), (-1.6, 0.0)], '#9cf06a', 0.18, True), line([(-3.3, -0.4), (-2.4, -0.9), (-1.9, -0.3)], '#ff8fe0', 0.14, True))
    gb.add(union(gb, blob(2.6, 0.5, 1.3, 1.8, 10, 0.2, 9) + circle(2.0, -1.1, 0.6) + circle(3.2, 2.0, 0.55), '#7a4fd6', d=0.12))
    gb.add(line([(1.7, 1.6), (2.5, 0.4), (3.2, 1.4), (3.4, -0.3)], '#ffe45c', 0.18, True), line([(1.8, -0.5), (2.9, -1.0)], '#62f0d6', 0.14, True))
    L.layer('graffiti_left', 20, ga, erasable=True)
    L.layer('graffiti_right', 21, gb, erasable=True)

    pr = Doc()
    pr.add(shade(pr, rect(4.1, -4.9, 0.6, 1.1, 0.1), '#62d26f', d=0.05), shade(pr, rect(4.1, -4.25, 0.3, 0.25, 0.05), '#c9ccd9', d=0.02))
    pr.add(shade(pr, path('M-4.6 -5.6 L-3.4 -5.6 L-3.55 -4.2 L-4.45 -4.2 Z'), '#4fb6ff', d=0.06), line([(-4.5, -4.2), (-4.0, -3.5), (-3.5, -4.2)], INK, 0.07, True))
    pr.add(fill(ellipse(-4.0, -4.25, 0.42, 0.1), '#ffffff', sw=0.05))
    L.layer('paint_props', 30, pr)

    sp = Doc()
    for x, y, r in ((-1.4, 2.8, .35), (1.5, 2.9, .35), (0.0, 3.4, .28)):
        sp.add(sparkle(x, y, r))
    L.layer('shine', 40, sp)

    L.stage(erase=['graffiti_left', 'graffiti_right', 'mural_heart'], hint=['graffiti_left', 'graffiti_right'],
            valid=[[(-2.6, -0.1), (-2.2, -0.9), (-3.0, 0.7), (-2.2, 0.7), (-2.6, 1.5), (-3.2, 2.2)],
                   [(2.6, -0.1), (2.2, -0.9), (3.0, 0.7), (2.2, 0.7), (2.6, 1.5), (3.2, 2.2)]],
            invalid=[[(0.0, 0.2), (0.0, 1.0), (-0.75, 1.5), (0.75, 1.5), (0.0, 1.8)]],
            solution=[(-3.6, -0.9), (-1.9, -0.9), (-1.9, -0.1), (-3.6, -0.1), (-3.6, 0.7), (-1.9, 0.7), (-1.9, 1.5), (-3.6, 1.5),
                      (-3.6, 2.2), (-1.9, 2.2), (-1.2, 3.2), (1.2, 3.2), (1.9, 2.2), (3.6, 2.2), (3.6, 1.5), (1.9, 1.5), (1.9, 0.7),
                      (3.6, 0.7), (3.6, -0.1), (1.9, -0.1), (1.9, -0.9), (3.6, -0.9)],
            enabled=['shine'])
    return L
