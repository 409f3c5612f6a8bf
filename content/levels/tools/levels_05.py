"""Levels 16-20."""
import math
import random
from svgkit import *
from levelkit import Level, Place, zigzag, row_points
from levels_02 import hearts, ring, rect_d
from levels_04 import kitchen


def balloon(doc, x, y, r, col):
    return (line([(x, y - r * 1.2), (x + 0.15, y - r * 2.2), (x - 0.1, y - r * 3.0)], INK, 0.04, True) +
            shade(doc, ellipse(x, y, r, r * 1.2), col, d=r * 0.15) + gloss(x - r * 0.35, y + r * 0.45, r * 0.25, r * 0.15) +
            fill(poly([(x - 0.1, y - r * 1.25), (x + 0.1, y - r * 1.25), (x, y - r * 1.1)]), col, sw=0.04))


def level16():
    L = Level(16, 'level_window_party', 1016, "What's behind the window?", pop='party')
    bg = Doc()
    bg.add(full_rect('#e07a5a'))
    for j in range(26):
        for i in range(8):
            x = -5.4 + i * 1.5 + (0.75 if j % 2 else 0)
            bg.add(fill(rect(x, -9.4 + j * 0.75, 1.38, 0.62, 0.05), '#d0694c', outline=False))
    bg.add(shade(bg, rect(0, -7.6, 10.8, 4.0), '#7a8a5a', d=0.0))
    bg.add(union(bg, ''.join(circle(-4.8 + i * 0.9, -5.6 + (0.2 if i % 2 else 0), 0.8) for i in range(12)), '#3f9b4f', d=0.15))
    L.layer('background', 0, bg, full=True)

    room = Doc()
    room.add(fill(rect(0, 0.8, 5.2, 5.6), room.vgrad('#ffe8a8', '#ffcf7a'), outline=False))
    room.add(balloon(room, -1.8, 2.7, 0.42, '#4fb6ff'), balloon(room, 1.9, 2.9, 0.38, '#ff5c7a'), balloon(room, 0.2, 3.0, 0.32, '#62d26f'))
    room.add(critter(room, -1.2, 0.6, 0.72, 'bear', '#c98b4e', '#f7dcb8', 'open'))
    room.add(critter(room, 1.25, 0.5, 0.7, 'bunny', '#ffffff', '#ffe8ef', 'happy'))
    room.add(shade(room, rect(0, -1.4, 5.0, 0.3, 0.05), '#b9793f', d=0.04))
    room.add(shade(room, rect(0, -0.85, 1.5, 0.8, 0.1), '#ff9fbd', d=0.08), fill(rect(0, -0.55, 1.5, 0.2, 0.1), '#ffffff', sw=SW * .7))
    for x in (-0.4, 0, 0.4):
        room.add(fill(rect(x, -0.2, 0.1, 0.45, 0.03), '#4fb6ff', sw=0.04), fill(ellipse(x, 0.12, 0.07, 0.11), '#ffb13b', sw=0.03))
    L.layer('party', 5, room)

    cu = Doc()
    cu.add(shade(cu, rect(0, 0.8, 5.2, 5.6), '#4f7fe0', d=0.2))
    for i in range(1, 8):
        x = -2.6 + 5.2 * i / 8
        cu.add(line([(x, 3.6), (x + 0.06, 0.8), (x, -2.0)], '#3a62b8', 0.1, True))
    cu.add(line([(0, 3.6), (0, -2.0)], INK, SW))
    for sx in (-1, 1):
        cu.add(fill(circle(sx * 0.7, 0.6, 0.14), '#ffd23f', sw=0.05))
    L.layer('curtains', 10, cu, erasable=True)

    dirt = Doc()
    shapes = (blob(0, 0.8, 2.55, 2.75, 14, 0.06, 16) + circle(-1.9, 3.0, 0.8) + circle(2.0, -1.4, 0.8) + circle(1.9, 3.1, 0.7) +
              circle(-1.9, -1.4, 0.75))
    dirt.add(f'<g clip-path="url(#{dirt.clip(rect(0, 0.8, 5.2, 5.6))})">' + union(dirt, shapes, '#9c8160', d=0.2, rim='#7d6548') + '</g>')
    rnd = random.Random(16)
    for i in range(6):
        x, y = rnd.uniform(-2.0, 2.0), rnd.uniform(-1.5, 3.2)
        dirt.add(fill(blob(x, y, 0.35, 0.3, 7, 0.3, i), '#6f563a', outline=False))
    dirt.add(line([(-2.2, 2.0), (-0.5, 3.2), (1.4, 2.5)], '#b79c78', 0.12, True), line([(-1.5, -0.9), (0.6, -0.2), (2.1, -1.0)], '#b79c78', 0.12, True))
    L.layer('grime', 20, dirt, erasable=True)

    gl = Doc()
    gl.add(line([(-2.2, 2.6), (-1.4, 3.4)], '#ffffff', 0.14, opacity=0.9), line([(-2.2, 1.9), (-0.9, 3.2)], '#ffffff', 0.08, opacity=0.9))
    gl.add(sparkle(2.0, 3.0, 0.3, '#ffffff'))
    L.layer('glass_glint', 25, gl)

    wf = Doc()
    wf.add(shade(wf, ring(rect_d(0, 0.8, 6.2, 6.6), rect_d(0, 0.8, 5.2, 5.6)), '#ffffff', d=0.12, rim='#d6dbe6'))
    wf.add(shade(wf, rect(0, -2.55, 6.8, 0.45, 0.1), '#ffffff', d=0.08, rim='#d6dbe6'))
    for x in (-2.2, -1.1, 0, 1.1, 2.2):
        wf.add(flower(wf, x, -2.95, 0.28, ['#ff5c7a', '#ffd23f', '#b36bff'][int((x + 2.2) / 1.1) % 3]))
    wf.add(shade(wf, rect(0, -3.2, 5.6, 0.6, 0.1), '#b9793f', d=0.06))
    L.layer('window_frame', 30, wf)

    hs = Doc()
    hs.add(hearts(hs, [(-2.0, 1.8, .3), (2.1, 1.6, .35)]))
    for x, y in ((-3.5, 3.8), (3.5, 3.6), (0, 4.6)):
        hs.add(sparkle(x, y, 0.35))
    L.layer('cheers', 40, hs)

    rows = (3.2, 2.3, 1.4, 0.5, -0.4, -1.3)
    pts = [p for y in rows for p in row_points((-1.6, 0, 1.6), y)]
    L.stage(erase=['grime'], valid=[pts], solution=zigzag(-2.9, 2.9, rows), enabled=['glass_glint'])
    L.stage(erase=['curtains'], valid=[pts], solution=zigzag(-2.9, 2.9, rows), points_parent='glass_glint', enabled=['cheers'])
    return L


