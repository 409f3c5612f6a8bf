"""Levels 1-5."""
from svgkit import *
from levelkit import Level, zigzag, row_points


def sky_day(doc, hill=True):
    out = sky(doc, '#5ec4ff', '#d6f3ff')
    if hill:
        out += hills(doc, -3.6, '#8fd46a', amp=0.4, seed=4)
        out += hills(doc, -5.4, '#5cb84e', amp=0.5, seed=9)
    return out


def level1():
    L = Level(1, 'level_cloud_sun', 1001, 'Find the sun!', pop='sun')
    bg = Doc()
    bg.add(sky_day(bg))
    for x, y, r in ((-3.8, -6.0, .28), (-2.4, -7.2, .24), (3.0, -6.4, .3), (1.2, -7.8, .22), (4.3, -7.5, .25)):
        bg.add(flower(bg, x, y, r, col=['#ff6f91', '#ffffff', '#ffb13b'][int(abs(x * 3)) % 3]))
    bg.add(grass_tufts([-4.6, -1.2, 0.6, 2.4, 4.8], -5.2, '#3f9b3f'))
    L.layer('background', 0, bg, full=True)

    far = Doc()
    far.add(union(far, cloud_shapes(-3.4, 5.6, 2.4, 1.2, seed=2, n=3), '#ffffff', rim='#d4e7f7'))
    far.add(union(far, cloud_shapes(3.5, -1.2, 2.6, 1.2, seed=5, n=3), '#ffffff', rim='#d4e7f7'))
    for bx, by in ((2.6, 5.8), (3.5, 6.2), (-3.9, 0.6)):
        far.add(line([(bx - .3, by + .1), (bx - .15, by + .2), (bx, by), (bx + .15, by + .2), (bx + .3, by + .1)],
                     INK, 0.07, smooth_it=True))
    L.layer('far_clouds', 5, far)

    sun = Doc()
    sun.add(shade(sun, poly(star_pts(0, 2.5, 2.05, 1.5, 12, 90)), '#ffaf2e', d=0.1))
    sun.add(shade(sun, circle(0, 2.5, 1.35), '#ffd93b', d=0.18))
    sun.add(gloss(-0.55, 3.1, 0.35, 0.2))
    sun.add(face(0, 2.45, 1.2, 'happy', cheeks='#ff8a5c'))
    L.layer('sun', 10, sun)

    cl = Doc()
    shapes = (ellipse(0, 2.0, 2.9, 1.45) + circle(-1.7, 2.9, 1.25) + circle(0.1, 3.55, 1.6) +
              circle(1.75, 2.85, 1.3) + circle(-2.5, 1.9, 0.95) + circle(2.55, 1.9, 0.95))
    cl.add(union(cl, shapes, '#ffffff', d=0.2, rim='#cfe2f4'))
    cl.add(gloss(-1.9, 3.5, 0.45, 0.22), gloss(-0.3, 4.4, 0.5, 0.22))
    L.layer('cloud', 20, cl, erasable=True)

    sp = Doc()
    for x, y, r in ((-2.3, 4.4, .35), (2.4, 4.6, .42), (2.7, 0.7, .3), (-2.6, 0.9, .28), (0.2, 5.1, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('sparkles', 30, sp)

    rows = (3.3, 2.5, 1.7)
    L.stage(erase=['cloud'], valid=[row_points((-0.8, 0, 0.8), 3.3) + row_points((-1.0, 0, 1.0), 2.5) +
                                    row_points((-0.8, 0, 0.8), 1.7)],
            solution=zigzag(-2.1, 2.1, rows), enabled=['sparkles'],
            tutorial=[(-1.6, 2.5), (1.6, 2.5), (-1.2, 3.1)])
    return L


def beach_bg(doc):
    out = sky(doc, '#52c2ff', '#c9efff')
    out += fill(circle(3.6, 5.4, 0.9), '#ffe45c', sw=SW)  # clear of the task line above 6.6
    out += shade(doc, rect(0, 1.6, 11, 3.6), '#2fa8e0', d=0.0, outline=False)
    for y in (2.6, 1.6, 0.6):
        for x in (-4.2, -1.4, 1.4, 4.2):
            out += line([(x - .6, y), (x - .3, y + .15), (x, y), (x + .3, y + .15), (x + .6, y)], '#bfeaff', 0.07, True)
    out += line([(-5.6, 3.4), (5.6, 3.4)], INK, SW)
    sand = f'<path d="M-5.6 0.2 Q-2.5 0.7 0 0.2 T5.6 0.3 L5.6 -9.8 L-5.6 -9.8 Z"/>'
    out += shade(doc, sand, '#f6d88f', d=0.25)
    for x, y in ((-4.2, -3.2), (-2.6, -6.6), (1.8, -5.5), (4.3, -3.0), (-0.4, -7.9), (3.4, -7.3)):
        out += fill(circle(x, y, 0.06), '#d8b46a', outline=False)
    return out


def level2():
    L = Level(2, 'level_sand_chest', 1002, 'Dig up the treasure!', pop='chest')
    bg = Doc()
    bg.add(beach_bg(bg))
    L.layer('background', 0, bg, full=True)

    pr = Doc()
    # palm tree
    pr.add(shade(pr, path('M-4.3 -3.2 Q-4.6 0.5 -3.6 3.6 L-3.2 3.5 Q-3.9 0.5 -3.6 -3.2 Z'), '#b5763c', d=0.08))
    for a, b in (((-3.4, 3.6), (-5.4, 2.6)), ((-3.4, 3.6), (-1.6, 2.8)), ((-3.4, 3.6), (-4.6, 4.8)),
                 ((-3.4, 3.6), (-2.0, 4.6))):
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 0.55
        pr.add(shade(pr, path(f'M{a[0]} {a[1]} Q{mx} {my + .4} {b[0]} {b[1]} Q{mx} {my - .3} {a[0]} {a[1]} Z'),
                     '#3fae4a', d=0.08))
    pr.add(shade(pr, circle(-3.6, 3.4, 0.28), '#8a5a2b', d=0.05), shade(pr, circle(-3.2, 3.3, 0.26), '#8a5a2b', d=0.05))
    # crab
    pr.add(shade(pr, ellipse(3.3, -4.6, 0.75, 0.5), '#ff5a4e', d=0.08))
    for sx in (-1, 1):
        pr.add(shade(pr, circle(3.3 + sx * 1.0, -4.2, 0.28), '#ff5a4e', d=0.05))
        pr.add(line([(3.3 + sx * 0.25, -4.25), (3.3 + sx * 0.3, -3.85)], INK, 0.06))
        pr.add(fill(circle(3.3 + sx * 0.3, -3.8, 0.1), '#ffffff', sw=0.05), fill(circle(3.3 + sx * 0.3, -3.8, 0.05), INK, outline=False))
    pr.add(line([(3.1, -4.75), (3.3, -4.85), (3.5, -4.75)], INK, 0.06, True))
    # spade
    pr.add(shade(pr, rect(2.9, 0.2, 0.18, 2.0, 0.06, rot=-12), '#c98b4b', d=0.04))
    pr.add(shade(pr, path('M2.4 -1.6 L3.4 -1.4 L3.3 -0.6 Q2.95 -0.45 2.55 -0.75 Z'), '#4fa3ff', d=0.07))
    # shells
    pr.add(shade(pr, path('M-2.9 -6.1 Q-2.6 -5.4 -2.3 -6.1 Z'), '#ffb0c8', d=0.04))
    pr.add(shade(pr, poly(star_pts(-4.2, -7.0, 0.45, 0.2, 5, 90)), '#ff9348', d=0.05))
    L.layer('props', 5, pr)

    ch = Doc()
    ch.add(shade(ch, rect(0, -2.3, 3.2, 1.7, 0.12), '#b8692c', d=0.12))
    ch.add(shade(ch, path('M-1.6 -1.45 L-1.6 -0.9 Q0 0.3 1.6 -0.9 L1.6 -1.45 Z'), '#c97a36', d=0.1))
    for x in (-1.05, 1.05):
        ch.add(fill(rect(x, -2.05, 0.32, 2.25), '#ffc83d', sw=SW * 0.8))
    ch.add(fill(rect(0, -1.45, 3.25, 0.28), '#ffc83d', sw=SW * 0.8))
    ch.add(shade(ch, rect(0, -1.7, 0.5, 0.6, 0.08), '#ffd95e', d=0.05), fill(circle(0, -1.65, 0.09), INK, outline=False))
    ch.add(gloss(-0.6, -0.8, 0.4, 0.12, rot=10))
    L.layer('chest', 10, ch)

    sd = Doc()
    shapes = ellipse(0, -2.0, 2.6, 1.25) + circle(-0.9, -1.2, 1.0) + circle(0.7, -1.0, 1.15) + ellipse(0, -2.7, 2.9, 0.7)
    sd.add(union(sd, shapes, '#f2c56b', d=0.2, rim='#d9a44a'))
    for x, y in ((-1.4, -1.6), (-0.3, -0.6), (0.9, -1.9), (1.5, -0.9), (-0.8, -2.6), (0.3, -2.9), (-2.0, -2.4)):
        sd.add(fill(circle(x, y, 0.07), '#c9913c', outline=False))
    sd.add(gloss(-1.1, -0.5, 0.4, 0.15))
    L.layer('sand', 20, sd, erasable=True)

    sp = Doc()
    for x, y, r in ((-2.2, 0.4, .35), (2.1, 0.2, .4), (0, 0.9, .3), (2.4, -3.4, .28), (-2.4, -3.3, .3)):
        sp.add(sparkle(x, y, r))
    for x, y in ((-0.5, -0.4), (0.4, -0.3)):
        sp.add(shade(sp, circle(x, y, 0.28), '#ffd23f', d=0.04), fill(circle(x, y, 0.15), 'none', sw=0.04))
    L.layer('treasure_glow', 30, sp)

    L.stage(erase=['sand'], valid=[row_points((-1.0, 0, 1.0), -0.9) + row_points((-1.1, 0, 1.1), -1.7) +
                                   row_points((-1.0, 0, 1.0), -2.5)],
            solution=zigzag(-2.2, 2.2, (-0.9, -1.7, -2.5)), enabled=['treasure_glow'],
            tutorial=[(-1.8, -1.7), (1.8, -1.7), (-1.4, -1.0)])
    return L
