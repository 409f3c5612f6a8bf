"""Levels 84-88: a magic show, a hotel lobby, an art class, a detective's mansion, a lost-and-found."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_084_100 import person, top_hat, stage_curtains, wood_floor, cloth, glyph, arrow, digit


def dove_shapes(x, y, s):
    """Body, head, tail and wing of a sitting dove, as one silhouette (for its shadow)."""
    return (ellipse(x, y, 0.62 * s, 0.42 * s, -10) + circle(x - 0.5 * s, y + 0.42 * s, 0.28 * s) +
            poly([(x + 0.45 * s, y + 0.05 * s), (x + 1.05 * s, y + 0.35 * s), (x + 1.0 * s, y - 0.15 * s)]) +
            poly([(x - 0.84 * s, y + 0.46 * s), (x - 1.05 * s, y + 0.36 * s), (x - 0.8 * s, y + 0.32 * s)]))


def dove(doc, x, y, s):
    out = shade(doc, poly([(x + 0.45 * s, y + 0.05 * s), (x + 1.05 * s, y + 0.35 * s), (x + 1.0 * s, y - 0.15 * s)]), '#e9eef8', d=0.03)
    out += shade(doc, ellipse(x, y, 0.62 * s, 0.42 * s, -10), '#ffffff', d=0.06, rim='#d3dbec')
    out += shade(doc, path(f'M{f(x - 0.1 * s)} {f(y + 0.1 * s)} Q{f(x + 0.4 * s)} {f(y + 0.45 * s)} {f(x + 0.7 * s)} {f(y + 0.1 * s)} '
                           f'Q{f(x + 0.3 * s)} {f(y - 0.15 * s)} {f(x - 0.1 * s)} {f(y + 0.1 * s)} Z'), '#e9eef8', d=0.03, rim='#c9d2e6')
    out += shade(doc, circle(x - 0.5 * s, y + 0.42 * s, 0.28 * s), '#ffffff', d=0.04, rim='#d3dbec')
    out += fill(poly([(x - 0.76 * s, y + 0.47 * s), (x - 1.02 * s, y + 0.38 * s), (x - 0.76 * s, y + 0.31 * s)]), '#ffb13b', sw=0.04)
    out += eye(x - 0.55 * s, y + 0.47 * s, 0.45 * s)
    out += fill(ellipse(x - 0.38 * s, y + 0.3 * s, 0.08 * s, 0.05 * s), '#ff9db0', outline=False, opacity=0.8)
    for dx in (-0.12, 0.12):
        out += line([(x + dx * s, y - 0.4 * s), (x + dx * s, y - 0.55 * s)], '#ff9a1f', 0.06)
    return out


def level84():
    L = Level(84, 'level_magic_dove', 1084, "Which cloth hides the magician's dove?", pop='dove')
    bg = Doc()
    bg.add(full_rect('#3a1f4a'))
    for i in range(12):
        bg.add(fill(rect(-5.4 + i * 0.95, 0, 0.3, 19.2), '#43245a', outline=False))
    # The paper screen behind the table, lit from the front: what stands under each cloth throws
    # its own shape onto it.
    bg.add(shade(bg, rect(0, 3.0, 8.6, 5.0, 0.1), '#ffe9b0', d=0.12, rim='#e8c77a'))
    bg.add(fill(ellipse(0, 3.0, 4.0, 2.2), bg.rgrad('#fff8dc', '#fff8dc', 0.9, 0.0), outline=False))
    for x in (-4.3, 4.3):
        bg.add(shade(bg, rect(x, 2.2, 0.25, 6.8), '#8a5a2b', d=0.04))
    sh = '#5a3a5a'
    vase = path('M-3.3 1.0 L-2.2 1.0 Q-1.9 2.2 -2.4 2.9 L-2.5 3.4 L-2.2 3.7 L-3.3 3.7 L-3.0 3.4 L-3.1 2.9 Q-3.6 2.2 -3.3 1.0 Z')
    pot = (ellipse(0, 2.0, 1.0, 0.85) + rect(0, 2.95, 0.45, 0.3, 0.1) +
           path('M0.9 2.2 L1.7 2.9 L1.55 3.05 L0.8 2.6 Z') + path('M-0.9 2.5 Q-1.6 2.4 -1.4 1.7 Q-1.2 1.3 -0.9 1.6 Z'))
    bg.add(fill(vase + pot + dove_shapes(2.75, 1.9, 1.3), sh, outline=False, opacity=0.6))
    bg.add(fill(rect(2.75, 1.1, 0.18, 0.5), sh, outline=False, opacity=0.6))
    bg.add(stage_curtains(bg, '#b8233c'))
    bg.add(wood_floor(bg, -3.6, '#8a5a3a'))
    L.layer('background', 0, bg, full=True)

    tb = Doc()
    tb.add(shade(tb, rect(0, -2.55, 9.0, 0.45, 0.1), '#6b3fa0', d=0.06))
    tb.add(shade(tb, path('M-4.3 -2.75 L4.3 -2.75 L4.0 -3.6 L-4.0 -3.6 Z'), '#4f2a80', d=0.08))
    for x in range(-4, 5):
        tb.add(fill(poly([(x * 0.95 - 0.2, -2.78), (x * 0.95 + 0.2, -2.78), (x * 0.95, -3.15)]), '#ffd23f', sw=0.04))
    L.layer('table', 5, tb)

    un = Doc()
    un.add(shade(un, path('M-3.15 -2.3 L-2.25 -2.3 Q-2.05 -1.4 -2.45 -0.9 L-2.5 -0.55 L-2.3 -0.4 L-3.1 -0.4 L-2.9 -0.55 L-2.95 -0.9 Q-3.35 -1.4 -3.15 -2.3 Z'), '#4fb6ff', d=0.06))
    un.add(shade(un, ellipse(0, -1.6, 0.75, 0.62), '#ff8fb8', d=0.06), shade(un, rect(0, -0.9, 0.35, 0.2, 0.08), '#ff8fb8', d=0.02))
    un.add(line([(0.6, -1.5), (0.85, -1.2)], INK, 0.2), line([(0.6, -1.5), (0.85, -1.2)], '#ff8fb8', 0.1))
    L.layer('vase_and_teapot', 8, un)

    dv = Doc()
    dv.add(shade(dv, rect(2.75, -2.05, 0.9, 0.3, 0.06), '#ffd23f', d=0.03), line([(2.75, -1.9), (2.75, -1.55)], INK, 0.08))
    dv.add(dove(dv, 2.75, -1.15, 0.95))
    L.layer('dove', 10, dv)

    for name, x, col in (('cloth_left', -2.75, '#e8394a'), ('cloth_middle', 0.0, '#4f7fe0'), ('cloth_right', 2.75, '#62b04a')):
        c = Doc()
        c.add(cloth(c, x, -2.4, 2.05, 2.35, col))
        c.add(fill(circle(x, -0.05, 0.12), '#ffd23f', sw=0.04))
        L.layer(name, 20, c, erasable=True)

    mg = Doc()
    mg.add(person(mg, -3.9, -4.9, 0.62, '#f7d2b4', '#2b2238', '#2d2f45', 'happy'))
    mg.add(top_hat(mg, -3.9, -4.3, 0.5))
    mg.add(fill(poly([(-4.1, -5.55), (-3.9, -5.7), (-3.7, -5.55), (-3.9, -5.45)]), '#e8394a', sw=0.04))
    mg.add(line([(-3.3, -6.2), (-2.2, -5.3)], INK, 0.14), line([(-2.45, -5.5), (-2.2, -5.3)], '#ffffff', 0.1))
    mg.add(sparkle(-2.0, -5.1, 0.25))
    L.layer('magician', 30, mg)

    sp = Doc()
    for x, y, r in ((1.6, -0.5, .3), (3.9, -0.2, .35), (2.9, 0.5, .25), (-2.0, -5.1, .3)):
        sp.add(sparkle(x, y, r))
    L.layer('applause', 40, sp)

    L.stage(erase=['cloth_left', 'cloth_middle', 'cloth_right'], hint=['cloth_right'],
            valid=[row_points((2.2, 3.3), -0.6) + row_points((2.0, 2.75, 3.5), -1.3) + row_points((2.0, 2.75, 3.5), -2.0)],
            invalid=[row_points((-3.3, -2.75, -2.2), -1.3) + [(-2.75, -0.5)], row_points((-0.5, 0.0, 0.5), -1.3) + [(0.0, -0.5)]],
            solution=zigzag(1.75, 3.8, (-0.45, -1.05, -1.65, -2.15)), enabled=['applause'])
    return L


def brass_key(doc, x, y, s, rot=0):
    out = shade(doc, circle(x - 0.55 * s, y, 0.32 * s), '#ffc83d', d=0.04)
    out += fill(circle(x - 0.55 * s, y, 0.13 * s), '#3a2416', sw=0.04)
    out += shade(doc, rect(x + 0.15 * s, y, 1.0 * s, 0.18 * s, 0.05), '#ffc83d', d=0.03)
    for dx in (0.45, 0.6):
        out += shade(doc, rect(x + dx * s, y - 0.14 * s, 0.09 * s, 0.18 * s), '#ffc83d', d=0.02)
    return f'<g transform="rotate({rot} {f(x)} {f(y)})">{out}</g>' if rot else out


KEY_DOORS = {n: (-0.3 + ((n - 1) % 3) * 1.5, 3.7 - ((n - 1) // 3) * 1.5) for n in range(1, 10)}


def key_door(doc, n):
    x, y = KEY_DOORS[n]
    out = shade(doc, rect(x, y, 1.25, 1.25, 0.08), '#b9793f', d=0.08)
    out += fill(rect(x, y, 0.95, 0.95, 0.05), 'none', sw=0.05)
    out += fill(circle(x + 0.42, y - 0.1, 0.08), '#ffd23f', sw=0.03)
    out += fill(circle(x, y + 0.05, 0.36), '#ffe8a8', sw=0.05)
    out += glyph(x, y + 0.05, 0.24, str(n), '#8a5a2b', width=0.09)
    return out


def level85():
    L = Level(85, 'level_hotel_key', 1085, 'Give the guest the right room key!', pop='room_key')
    bg = Doc()
    bg.add(full_rect('#f2d9a6'))
    for i in range(12):
        bg.add(fill(rect(-5.4 + i * 1.0, 0, 0.08, 19.2), '#e6c48a', outline=False))
        for j in range(20):
            bg.add(fill(circle(-4.9 + i * 1.0, -9.0 + j * 1.0, 0.07), '#e0b878', outline=False))
    bg.add(shade(bg, rect(0, -7.3, 10.8, 4.8), '#b23a48', d=0.0), line([(-5.4, -4.9), (5.4, -4.9)], INK, SW))
    for x in (-4.0, 4.0):
        bg.add(shade(bg, rect(x, 6.0, 1.6, 1.0, 0.1), '#fff4dc', d=0.06), fill(circle(x, 6.0, 0.32), '#ffe38a', sw=0.05))
    bg.add(shade(bg, rect(1.2, 2.2, 4.9, 4.9, 0.15), '#7a4a24', d=0.12))
    for n in range(1, 10):
        x, y = KEY_DOORS[n]
        bg.add(fill(rect(x, y, 1.25, 1.25, 0.08), '#3a2416', sw=0.05))
    L.layer('background', 0, bg, full=True)

    cb = Doc()
    rnd = random.Random(85)
    for n in range(1, 10):
        x, y = KEY_DOORS[n]
        if n == 7:
            continue
        col = ['#fff4dc', '#dff0ff', '#ffe0e8'][n % 3]
        cb.add(shade(cb, rect(x - 0.1, y - 0.25, 0.9, 0.55, 0.04, rot=rnd.uniform(-8, 8)), col, d=0.04))
    L.layer('letters', 4, cb)

    ky = Doc()
    x, y = KEY_DOORS[7]
    ky.add(fill(rect(x, y, 1.1, 1.1, 0.06), '#6a4124', outline=False))
    ky.add(brass_key(ky, x + 0.05, y - 0.12, 0.7, -20))
    ky.add(shade(ky, rect(x + 0.35, y + 0.25, 0.32, 0.42, 0.06, rot=10), '#e8394a', d=0.03))
    L.layer('room_key', 6, ky)

    dk = Doc()
    dk.add(shade(dk, rect(1.2, -4.6, 8.2, 2.6, 0.15), '#8a5a2b', d=0.14))
    dk.add(shade(dk, rect(1.2, -3.35, 8.6, 0.35, 0.1), '#b9793f', d=0.04))
    for x in (-1.4, 1.2, 3.8):
        dk.add(fill(rect(x, -4.9, 2.0, 1.6, 0.1), 'none', sw=0.05))
    dk.add(shade(dk, path('M3.5 -3.15 Q3.5 -2.55 4.0 -2.5 Q4.5 -2.55 4.5 -3.15 Z'), '#ffd23f', d=0.04))
    dk.add(fill(rect(4.0, -3.18, 1.2, 0.1, 0.03), '#c9a06a', sw=0.04), fill(circle(4.0, -2.42, 0.08), '#ffd23f', sw=0.04))
    L.layer('desk', 10, dk)

    gu = Doc()
    gu.add(person(gu, -3.6, -0.4, 0.8, '#e0a67a', '#2b2238', '#62b04a', 'oh', hair_style='bun'))
    gu.add(shade(gu, rect(-3.2, -4.6, 2.2, 1.7, 0.2), '#4f7fe0', d=0.1))
    gu.add(fill(rect(-3.2, -4.6, 2.2, 0.25), '#3a62b8', sw=0.05), shade(gu, rect(-3.2, -3.55, 0.9, 0.35, 0.12), '#3a62b8', d=0.03))
    gu.add(line([(-2.4, -3.9), (-1.6, -3.5)], INK, 0.05))
    gu.add(shade(gu, rect(-1.25, -3.6, 1.1, 1.3, 0.1), '#fff4dc', d=0.05, rim='#e6d2a8'), fill(circle(-1.25, -3.05, 0.08), '#ffffff', sw=0.04))
    L.layer('guest', 12, gu)

    tg = Doc()
    tg.add(glyph(-1.25, -3.7, 0.4, '7', '#e8394a', width=0.13))
    L.layer('tag_number', 13, tg)

    st = Doc()
    st.add(union(st, blob(-1.25, -3.65, 0.6, 0.62, 9, 0.15, 85), '#8a6a4a', d=0.08, rim='#6a4f36'))
    st.add(fill(ellipse(-1.35, -3.5, 0.2, 0.12), '#a58562', outline=False))
    L.layer('tag_mud', 14, st, erasable=True)

    dr = Doc()
    d7 = Doc()
    for n in range(1, 10):
        (d7 if n == 7 else dr).add(key_door(d7 if n == 7 else dr, n))
    L.layer('doors', 20, dr, erasable=True)
    L.layer('door_7', 21, d7, erasable=True)

    s1 = Doc()
    s1.add(sparkle(-0.5, -3.0, 0.25), sparkle(-2.0, -4.3, 0.2))
    L.layer('tag_shine', 30, s1)
    s2 = Doc()
    x, y = KEY_DOORS[7]
    s2.add(sparkle(x - 0.8, y + 0.7, 0.3), sparkle(x + 0.7, y - 0.7, 0.25), sparkle(-3.4, 0.8, 0.3))
    L.layer('key_glow', 40, s2)

    L.stage(erase=['tag_mud'], valid=[[(-1.25, -3.3), (-1.45, -3.75), (-1.05, -3.75), (-1.25, -4.05)]],
            solution=zigzag(-1.75, -0.75, (-3.3, -3.7, -4.05)), enabled=['tag_shine'])
    x, y = KEY_DOORS[7]
    L.stage(erase=['doors', 'door_7'], hint=['door_7'],
            valid=[[(x - 0.3, y + 0.3), (x + 0.3, y + 0.3), (x, y), (x - 0.3, y - 0.3), (x + 0.3, y - 0.3)]],
            invalid=[[KEY_DOORS[4], (KEY_DOORS[4][0], KEY_DOORS[4][1] + 0.2)], [KEY_DOORS[8], (KEY_DOORS[8][0] + 0.2, KEY_DOORS[8][1])],
                     [KEY_DOORS[1], KEY_DOORS[5], KEY_DOORS[9]]],
            solution=zigzag(x - 0.45, x + 0.45, (y + 0.35, y, y - 0.35)), points_parent='tag_shine', enabled=['key_glow'])
    return L


def qbez(p0, c, p1, t):
    return ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
            (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1])


MOUTH_L, MOUTH_R = (-1.0, 0.45), (1.0, 0.45)
FROWN_C, SMILE_C = (0.0, 1.75), (0.0, -0.85)
TEARS = ((-1.15, 1.35), (1.15, 1.35))


def level86():
    L = Level(86, 'level_art_clown', 1086, 'Cheer up the clown in the painting!', pop='easel')
    bg = Doc()
    bg.add(full_rect('#bfe3d6'))
    for i in range(6):
        bg.add(fill(rect(-5.4 + i * 2.2, 0, 1.1, 19.2), '#b2dacb', outline=False))
    rnd = random.Random(86)
    for x, y, c in ((-4.3, 5.6, '#ffb13b'), (4.2, 5.2, '#ff8fb8'), (-4.4, 2.4, '#4fb6ff'), (4.4, 1.9, '#9cf06a')):
        rot = rnd.uniform(-8, 8)
        bg.add(f'<g transform="rotate({f(rot)} {x} {y})">' + shade(bg, rect(x, y, 1.5, 1.8, 0.04), '#ffffff', d=0.05, rim='#dde3ee'))
        bg.add(fill(circle(x, y + 0.2, 0.4), c, sw=0.05) + line([(x - 0.5, y - 0.6), (x + 0.5, y - 0.5)], '#62b04a', 0.1) + '</g>')
        bg.add(fill(circle(x, y + 0.85, 0.08), '#e8394a', sw=0.03))
    bg.add(wood_floor(bg, -4.4, '#d9a066'))
    for x, y, c in ((-3.0, -6.0, '#ff5c7a'), (-2.3, -6.4, '#4fb6ff'), (3.5, -5.6, '#ffd23f')):
        bg.add(fill(blob(x, y, 0.45, 0.2, 8, 0.25, int(x * 10)), c, outline=False, opacity=0.8))
    L.layer('background', 0, bg, full=True)

    ea = Doc()
    for x0, x1 in ((-1.6, -2.4), (1.6, 2.4)):
        ea.add(line([(x0, 4.6), (x1, -5.4)], INK, 0.36), line([(x0, 4.6), (x1, -5.4)], '#a0683a', 0.22))
    ea.add(line([(0, 4.6), (0, -4.6)], INK, 0.32), line([(0, 4.6), (0, -4.6)], '#8a5a2b', 0.18))
    ea.add(shade(ea, rect(0, -2.05, 6.2, 0.35, 0.08), '#a0683a', d=0.04))
    ea.add(shade(ea, rect(0, 1.3, 5.8, 6.2, 0.05), '#fffaf0', d=0.1, rim='#e6dcc6'))
    # The clown on the canvas, all but its mouth.
    ea.add(shade(ea, poly([(-1.1, 3.2), (1.1, 3.2), (0.2, 4.2)]), '#62b04a', d=0.05), fill(circle(0.2, 4.25, 0.18), '#ffd23f', sw=0.05))
    for sx in (-1, 1):
        ea.add(union(ea, circle(sx * 1.9, 2.1, 0.5) + circle(sx * 2.1, 1.5, 0.45) + circle(sx * 1.85, 2.6, 0.4), '#ff8f3b', d=0.06))
    ea.add(shade(ea, circle(0, 1.2, 1.95), '#ffffff', d=0.1, rim='#e6e6f0'))
    for sx in (-1, 1):
        ea.add(fill(poly([(sx * 0.75, 2.85), (sx * 0.55, 2.1), (sx * 0.95, 2.1)]), '#8fb8ff', sw=0.05))
        ea.add(eye(sx * 0.75, 2.3, 0.9))
        ea.add(fill(ellipse(sx * 1.3, 0.9, 0.25, 0.14), '#ff8fa3', outline=False, opacity=0.7))
    ea.add(shade(ea, circle(0, 1.65, 0.34), '#e8394a', d=0.05), gloss(-0.12, 1.78, 0.1, 0.06))
    L.layer('easel', 10, ea)

    mo = Doc()
    for c in (FROWN_C, SMILE_C):
        d = f'M{f(MOUTH_L[0])} {f(MOUTH_L[1])} Q{f(c[0])} {f(c[1])} {f(MOUTH_R[0])} {f(MOUTH_R[1])}'
        mo.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="0.4"/>',
               f'<path d="{d}" fill="none" stroke="#e8394a" stroke-width="0.26"/>')
    for x, y in TEARS:
        mo.add(shade(mo, path(f'M{f(x)} {f(y + 0.35)} Q{f(x + 0.28)} {f(y - 0.05)} {f(x)} {f(y - 0.2)} Q{f(x - 0.28)} {f(y - 0.05)} {f(x)} {f(y + 0.35)} Z'),
                     '#6fc3ff', d=0.04), gloss(x - 0.06, y + 0.02, 0.05, 0.08, op=0.7))
    L.layer('mouth', 15, mo, erasable=True)

    sp = Doc()
    shapes = (blob(0.2, 1.5, 1.9, 1.7, 12, 0.3, 86) + circle(-1.7, 0.2, 0.55) + circle(1.8, 2.6, 0.5) + circle(1.5, -0.2, 0.4) +
              circle(-1.2, 3.0, 0.45))
    sp.add(union(sp, shapes, '#7a4fd6', d=0.12))
    for x, y, r in ((-2.3, -0.5, .22), (2.4, 0.4, .18), (-0.4, 3.6, .2), (0.9, -0.7, .16)):
        sp.add(shade(sp, circle(x, y, r), '#7a4fd6', d=0.03))
    sp.add(gloss(-0.6, 2.5, 0.4, 0.16))
    L.layer('paint_splash', 20, sp, erasable=True)

    kid = Doc()
    kid.add(person(kid, 3.6, -3.0, 0.72, '#b9784a', '#2b2238', '#ffb13b', 'oh', hair_style='short'))
    kid.add(shade(kid, ellipse(2.7, -4.55, 0.75, 0.45, 20), '#d9a066', d=0.05))
    for x, y, c in ((2.4, -4.4, '#e8394a'), (2.75, -4.3, '#4fb6ff'), (3.0, -4.6, '#ffd23f')):
        kid.add(fill(circle(x, y, 0.1), c, sw=0.03))
    kid.add(line([(4.4, -4.5), (4.9, -3.3)], INK, 0.12), fill(ellipse(4.95, -3.15, 0.08, 0.16, -20), '#7a4fd6', sw=0.03))
    L.layer('painter', 30, kid)

    s1 = Doc()
    s1.add(sparkle(-2.2, 3.9, 0.3), sparkle(2.2, -1.3, 0.25))
    L.layer('canvas_clean', 35, s1)
    s2 = Doc()
    s2.add(sparkle(-2.4, 0.6, 0.35), sparkle(2.3, 3.6, 0.3), sparkle(3.0, -1.6, 0.3))
    L.layer('clown_happy', 40, s2)

    L.stage(erase=['paint_splash'],
            valid=[row_points((-0.9, 0.0, 0.9), 2.6) + row_points((-1.3, 0.0, 1.3), 1.6) + row_points((-1.2, 0.0, 1.2), 0.6) + row_points((-0.5, 0.5), 0.0)],
            solution=zigzag(-2.3, 2.4, (2.8, 2.0, 1.3, 0.6, -0.1)), enabled=['canvas_clean'])
    frown = [qbez(MOUTH_L, FROWN_C, MOUTH_R, t) for t in (0.25, 0.5, 0.75)]
    smile = [qbez(MOUTH_L, SMILE_C, MOUTH_R, t) for t in (0.3, 0.5, 0.7)]
    route = [qbez(MOUTH_L, FROWN_C, MOUTH_R, t) for t in (0.2, 0.35, 0.5, 0.65, 0.8)]
    L.stage(erase=['mouth'], valid=[frown, list(TEARS)], invalid=[smile],
            solution=[TEARS[0]] + [(x, y + 0.08) for x, y in route] + [TEARS[1]], points_parent='canvas_clean', enabled=['clown_happy'])
    return L


def parrot(doc, x, y, s):
    out = shade(doc, path(f'M{f(x + 0.2 * s)} {f(y - 0.6 * s)} L{f(x + 0.55 * s)} {f(y - 1.7 * s)} L{f(x + 0.05 * s)} {f(y - 1.6 * s)} Z'), '#3a62b8', d=0.04)
    out += shade(doc, ellipse(x, y - 0.2 * s, 0.55 * s, 0.8 * s, -10), '#e8394a', d=0.08)
    out += shade(doc, ellipse(x + 0.25 * s, y - 0.3 * s, 0.3 * s, 0.6 * s, -15), '#ffd23f', d=0.04)
    out += shade(doc, circle(x - 0.1 * s, y + 0.65 * s, 0.45 * s), '#e8394a', d=0.06)
    out += fill(ellipse(x - 0.3 * s, y + 0.65 * s, 0.2 * s, 0.24 * s), '#ffffff', sw=0.04)
    out += eye(x - 0.3 * s, y + 0.68 * s, 0.5 * s)
    out += shade(doc, path(f'M{f(x - 0.5 * s)} {f(y + 0.6 * s)} Q{f(x - 0.95 * s)} {f(y + 0.55 * s)} {f(x - 0.75 * s)} {f(y + 0.15 * s)} '
                           f'Q{f(x - 0.55 * s)} {f(y + 0.35 * s)} {f(x - 0.45 * s)} {f(y + 0.35 * s)} Z'), '#ffe8a8', d=0.03)
    for dx in (-0.15, 0.15):
        out += line([(x + dx * s, y - 0.95 * s), (x + dx * s, y - 1.15 * s)], '#8a8fa6', 0.07)
    return out


def bird_track(x, y, rot, col='#6a4124'):
    a = math.radians(rot)
    out = ''
    for da in (-35, 0, 35):
        b = a + math.radians(da)
        out += line([(x, y), (x + math.cos(b) * 0.36, y + math.sin(b) * 0.36)], col, 0.09)
    out += line([(x, y), (x - math.cos(a) * 0.18, y - math.sin(a) * 0.18)], col, 0.09)
    return out


HALL_DOORS = {'door_left': -3.2, 'door_middle': 0.0, 'door_right': 3.2}


def hall_door(doc, x, col):
    out = shade(doc, path(f'M{f(x - 1.05)} -2.4 L{f(x - 1.05)} 0.9 Q{f(x)} 1.9 {f(x + 1.05)} 0.9 L{f(x + 1.05)} -2.4 Z'), col, d=0.12)
    out += fill(path(f'M{f(x - 0.7)} -0.4 L{f(x - 0.7)} 0.7 Q{f(x)} 1.4 {f(x + 0.7)} 0.7 L{f(x + 0.7)} -0.4 Z'), 'none', sw=0.05)
    out += fill(rect(x, -1.4, 1.4, 1.4, 0.05), 'none', sw=0.05)
    out += shade(doc, circle(x + 0.75, -0.6, 0.12), '#ffd23f', d=0.02)
    return out


def level87():
    L = Level(87, 'level_mansion_parrot', 1087, 'Let light in: who hides in the hall?', pop='parrot')
    bg = Doc()
    bg.add(full_rect('#6b4f7a'))
    for i in range(11):
        bg.add(fill(rect(-5.4 + i * 1.08, 0, 0.05, 19.2), '#5f4570', outline=False))
    bg.add(shade(bg, rect(0, 4.0, 10.8, 0.3), '#4a3458', d=0.03))
    for x in (-3.2, 0.0, 3.2):
        bg.add(fill(path(f'M{f(x - 1.05)} -2.4 L{f(x - 1.05)} 0.9 Q{f(x)} 1.9 {f(x + 1.05)} 0.9 L{f(x + 1.05)} -2.4 Z'), '#2a1d33', sw=SW))
    bg.add(wood_floor(bg, -2.4, '#8a5a3a'))
    bg.add(shade(bg, rect(0, -5.6, 7.0, 1.6, 0.4), '#8e2c3e', d=0.08))
    bg.add(fill(rect(0, -5.6, 6.2, 1.0, 0.3), 'none', sw=0.04))
    L.layer('background', 0, bg, full=True)

    wn = Doc()
    wn.add(shade(wn, rect(0, 5.1, 3.4, 2.6, 0.1), '#4a3458', d=0.08))
    wn.add(fill(rect(0, 5.1, 3.0, 2.2), wn.vgrad('#8fd0ff', '#fff2c8'), sw=SW))
    wn.add(fill(circle(0.8, 5.6, 0.35), '#fff3b8', outline=False))
    wn.add(line([(0, 4.0), (0, 6.2)], INK, 0.12), line([(-1.5, 5.1), (1.5, 5.1)], INK, 0.12))
    L.layer('window', 2, wn)

    behind = Doc()
    behind.add(shade(behind, rect(-3.5, -0.4, 0.25, 2.4), '#a0683a', d=0.03), union(behind, blob(-3.5, 1.1, 0.45, 0.25, 8, 0.2, 3), '#d9c38a', d=0.04))
    behind.add(shade(behind, path('M-0.8 0.6 Q0 1.1 0.8 0.6 L0.7 -1.6 L-0.7 -1.6 Z'), '#4f7fe0', d=0.06), fill(circle(0, 0.7, 0.12), '#c9ccd9', sw=0.04))
    behind.add(shade(behind, rect(3.2, -1.0, 1.3, 0.2, 0.05), '#a0683a', d=0.03))
    L.layer('cupboards', 4, behind)

    pa = Doc()
    pa.add(parrot(pa, 3.2, -0.1, 0.95))
    L.layer('parrot', 6, pa)

    doors = {}
    for name, x in HALL_DOORS.items():
        d = Doc()
        d.add(hall_door(d, x, {'door_left': '#a0683a', 'door_middle': '#8a5a2b', 'door_right': '#9a6a3f'}[name]))
        L.layer(name, 20 + len(doors), d, erasable=True)
        doors[name] = d

    dk = Doc()
    dk.add(fill(rect(0, -2.85, 10.8, 13.5), '#120a1a', outline=False, opacity=0.72))
    L.layer('darkness', 30, dk)

    du = Doc()
    du.add(fill(rect(0, 5.1, 3.0, 2.2), '#a89a8a', outline=False))
    rnd = random.Random(87)
    for i in range(14):
        du.add(fill(blob(rnd.uniform(-1.3, 1.3), rnd.uniform(4.2, 6.0), rnd.uniform(0.15, 0.35), rnd.uniform(0.1, 0.25), 7, 0.3, i),
                    ['#8f8272', '#bdb1a2'][i % 2], outline=False))
    for a, b in (((-1.4, 6.0), (1.4, 4.3)), ((-1.2, 4.2), (1.3, 6.1))):
        du.add(line([a, b], '#7a6e62', 0.05))
    L.layer('window_dust', 32, du, erasable=True)

    sl = Doc()
    sl.add(fill(poly([(-1.4, 4.0), (1.4, 4.0), (5.4, -0.5), (5.4, -6.6), (-1.2, -6.6)]), '#fff6b0', outline=False, opacity=0.25))
    for x, y, r in ((-0.6, -5.3, 60), (0.2, -4.7, 60), (0.6, -4.0, 45), (1.4, -3.6, 40), (1.9, -3.0, 50), (2.7, -2.8, 20)):
        sl.add(bird_track(x, y, r))
    sl.add(fill(path('M2.3 -3.8 Q2.9 -3.4 3.0 -3.9 Q2.7 -4.3 2.3 -3.8 Z'), '#e8394a', sw=0.04), line([(2.2, -3.85), (2.95, -3.85)], INK, 0.03))
    L.layer('sunlight', 34, sl)

    dt = Doc()
    dt.add(person(dt, -3.4, -4.3, 0.72, '#f7d2b4', '#8a5a2b', '#a0683a', 'oh', hair_style='short'))
    dt.add(shade(dt, path('M-4.3 -3.55 Q-3.4 -3.2 -2.5 -3.55 L-2.7 -3.25 Q-3.4 -2.7 -4.1 -3.25 Z'), '#6a4124', d=0.03))
    dt.add(shade(dt, ellipse(-3.4, -3.2, 0.75, 0.5), '#6a4124', d=0.05))
    dt.add(line([(-2.5, -5.3), (-1.9, -4.6)], INK, 0.16), fill(circle(-1.6, -4.3, 0.42), '#cfefff', sw=0.1), gloss(-1.72, -4.15, 0.12, 0.07))
    L.layer('detective', 36, dt)

    fd = Doc()
    fd.add(sparkle(2.0, 1.2, 0.35), sparkle(4.5, 0.3, 0.3), sparkle(2.3, -1.6, 0.25))
    L.layer('found', 40, fd)

    L.stage(erase=['window_dust'], valid=[row_points((-0.9, 0.0, 0.9), 5.7) + row_points((-0.9, 0.0, 0.9), 4.6)],
            solution=zigzag(-1.55, 1.55, (5.85, 5.15, 4.4)), enabled=['sunlight'], disabled=['darkness'])
    x = HALL_DOORS['door_right']
    L.stage(erase=list(HALL_DOORS), hint=['door_right'],
            valid=[row_points((x - 0.5, x + 0.5), 0.6) + row_points((x - 0.5, x + 0.5), -0.4) + row_points((x - 0.5, x + 0.5), -1.5)],
            invalid=[[(HALL_DOORS['door_left'], y) for y in (0.3, -0.8, -1.8)], [(HALL_DOORS['door_middle'], y) for y in (0.3, -0.8, -1.8)]],
            solution=zigzag(x - 0.75, x + 0.75, (0.8, 0.1, -0.6, -1.3, -1.9)), points_parent='sunlight', enabled=['found'])
    return L


def mitten(doc, x, y, col, pattern, flip=1, rot=0, s=1.0):
    """A mitten hanging by its cuff from (x, y): cuff on top, fingers down."""
    body = (rect(x, y - 0.95, 0.9, 1.05, 0.42) + ellipse(x + flip * 0.45, y - 0.7, 0.18, 0.32, flip * -25))
    out = shade(doc, body, col, d=0.08)
    cid = doc.clip(body)
    pat = ''
    if pattern == 'dots':
        for dx, dy in ((-0.2, -0.7), (0.2, -0.95), (-0.15, -1.2), (0.18, -0.55), (0.0, -1.0)):
            pat += fill(circle(x + dx, y + dy, 0.08), '#ffffff', outline=False)
    elif pattern == 'stripes':
        for dy in (-0.65, -0.95, -1.25):
            pat += fill(rect(x, y + dy, 1.2, 0.11), '#ffffff', outline=False)
    elif pattern == 'cross':
        pat += line([(x - 0.25, y - 0.95), (x + 0.25, y - 0.95)], '#ffffff', 0.1) + line([(x, y - 0.7), (x, y - 1.2)], '#ffffff', 0.1)
        pat += line([(x - 0.17, y - 0.78), (x + 0.17, y - 1.12)], '#ffffff', 0.07) + line([(x + 0.17, y - 0.78), (x - 0.17, y - 1.12)], '#ffffff', 0.07)
    out += f'<g clip-path="url(#{cid})">{pat}</g>'
    out += shade(doc, rect(x, y - 0.28, 0.95, 0.36, 0.1), light(col, 0.45), d=0.04)
    out = out if not rot else f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">{out}</g>'
    if s != 1.0:
        out = f'<g transform="translate({f(x)} {f(y)}) scale({f(s)}) translate({f(-x)} {f(-y)})">{out}</g>'
    return out


MITTENS = [('#4f7fe0', 'stripes'), ('#e8394a', 'dots'), ('#4caf50', 'cross'), ('#e8394a', 'dots'),
           ('#4caf50', 'cross'), ('#e8394a', 'stripes'), ('#4f7fe0', 'stripes')]
LONE = 5


def mitten_x(i):
    return -4.05 + i * 1.35


def level88():
    L = Level(88, 'level_lost_mitten', 1088, 'Give the girl back her lost mitten!', pop='girl')
    bg = Doc()
    bg.add(full_rect('#d8e6f2'))
    for j in range(20):
        bg.add(line([(-5.4, -9.6 + j * 1.0), (5.4, -9.6 + j * 1.0)], '#c8d8e8', 0.05))
    bg.add(shade(bg, rect(-3.3, 5.5, 3.6, 1.3, 0.12), '#ffd23f', d=0.08))
    q = [(-3.7, 5.75), (-3.5, 6.0), (-3.15, 6.0), (-2.95, 5.75), (-3.05, 5.45), (-3.3, 5.3), (-3.3, 5.15)]
    bg.add(line(q, INK, 0.26, True), line(q, '#ffffff', 0.14, True), fill(circle(-3.3, 4.9, 0.1), '#ffffff', sw=0.05))
    bg.add(mitten(bg, -4.3, 6.0, '#ff8fb8', 'dots', s=0.7), mitten(bg, -2.2, 6.0, '#62b04a', 'stripes', s=0.7))
    for x, y, c in ((2.2, 5.6, '#ff8fb8'), (3.2, 5.4, '#ffb13b'), (4.2, 5.7, '#62d26f')):
        bg.add(shade(bg, rect(x, y, 0.8, 1.0, 0.15), c, d=0.05))
    bg.add(shade(bg, rect(0, -5.9, 10.8, 7.4), '#a0683a', d=0.0), line([(-5.4, -2.2), (5.4, -2.2)], INK, SW))
    bg.add(shade(bg, rect(0, -2.45, 10.8, 0.5, 0.05), '#c98b4e', d=0.05))
    for x in (-4.95, 4.95):
        bg.add(shade(bg, rect(x, 1.0, 0.3, 5.6), '#8a5a2b', d=0.04))
    L.layer('background', 0, bg, full=True)

    ln = Doc()
    ln.add(line([(-4.95, 3.25), (0, 3.0), (4.95, 3.25)], INK, 0.06, True))
    for i in range(7):
        x = mitten_x(i)
        ln.add(shade(ln, rect(x, 3.05, 0.18, 0.45, 0.05), '#c98b4e', d=0.02))
    L.layer('clothesline', 30, ln)

    ms, lone = Doc(), Doc()
    for i, (col, pat) in enumerate(MITTENS):
        d = lone if i == LONE else ms
        d.add(mitten(d, mitten_x(i), 3.0, col, pat, flip=1 if i % 2 else -1, rot=(i % 3 - 1) * 4, s=1.22))
    L.layer('mittens', 20, ms, erasable=True)
    L.layer('mitten_lone', 21, lone, erasable=True)

    gl = Doc()
    gl.add(person(gl, 0.4, -0.2, 0.85, '#f7d2b4', '#e8a040', '#8e4fd6', 'sad', hair_style='long', arms=False))
    gl.add(shade(gl, ellipse(-0.55, -1.4, 0.24, 0.55, -12), '#8e4fd6', d=0.05), shade(gl, ellipse(1.4, -0.95, 0.24, 0.55, 30), '#8e4fd6', d=0.05))
    gl.add(shade(gl, circle(-0.62, -1.95, 0.2), '#f7d2b4', d=0.03))
    gl.add(mitten(gl, 1.72, -0.15, '#e8394a', 'stripes', flip=-1, rot=180))
    L.layer('girl', 10, gl)

    dk = Doc()
    dk.add(shade(dk, rect(0, -4.6, 9.6, 2.6, 0.12), '#8a5a2b', d=0.12))
    dk.add(shade(dk, rect(0, -3.25, 10.0, 0.3, 0.08), '#c98b4e', d=0.04))
    dk.add(shade(dk, rect(-2.8, -4.5, 2.6, 1.6, 0.1), '#c9a06a', d=0.06))
    dk.add(shade(dk, rect(-3.3, -3.9, 0.7, 0.5, 0.2, rot=-15), '#62b04a', d=0.03), shade(dk, ellipse(-2.3, -3.95, 0.45, 0.3), '#ffd23f', d=0.03))
    dk.add(shade(dk, rect(2.9, -4.3, 1.4, 1.0, 0.1), '#ffffff', d=0.05, rim='#dde3ee'))
    dk.add(line([(2.4, -4.1), (3.4, -4.1)], '#8a8fa6', 0.05), line([(2.4, -4.4), (3.2, -4.4)], '#8a8fa6', 0.05))
    L.layer('counter', 12, dk)

    hp = Doc()
    hp.add(mitten(hp, -0.62, -2.2, '#e8394a', 'stripes', flip=1, rot=180))
    hp.add(fill(circle(0.4, -0.45, 0.5), '#f7d2b4', outline=False))
    hp.add(line([(0.2, -0.4), (0.32, -0.5), (0.48, -0.5), (0.6, -0.4)], INK, 0.07, True))
    hp.add(sparkle(-1.4, -1.0, 0.3), sparkle(2.3, 0.6, 0.3), sparkle(2.7, 2.2, 0.3))
    L.layer('mitten_back', 40, hp)

    x = mitten_x(LONE)
    others = [[(mitten_x(i), 2.2), (mitten_x(i), 1.5)] for i in range(7) if i != LONE and abs(i - LONE) == 1]
    rest = [(mitten_x(i), 2.0) for i in range(7) if abs(i - LONE) > 1]
    L.stage(erase=['mittens', 'mitten_lone'], hint=['mitten_lone'],
            valid=[[(x, 2.45), (x - 0.2, 1.95), (x + 0.2, 1.95), (x, 1.45)]],
            invalid=others + [rest],
            solution=[(x - 0.2, 2.55), (x + 0.2, 2.55), (x + 0.2, 1.95), (x - 0.2, 1.95), (x - 0.15, 1.4), (x + 0.15, 1.4)],
            enabled=['mitten_back'])
    return L