def autumn(doc):
    out = sky(doc, '#ffd08a', '#fff2d6')
    for x, y, r, c in ((-3.8, 2.2, 1.7, '#f08a2b'), (-1.2, 3.0, 1.4, '#e8563a'), (1.8, 2.4, 1.8, '#f0b02b'), (4.4, 1.6, 1.4, '#e8563a')):
        out += shade(doc, rect(x, y - r - 1.0, 0.45, 2.8), '#8a5a2b', d=0.05)
        out += union(doc, circle(x, y, r) + circle(x - r * 0.6, y - r * 0.45, r * 0.7) + circle(x + r * 0.6, y - r * 0.45, r * 0.7), c, d=0.2)
    out += hills(doc, -2.2, '#b7c95a', amp=0.2, seed=7)
    rnd = random.Random(17)
    for i in range(16):
        x, y = rnd.uniform(-5.2, 5.2), rnd.uniform(-8.5, -3.5)
        out += fill(ellipse(x, y, 0.2, 0.1, rnd.uniform(0, 180)), ['#f08a2b', '#e8563a', '#f0b02b'][i % 3], sw=0.04)
    return out


def leaf(x, y, s, rot, col):
    return (f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">' +
            fill(path(f'M{f(x - s)} {f(y)} Q{f(x)} {f(y + s * .8)} {f(x + s)} {f(y)} Q{f(x)} {f(y - s * .8)} {f(x - s)} {f(y)} Z'), col, sw=0.05) +
            line([(x - s * 0.8, y), (x + s * 0.8, y)], dark(col, .3), 0.04) + '</g>')


