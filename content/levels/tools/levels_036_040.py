"""Levels 36-40: shadows at sunset, reeds in the wind, a squirrel's map, the duckweed pond and a
snail's trail."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, vzigzag, row_points
from levels_02 import hearts
from props_031_048 import pine, round_tree, bush, bush_shapes, sparkles, own_ids


def deer(doc, x, y, s=1.0):
    """A fawn-brown deer sitting, head up; (x, y) is the middle of its body."""
    col, belly = '#c27a3e', '#f7dcb8'
    out = shade(doc, ellipse(x - 0.1 * s, y, 0.95 * s, 0.5 * s), col, d=0.06)
    for sx, sy in ((-0.5, 0.1), (-0.1, 0.2), (0.25, 0.05)):
        out += fill(circle(x + sx * s, y + sy * s, 0.07 * s), '#fff4dc', outline=False)
    out += fill(ellipse(x + 0.3 * s, y - 0.15 * s, 0.4 * s, 0.25 * s), belly, outline=False)
    hx, hy = x + 0.45 * s, y + 0.75 * s
    for sx in (-1, 1):
        a = [(hx + sx * 0.2 * s, hy + 0.35 * s), (hx + sx * 0.35 * s, hy + 0.8 * s), (hx + sx * 0.6 * s, hy + 1.05 * s)]
        out += line(a, INK, 0.16 * s + 0.04) + line(a, '#e8c889', 0.12 * s)
        b = [(hx + sx * 0.33 * s, hy + 0.72 * s), (hx + sx * 0.15 * s, hy + 1.05 * s)]
        out += line(b, INK, 0.14 * s + 0.04) + line(b, '#e8c889', 0.1 * s)
        out += shade(doc, ellipse(hx + sx * 0.5 * s, hy + 0.2 * s, 0.28 * s, 0.12 * s, sx * 25), col, d=0.03)
    out += shade(doc, rect(hx - 0.05 * s, hy - 0.45 * s, 0.36 * s, 0.6 * s, 0.15 * s), col, d=0.04)
    out += shade(doc, ellipse(hx, hy, 0.42 * s, 0.38 * s), col, d=0.05)
    out += fill(ellipse(hx, hy - 0.18 * s, 0.22 * s, 0.15 * s), belly, outline=False)
    out += eye(hx - 0.16 * s, hy + 0.06 * s, 0.5 * s) + eye(hx + 0.16 * s, hy + 0.06 * s, 0.5 * s)
    out += fill(ellipse(hx, hy - 0.12 * s, 0.08 * s, 0.055 * s), INK, outline=False)
    return out


def deer_shadow(x, y, length):
    """The long evening shadow of the deer's head and antlers, lying on the ground to the right."""
    out = ellipse(x + length * 0.45, y, length * 0.55, 0.42)
    tip = x + length * 0.95
    out += ellipse(tip + 0.3, y + 0.05, 0.55, 0.3)
    for sy in (-1, 1):
        out += poly([(tip + 0.6, y + sy * 0.08), (tip + 1.4, y + sy * 0.28), (tip + 1.45, y + sy * 0.4), (tip + 0.55, y + sy * 0.22)])
        out += poly([(tip + 1.1, y + sy * 0.22), (tip + 1.35, y + sy * 0.65), (tip + 1.25, y + sy * 0.7), (tip + 0.95, y + sy * 0.26)])
        out += ellipse(tip + 0.35, y + sy * 0.32, 0.22, 0.09, sy * 30)
    return out


def sunset_meadow(doc):
    out = sky(doc, '#5a4aa8', '#ffb36b')
    out += fill(circle(-4.4, 4.4, 1.3), doc.rgrad('#ffe38a', '#ffb36b', 1.0, 0.0), outline=False)
    out += shade(doc, circle(-4.4, 4.2, 0.8), '#ffd23f', d=0.06)
    out += hills(doc, 4.4, '#a88a4a', amp=0.2, seed=36, n=4, d=0.08)
    out += fill(rect(0, -2.8, 10.8, 14.0), '#9fbf5a', outline=False) + line([(-5.4, 4.1), (5.4, 4.1)], INK, SW)
    for x in (1.0, 3.0, 4.8):
        out += pine(doc, x, 4.0, 1.6, '#5a6a3a')
    out += grass_tufts([-0.2, 2.4, 4.6], 1.4, '#7a9a3a') + grass_tufts([0.6, 3.8], -2.2, '#7a9a3a') + grass_tufts([1.4, 4.2], -5.8, '#7a9a3a')
    return out


