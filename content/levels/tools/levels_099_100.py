"""Levels 99-100: a science fair chain reaction and the grand finale."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_084_100 import person, top_hat, stage_curtains, wood_floor, glyph, arrow, cloth


def ramp_y(x):
    return 5.0 - 0.625 * (x + 4.8)


BALL = (-4.4, ramp_y(-4.4) + 0.5)
WEDGE_X = -3.3
SHELF_Y = 2.6
DOMINO_X = (-1.3, -0.65, 0.0, 2.05, 2.7, 3.35)
BOOK_X = 1.0
POT = (4.3, -1.3)
CAN_X = 3.95


def domino(doc, x, base, angle):
    """A domino standing on `base` at x, tipped `angle` degrees to the right round its bottom right corner."""
    h, w = 1.2, 0.3
    body = rect(x, base + h / 2, w, h, 0.05)
    dots = fill(circle(x, base + 0.85, 0.06) + circle(x, base + 0.35, 0.06), '#ffffff', outline=False)
    out = shade(doc, body, '#2d2f45', d=0.04) + dots + line([(x - 0.1, base + 0.6), (x + 0.1, base + 0.6)], '#ffffff', 0.03)
    if angle:
        out = f'<g transform="rotate({f(-angle)} {f(x + w / 2)} {f(base)})">{out}</g>'
    return out


def red_ball(doc, x, y):
    return shade(doc, circle(x, y, 0.42), '#e8394a', d=0.06) + gloss(x - 0.14, y + 0.15, 0.12, 0.07)


def watering_can(doc, x, y, tilt):
    body = (rect(x, y + 0.4, 0.9, 0.8, 0.1) + poly([(x + 0.4, y + 0.2), (x + 1.05, y + 0.85), (x + 1.15, y + 0.75), (x + 0.45, y + 0.5)]))
    out = union(doc, body, '#4fb6ff', d=0.06) + line([(x - 0.45, y + 0.7), (x - 0.65, y + 0.5), (x - 0.45, y + 0.15)], INK, 0.08, True)
    return f'<g transform="rotate({f(-tilt)} {f(x + 0.45)} {f(y)})">{out}</g>' if tilt else out


def level99():
    L = Level(99, 'level_science_machine', 1099, 'Set off the machine, step by step!', pop='flower')
    bg = Doc()
    bg.add(full_rect('#e6f0d8'))
    for i in range(11):
        bg.add(line([(-5.4 + i * 1.1, -9.6), (-5.4 + i * 1.1, 9.6)], '#d8e6c6', 0.06))
    for j in range(18):
        bg.add(line([(-5.4, -9.6 + j * 1.1), (5.4, -9.6 + j * 1.1)], '#d8e6c6', 0.06))
    bg.add(shade(bg, rect(0, -4.6, 10.8, 5.2), '#8a5a2b', d=0.1))
    bg.add(shade(bg, rect(0, -2.15, 10.8, 0.35, 0.05), '#b9793f', d=0.04))
    bg.add(shade(bg, rect(1.2, SHELF_Y - 0.15, 6.8, 0.3, 0.06), '#c98b4e', d=0.04))
    for x in (-1.2, 3.6):
        bg.add(shade(bg, poly([(x - 0.15, SHELF_Y - 0.3), (x + 0.15, SHELF_Y - 0.3), (x, SHELF_Y - 1.2)]), '#8a9ab5', d=0.02))
    ramp = poly([(-4.9, 5.0), (-2.1, ramp_y(-2.1)), (-2.1, ramp_y(-2.1) - 0.25), (-4.9, 4.75)])
    bg.add(shade(bg, ramp, '#c98b4e', d=0.04))
    bg.add(shade(bg, rect(-4.75, 2.4, 0.25, 5.0), '#8a5a2b', d=0.03))
    bg.add(shade(bg, path(f'M{POT[0] - 0.8} {POT[1] + 0.55} L{POT[0] + 0.8} {POT[1] + 0.55} L{POT[0] + 0.6} {POT[1] - 0.7} L{POT[0] - 0.6} {POT[1] - 0.7} Z'), '#d8643a', d=0.06))
    bg.add(shade(bg, rect(POT[0], POT[1] + 0.6, 1.85, 0.3, 0.08), '#e07a50', d=0.03))
    # The fair's prize ribbon, waiting on the wall.
    bg.add(shade(bg, poly([(-3.9, -0.3), (-3.6, -1.4), (-3.3, -0.3)]), '#3a62b8', d=0.03), shade(bg, poly([(-3.4, -0.3), (-3.1, -1.4), (-2.8, -0.3)]), '#3a62b8', d=0.03))
    bg.add(shade(bg, circle(-3.35, -0.1, 0.55), '#ffd23f', d=0.05), fill(circle(-3.35, -0.1, 0.35), 'none', sw=0.05))
    L.layer('background', 0, bg, full=True)

    fl = Doc()
    fx, fy = POT[0], POT[1] + 0.75
    fl.add(line([(fx, fy), (fx, fy + 1.25)], INK, 0.2), line([(fx, fy), (fx, fy + 1.25)], '#4caf50', 0.11))
    fl.add(shade(fl, ellipse(fx - 0.4, fy + 0.55, 0.35, 0.15, 30), '#4caf50', d=0.03))
    fl.add(flower(fl, fx, fy + 1.4, 0.4, '#ff6f91', '#ffd23f'))
    L.layer('flower', 4, fl)

    sl = Doc()
    mound = path(f'M{POT[0] - 0.95} {POT[1] + 0.6} Q{POT[0] - 1.0} {POT[1] + 2.9} {POT[0]} {POT[1] + 3.05} Q{POT[0] + 1.0} {POT[1] + 2.9} {POT[0] + 0.95} {POT[1] + 0.6} Z')
    sl.add(shade(sl, mound, '#7a4f2a', d=0.1, rim='#5a3a1e'))
    rnd = random.Random(99)
    for i in range(10):
        sl.add(fill(circle(POT[0] + rnd.uniform(-0.6, 0.6), POT[1] + rnd.uniform(0.9, 2.6), rnd.uniform(0.05, 0.11)), '#5a3a1e', outline=False))
    L.layer('soil', 8, sl, erasable=True)

    bk = Doc()
    bk.add(shade(bk, rect(BOOK_X, SHELF_Y + 0.8, 0.8, 1.6, 0.06), '#62b04a', d=0.06))
    bk.add(fill(rect(BOOK_X, SHELF_Y + 0.8, 0.16, 1.6), '#ffd23f', sw=0.04), fill(rect(BOOK_X, SHELF_Y + 1.2, 0.5, 0.3, 0.04), '#ffffff', sw=0.03))
    L.layer('book', 10, bk, erasable=True)

    wd = Doc()
    wy = ramp_y(WEDGE_X)
    wd.add(shade(wd, poly([(WEDGE_X - 0.45, wy + 0.26), (WEDGE_X + 0.45, wy - 0.3), (WEDGE_X - 0.35, wy + 0.95)]), '#ffb13b', d=0.05))
    L.layer('wedge', 12, wd, erasable=True)

    ms = Doc()
    ms.add(red_ball(ms, *BALL))
    for x in DOMINO_X:
        ms.add(domino(ms, x, SHELF_Y, 0))
    ms.add(watering_can(ms, CAN_X, SHELF_Y, 0))
    L.layer('machine_start', 14, ms)

    mm = Doc()
    mm.add(red_ball(mm, -1.85, SHELF_Y + 0.42))
    for i, x in enumerate(DOMINO_X):
        mm.add(domino(mm, x, SHELF_Y, (62, 58, 40)[i] if i < 3 else 0))
    mm.add(watering_can(mm, CAN_X, SHELF_Y, 0))
    L.layer('machine_middle', 14, mm)

    me = Doc()
    me.add(red_ball(me, -1.85, SHELF_Y + 0.42))
    for i, x in enumerate(DOMINO_X):
        me.add(domino(me, x, SHELF_Y, (62, 58, 55, 62, 58, 55)[i]))
    me.add(watering_can(me, CAN_X - 0.1, SHELF_Y + 0.05, 42))
    me.add(line([(POT[0] - 0.1, POT[1] + 3.0), (POT[0] + 0.15, POT[1] + 2.4), (POT[0] - 0.2, POT[1] + 1.9), (POT[0] + 0.1, POT[1] + 1.4)], INK, 0.06))
    for k, (dx, dy) in enumerate(((4.95, 1.9), (4.75, 1.2), (4.55, 0.5), (4.35, -0.1), (4.1, 0.9), (4.3, 1.6))):
        me.add(fill(path(f'M{dx} {dy + 0.18} Q{dx + 0.12} {dy} {dx} {dy - 0.1} Q{dx - 0.12} {dy} {dx} {dy + 0.18} Z'), '#4fb6ff', sw=0.03))
    L.layer('machine_end', 14, me)

    kd = Doc()
    kd.add(person(kd, -0.6, -4.3, 0.8, '#e0a67a', '#2b2238', '#ffffff', 'open', hair_style='short'))
    for sx in (-1, 1):
        kd.add(fill(circle(-0.6 + sx * 0.32, -4.25, 0.24), '#bfe9ff', sw=0.07))
    kd.add(line([(-0.84, -4.25), (-0.84, -4.25)], INK, 0.05), line([(-0.36 - 0.24, -4.25), (-0.84 + 0.24, -4.25)], INK, 0.06))
    L.layer('inventor', 30, kd)

    s3 = Doc()
    for x, y, r in ((POT[0] - 1.1, POT[1] + 2.6, .35), (POT[0] + 1.2, POT[1] + 2.2, .3), (-3.35, 0.8, .3)):
        s3.add(sparkle(x, y, r))
    L.layer('bloom', 40, s3)

    L.stage(erase=['wedge'], valid=[[(WEDGE_X - 0.15, wy + 0.35), (WEDGE_X - 0.25, wy + 0.7), (WEDGE_X + 0.15, wy + 0.05)]],
            invalid=[[BALL, (BALL[0] - 0.2, BALL[1] + 0.2)]],
            solution=[(WEDGE_X - 0.2, wy + 0.85), (WEDGE_X - 0.1, wy + 0.25), (WEDGE_X + 0.25, wy - 0.05)],
            enabled=['machine_middle'], disabled=['machine_start'])
    L.stage(erase=['book'], valid=[[(BOOK_X, SHELF_Y + 0.4), (BOOK_X, SHELF_Y + 0.95), (BOOK_X, SHELF_Y + 1.4)]],
            invalid=[[(0.05, SHELF_Y + 0.2), (-0.1, SHELF_Y + 0.45)], [(2.05, SHELF_Y + 0.3), (2.05, SHELF_Y + 0.9)]],
            solution=[(BOOK_X, SHELF_Y + 1.6), (BOOK_X, SHELF_Y + 0.25)], points_parent='machine_middle',
            enabled=['machine_end'], disabled=['machine_middle'])
    px, py = POT
    L.stage(erase=['soil'], valid=[[(px - 0.3, py + 2.5), (px + 0.3, py + 2.5), (px - 0.45, py + 1.8), (px + 0.45, py + 1.8), (px, py + 1.1)]],
            solution=zigzag(px - 0.9, px + 0.9, (py + 2.7, py + 2.2, py + 1.7, py + 1.2, py + 0.85)), points_parent='machine_end', enabled=['bloom'])
    return L


def suit(doc, kind, x, y, s, col=None):
    red, black = '#e8394a', '#2d2f45'
    if kind == 'diamond':
        return fill(poly([(x, y + s), (x + 0.7 * s, y), (x, y - s), (x - 0.7 * s, y)]), col or red, sw=0.05)
    if kind == 'heart':
        return fill(path(f'M{f(x)} {f(y - s)} C{f(x - 1.5 * s)} {f(y)} {f(x - 0.7 * s)} {f(y + 1.2 * s)} {f(x)} {f(y + 0.45 * s)} '
                         f'C{f(x + 0.7 * s)} {f(y + 1.2 * s)} {f(x + 1.5 * s)} {f(y)} {f(x)} {f(y - s)} Z'), col or red, sw=0.05)
    if kind == 'spade':
        top = path(f'M{f(x)} {f(y + s)} C{f(x - 1.5 * s)} {f(y)} {f(x - 0.7 * s)} {f(y - 1.0 * s)} {f(x)} {f(y - 0.35 * s)} '
                   f'C{f(x + 0.7 * s)} {f(y - 1.0 * s)} {f(x + 1.5 * s)} {f(y)} {f(x)} {f(y + s)} Z')
        stem = poly([(x, y - 0.3 * s), (x + 0.3 * s, y - 1.0 * s), (x - 0.3 * s, y - 1.0 * s)])
        return fill(top + stem, col or black, sw=0.05)
    shapes = (circle(x, y + 0.5 * s, 0.42 * s) + circle(x - 0.48 * s, y - 0.15 * s, 0.42 * s) + circle(x + 0.48 * s, y - 0.15 * s, 0.42 * s) +
              poly([(x, y - 0.1 * s), (x + 0.3 * s, y - 1.0 * s), (x - 0.3 * s, y - 1.0 * s)]))
    return fill(shapes, col or black, sw=0.05)


BOXES = [('club', -3.3), ('diamond', -1.1), ('heart', 1.1), ('spade', 3.3)]
BOX_Y0, BOX_Y1 = -2.9, -1.1
BANNER_Y = 4.5
DIGITS = (-2.4, 0.0, 2.4)
BALLOONS = ((-1.2, 4.05, '#4fb6ff'), (1.2, 4.8, '#62d26f'), (3.65, 4.2, '#ffb13b'), (-3.65, 4.8, '#b36bff'))
TIE = (4.9, 0.3, -1.9)   # x, top and bottom of the rope that holds the sandbag up


def level100():
    L = Level(100, 'level_grand_finale', 1100, 'Grand finale: raise the curtain!', pop='banner')
    bg = Doc()
    bg.add(full_rect('#4a1f2e'))
    for i in range(12):
        bg.add(fill(rect(-5.4 + i * 1.0, 0, 0.35, 19.2), '#53243a', outline=False))
    bg.add(fill(rect(0, 1.7, 8.8, 9.4), bg.vgrad('#1d2a5a', '#3a4f9a'), sw=SW))
    rnd = random.Random(100)
    for i in range(24):
        bg.add(fill(poly(star_pts(rnd.uniform(-4.2, 4.2), rnd.uniform(-0.8, 6.2), 0.13, 0.05, 5, 90)), '#ffe38a', outline=False, opacity=0.8))
    bg.add(wood_floor(bg, -3.0, '#a0683a'))
    for x in (-4.6, 4.6):
        bg.add(shade(bg, rect(x, 1.7, 0.45, 9.6, 0.1), '#ffc83d', d=0.06))
    bg.add(shade(bg, ellipse(4.9, 6.3, 0.3, 0.3), '#8a9ab5', d=0.03))
    bg.add(shade(bg, rect(4.9, TIE[2] - 0.15, 0.5, 0.25, 0.08), '#8a9ab5', d=0.03))
    L.layer('background', 0, bg, full=True)

    bn = Doc()
    bn.add(shade(bn, rect(0, BANNER_Y, 8.2, 2.2, 0.12), '#fff4dc', d=0.1, rim='#e6d2a8'))
    bn.add(fill(rect(0, BANNER_Y, 7.8, 1.8, 0.08), 'none', sw=0.05))
    for x, ch in zip(DIGITS, '100'):
        bn.add(glyph(x, BANNER_Y, 0.72, ch, '#ffc83d', width=0.3))
    for x in (-3.5, 3.5, -1.2, 1.2):
        bn.add(sparkle(x, BANNER_Y - 0.65, 0.18, '#ffd23f'))
    L.layer('banner', 4, bn)

    cv = Doc()
    cv.add(shade(cv, rect(0, BANNER_Y, 8.3, 2.3, 0.1), '#c9b8e6', d=0.12, rim='#a996c9'))
    for x in (-3.0, -1.0, 1.0, 3.0):
        cv.add(line([(x, BANNER_Y + 1.1), (x + 0.3, BANNER_Y - 1.1)], '#b3a0d6', 0.07))
    for x in (-4.0, 4.0):
        cv.add(fill(rect(x, BANNER_Y + 0.9, 0.5, 0.25, 0.02, rot=20), '#e6d2a8', sw=0.03))
    L.layer('banner_paper', 20, cv, erasable=True)

    bl = Doc()
    for x, y, c in BALLOONS:
        bl.add(line([(x, y - 0.55), (x + 0.1, y - 1.2), (x - 0.05, y - 1.6)], INK, 0.04, True))
        bl.add(shade(bl, ellipse(x, y, 0.42, 0.52), c, d=0.06), gloss(x - 0.14, y + 0.2, 0.1, 0.07))
        bl.add(fill(poly([(x - 0.08, y - 0.55), (x + 0.08, y - 0.55), (x, y - 0.45)]), c, sw=0.03))
    L.layer('balloons', 25, bl)

    bx = Doc()
    for kind, x in BOXES:
        bx.add(shade(bx, rect(x, (BOX_Y0 + BOX_Y1) / 2, 1.8, BOX_Y1 - BOX_Y0, 0.06), '#3a2a55', d=0.06))
        bx.add(fill(rect(x, (BOX_Y0 + BOX_Y1) / 2, 1.5, BOX_Y1 - BOX_Y0 - 0.3, 0.04), '#1d1030', sw=0.04))
    x = BOXES[1][1]
    bx.add(shade(bx, path(f'M{f(x - 0.35)} {BOX_Y0 + 0.2} L{f(x + 0.35)} {BOX_Y0 + 0.2} L{f(x + 0.25)} {BOX_Y0 + 1.2} L{f(x - 0.25)} {BOX_Y0 + 1.2} Z'), '#8a9ab5', d=0.05))
    bx.add(fill(ellipse(x, BOX_Y0 + 1.2, 0.26, 0.08), INK, sw=0.03), shade(bx, rect(x, BOX_Y0 + 0.2, 0.9, 0.25, 0.06), '#c98b4e', d=0.03))
    L.layer('boxes', 6, bx)

    fr, fd = Doc(), Doc()
    for kind, x in BOXES:
        d = fd if kind == 'diamond' else fr
        d.add(shade(d, rect(x, (BOX_Y0 + BOX_Y1) / 2, 1.8, BOX_Y1 - BOX_Y0, 0.06), '#7a4fd6', d=0.08))
        d.add(fill(rect(x, (BOX_Y0 + BOX_Y1) / 2, 1.45, BOX_Y1 - BOX_Y0 - 0.35, 0.04), '#8e63e6', sw=0.04))
        d.add(suit(d, kind, x, (BOX_Y0 + BOX_Y1) / 2, 0.45))
    L.layer('box_fronts', 22, fr, erasable=True)
    L.layer('box_diamond', 23, fd, erasable=True)

    cl = Doc()
    cl.add(shade(cl, rect(0, 1.7, 9.0, 9.5, 0.05), '#c2263e', d=0.18))
    for k in range(1, 10):
        xx = -4.5 + k * 0.9
        cl.add(line([(xx, 6.4), (xx + 0.08, 1.7), (xx, -3.0)], dark('#c2263e', 0.3), 0.08, True))
    cl.add(line([(0, 6.4), (0, -3.0)], INK, SW))
    cl.add(fill(rect(0, 6.3, 9.0, 0.35), '#ffd23f', sw=0.05))
    cl.add(line([(4.9, 6.1), (4.9, 1.5)], INK, 0.1))
    cl.add(shade(cl, path('M4.4 1.5 L5.4 1.5 L5.3 0.3 L4.5 0.3 Z'), '#c9a06a', d=0.06), fill(rect(4.9, 0.95, 0.5, 0.35, 0.05), 'none', sw=0.04))
    L.layer('curtain_closed', 40, cl)

    tr = Doc()
    tr.add(line([(TIE[0], TIE[1]), (TIE[0], TIE[2])], INK, 0.2), line([(TIE[0], TIE[1]), (TIE[0], TIE[2])], '#e6c48a', 0.12))
    for y in (TIE[1] - 0.4, TIE[1] - 1.0, TIE[1] - 1.6):
        tr.add(line([(TIE[0] - 0.06, y), (TIE[0] + 0.06, y - 0.12)], '#b9935a', 0.04))
    L.layer('tie_rope', 42, tr, erasable=True)

    cu = Doc()
    cu.add(union(cu, ''.join(circle(-4.0 + i * 1.0, 6.25, 0.45) for i in range(9)) + rect(0, 6.55, 9.0, 0.3), '#c2263e', d=0.1))
    cu.add(line([(4.9, 6.1), (4.9, -2.1)], INK, 0.1))
    cu.add(shade(cu, path('M4.4 -2.4 L5.4 -2.4 L5.3 -3.6 L4.5 -3.6 Z'), '#c9a06a', d=0.06))
    L.layer('curtain_up', 41, cu)

    cf = Doc()
    rnd = random.Random(1001)
    for i in range(26):
        x = BOXES[1][1] + rnd.uniform(-2.6, 2.6) * (i / 26)
        y = BOX_Y1 + 0.4 + i * 0.13
        cf.add(fill(rect(x, y, 0.18, 0.1, 0.02, rot=rnd.uniform(0, 180)), ['#ff5c7a', '#ffd23f', '#4fb6ff', '#62d26f'][i % 4], sw=0.02))
    L.layer('confetti', 30, cf)

    mg = Doc()
    mg.add(person(mg, -1.2, -4.9, 0.72, '#f7d2b4', '#2b2238', '#2d2f45', 'happy'))
    mg.add(top_hat(mg, -1.2, -4.2, 0.56))
    mg.add(f'<g transform="rotate(-12 1.0 -4.6)">' + shade(mg, rect(1.0, -4.6, 1.3, 1.8, 0.12), '#ffffff', d=0.05, rim='#dde3ee') +
           suit(mg, 'diamond', 1.0, -4.6, 0.5) + suit(mg, 'diamond', 0.6, -3.95, 0.14) + suit(mg, 'diamond', 1.4, -5.25, 0.14) + '</g>')
    mg.add(shade(mg, circle(0.25, -5.2, 0.2), '#f7d2b4', d=0.03))
    L.layer('magician', 45, mg)

    fn = Doc()
    for x, y, r in ((-4.2, 2.6, .4), (4.0, 2.2, .4), (-2.0, 1.6, .35), (2.0, 1.4, .35), (0.0, 2.6, .3)):
        fn.add(sparkle(x, y, r))
    L.layer('bravo', 50, fn)

    tx, ty0, ty1 = TIE
    L.stage(erase=['tie_rope'], valid=[[(tx, ty0 - 0.3), (tx, (ty0 + ty1) / 2), (tx, ty1 + 0.3)]],
            solution=[(tx, ty0 - 0.1), (tx, ty1 + 0.1)], enabled=['curtain_up'], disabled=['curtain_closed'])
    x = BOXES[1][1]
    ym = (BOX_Y0 + BOX_Y1) / 2
    L.stage(erase=['box_fronts', 'box_diamond'], hint=['box_diamond'],
            valid=[[(x - 0.45, ym + 0.4), (x + 0.45, ym + 0.4), (x, ym), (x - 0.45, ym - 0.4), (x + 0.45, ym - 0.4)]],
            invalid=[[(bx_, ym + 0.3), (bx_, ym - 0.3)] for kind, bx_ in BOXES if kind != 'diamond'],
            solution=zigzag(x - 0.6, x + 0.6, (ym + 0.55, ym + 0.15, ym - 0.25, ym - 0.6)), points_parent='curtain_up', enabled=['confetti'])
    valid = [[(dx, BANNER_Y + 0.45), (dx, BANNER_Y - 0.45)] for dx in DIGITS]
    invalid = [[(bx_, by_), (bx_, by_ + 0.3)] for bx_, by_, c in BALLOONS]
    d0, d1, d2 = DIGITS
    route = [(d0, BANNER_Y - 0.7), (d0, BANNER_Y + 0.85), (d1 - 0.45, BANNER_Y + 0.95), (d1, BANNER_Y + 0.6), (d1, BANNER_Y - 0.55),
             (d1 + 0.5, BANNER_Y - 0.85), (d2, BANNER_Y - 0.7), (d2, BANNER_Y + 0.75)]
    L.stage(erase=['banner_paper'], valid=valid, invalid=invalid, solution=route, points_parent='confetti', enabled=['bravo'])
    return L