def level17():
    L = Level(17, 'level_leaves_hedgehog', 1017, 'Rake around the mushrooms!', pop='hedgehog')
    bg = Doc()
    bg.add(autumn(bg))
    L.layer('background', 0, bg, full=True)

    hh = Doc()
    sp = []
    for i in range(13):
        a = math.radians(20 + i * 12)
        sp += [(math.cos(a) * 1.55, -1.4 + math.sin(a) * 1.4), (math.cos(a + math.radians(6)) * 1.2, -1.4 + math.sin(a + math.radians(6)) * 1.1)]
    hh.add(shade(hh, poly([(1.45, -1.9)] + sp + [(-1.5, -1.9)]), '#7a5436', d=0.1))
    hh.add(shade(hh, ellipse(0.6, -1.35, 0.95, 0.7), '#f2d3a8', d=0.08))
    hh.add(fill(circle(1.5, -1.35, 0.14), INK, outline=False), eye(0.75, -1.15, 0.8), fill(ellipse(0.9, -1.45, 0.12, 0.07), '#ff8fa3', outline=False, opacity=0.8))
    hh.add(line([(1.0, -1.6), (1.15, -1.68), (1.3, -1.6)], INK, 0.05, True))
    for x in (-0.6, 0.6):
        hh.add(shade(hh, ellipse(x, -1.95, 0.3, 0.15), '#7a5436', d=0.03))
    hh.add(shade(hh, circle(-0.4, -0.2, 0.3), '#e8394a', d=0.04), line([(-0.4, 0.1), (-0.35, 0.3)], '#6a4124', 0.06))
    L.layer('hedgehog', 10, hh)

    lv = Doc()
    lv.add(union(lv, ellipse(0, -1.2, 2.7, 1.25) + circle(-1.0, -0.5, 0.95) + circle(0.6, -0.3, 1.0) + ellipse(0, -2.0, 2.9, 0.6), '#e88a3a', d=0.18, rim='#c96a22'))
    rnd = random.Random(7)
    for i in range(26):
        x, y = rnd.uniform(-2.4, 2.4), rnd.uniform(-2.3, 0.4)
        if (x / 2.6) ** 2 + ((y + 1.1) / 1.4) ** 2 > 1:
            continue
        lv.add(leaf(x, y, 0.32, rnd.uniform(0, 180), ['#f08a2b', '#e8563a', '#f0b02b', '#c9702a'][i % 4]))
    L.layer('leaves', 20, lv, erasable=True)

    ms = Doc()
    # Both stand in the rim of the pile, so the passes stop short of them.
    for x, y, s, c in ((-2.15, -0.3, 0.62, '#e8394a'), (2.1, -2.0, 0.58, '#b36bff')):
        ms.add(shade(ms, rect(x, y - 0.35 * s, 0.35 * s, 0.75 * s, 0.1), '#fff6e6', d=0.03))
        ms.add(shade(ms, path(f'M{f(x - s)} {f(y)} Q{f(x)} {f(y + 1.2 * s)} {f(x + s)} {f(y)} Z'), c, d=0.06))
        for dx, dy in ((-0.4, 0.25), (0.15, 0.45), (0.5, 0.15)):
            ms.add(fill(circle(x + dx * s, y + dy * s, 0.1 * s + 0.02), '#ffffff', outline=False))
    L.layer('mushrooms', 25, ms)

    hs = Doc()
    hs.add(hearts(hs, [(1.9, 0.3, .35), (-1.2, 1.0, .3)]))
    L.layer('hearts', 40, hs)

    L.stage(erase=['leaves'], valid=[row_points((-0.8, 0, 0.8), -0.3) + row_points((-1.0, 0, 1.0), -1.1) + row_points((-0.8, 0, 0.8), -1.9)],
            invalid=[[(-2.15, -0.1), (-2.15, -0.5), (-1.8, -0.3)], [(2.1, -1.8), (2.1, -2.2), (1.72, -2.0)]],
            solution=[(-0.7, -0.3), (1.9, -0.3), (1.35, -1.1), (-1.35, -1.1), (-1.2, -1.9), (0.8, -1.9)], enabled=['hearts'])
    return L