@own_ids
def level36():
    L = Level(36, 'level_sunset_deer', 1036, 'Which bush hides the deer?', pop='deer')
    bg = Doc()
    bg.add(sunset_meadow(bg))
    L.layer('background', 0, bg, full=True)

    spots = [(-2.7, 1.8), (-1.8, -1.6), (-3.0, -5.0)]
    deer_at = 1
    sh = Doc()
    shapes = ''
    for i, (x, y) in enumerate(spots):
        if i == deer_at:
            shapes += deer_shadow(x + 0.2, y + 0.3, 4.2)
        else:
            shapes += ellipse(x + 2.6, y + 0.3, 3.2, 0.45)
    sh.add(fill(shapes, '#3a2a4a', outline=False, opacity=0.38))
    L.layer('shadows', 2, sh)

    dr = Doc()
    dx, dy = spots[deer_at]
    dr.add(deer(dr, dx - 0.1, dy + 0.7, 1.0))
    L.layer('deer', 8, dr)

    names = []
    for i, (x, y) in enumerate(spots):
        d = Doc()
        d.add(bush(d, x, y, 3.0, 2.5, '#4f9a3a', seed=36 + i))
        name = 'deer_bush' if i == deer_at else f'bush_{i + 1}'
        L.layer(name, 12, d, erasable=True)
        names.append(name)

    hs = Doc()
    hs.add(hearts(hs, [(dx + 1.6, dy + 2.6, .35), (dx - 1.3, dy + 2.8, .3)]))
    hs.add(sparkles([(dx + 1.8, dy + 1.2, .28)]))
    L.layer('found', 40, hs)

    L.stage(erase=names, hint=['deer_bush'],
            valid=[row_points((dx - 0.7, dx, dx + 0.7), dy + 1.9) + row_points((dx - 0.8, dx, dx + 0.8), dy + 1.2) + row_points((dx - 0.7, dx + 0.7), dy + 0.5)],
            invalid=[[(x - 0.6, y + 1.2), (x + 0.6, y + 1.2), (x, y + 1.8), (x, y + 0.6)] for i, (x, y) in enumerate(spots) if i != deer_at],
            solution=zigzag(dx - 1.5, dx + 1.5, (dy + 2.4, dy + 1.9, dy + 1.2, dy + 0.5)), enabled=['found'])
    return L


def river_bank(doc):
    out = sky(doc, '#9fdcff', '#eefaff')
    out += union(doc, cloud_shapes(2.8, 5.6, 2.6, 1.0, seed=37, n=3), '#ffffff', rim='#d4e7f7')
    for x, h in ((-4.4, 3.0), (-2.8, 3.8), (3.2, 3.4), (4.8, 2.8)):
        out += round_tree(doc, x, 1.6, h, '#5cae5a', seed=int(x * 10))
    out += shade(doc, rect(0, 1.7, 10.8, 0.6), '#8fd46a', d=0.06)
    out += fill(rect(0, -4.0, 10.8, 11.2), doc.vgrad('#4fa3e0', '#8fd0ff'), sw=SW)
    rnd = random.Random(37)
    for i in range(14):
        x, y = rnd.uniform(-4.8, 4.8), rnd.uniform(-5.6, 0.8)
        out += line([(x - 0.4, y), (x - 0.2, y + 0.1), (x, y), (x + 0.2, y + 0.1), (x + 0.4, y)], '#cfeeff', 0.06, True)
    out += shade(doc, path('M-5.6 -5.6 Q-2 -4.6 1 -5.4 Q3.5 -6.0 5.6 -5.2 L5.6 -9.8 L-5.6 -9.8 Z'), '#8fd46a', d=0.14)
    out += grass_tufts([-4.4, -2.0, 2.6, 4.4], -6.6)
    for x, y in ((-3.8, -2.6), (3.6, -1.0)):
        out += shade(doc, ellipse(x, y, 0.75, 0.28), '#5cc45a', d=0.05) + fill(poly([(x, y), (x + 0.7, y + 0.12), (x + 0.6, y - 0.15)]), '#4fa3e0', outline=False)
    return out


