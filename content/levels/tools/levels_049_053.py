"""Levels 49-53."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, vzigzag, row_points
from levels_02 import hearts, ring
from props_049_065 import SKIN, digits, room, window, brick_wall, pavement, awning, person, teddy, cloth, cloud_layer, sun


def bakery(doc):
    out = room(doc, '#fbe6c4', '#b0703f', floor_y=-4.6, stripe='#f6dab0')
    out += awning(doc, 6.0, ('#ff8fa3', '#ffffff'))
    for y in (3.9, 1.6):
        out += shade(doc, rect(0, y - 0.55, 9.6, 0.22, 0.05), '#a0683a', d=0.04)
    rnd = random.Random(49)
    for i in range(6):
        x = -4.0 + i * 1.6
        out += shade(doc, ellipse(x, 3.75, 0.62, 0.36), '#e0a05a', d=0.06)
        for k in (-1, 0, 1):
            out += line([(x + k * 0.25 - 0.08, 3.6), (x + k * 0.25 + 0.08, 3.9)], dark('#e0a05a', .3), 0.05)
    for i in range(5):
        x = -3.6 + i * 1.8
        out += shade(doc, rect(x, 1.45, 0.9, 0.6, 0.25), ['#ffd23f', '#ff9fbd', '#c9e98a'][i % 3], d=0.05)
        out += fill(ellipse(x, 1.62, 0.28, 0.08), '#ffffff', outline=False, opacity=0.6)
    out += shade(doc, rect(0, -4.0, 10.8, 3.0), '#c98a55', d=0.12)
    out += shade(doc, rect(0, -2.5, 10.8, 0.3, 0.05), '#e8b07a', d=0.04)
    for x in (-3.6, 0, 3.6):
        out += fill(rect(x, -4.0, 2.6, 2.0, 0.15), dark('#c98a55', 0.1), sw=SW * 0.7)
    return out


def dome(doc, x, base, rx, ry, col='#d6dcea'):
    shape = path(f'M{f(x - rx)} {f(base)} A{f(rx)} {f(ry)} 0 0 0 {f(x + rx)} {f(base)} Z')
    out = shade(doc, shape, col, d=0.2, rim='#aab3c8')
    out += shade(doc, circle(x, base + ry + 0.12, 0.2), col, d=0.04, rim='#aab3c8')
    out += shade(doc, rect(x, base + 0.05, rx * 2 + 0.2, 0.2, 0.1), '#c2c9da', d=0.04)
    out += gloss(x - rx * 0.5, base + ry * 0.62, rx * 0.16, ry * 0.22, rot=-25)
    return out


def level49():
    L = Level(49, 'level_bakery_price', 1049, 'Find the cake that costs 5!', pop='cake')
    bg = Doc()
    bg.add(bakery(bg))
    L.layer('background', 0, bg, full=True)

    xs = (-3.3, 0.0, 3.3)
    base = -2.3
    pl = Doc()
    for x in xs:
        pl.add(shade(pl, ellipse(x, base - 0.05, 1.45, 0.22), '#ffffff', d=0.06, rim='#cfd6e6'))
    L.layer('plates', 4, pl)

    pa = Doc()
    cx = xs[0]
    pa.add(shade(pa, path(f'M{cx - 1.0} {base + 0.2} Q{cx - 0.6} {base + 1.1} {cx} {base + 1.0} Q{cx + 0.6} {base + 1.1} {cx + 1.0} {base + 0.2} '
                          f'Q{cx} {base + 0.45} {cx - 1.0} {base + 0.2} Z'), '#f0b050', d=0.1))
    for k in (-0.45, 0, 0.45):
        pa.add(line([(cx + k - 0.1, base + 0.4), (cx + k + 0.1, base + 0.95)], dark('#f0b050', .3), 0.06))
    cx = xs[1]
    pa.add(shade(pa, rect(cx, base + 0.6, 2.0, 1.1, 0.5), '#d98d45', d=0.1))
    for k in (-0.5, 0, 0.5):
        pa.add(line([(cx + k - 0.15, base + 0.85), (cx + k + 0.15, base + 1.05)], '#f7d29a', 0.08))
    L.layer('pastries', 5, pa)

    ck = Doc()
    cx = xs[2]
    ck.add(shade(ck, rect(cx, base + 0.55, 1.9, 1.0, 0.12), '#fff4dc', d=0.08, rim='#e6d2a8'))
    ck.add(shade(ck, path(f'M{cx - 0.98} {base + 1.05} L{cx + 0.98} {base + 1.05} L{cx + 0.98} {base + 0.75} Q{cx + 0.75} {base + 0.5} {cx + 0.5} {base + 0.75} '
                          f'Q{cx + 0.25} {base + 0.5} {cx} {base + 0.75} Q{cx - 0.25} {base + 0.5} {cx - 0.5} {base + 0.75} '
                          f'Q{cx - 0.75} {base + 0.5} {cx - 0.98} {base + 0.75} Z'), '#ff8fb5', d=0.05))
    ck.add(shade(ck, rect(cx, base + 1.2, 1.9, 0.3, 0.14), '#ff6fa1', d=0.04))
    ck.add(shade(ck, circle(cx, base + 1.62, 0.24), '#e8233a', d=0.04), line([(cx + 0.05, base + 1.85), (cx + 0.25, base + 2.15)], '#3f9b3f', 0.07))
    for k in (-0.6, -0.2, 0.2, 0.6):
        ck.add(fill(circle(cx + k, base + 0.35, 0.07), '#62d26f' if k < 0 else '#4fb6ff', outline=False))
    L.layer('cake', 6, ck)

    names = ('dome_left', 'dome_middle', 'dome_right')
    for i, (x, name) in enumerate(zip(xs, names)):
        d = Doc()
        d.add(dome(d, x, base, 1.3, 2.2))
        L.layer(name, 20 + i, d, erasable=True)

    tg = Doc()
    for x, price in zip(xs, ('8', '3', '5')):
        tg.add(line([(x, base - 0.2), (x, base - 0.75)], INK, 0.05))
        tg.add(shade(tg, rect(x, base - 1.3, 0.95, 1.1, 0.08), '#ffffff', d=0.06, rim='#e6dcc8'))
        tg.add(fill(circle(x, base - 0.88, 0.06), '#b0703f', outline=False))
        tg.add(digits(price, x, base - 1.38, 0.62, '#c2375a', width=0.12))
    L.layer('price_tags', 30, tg)

    sp = Doc()
    for x, y, r in ((2.3, -0.5, .3), (4.3, -0.2, .35), (3.3, 0.4, .25)):
        sp.add(sparkle(x, y, r))
    sp.add(hearts(sp, [(2.0, 0.6, .3), (4.6, 0.9, .35)]))
    L.layer('cake_shine', 40, sp)

    L.stage(erase=list(names), hint=['dome_right'],
            valid=[[(3.3, -0.35)] + row_points((2.7, 3.3, 3.9), -1.1) + row_points((2.5, 3.3, 4.1), -1.85)],
            invalid=[[(-3.3, -0.6), (-3.3, -1.5), (-3.9, -1.9), (-2.7, -1.9)], [(0.0, -0.6), (0.0, -1.5), (-0.6, -1.9), (0.6, -1.9)]],
            solution=[(3.3, 0.2), (2.8, -0.4), (3.9, -0.4), (4.35, -1.1), (2.25, -1.1), (2.2, -1.85), (4.4, -1.85)],
            enabled=['cake_shine'])
    return L


def park_gate(doc):
    out = sky(doc, '#7fd0ff', '#e3f6ff')
    out += union(doc, cloud_shapes(-3.0, 5.6, 2.4, 1.0, seed=4, n=3), '#ffffff', rim='#d4e7f7')
    for x, y, r, c in ((-4.2, 0.8, 1.5, '#5bb85a'), (-2.4, 1.4, 1.3, '#4ca64f'), (2.6, 1.2, 1.4, '#4ca64f'), (4.4, 0.6, 1.6, '#5bb85a')):
        out += shade(doc, rect(x, y - r - 0.6, 0.45, 1.8), '#9a6a3f', d=0.05)
        out += union(doc, circle(x, y, r) + circle(x - r * 0.6, y - r * 0.4, r * 0.7) + circle(x + r * 0.6, y - r * 0.4, r * 0.7), c, d=0.18)
    out += hills(doc, -1.6, '#8fd46a', amp=0.15, seed=50)
    out += fill(path('M-1.3 -1.7 L1.3 -1.7 L3.6 -9.8 L-3.6 -9.8 Z'), '#e8cf9a', sw=SW)
    for x0, x1 in ((-5.6, -1.6), (1.6, 5.6)):
        out += shade(doc, rect((x0 + x1) / 2, -1.6, x1 - x0, 0.16), '#7a4f2a', d=0.03)
        out += shade(doc, rect((x0 + x1) / 2, -2.5, x1 - x0, 0.16), '#7a4f2a', d=0.03)
        x = x0 + 0.3
        while x < x1:
            out += shade(doc, path(f'M{f(x - 0.14)} -3.4 L{f(x - 0.14)} -1.1 L{f(x)} -0.9 L{f(x + 0.14)} -1.1 L{f(x + 0.14)} -3.4 Z'), '#a0683a', d=0.03)
            x += 0.55
    for x in (-1.6, 1.6):
        out += shade(doc, rect(x, -1.8, 0.5, 3.6, 0.08), '#8a8fa6', d=0.05)
        out += shade(doc, circle(x, 0.1, 0.35), '#a9adbf', d=0.04)
    out += grass_tufts([-4.6, -3.3, 3.2, 4.7], -4.2)
    out += flower(doc, -4.2, -6.0, 0.28) + flower(doc, 4.3, -5.6, 0.25, '#ffd23f', '#ff8a2b')
    return out


def bike_icon(cx, cy, s, col=INK, w=0.1):
    r = 0.42 * s
    lx, rx = cx - 0.58 * s, cx + 0.58 * s
    wy = cy - 0.25 * s
    out = f'<g fill="none" stroke="{col}" stroke-width="{f(w)}">{circle(lx, wy, r)}{circle(rx, wy, r)}</g>'
    out += line([(lx, wy), (cx - 0.1 * s, wy), (cx + 0.35 * s, wy + 0.5 * s), (cx - 0.3 * s, wy + 0.5 * s), (lx, wy)], col, w)
    out += line([(cx - 0.1 * s, wy), (cx - 0.35 * s, wy + 0.62 * s)], col, w) + line([(cx - 0.5 * s, wy + 0.64 * s), (cx - 0.2 * s, wy + 0.64 * s)], col, w)
    out += line([(rx, wy), (cx + 0.3 * s, wy + 0.72 * s), (cx + 0.5 * s, wy + 0.78 * s)], col, w)
    return out


def level50():
    L = Level(50, 'level_park_bike_sign', 1050, 'Let the bikes into the park!', pop='bike_sign')
    bg = Doc()
    bg.add(park_gate(bg))
    L.layer('background', 0, bg, full=True)

    cx, cy = 0.0, 2.3
    sg = Doc()
    sg.add(shade(sg, rect(cx, -1.0, 0.32, 5.6, 0.08), '#8a8fa6', d=0.05))
    sg.add(shade(sg, circle(cx, cy, 1.72), '#ffffff', d=0.12, rim='#d0d6e6'))
    sg.add(bike_icon(cx, cy, 1.15, INK, 0.13))
    L.layer('bike_sign', 10, sg)

    rg = Doc()
    rg.add(shade(rg, ring(f'M{cx - 1.72} {cy} A1.72 1.72 0 1 0 {cx + 1.72} {cy} A1.72 1.72 0 1 0 {cx - 1.72} {cy} Z',
                          f'M{cx - 1.3} {cy} A1.3 1.3 0 1 1 {cx + 1.3} {cy} A1.3 1.3 0 1 1 {cx - 1.3} {cy} Z'), '#e8394a', d=0.08))
    L.layer('sign_ring', 20, rg, erasable=True)

    sl = Doc()
    bar = rect(cx, cy, 2.75, 0.36, 0.06, rot=-45)
    cid = sl.clip(circle(cx, cy, 1.34))
    sl.add(f'<g clip-path="url(#{cid})">' + shade(sl, bar, '#e8394a', d=0.05) + '</g>')
    L.layer('sign_slash', 21, sl, erasable=True)

    cy_ = Doc()
    cy_.add(bike_icon(2.6, -4.6, 1.3, INK, 0.16), bike_icon(2.6, -4.6, 1.3, '#4fb6ff', 0.08))
    cy_.add(person(cy_, 2.55, -3.0, 0.75, shirt='#ffc83d', hair='#3a2a2a', mood='open', legs=False))
    cy_.add(hearts(cy_, [(-1.9, 3.9, .35), (2.0, 4.2, .4)]))
    L.layer('cyclist', 40, cy_)

    u = (math.cos(math.radians(-45)), math.sin(math.radians(-45)))
    slash = [(cx + u[0] * t, cy + u[1] * t) for t in (-0.8, -0.4, 0.0, 0.4, 0.8)]
    ring_pts = [(cx + math.cos(math.radians(a)) * 1.51, cy + math.sin(math.radians(a)) * 1.51) for a in range(0, 360, 30)]
    ring_pts += [(cx + math.cos(math.radians(a)) * 1.51, cy + math.sin(math.radians(a)) * 1.51) for a in (135 - 12, 135 + 12, -45 - 12, -45 + 12)]
    L.stage(erase=['sign_slash', 'sign_ring'], hint=['sign_slash'], valid=[slash], invalid=[ring_pts],
            solution=[(cx - u[0] * 0.6, cy - u[1] * 0.6), (cx + u[0] * 0.6, cy + u[1] * 0.6), (cx - u[0] * 0.6, cy - u[1] * 0.6),
                      (cx + u[0] * 0.6, cy + u[1] * 0.6)], enabled=['cyclist'])
    return L


def bedroom(doc):
    out = room(doc, '#cbbcec', '#b07a4f', floor_y=-4.2, stripe='#c1b0e6')
    out += window(doc, 3.2, 4.6, 2.4, 2.2, '#1d2a5a', '#4b5aa6', night=True)
    for x, y in ((2.6, 5.2), (3.8, 4.0), (3.9, 5.3)):
        out += sparkle(x, y, 0.1, '#ffffff')
    out += fill(ellipse(0.2, -6.2, 4.2, 1.1), '#ff9fbd', sw=SW) + fill(ellipse(0.2, -6.2, 3.3, 0.75), '#ffc4d6', outline=False)
    # the toy chest the covered toys sit on
    out += shade(doc, rect(0.0, -3.6, 6.6, 1.6, 0.12), '#e8a05a', d=0.12)
    out += shade(doc, rect(0.0, -2.75, 6.9, 0.25, 0.08), '#c98a55', d=0.04)
    for x in (-2.2, 0, 2.2):
        out += fill(rect(x, -3.6, 1.5, 0.9, 0.1), dark('#e8a05a', 0.08), sw=SW * 0.6)
    # a night stand with the lamp's foot
    out += shade(doc, rect(-4.3, -3.0, 1.3, 2.4, 0.08), '#a0683a', d=0.08)
    return out


def level51():
    L = Level(51, 'level_bedroom_teddy', 1051, 'Find the teddy bear!', pop='teddy')
    bg = Doc()
    bg.add(bedroom(bg))
    L.layer('background', 0, bg, full=True)

    # The lamp at the left throws the covered toys' shadows up onto the wall.
    sh = Doc()
    sh.add(fill(poly([(-3.9, -0.4), (5.4, 4.2), (5.4, -2.6), (-3.9, -1.6)]), '#fff6b0', outline=False, opacity=0.16))
    shc = '#6d5a9a'
    robot = (rect(-0.4, 0.95, 1.7, 1.5, 0.12) + rect(-0.4, 2.45, 1.3, 1.1, 0.15) + rect(-0.4, 3.2, 0.12, 0.5) +
             circle(-0.4, 3.5, 0.2) + rect(-1.45, 1.1, 0.45, 0.25) + rect(0.65, 1.1, 0.45, 0.25))
    sh.add(fill(robot, shc, outline=False, opacity=0.55))
    bear = (ellipse(3.2, 1.0, 1.05, 0.9) + circle(3.2, 2.5, 0.85) + circle(2.55, 3.2, 0.38) + circle(3.85, 3.2, 0.38) +
            ellipse(2.1, 1.2, 0.3, 0.5, -30) + ellipse(4.3, 1.2, 0.3, 0.5, 30))
    sh.add(fill(bear, shc, outline=False, opacity=0.55))
    L.layer('shadows', 2, sh)

    ty = Doc()
    ty.add(critter(ty, 1.7, -1.35, 0.52, 'bear', '#c98b4e', '#f3d6a8', 'happy', inner_ear='#f3d6a8'))
    L.layer('teddy', 6, ty)

    rb = Doc()
    rx = -1.7
    rb.add(shade(rb, rect(rx, -2.15, 1.0, 0.75, 0.1), '#9aa6b8', d=0.06), shade(rb, rect(rx, -1.35, 0.8, 0.65, 0.12), '#b8c2d2', d=0.06))
    rb.add(fill(circle(rx - 0.18, -1.3, 0.1), '#4fb6ff', sw=0.04), fill(circle(rx + 0.18, -1.3, 0.1), '#4fb6ff', sw=0.04))
    rb.add(line([(rx, -1.0), (rx, -0.75)], INK, 0.06), fill(circle(rx, -0.72, 0.1), '#e8394a', sw=0.04))
    L.layer('robot', 5, rb)

    sa, sb = Doc(), Doc()
    sa.add(cloth(sa, (-1.7, -2.65, 2.3, 2.0), '#6fc7b8', seed=2))
    sb.add(cloth(sb, (1.7, -2.65, 2.3, 2.0), '#6fc7b8', seed=5))
    L.layer('sheet_left', 20, sa, erasable=True)
    L.layer('sheet_right', 21, sb, erasable=True)

    lp = Doc()
    lp.add(shade(lp, rect(-4.3, -1.3, 0.16, 1.2), '#8a8fa6', d=0.03), shade(lp, ellipse(-4.3, -1.85, 0.5, 0.14), '#8a8fa6', d=0.03))
    lp.add(shade(lp, path('M-4.9 -0.6 L-3.7 -0.6 L-4.0 0.4 L-4.6 0.4 Z'), '#ffd23f', d=0.06))
    lp.add(fill(circle(-4.3, -0.7, 0.9), lp.rgrad('#fff6b0', '#fff6b0', 0.6, 0.0), outline=False))
    L.layer('lamp', 30, lp)

    hs = Doc()
    hs.add(hearts(hs, [(0.9, -0.3, .32), (2.6, 0.0, .38)]))
    for x, y in ((0.6, -1.2), (2.8, -1.0)):
        hs.add(sparkle(x, y, 0.25))
    L.layer('hugs', 40, hs)

    L.stage(erase=['sheet_left', 'sheet_right'], hint=['sheet_right'],
            valid=[[(1.7, -1.2)] + row_points((1.1, 1.7, 2.3), -1.85) + row_points((1.0, 1.7, 2.4), -2.45)],
            invalid=[[(-1.7, -1.2), (-1.7, -1.85), (-2.3, -2.3), (-1.1, -2.3)]],
            solution=[(1.7, -0.85), (1.0, -1.25), (2.4, -1.25), (2.75, -1.85), (0.65, -1.85), (0.6, -2.45), (2.8, -2.45)],
            enabled=['hugs'])
    return L


def playground(doc):
    out = sky(doc, '#a9b6cf', '#e2e8f2')
    out += hills(doc, -2.0, '#7fc463', amp=0.2, seed=52)
    out += shade(doc, ellipse(-3.6, -6.0, 1.9, 0.7), '#f0d9a0', d=0.1)
    out += shade(doc, rect(-3.9, -5.6, 0.6, 0.45, 0.08), '#e8394a', d=0.03) + shade(doc, rect(-3.1, -5.8, 0.5, 0.3, 0.06), '#4fb6ff', d=0.03)
    for x in (-5.0, -4.2, -3.4):
        out += shade(doc, rect(x, -0.9, 0.14, 2.2), '#ffffff', d=0.03)
    out += shade(doc, rect(-4.2, -0.4, 2.0, 0.14), '#ffffff', d=0.03) + shade(doc, rect(-4.2, -1.3, 2.0, 0.14), '#ffffff', d=0.03)
    out += grass_tufts([-4.8, -1.6, 0.6, 4.9], -7.0)
    out += shade(doc, rect(4.1, -2.6, 2.0, 0.2, 0.06), '#a0683a', d=0.03)
    for x in (3.4, 4.8):
        out += shade(doc, rect(x, -3.1, 0.16, 0.8), '#a0683a', d=0.03)
    return out


def level52():
    L = Level(52, 'level_playground_slide', 1052, 'Dry the slide!', pop='slide')
    bg = Doc()
    bg.add(playground(bg))
    L.layer('background', 0, bg, full=True)

    chute = [(1.3, 1.0), (0.2, 0.2), (-1.0, -1.8), (-2.0, -3.2), (-3.0, -3.6)]
    sd = Doc()
    for x in (1.6, 2.7):
        sd.add(shade(sd, rect(x, -1.6, 0.2, 5.4, 0.06), '#4fa3ff', d=0.04))
    for y in (-3.6, -2.6, -1.6, -0.6, 0.4):
        sd.add(shade(sd, rect(2.15, y, 1.1, 0.14, 0.04), '#9aa6b8', d=0.02))
    sd.add(shade(sd, rect(2.15, 1.1, 1.6, 0.25, 0.06), '#4fa3ff', d=0.04))
    sd.add(line(chute, INK, 1.0, True), line(chute, '#ffc83d', 0.82, True), line([(p[0] - 0.12, p[1] + 0.2) for p in chute], '#ffe38a', 0.2, True))
    sd.add(shade(sd, rect(-0.2, -2.4, 0.16, 2.6), '#9aa6b8', d=0.03))
    L.layer('slide', 10, sd)

    kd = Doc()
    kd.add(person(kd, 2.1, 2.55, 0.75, shirt='#ff6fa1', hair='#f0b050', mood='open', legs=False))
    for sx in (-1, 1):
        kd.add(line([(2.1 + sx * 0.5, 3.1), (2.1 + sx * 1.0, 3.6)], INK, 0.2), line([(2.1 + sx * 0.5, 3.1), (2.1 + sx * 1.0, 3.6)], SKIN, 0.1))
    L.layer('kid', 40, kd)

    pu = Doc()
    wet = '#7fc6f2'
    pu.add(line(chute, INK, 0.66, True), line(chute, wet, 0.52, True))
    pu.add(shade(pu, ellipse(-3.2, -4.2, 1.2, 0.42), wet, d=0.06, rim='#5aa8d8'))
    for x, y in ((0.6, 0.35), (-0.6, -1.3), (-1.7, -2.8)):
        pu.add(gloss(x, y, 0.22, 0.07, rot=-40, op=0.8))
    L.layer('puddle', 15, pu, erasable=True)

    rn = Doc()
    rnd = random.Random(52)
    for i in range(34):
        x, y = rnd.uniform(-4.6, 4.6), rnd.uniform(-3.6, 2.4)
        rn.add(line([(x, y), (x - 0.12, y - 0.45)], '#5aa8d8', 0.07, opacity=0.9))
    L.layer('rain', 25, rn)

    cl = Doc()
    cl.add(cloud_layer(cl, 0.2, 4.0, 6.4, 2.3, '#8a93ad', seed=7, n=5))
    cl.add(face(0.2, 3.9, 0.7, 'sad', cheeks=None))
    L.layer('rain_cloud', 30, cl, erasable=True)

    sn = Doc()
    sn.add(sun_art(sn, -3.0, 4.6, 0.95))
    for x, y in ((0.4, -0.2), (-1.3, -2.1), (-3.0, -3.9)):
        sn.add(line([(x, y + 0.4), (x + 0.12, y + 0.7), (x, y + 1.0)], '#ffffff', 0.07, True, opacity=0.9))
    L.layer('sunshine', 35, sn)

    L.stage(erase=['rain_cloud'], valid=[row_points((-1.2, 0.2, 1.6), 4.9) + row_points((-2.2, -0.8, 0.2, 1.2, 2.6), 4.0) + row_points((-1.6, 0.2, 2.0), 3.2)],
            solution=zigzag(-2.9, 3.3, (5.0, 4.2, 3.4)), enabled=['sunshine'], disabled=['rain'])
    L.stage(erase=['puddle'], valid=[[(1.0, 0.75), (0.2, 0.2), (-0.4, -0.8), (-1.0, -1.8), (-1.6, -2.65), (-2.4, -3.4)] +
                                     row_points((-3.9, -3.2, -2.5), -4.25)],
            solution=[(1.4, 1.0), (0.2, 0.2), (-0.45, -0.8), (-1.0, -1.8), (-1.6, -2.7), (-2.4, -3.45), (-2.6, -4.2), (-4.2, -4.25)],
            points_parent='sunshine', enabled=['kid'])
    return L


def sun_art(doc, x, y, r):
    return sun(doc, x, y, r)


def street(doc):
    out = sky(doc, '#8fd7ff', '#eaf8ff')
    cols = ['#ffc4a8', '#c4e3a8', '#ffe0a0', '#b8d4f5', '#f5c4e0']
    for i, x in enumerate((-4.3, -2.2, 0.0, 2.2, 4.3)):
        h = 4.2 + (i % 2) * 0.6
        out += shade(doc, rect(x, 1.0 + h / 2, 2.1, h), cols[i], d=0.1)
        out += shade(doc, poly([(x - 1.25, 1.0 + h), (x, 2.2 + h), (x + 1.25, 1.0 + h)]), '#c2375a' if i % 2 else '#8a5a34', d=0.08)
        for wx in (x - 0.5, x + 0.5):
            out += fill(rect(wx, 1.6 + h * 0.6, 0.55, 0.7, 0.06), '#8fd3ff', sw=SW * 0.7)
    out += shade(doc, rect(0, 0.4, 10.8, 1.4), '#3f9b4f', d=0.1)
    out += pavement(doc, -0.3)
    out += shade(doc, rect(0, -7.4, 10.8, 3.6), '#6a6f85', d=0.0)
    for x in (-4.0, -1.5, 1.0, 3.5):
        out += fill(rect(x, -7.4, 1.2, 0.16), '#f2e27a', outline=False)
    return out


def level53():
    L = Level(53, 'level_mailbox_flag', 1053, 'Which mailbox has a letter?', pop='letter')
    bg = Doc()
    bg.add(street(bg))
    L.layer('background', 0, bg, full=True)

    xs = (-4.1, -2.05, 0.0, 2.05, 4.1)
    full = 3
    cy = -1.6
    w, h = 1.6, 1.45

    def arch(x, y, ww, hh):
        r = ww / 2
        return path(f'M{f(x - r)} {f(y - hh / 2)} L{f(x - r)} {f(y + hh / 2 - r)} A{f(r)} {f(r)} 0 0 0 {f(x + r)} {f(y + hh / 2 - r)} '
                    f'L{f(x + r)} {f(y - hh / 2)} Z')

    mb = Doc()
    for i, x in enumerate(xs):
        mb.add(shade(mb, rect(x, cy - 1.8, 0.3, 2.6), '#8a5a34', d=0.04))
        mb.add(shade(mb, arch(x, cy, w, h), '#3d7fd6', d=0.1))
        mb.add(fill(arch(x, cy - 0.02, w - 0.26, h - 0.2), '#1d2a4a', sw=SW * 0.6))
        if i == full:
            mb.add(shade(mb, rect(x + 0.92, cy + 0.45, 0.12, 1.3), '#9aa6b8', d=0.02))
            mb.add(shade(mb, rect(x + 1.2, cy + 0.95, 0.55, 0.36, 0.04), '#e8394a', d=0.03))
        else:
            mb.add(shade(mb, rect(x + 0.92, cy - 0.05, 0.12, 0.55), '#9aa6b8', d=0.02))
            mb.add(shade(mb, rect(x + 1.12, cy - 0.3, 0.36, 0.5, 0.04), '#e8394a', d=0.03))
    L.layer('mailboxes', 8, mb)

    lt = Doc()
    x = xs[full]
    lt.add(shade(lt, rect(x, cy - 0.1, 1.1, 0.75, 0.06, rot=8), '#fff6e6', d=0.05, rim='#e6d2a8'))
    lt.add(line([(x - 0.5, cy + 0.15), (x, cy - 0.15), (x + 0.55, cy + 0.2)], '#c9a06a', 0.05))
    lt.add(hearts(lt, [(x + 0.3, cy - 0.3, .22)]))
    L.layer('letter', 9, lt)

    names = []
    for i, x in enumerate(xs):
        d = Doc()
        d.add(shade(d, arch(x, cy - 0.02, w - 0.22, h - 0.16), '#5a9be8', d=0.08))
        d.add(shade(d, rect(x, cy - 0.25, 0.3, 0.12, 0.05), '#ffd23f', d=0.02))
        d.add(gloss(x - 0.35, cy + 0.3, 0.12, 0.25, rot=0))
        name = f'door_{i + 1}'
        names.append(name)
        L.layer(name, 20 + i, d, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(xs[full] - 0.3, cy + 1.3, .32), (xs[full] + 0.6, cy + 1.7, .4)]))
    hs.add(sparkle(xs[full] - 0.9, cy + 0.6, 0.25))
    L.layer('hearts', 40, hs)

    x = xs[full]
    others = [[(xx, cy + 0.1), (xx - 0.3, cy - 0.4), (xx + 0.3, cy - 0.4)] for i, xx in enumerate(xs) if i != full]
    L.stage(erase=names, hint=[names[full]],
            valid=[[(x, cy + 0.35), (x - 0.35, cy - 0.15), (x + 0.35, cy - 0.15), (x - 0.35, cy - 0.55), (x + 0.35, cy - 0.55)]],
            invalid=others,
            solution=[(x, cy + 0.55), (x - 0.4, cy + 0.2), (x + 0.4, cy + 0.2), (x + 0.45, cy - 0.3), (x - 0.45, cy - 0.3), (x - 0.45, cy - 0.6), (x + 0.45, cy - 0.6)],
            enabled=['hearts'])
    return L