def bathroom(doc):
    out = full_rect('#9fdcf0')
    for i in range(12):
        for j in range(22):
            out += fill(rect(-5.0 + i * 0.9, -9.2 + j * 0.9, 0.82, 0.82, 0.08), '#b5e6f5', outline=False)
    out += shade(doc, rect(0, -7.4, 10.8, 4.4), '#f2f2f2', d=0.0)
    for i in range(7):
        out += line([(-5.4 + i * 1.8, -5.2), (-5.4 + i * 1.8, -9.6)], '#d0d0d8', 0.05)
    out += line([(-5.4, -5.2), (5.4, -5.2)], INK, SW)
    return out


def level18():
    # The rubber duck floats in the foam right on the bather's head: rub the face, round the duck.
    L = Level(18, 'level_bath_hippo', 1018, "Who's in the bath? Mind the duck!", pop='hippo')
    bg = Doc()
    bg.add(bathroom(bg))
    bg.add(shade(bg, rect(3.7, 2.6, 0.25, 1.4, 0.1), '#c9ccd9', d=0.03), shade(bg, circle(3.7, 3.4, 0.35), '#c9ccd9', d=0.04))
    for y in (2.1, 1.7, 1.3):
        bg.add(line([(3.6, y), (3.5, y - 0.2)], '#8fd3ff', 0.06))
    L.layer('background', 0, bg, full=True)

    hp = Doc()
    hp.add(shade(hp, ellipse(0, -1.8, 1.7, 1.0), '#a58bd6', d=0.1))
    hp.add(critter(hp, 0, -0.1, 1.1, 'bear', '#a58bd6', '#c7b4ee', 'happy', body=False, inner_ear='#ff9db0'))
    hp.add(fill(ellipse(-0.2, -0.4, 0.06, 0.05), INK, outline=False), fill(ellipse(0.2, -0.4, 0.06, 0.05), INK, outline=False))
    hp.add(shade(hp, ellipse(-0.3, 1.25, 0.5, 0.22), '#ff9fbd', d=0.03))
    L.layer('hippo', 10, hp)

    tub = Doc()
    tub.add(shade(tub, path('M-3.4 -1.6 L3.4 -1.6 Q3.3 -4.0 1.6 -4.2 L-1.6 -4.2 Q-3.3 -4.0 -3.4 -1.6 Z'), '#ffffff', d=0.2, rim='#d0d6e6'))
    tub.add(shade(tub, rect(0, -1.6, 7.2, 0.35, 0.17), '#ffffff', d=0.05, rim='#d0d6e6'))
    for x in (-2.4, 2.4):
        tub.add(shade(tub, rect(x, -4.5, 0.4, 0.5, 0.1), '#ffd23f', d=0.04))
    L.layer('bathtub', 15, tub)

    fo = Doc()
    shapes = ''.join(circle(x, y, r) for x, y, r in (
        (-2.6, -1.3, 0.7), (-1.6, -0.9, 0.9), (-0.4, -0.5, 1.1), (0.8, -0.3, 1.1), (1.9, -0.8, 0.9), (2.7, -1.3, 0.7),
        (-0.9, 0.6, 0.85), (0.5, 0.9, 0.9), (0.0, 1.6, 0.7), (-0.2, -1.3, 1.0), (1.2, -1.3, 0.8)))
    fo.add(union(fo, shapes, '#ffffff', d=0.14, rim='#cfe9f7'))
    for x, y, r in ((-0.9, 0.9, .2), (0.6, 1.4, .15), (1.6, -0.3, .18), (-1.8, -0.6, .15)):
        fo.add(fill(circle(x, y, r), 'none', sw=0.05), gloss(x - r * .3, y + r * .3, r * .3, r * .15))
    L.layer('foam', 20, fo, erasable=True)

    dk = Doc()
    dx, dy = 0.1, 1.55
    dk.add(shade(dk, path(f'M{f(dx - 0.75)} {f(dy)} Q{f(dx - 0.7)} {f(dy - 0.45)} {f(dx)} {f(dy - 0.45)} Q{f(dx + 0.75)} {f(dy - 0.45)} '
                          f'{f(dx + 0.7)} {f(dy + 0.2)} Q{f(dx + 0.35)} {f(dy + 0.05)} {f(dx)} {f(dy + 0.05)} Q{f(dx - 0.45)} {f(dy + 0.2)} {f(dx - 0.75)} {f(dy)} Z'),
                  '#ffd23f', d=0.06))
    dk.add(shade(dk, circle(dx + 0.3, dy + 0.42, 0.33), '#ffd23f', d=0.05))
    dk.add(fill(poly([(dx + 0.6, dy + 0.45), (dx + 0.95, dy + 0.38), (dx + 0.6, dy + 0.3)]), '#ff8a2b', sw=0.04), eye(dx + 0.38, dy + 0.5, 0.5))
    dk.add(gloss(dx - 0.3, dy - 0.05, 0.2, 0.08, rot=0))
    L.layer('duck', 25, dk)

    bb = Doc()
    for x, y, r in ((-1.8, 3.0, .35), (1.6, 3.4, .45), (0.2, 4.2, .3), (-3.2, 1.6, .25), (3.0, 1.8, .3)):
        bb.add(fill(circle(x, y, r), '#e8f7ff', sw=SW * 0.7, opacity=0.9), gloss(x - r * .3, y + r * .35, r * .3, r * .15))
    L.layer('bubbles', 40, bb)

    L.stage(erase=['foam'], valid=[row_points((-0.6, 0, 0.6), 0.45) + row_points((-1.0, 0, 1.0), -0.25) + row_points((-0.9, 0, 0.9), -0.95)],
            invalid=[[(dx, dy + 0.2), (dx - 0.4, dy), (dx + 0.45, dy - 0.1), (dx + 0.3, dy + 0.45)]],
            solution=zigzag(-1.9, 1.9, (0.45, -0.25, -0.95)), enabled=['bubbles'])
    return L