def heron(doc, x, y, s=1.0):
    """A grey heron standing in the water; (x, y) is the middle of its body."""
    col, light_col = '#9aa6c8', '#eef1fa'
    out = ''
    for lx in (-0.15, 0.15):
        out += line([(x + lx * s, y - 0.4 * s), (x + lx * s, y - 2.2 * s)], INK, 0.12 * s + 0.04) + line([(x + lx * s, y - 0.4 * s), (x + lx * s, y - 2.2 * s)], '#e8b13b', 0.1 * s)
    out += shade(doc, path(f'M{f(x - 0.7 * s)} {f(y + 0.2 * s)} Q{f(x)} {f(y + 0.8 * s)} {f(x + 0.75 * s)} {f(y + 0.25 * s)} '
                           f'L{f(x + 1.3 * s)} {f(y - 0.4 * s)} Q{f(x + 0.2 * s)} {f(y - 0.7 * s)} {f(x - 0.7 * s)} {f(y + 0.2 * s)} Z'), col, d=0.08)
    neck = [(x - 0.45 * s, y + 0.35 * s), (x - 0.75 * s, y + 0.9 * s), (x - 0.35 * s, y + 1.4 * s), (x - 0.5 * s, y + 1.95 * s)]
    out += line(neck, INK, 0.36 * s + 0.08, True) + line(neck, light_col, 0.36 * s, True)
    hx, hy = x - 0.5 * s, y + 2.1 * s
    out += fill(poly([(hx - 0.1 * s, hy + 0.08 * s), (hx - 1.05 * s, hy - 0.08 * s), (hx - 0.1 * s, hy - 0.14 * s)]), '#ffc83d', sw=SW * 0.7)
    out += shade(doc, circle(hx, hy, 0.28 * s), light_col, d=0.04)
    out += line([(hx + 0.1 * s, hy + 0.12 * s), (hx + 0.65 * s, hy + 0.05 * s)], INK, 0.07 * s + 0.03)
    out += fill(circle(hx - 0.08 * s, hy + 0.04 * s, 0.06 * s), INK, outline=False)
    for k in range(3):
        out += line([(x + (0.1 + 0.3 * k) * s, y + 0.15 * s), (x + (0.45 + 0.3 * k) * s, y - 0.2 * s)], dark(col, 0.2), 0.04)
    return out


@own_ids
def level37():
    L = Level(37, 'level_reed_heron', 1037, "Who's fishing in the reeds?", pop='heron')
    bg = Doc()
    bg.add(river_bank(bg))
    L.layer('background', 0, bg, full=True)

    hr = Doc()
    hr.add(heron(hr, 0.2, -0.4, 1.05))
    hr.add(fill(ellipse(0.3, -2.75, 0.9, 0.18), '#cfeeff', outline=False, opacity=0.8))
    L.layer('heron', 8, hr)

    rd = Doc()
    rnd = random.Random(37)
    rd.add(shade(rd, ellipse(0.0, -0.5, 1.8, 2.5), '#4f9f42', d=0.12, rim='#3f8a36'))
    n = 13
    for i in range(n):
        t = i / (n - 1)
        bx = -1.0 + 2.0 * t
        tx = -2.0 + 4.0 * t + rnd.uniform(-0.15, 0.15)
        top = 2.0 + 1.0 * math.sin(math.pi * t) + rnd.uniform(-0.2, 0.2)
        blade = path(f'M{f(bx - 0.2)} -3.1 Q{f((bx + tx) / 2 - 0.22)} {f(top * 0.3)} {f(tx)} {f(top)} '
                     f'Q{f((bx + tx) / 2 + 0.22)} {f(top * 0.3)} {f(bx + 0.2)} -3.1 Z')
        rd.add(shade(rd, blade, ['#5cae4a', '#6fbf4a', '#4f9f42'][i % 3], d=0.05))
        if i % 3 == 1:
            cx, cy = (bx + tx * 2) / 3, top * 0.62 - 0.4
            rd.add(line([(cx, cy - 0.5), (cx + (tx - bx) * 0.08, cy + 0.9)], INK, 0.07))
            rd.add(shade(rd, rect(cx, cy, 0.3, 0.85, 0.15), '#8a5a2b', d=0.04))
    rd.add(gloss(-0.9, 0.4, 0.1, 0.5, rot=-8, op=0.35))
    L.layer('reeds', 20, rd, erasable=True, mask='skin', rig={
        'kind': 'skinnedSprite',
        'note': 'The reed clump bends in the breeze: a chain of three bones from the roots up; the mask reads the deformed vertices every frame.',
        'mesh': {'grid': [6, 8], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [
            {'name': 'roots', 'parent': None, 'x': 0.0, 'y': -3.2, 'rotation': 0},
            {'name': 'stalks', 'parent': 'roots', 'x': 0.0, 'y': -1.0, 'rotation': 0},
            {'name': 'tips', 'parent': 'stalks', 'x': 0.0, 'y': 1.6, 'rotation': 0}],
        'weights': 'each vertex blends the two bones whose heights enclose it, linearly by height; '
                   'below roots: roots only; above tips: tips only',
        'animations': {'breeze': {'loop': True, 'duration': 2.0, 'curve': 'sine', 'tracks': {
            'stalks': [{'t': 0.0, 'rotation': 0}, {'t': 0.5, 'rotation': 2}, {'t': 1.0, 'rotation': 0},
                       {'t': 1.5, 'rotation': -2}, {'t': 2.0, 'rotation': 0}],
            'tips': [{'t': 0.0, 'rotation': 0, 'x': 0.0}, {'t': 0.5, 'rotation': 3, 'x': -0.08},
                     {'t': 1.0, 'rotation': 0, 'x': 0.0}, {'t': 1.5, 'rotation': -3, 'x': 0.08},
                     {'t': 2.0, 'rotation': 0, 'x': 0.0}]}}},
        'defaultAnimation': 'breeze'})

    hs = Doc()
    hs.add(hearts(hs, [(-2.3, 1.4, .35), (2.4, 0.6, .4)]))
    hs.add(sparkles([(-2.0, -1.2, .28), (2.3, 2.2, .3)]))
    L.layer('found', 40, hs)

    L.stage(erase=['reeds'], valid=[row_points((-0.5, 0.1), 1.7) + row_points((-0.7, 0.1, 0.9), 0.7) + row_points((-0.7, 0.1, 0.9), -0.2) +
                                    row_points((-0.5, 0.2, 0.9), -1.1) + row_points((-0.2, 0.5), -2.0)],
            solution=zigzag(-1.9, 1.9, (2.6, 2.2, 1.5, 0.75, 0.0, -0.75, -1.5, -2.2, -2.9)), enabled=['found'])
    return L


def autumn_wood(doc):
    out = sky(doc, '#ffd9a0', '#fff4e0')
    for x, h, c in ((-4.2, 4.6, '#ff9a3b'), (-1.6, 5.2, '#f4c23d'), (1.4, 4.8, '#e8603a'), (4.2, 5.0, '#f4a33d')):
        out += round_tree(doc, x, 0.6, h, c, '#8a5a2b', seed=int(x * 7))
    out += shade(doc, path('M-5.6 1.0 Q0 1.6 5.6 0.8 L5.6 -9.8 L-5.6 -9.8 Z'), '#b8a04a', d=0.16)
    rnd = random.Random(38)
    for i in range(26):
        x, y = rnd.uniform(-5.2, 5.2), rnd.uniform(-7.0, 0.4)
        out += fill(ellipse(x, y, 0.14, 0.08, rnd.uniform(0, 180)), ['#ff9a3b', '#e8603a', '#f4c23d'][i % 3], outline=False)
    out += shade(doc, ellipse(1.0, -3.0, 0.7, 0.45), '#9aa6b8', d=0.08)
    return out


PILES = [(-3.0, -2.4), (-0.5, -4.8), (2.9, -2.0)]
ROCK = (1.0, -3.0)


def leaf_pile(doc, x, y, seed):
    rnd = random.Random(seed)
    shapes = ellipse(x, y, 1.45, 0.9)
    for i in range(7):
        a = math.pi * i / 6
        shapes += circle(x + math.cos(a) * 1.1, y + math.sin(a) * 0.5, 0.5 * rnd.uniform(0.85, 1.1))
    out = union(doc, shapes, '#ef8a2f', d=0.1, rim='#c8641e')
    for i in range(14):
        lx, ly = x + rnd.uniform(-1.2, 1.2), y + rnd.uniform(-0.6, 0.8)
        out += fill(ellipse(lx, ly, 0.24, 0.12, rnd.uniform(0, 180)), ['#ffb13b', '#e8603a', '#f4c23d', '#c8641e'][i % 4], sw=SW * 0.45)
    return out


def squirrel(doc, x, y, s=1.0):
    col = '#d9782f'
    out = shade(doc, path(f'M{f(x + 0.4 * s)} {f(y - 0.5 * s)} Q{f(x + 1.6 * s)} {f(y - 0.3 * s)} {f(x + 1.3 * s)} {f(y + 0.9 * s)} '
                          f'Q{f(x + 1.1 * s)} {f(y + 1.6 * s)} {f(x + 0.6 * s)} {f(y + 1.3 * s)} Q{f(x + 1.0 * s)} {f(y + 0.5 * s)} {f(x + 0.3 * s)} {f(y - 0.1 * s)} Z'),
                col, d=0.08)
    out += fill(path(f'M{f(x + 1.0 * s)} {f(y + 0.9 * s)} Q{f(x + 1.1 * s)} {f(y + 1.3 * s)} {f(x + 0.75 * s)} {f(y + 1.25 * s)}'), 'none', sw=0.05)
    out += critter(doc, x, y + 0.2 * s, 0.55 * s, 'bear', col, '#fff1dc', 'happy')
    return out


@own_ids
def level38():
    L = Level(38, 'level_squirrel_map', 1038, 'Help the squirrel find its acorns!', pop='acorns')
    bg = Doc()
    bg.add(autumn_wood(bg))
    L.layer('background', 0, bg, full=True)

    ac = Doc()
    px, py = PILES[2]
    for ax, ay in ((px - 0.5, py - 0.1), (px + 0.1, py + 0.15), (px + 0.6, py - 0.15), (px - 0.15, py - 0.45), (px + 0.35, py - 0.5)):
        ac.add(shade(ac, ellipse(ax, ay - 0.08, 0.22, 0.27), '#c98b4e', d=0.04))
        ac.add(shade(ac, path(f'M{f(ax - 0.26)} {f(ay + 0.02)} Q{f(ax)} {f(ay + 0.36)} {f(ax + 0.26)} {f(ay + 0.02)} Z'), '#8a5a2b', d=0.03))
        ac.add(line([(ax, ay + 0.2), (ax + 0.05, ay + 0.32)], INK, 0.05))
    L.layer('acorns', 8, ac)

    names = []
    for i, (x, y) in enumerate(PILES):
        d = Doc()
        d.add(leaf_pile(d, x, y, 38 + i))
        name = 'acorn_pile' if i == 2 else f'pile_{i + 1}'
        L.layer(name, 12, d, erasable=True)
        names.append(name)

    mp = Doc()
    mx, my, k = 0.6, 3.3, 0.36
    mp.add(shade(mp, path(f'M{mx - 2.3} {my - 1.6} L{mx + 2.3} {my - 1.7} L{mx + 2.2} {my + 1.7} L{mx - 2.2} {my + 1.6} Z'), '#fff4dc', d=0.12, rim='#e6d2a8'))
    for (x, y) in PILES:
        mp.add(fill(ellipse(mx + x * k, my + (y + 2.6) * k * 1.5, 0.42, 0.22), '#ef8a2f', sw=SW * 0.6))
    mp.add(fill(ellipse(mx + ROCK[0] * k, my + (ROCK[1] + 2.6) * k * 1.5, 0.22, 0.14), '#9aa6b8', sw=SW * 0.6))
    mp.add(line([(mx - 2.0, my + 1.2), (mx + 2.0, my + 1.25)], '#e6d2a8', 0.04))
    L.layer('map', 30, mp)

    xm = Doc()
    tx, ty = mx + PILES[2][0] * k, my + (PILES[2][1] + 2.6) * k * 1.5
    for a, b in (((-0.3, -0.3), (0.3, 0.3)), ((-0.3, 0.3), (0.3, -0.3))):
        xm.add(line([(tx + a[0], ty + a[1]), (tx + b[0], ty + b[1])], '#e8233a', 0.14))
    L.layer('map_cross', 31, xm)

    lf = Doc()
    lf.add(shade(lf, path(f'M{tx - 0.95} {ty - 0.55} Q{tx - 0.8} {ty + 0.95} {tx + 0.95} {ty + 0.8} Q{tx + 0.9} {ty - 0.7} {tx - 0.95} {ty - 0.55} Z'), '#e8603a', d=0.08, rim='#b84a2a'))
    lf.add(line([(tx - 0.8, ty - 0.45), (tx + 0.75, ty + 0.65)], '#b84a2a', 0.05), line([(tx - 0.2, ty), (tx - 0.35, ty + 0.4)], '#b84a2a', 0.04), line([(tx + 0.2, ty + 0.3), (tx + 0.45, ty)], '#b84a2a', 0.04))
    lf.add(fill(circle(tx + 0.3, ty + 0.1, 0.07) + circle(tx - 0.4, ty + 0.3, 0.05) + circle(tx, ty - 0.35, 0.06), '#c9d8ea', outline=False))
    L.layer('wet_leaf', 32, lf, erasable=True)

    sq = Doc()
    sq.add(squirrel(sq, -3.6, 3.0, 1.0))
    L.layer('squirrel', 35, sq)

    ok = Doc()
    ok.add(sparkles([(tx - 0.9, ty + 0.8, .22), (tx + 0.9, ty + 0.9, .22)]))
    L.layer('map_clear', 33, ok)

    hs = Doc()
    hs.add(hearts(hs, [(-3.0, 4.6, .35), (px + 1.3, py + 1.2, .35)]))
    hs.add(sparkles([(px - 1.3, py + 1.0, .28), (px + 1.5, py - 0.6, .25)]))
    L.layer('found', 40, hs)

    L.stage(erase=['wet_leaf'], valid=[[(tx - 0.25, ty), (tx + 0.25, ty), (tx, ty + 0.3), (tx, ty - 0.3)]],
            solution=[(tx - 0.8, ty + 0.25), (tx + 0.8, ty + 0.25), (tx + 0.8, ty - 0.25), (tx - 0.8, ty - 0.25)], enabled=['map_clear'])
    L.stage(erase=names, hint=['acorn_pile'],
            valid=[row_points((px - 0.6, px, px + 0.6), py + 0.2) + row_points((px - 0.4, px + 0.4), py - 0.4)],
            invalid=[[(x - 0.6, y), (x + 0.6, y), (x, y + 0.4), (x, y - 0.4)] for (x, y) in PILES[:2]],
            solution=zigzag(px - 1.4, px + 1.4, (py + 0.55, py - 0.1, py - 0.6)), points_parent='map_clear', enabled=['found'])
    return L


def pond(doc):
    out = sky(doc, '#9fdcff', '#effbff')
    out += hills(doc, 3.8, '#8fd46a', amp=0.3, seed=39, n=4, d=0.1)
    for x in (-4.0, 4.2):
        out += round_tree(doc, x, 3.4, 3.0, '#4caf50', seed=int(x * 3))
    out += shade(doc, ellipse(0, -1.6, 5.6, 4.6), '#8fd46a', d=0.0)
    out += fill(ellipse(0, -1.6, 5.2, 4.2), doc.vgrad('#3f8fd0', '#7fc4ef'), sw=SW)
    rnd = random.Random(39)
    for i in range(10):
        x, y = rnd.uniform(-3.8, 3.8), rnd.uniform(-4.6, 1.4)
        out += line([(x - 0.35, y), (x - 0.17, y + 0.09), (x, y), (x + 0.17, y + 0.09), (x + 0.35, y)], '#cfeeff', 0.06, True)
    for x in (-4.6, -4.2, 4.3, 4.7):
        out += line([(x, -4.2), (x + 0.1, -1.8)], '#3f8a36', 0.1) + fill(rect(x + 0.1, -1.7, 0.22, 0.6, 0.11), '#8a5a2b', sw=SW * 0.7)
    return out


def frog(doc, x, y, s=1.0):
    col = '#62c24a'
    out = shade(doc, ellipse(x, y - 0.05 * s, 0.55 * s, 0.4 * s), col, d=0.05)
    for sx in (-1, 1):
        out += shade(doc, circle(x + sx * 0.25 * s, y + 0.32 * s, 0.18 * s), col, d=0.03)
        out += fill(circle(x + sx * 0.25 * s, y + 0.33 * s, 0.1 * s), '#ffffff', sw=0.03) + fill(circle(x + sx * 0.25 * s, y + 0.33 * s, 0.05 * s), INK, outline=False)
        out += shade(doc, ellipse(x + sx * 0.5 * s, y - 0.35 * s, 0.22 * s, 0.1 * s), dark(col, 0.1), d=0.02)
    out += line([(x - 0.2 * s, y - 0.02 * s), (x, y - 0.1 * s), (x + 0.2 * s, y - 0.02 * s)], INK, 0.05, True)
    out += fill(ellipse(x - 0.35 * s, y - 0.12 * s, 0.08 * s, 0.05 * s) + ellipse(x + 0.35 * s, y - 0.12 * s, 0.08 * s, 0.05 * s), '#ff8fa3', outline=False, opacity=0.7)
    return out


def lily_pad(doc, x, y, r):
    return shade(doc, path(f'M{f(x)} {f(y)} L{f(x + r * 0.9)} {f(y + r * 0.35)} A{f(r)} {f(r * 0.6)} 0 1 1 {f(x + r * 0.95)} {f(y - r * 0.15)} Z'), '#3f9b3f', d=0.06)


def turtle(doc, x, y, s=1.0):
    col, shell = '#7fcf6a', '#4f8f3f'
    out = ''
    for fx, fy, rot in ((-0.9, 0.55, 35), (0.9, 0.55, -35), (-0.85, -0.6, -30), (0.85, -0.6, 30)):
        out += shade(doc, ellipse(x + fx * s, y + fy * s, 0.38 * s, 0.18 * s, rot), col, d=0.03)
    out += shade(doc, ellipse(x, y + 1.0 * s, 0.32 * s, 0.36 * s), col, d=0.04)
    out += eye(x - 0.13 * s, y + 1.08 * s, 0.4 * s) + eye(x + 0.13 * s, y + 1.08 * s, 0.4 * s)
    out += line([(x - 0.1 * s, y + 0.88 * s), (x, y + 0.83 * s), (x + 0.1 * s, y + 0.88 * s)], INK, 0.04, True)
    out += shade(doc, ellipse(x, y, 0.95 * s, 0.8 * s), shell, d=0.08)
    for hx, hy in ((0, 0), (-0.45, 0.3), (0.45, 0.3), (-0.45, -0.3), (0.45, -0.3)):
        out += fill(poly([(x + hx * s + 0.2 * s * math.cos(math.radians(a)), y + hy * s + 0.2 * s * math.sin(math.radians(a))) for a in range(0, 360, 60)]),
                    '#6fbf4a', sw=SW * 0.5)
    out += gloss(x - 0.4 * s, y + 0.45 * s, 0.2 * s, 0.08 * s)
    return out


@own_ids
def level39():
    L = Level(39, 'level_pond_turtle', 1039, 'Clear the duckweed, mind the frogs!', pop='turtle')
    bg = Doc()
    bg.add(pond(bg))
    L.layer('background', 0, bg, full=True)

    tt = Doc()
    tt.add(turtle(tt, 0.0, -1.7, 1.2))
    L.layer('turtle', 8, tt)

    dw = Doc()
    rnd = random.Random(39)
    patch = ellipse(0.0, -1.6, 3.3, 2.6) + circle(-2.7, -0.1, 1.1) + circle(2.6, -3.3, 1.1) + circle(1.8, 0.2, 1.0) + circle(-2.0, -3.2, 0.9)
    dw.add(union(dw, patch, '#8ccf3a', d=0.1, rim='#6aa82a'))
    for i in range(60):
        x, y = rnd.uniform(-3.2, 3.2), rnd.uniform(-4.0, 0.8)
        if ((x / 3.2) ** 2 + ((y + 1.6) / 2.5) ** 2) < 1:
            dw.add(fill(circle(x, y, rnd.uniform(0.08, 0.15)), ['#a8e04a', '#6aa82a'][i % 2], outline=False))
    L.layer('duckweed', 20, dw, erasable=True)

    fr = Doc()
    frogs = [(-2.8, 0.1), (2.7, -3.4)]
    for x, y in frogs:
        fr.add(lily_pad(fr, x, y - 0.35, 0.75), frog(fr, x, y, 1.0))
    L.layer('frogs', 25, fr)

    hs = Doc()
    hs.add(hearts(hs, [(-0.5, 0.6, .35), (1.3, 0.4, .3)]))
    hs.add(sparkles([(-1.6, -2.8, .28), (1.8, -1.0, .3)]))
    L.layer('found', 40, hs)

    L.stage(erase=['duckweed'], hint=['duckweed'],
            valid=[row_points((-0.5, 0.5), -0.3) + row_points((-0.9, 0, 0.9), -1.1) + row_points((-0.9, 0, 0.9), -1.9) + row_points((-0.6, 0.6), -2.6)],
            invalid=[[(x, y), (x - 0.45, y - 0.1), (x + 0.45, y - 0.1), (x, y + 0.35)] for x, y in frogs],
            solution=[(-1.2, 0.2), (1.0, 0.2), (1.2, -0.5), (-1.4, -0.5), (-1.5, -1.1), (1.5, -1.1), (1.4, -1.9), (-1.4, -1.9), (-1.0, -2.6), (1.1, -2.6)],
            enabled=['found'])
    return L


def garden_soil(doc):
    out = full_rect('#8a5a34')
    rnd = random.Random(40)
    for i in range(40):
        x, y = rnd.uniform(-5.3, 5.3), rnd.uniform(-9.4, 9.4)
        out += fill(ellipse(x, y, rnd.uniform(0.1, 0.25), rnd.uniform(0.07, 0.15)), ['#7a4a2a', '#9a6a3f', '#b58a5a'][i % 3], outline=False)
    for x, y in ((-4.0, 4.8), (3.8, 5.2), (4.2, -5.6), (-4.4, -4.0)):
        out += shade(doc, ellipse(x, y, 0.55, 0.38), '#b9c2da', d=0.06)
    out += grass_tufts([-4.6, -3.2, 3.0, 4.6], 6.0) + grass_tufts([-1.2, 1.4], -6.4)
    for x, y, c in ((-4.2, 1.2, '#ff6f91'), (4.4, 1.6, '#ffd23f'), (-0.6, 5.6, '#b36bff')):
        out += flower(doc, x, y, 0.35, c)
    return out


def big_leaf(doc, x, y, w, h, rot, col='#5cb84e'):
    shape = path(f'M{f(x - w / 2)} {f(y)} Q{f(x - w * 0.1)} {f(y + h / 2)} {f(x + w / 2)} {f(y)} Q{f(x - w * 0.1)} {f(y - h / 2)} {f(x - w / 2)} {f(y)} Z')
    out = shade(doc, shape, col, d=0.12, rim=dark(col, 0.25))
    out += line([(x - w / 2 - 0.3, y - 0.1), (x + w * 0.45, y)], dark(col, 0.25), 0.07)
    for k in (-0.25, 0.0, 0.25):
        out += line([(x + k * w, y), (x + k * w + w * 0.12, y + h * 0.3)], dark(col, 0.2), 0.04)
        out += line([(x + k * w, y), (x + k * w + w * 0.12, y - h * 0.3)], dark(col, 0.2), 0.04)
    return f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">{out}</g>'


def snail(doc, x, y, s=1.0):
    out = shade(doc, path(f'M{f(x - 1.0 * s)} {f(y - 0.35 * s)} L{f(x + 0.9 * s)} {f(y - 0.35 * s)} Q{f(x + 1.15 * s)} {f(y - 0.3 * s)} {f(x + 1.05 * s)} {f(y + 0.1 * s)} '
                          f'Q{f(x + 0.95 * s)} {f(y + 0.5 * s)} {f(x + 0.75 * s)} {f(y + 0.45 * s)} L{f(x - 0.9 * s)} {f(y - 0.1 * s)} Z'), '#f4c89a', d=0.05)
    for sx in (0.8, 0.98):
        out += line([(x + sx * s, y + 0.35 * s), (x + (sx + 0.1) * s, y + 0.85 * s)], INK, 0.05)
        out += fill(circle(x + (sx + 0.1) * s, y + 0.88 * s, 0.08 * s), INK, outline=False)
    out += shade(doc, circle(x - 0.15 * s, y + 0.3 * s, 0.62 * s), '#e8923d', d=0.06)
    out += line([(x - 0.15 * s, y + 0.3 * s), (x + 0.05 * s, y + 0.35 * s), (x + 0.05 * s, y + 0.1 * s), (x - 0.3 * s, y + 0.1 * s),
                 (x - 0.4 * s, y + 0.5 * s), (x - 0.05 * s, y + 0.75 * s), (x + 0.3 * s, y + 0.5 * s)], '#b8641e', 0.07, True)
    out += line([(x + 0.7 * s, y + 0.05 * s), (x + 0.8 * s, y), (x + 0.9 * s, y + 0.05 * s)], INK, 0.04, True)
    return out


def fiddlehead(doc, x, y, s=1.0):
    """A young fern frond: a stalk ending in a tight curl, (x, y) the middle of the curl."""
    pts = [(x - 0.45 * s, y - 1.6 * s), (x - 0.5 * s, y - 0.8 * s)]
    for k in range(34):
        a = math.radians(180 - k * 17)
        r = 0.5 * s * (1 - k / 40)
        pts.append((x + math.cos(a) * r, y + math.sin(a) * r))
    return (line(pts, INK, 0.26 * s + 0.08, True) + line(pts, '#8fbf3a', 0.26 * s, True) +
            line(pts[2:12], '#b8e05a', 0.06 * s, True))


@own_ids
def level40():
    L = Level(40, 'level_snail_trail', 1040, 'Find the snail!', pop='snail')
    bg = Doc()
    bg.add(garden_soil(bg))
    L.layer('background', 0, bg, full=True)

    tr = Doc()
    trail = [(-5.6, -5.2), (-3.6, -4.4), (-1.6, -5.0), (0.4, -4.0), (1.2, -2.8), (1.9, -2.2)]
    tr.add(line(trail, '#dfe8f5', 0.42, True, opacity=0.75), line(trail, '#ffffff', 0.12, True, opacity=0.8))
    for x, y in trail[1:-1]:
        tr.add(sparkle(x, y + 0.3, 0.15, '#ffffff'))
    L.layer('slime_trail', 3, tr)

    sn = Doc()
    sn.add(snail(sn, 2.3, -2.0, 0.9))
    L.layer('snail', 8, sn)

    fh = Doc()
    fh.add(fiddlehead(fh, -0.4, 2.6, 1.3))
    L.layer('fern', 8, fh)

    la, lb = Doc(), Doc()
    la.add(big_leaf(la, -1.9, 1.6, 3.8, 2.6, 12, '#5cb84e'))
    lb.add(big_leaf(lb, 2.3, -1.9, 3.2, 2.3, -8, '#6fbf4a'))
    L.layer('leaf_big', 20, la, erasable=True)
    L.layer('leaf_small', 21, lb, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(1.0, -0.4, .35), (3.6, -0.6, .3)]))
    hs.add(sparkles([(0.8, -3.0, .28), (3.8, -2.9, .25)]))
    L.layer('found', 40, hs)

    L.stage(erase=['leaf_big', 'leaf_small'], hint=['leaf_small'],
            valid=[row_points((1.6, 2.3), -1.5) + [(2.9, -1.7)] + row_points((1.5, 2.3, 3.1), -2.2)],
            invalid=[[(-2.8, 1.6), (-1.9, 1.9), (-1.0, 1.9), (-1.6, 1.2)]],
            solution=zigzag(0.9, 3.8, (-1.3, -1.85, -2.4)), enabled=['found'])
    return L