def birthday_table(doc):
    """A party room at dusk: papered wall, a window with the moon, a long table with a cloth."""
    out = full_rect('#c9b8f0')
    for i in range(8):
        for j in range(12):
            out += fill(circle(-4.9 + i * 1.4 + (0.7 if j % 2 else 0), 8.6 - j * 1.3, 0.12), '#b7a3e8', outline=False)
    out += shade(doc, rect(3.2, 4.4, 2.6, 2.4, 0.1), '#fff4e4', d=0.08) + fill(rect(3.2, 4.4, 2.2, 2.0), doc.vgrad('#2a3f86', '#5a74c9'), sw=SW * .7)
    out += fill(circle(3.7, 4.9, 0.35), '#fff3b8', outline=False) + line([(3.2, 3.4), (3.2, 5.4)], '#fff4e4', 0.1)
    out += shade(doc, rect(0, -6.3, 10.8, 6.6), '#8a5a3a', d=0.0)
    out += shade(doc, path('M-5.6 -2.45 L5.6 -2.45 L5.6 -4.2 Q4.2 -3.7 2.8 -4.2 Q1.4 -3.7 0 -4.2 Q-1.4 -3.7 -2.8 -4.2 Q-4.2 -3.7 -5.6 -4.2 Z'),
                  '#ffffff', d=0.1, rim='#dfe3f0')
    for x in (-4.2, -1.4, 1.4, 4.2):
        out += fill(circle(x, -3.3, 0.14), '#ff8fb0', outline=False)
    out += line([(-5.6, 6.2), (-2.7, 5.5), (0, 6.0), (2.7, 5.5), (5.6, 6.2)], INK, 0.05, True)
    for i, x in enumerate((-4.4, -3.0, -1.6, -0.2, 1.2)):
        y = 5.95 - 0.45 * math.sin((x + 5.6) / 2.8 * math.pi) ** 2
        out += fill(poly([(x - .35, y + .1), (x + .35, y + .1), (x, y - .65)]), ['#ff5c7a', '#ffc83d', '#4fb6ff', '#62d26f'][i % 4], sw=SW * .7)
    return out


def candle(doc, x, y0, h, c):
    """A candle standing on y0, flame and glow above it."""
    out = shade(doc, rect(x, y0 + h / 2, 0.3, h, 0.06), c, d=0.04)
    for k in range(int(h / 0.4)):
        out += line([(x - 0.15, y0 + 0.2 + k * 0.4), (x + 0.15, y0 + 0.4 + k * 0.4)], '#ffffff', 0.06)
    top = y0 + h
    out += fill(circle(x, top + 0.55, 0.5), doc.rgrad('#ffe38a', '#ffe38a', 0.6, 0.0), outline=False)
    out += fill(path(f'M{f(x)} {f(top + 0.05)} Q{f(x - 0.25)} {f(top + 0.3)} {f(x)} {f(top + 0.85)} Q{f(x + 0.25)} {f(top + 0.3)} {f(x)} {f(top + 0.05)} Z'),
                '#ffb13b', sw=0.05)
    return out


def level19():
    L = Level(19, 'level_cake_ring', 1019, 'Find the ring, mind the candles!', pop='cake')
    bg = Doc()
    bg.add(birthday_table(bg))
    L.layer('background', 0, bg, full=True)

    rx = -0.45   # the ring sits left in the cream; one candle is pushed into the cream beside it
    ck = Doc()
    ck.add(shade(ck, ellipse(0, -2.7, 3.2, 0.5), '#ffffff', d=0.08, rim='#cfd6e6'))
    ck.add(shade(ck, rect(0, -1.6, 5.0, 2.2, 0.2), '#ffb3cb', d=0.16))
    ck.add(shade(ck, rect(0, -0.05, 4.6, 1.2, 0.2), '#8a5a3a', d=0.12))
    ck.add(fill(path('M-2.5 -0.55 Q-2.0 -1.1 -1.5 -0.6 Q-1.0 -1.1 -0.5 -0.6 Q0 -1.1 0.5 -0.6 Q1.0 -1.1 1.5 -0.6 Q2.0 -1.1 2.5 -0.55 L2.5 -0.4 L-2.5 -0.4 Z'), '#ffffff', sw=SW * .8))
    for x in (-1.8, -0.6, 0.6, 1.8):
        ck.add(fill(circle(x, -1.9, 0.16), '#ff5c7a', sw=0.05))
    ck.add(shade(ck, path(f'M{f(rx - 0.35)} 0.1 L{f(rx + 0.35)} 0.1 L{f(rx + 0.45)} 0.55 L{f(rx - 0.45)} 0.55 Z'), '#3a62b8', d=0.03))
    ck.add(f'<g fill="none" stroke="{INK}" stroke-width="0.24">{circle(rx, 0.95, 0.42)}</g>')
    ck.add(f'<g fill="none" stroke="#ffc83d" stroke-width="0.12">{circle(rx, 0.95, 0.42)}</g>')
    ck.add(shade(ck, poly([(rx, 1.22), (rx + 0.28, 1.5), (rx, 1.75), (rx - 0.28, 1.5)]), '#a8e1ff', d=0.04))
    L.layer('cake', 10, ck)

    cr = Doc()
    cr.add(union(cr, circle(0, 0.3, 1.05) + circle(-0.7, 0.7, 0.75) + circle(0.7, 0.75, 0.75) + circle(0, 1.3, 0.85) + circle(0, 2.0, 0.5), '#fff7ee', d=0.12, rim='#f0d6c0'))
    cr.add(line([(-1.0, 0.5), (0, 0.9), (1.0, 0.5)], '#f0d6c0', 0.07, True), line([(-0.6, 1.4), (0, 1.7), (0.6, 1.4)], '#f0d6c0', 0.07, True))
    cr.add(shade(cr, circle(-0.3, 2.35, 0.28), '#e8233a', d=0.04))
    L.layer('cream', 20, cr, erasable=True)

    cd = Doc()
    cd.add(candle(cd, 0.75, 0.35, 1.3, '#62d26f'))
    cd.add(candle(cd, -2.15, 0.15, 1.2, '#4fb6ff'))
    L.layer('candles', 25, cd)

    sp = Doc()
    for x, y, r in ((-1.35, 1.6, .3), (-1.0, 2.5, .25), (0.0, 2.8, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('ring_shine', 40, sp)

    L.stage(erase=['cream'], valid=[row_points((rx - 0.35, rx + 0.35), 1.6) + row_points((rx - 0.5, rx, rx + 0.45), 0.9) +
                                    row_points((rx - 0.45, rx + 0.4), 0.2)],
            invalid=[[(-2.15, 1.8), (-2.15, 1.4), (-2.15, 1.0)], [(0.75, 2.0), (0.75, 1.5), (0.75, 1.0), (0.75, 0.5)]],
            solution=[(-1.0, 2.0), (-0.25, 1.95), (-0.15, 1.6), (-1.1, 1.6), (-1.1, 0.9), (-0.2, 0.9), (-0.2, 0.2),
                      (-1.1, 0.2), (-0.8, -0.35), (-0.2, -0.35)],
            enabled=['ring_shine'])
    return L


def hallway(doc):
    out = full_rect('#bfe0c4')
    for i in range(12):
        out += fill(rect(-5.0 + i * 0.9, 0, 0.3, 19.2), '#afd4b5', outline=False)
    out += shade(doc, rect(0, -4.2, 10.8, 2.4), '#f4ead8', d=0.0)
    for i in range(6):
        out += shade(doc, rect(-4.5 + i * 1.8, -4.2, 1.3, 1.6, 0.08), '#f4ead8', d=0.05, rim='#d9cdb6')
    out += line([(-5.4, -3.0), (5.4, -3.0)], INK, SW)
    out += shade(doc, rect(0, -7.4, 10.8, 4.4), '#b8794a', d=0.0)
    for i in range(8):
        out += line([(-5.4 + i * 1.5, -5.4), (-6.2 + i * 1.7, -9.6)], dark('#b8794a', .2), 0.05)
    out += line([(-5.4, -5.4), (5.4, -5.4)], INK, SW)
    return out


# The mirror art is drawn round (0, 1.3), as one big mirror; each of the two shows it smaller.
EMPTY_MIRROR, PENGUIN_MIRROR = Place(-2.55, 1.4, 0.8, (0, 1.3)), Place(2.55, 1.4, 0.8, (0, 1.3))


def level20():
    # Two steamed-up mirrors; only the one with a shadow on the floor before it has someone in it.
    L = Level(20, 'level_mirror_penguin', 1020, "Who's in the mirror?", pop='reflected_penguin')
    bg = Doc()
    bg.add(hallway(bg))
    L.layer('background', 0, bg, full=True)

    rf = Doc()
    wall = fill(ellipse(0, 1.3, 2.4, 3.0), rf.vgrad('#dff3ff', '#a9d8f0'), outline=False)
    pen = wall
    pen += shade(rf, ellipse(0, -0.2, 1.3, 1.5), '#2d2f45', d=0.1)
    pen += fill(ellipse(0, -0.35, 0.85, 1.15), '#ffffff', outline=False)
    pen += shade(rf, circle(0, 1.5, 1.05), '#2d2f45', d=0.1)
    pen += fill(path('M-0.85 1.4 Q-0.8 2.2 -0.2 2.0 Q0 1.8 0.2 2.0 Q0.8 2.2 0.85 1.4 Q0.6 0.6 0 0.6 Q-0.6 0.6 -0.85 1.4 Z'), '#ffffff', outline=False)
    pen += eye(-0.35, 1.55, 0.9) + eye(0.35, 1.55, 0.9)
    pen += fill(poly([(-0.25, 1.2), (0.25, 1.2), (0, 0.95)]), '#ffb13b', sw=0.05)
    pen += fill(ellipse(-0.6, 1.1, 0.14, 0.08), '#ff8fa3', outline=False) + fill(ellipse(0.6, 1.1, 0.14, 0.08), '#ff8fa3', outline=False)
    pen += shade(rf, rect(0.95, 0.6, 0.18, 1.5, 0.06, rot=-30), '#4fb6ff', d=0.03) + fill(rect(1.45, 1.25, 0.3, 0.22, 0.05, rot=-30), '#ffffff', sw=0.05)
    rf.add(PENGUIN_MIRROR.svg(pen))
    L.layer('reflected_penguin', 10, rf)
    em = Doc()
    em.add(EMPTY_MIRROR.svg(wall + line([(-1.6, -0.4), (1.6, -0.4)], '#c9e4f2', 0.12)))
    L.layer('empty_reflection', 11, em)

    def steam(seed):
        st = Doc()
        art = shade(st, ellipse(0, 1.3, 2.45, 3.05), '#e9f1f6', d=0.2, rim='#c7d3dc')
        rnd = random.Random(seed)
        for i in range(22):
            x, y = rnd.uniform(-1.9, 1.9), rnd.uniform(-1.2, 3.8)
            if (x / 2.2) ** 2 + ((y - 1.3) / 2.8) ** 2 < 0.9:
                r = rnd.uniform(0.06, 0.14)
                art += fill(ellipse(x, y, r, r * 1.3), '#cddbe4', outline=False) + fill(circle(x - r * .3, y + r * .4, r * .35), '#ffffff', outline=False)
        art += line([(-1.3, 3.3), (-0.3, 3.9)], '#ffffff', 0.12, opacity=0.8)
        return art, st
    for name, pos, seed, order in (('steam', PENGUIN_MIRROR, 20, 20), ('steam_empty', EMPTY_MIRROR, 21, 21)):
        art, st = steam(seed)
        st.add(pos.svg(art))
        L.layer(name, order, st, erasable=True)

    fr = Doc()
    frame = shade(fr, ring('M-2.85 1.3 A2.85 3.45 0 1 0 2.85 1.3 A2.85 3.45 0 1 0 -2.85 1.3 Z',
                            'M-2.4 1.3 A2.4 3.0 0 1 1 2.4 1.3 A2.4 3.0 0 1 1 -2.4 1.3 Z'), '#ffb13b', d=0.12)
    frame += shade(fr, rect(0, -2.4, 0.5, 0.5, 0.1), '#ffb13b', d=0.05)
    for pos in (EMPTY_MIRROR, PENGUIN_MIRROR):
        fr.add(pos.svg(frame))
    # The shadow of whoever stands before the right-hand mirror, out of the picture.
    px = PENGUIN_MIRROR.x
    fr.add(fill(ellipse(px, -6.3, 1.2, 0.5) + circle(px, -5.6, 0.55) + poly([(px - 1.0, -6.0), (px - 1.9, -6.5), (px - 1.0, -6.4)]) +
                poly([(px + 1.0, -6.0), (px + 1.9, -6.5), (px + 1.0, -6.4)]) + ellipse(px - 0.45, -6.85, 0.3, 0.14) +
                ellipse(px + 0.45, -6.85, 0.3, 0.14), '#3a2a1e', outline=False, opacity=0.45))
    L.layer('mirror_frame', 30, fr)

    sp = Doc()
    for x, y, r in ((px - 1.3, 2.6, .3), (px + 1.3, 2.3, .26), (px + 1.3, -0.4, .26)):
        sp.add(sparkle(x, y, r))
    L.layer('shine', 40, sp)

    pts = (row_points((-0.4, 0.4), 3.2) + row_points((-0.8, 0.8), 2.4) + row_points((-0.9, 0, 0.9), 1.6) +
           row_points((-0.9, 0, 0.9), 0.8) + row_points((-0.8, 0.8), 0.0) + row_points((-0.6, 0.6), -0.8))
    rows = [PENGUIN_MIRROR.pt(0, y)[1] for y in (3.2, 2.4, 1.6, 0.8, 0.0, -0.8)]
    L.stage(erase=['steam', 'steam_empty'], hint=['steam'],
            valid=[[PENGUIN_MIRROR.pt(x, y) for x, y in pts]],
            invalid=[[EMPTY_MIRROR.pt(x, y) for x, y in ((0, 2.6), (-0.9, 1.3), (0.9, 1.3), (0, 0.0))]],
            solution=zigzag(px - 1.4, px + 1.4, rows), enabled=['shine'])
    return L
