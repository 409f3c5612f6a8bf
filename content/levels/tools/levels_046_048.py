"""Levels 46-48: a robin's nest in the wrong place, the end of a rainbow, and a beehive with bees
in the way."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, vzigzag, row_points
from levels_02 import hearts
from props_031_048 import pine, round_tree, bush, fence, flower_row, sparkles, own_ids


def bee(x, y, s=1.0, flying=True):
    out = ''
    if flying:
        for sx in (-1, 1):
            out += fill(ellipse(x + sx * 0.12 * s, y + 0.2 * s, 0.14 * s, 0.2 * s, sx * 25), '#eaf6ff', sw=SW * 0.5, opacity=0.9)
    out += fill(ellipse(x, y, 0.3 * s, 0.2 * s), '#ffd23f', sw=SW * 0.7)
    for k in (-0.08, 0.08):
        out += line([(x + k * s, y - 0.18 * s), (x + k * s, y + 0.18 * s)], INK, 0.06 * s)
    out += fill(circle(x - 0.28 * s, y + 0.02 * s, 0.12 * s), INK, outline=False)
    out += fill(circle(x - 0.31 * s, y + 0.05 * s, 0.035 * s), '#ffffff', outline=False)
    out += fill(poly([(x + 0.28 * s, y + 0.04 * s), (x + 0.4 * s, y), (x + 0.28 * s, y - 0.04 * s)]), INK, outline=False)
    return out


def orchard(doc):
    out = sky(doc, '#8fd6ff', '#effbff')
    out += union(doc, cloud_shapes(2.6, 5.8, 2.2, 0.9, seed=46, n=3), '#ffffff', rim='#d4e7f7')
    out += hills(doc, 0.0, '#a8dc84', amp=0.3, seed=46, n=4, d=0.1)
    out += fill(rect(0, -5.2, 10.8, 9.4), '#8fd46a', outline=False) + line([(-5.4, -0.5), (5.4, -0.5)], INK, SW)
    out += fence(doc, -1.0, '#f4e3c1')
    out += grass_tufts([-4.6, -0.6, 1.0, 4.6], -4.6) + grass_tufts([-3.2, 3.6], -6.8)
    out += flower_row(doc, [(-4.4, -5.6, .22), (-1.2, -6.2, .2), (0.6, -5.4, .22), (4.2, -6.0, .2)])
    return out


@own_ids
def level46():
    L = Level(46, 'level_robin_nest', 1046, "Where is the robin's nest?", pop='nest')
    bg = Doc()
    bg.add(orchard(bg))
    L.layer('background', 0, bg, full=True)

    tr = Doc()
    tr.add(round_tree(tr, -2.6, -3.2, 8.4, '#4caf50', seed=46))
    L.layer('tree', 3, tr)

    wn = Doc()
    wx, wy = -2.0, 1.6
    wn.add(line([(wx, wy + 0.9), (wx, wy + 0.55)], '#8a5a2b', 0.08))
    wn.add(shade(wn, ellipse(wx, wy, 0.62, 0.72), '#c9c0a8', d=0.08, rim='#a89f88'))
    for k in (-0.35, 0.0, 0.35):
        wn.add(line([(wx - 0.6, wy + k), (wx + 0.6, wy + k - 0.05)], '#a89f88', 0.05))
    wn.add(fill(circle(wx + 0.1, wy - 0.45, 0.14), '#3a3040', outline=False))
    L.layer('wasp_nest', 6, wn)

    lc = Doc()
    clump = circle(wx, wy + 0.1, 0.95) + circle(wx - 0.7, wy - 0.2, 0.6) + circle(wx + 0.7, wy - 0.15, 0.6) + circle(wx, wy - 0.7, 0.55)
    lc.add(union(lc, clump, '#7cc84a', d=0.1, rim='#4f9a3a'))
    for a in (200, 250, 300, 340):
        r = math.radians(a)
        lc.add(line([(wx + math.cos(r) * 0.7, wy + math.sin(r) * 0.7), (wx + math.cos(r) * 1.3, wy + math.sin(r) * 1.25)], '#8a5a2b', 0.07))
    rnd = random.Random(46)
    for i in range(8):
        x, y = wx + rnd.uniform(-0.9, 0.9), wy + rnd.uniform(-0.7, 0.7)
        lc.add(line([(x - 0.15, y - 0.05), (x, y + 0.07), (x + 0.15, y - 0.04)], '#3f8a36', 0.05, True))
    L.layer('leaf_clump', 12, lc, erasable=True)

    sc = Doc()
    hx, hy = 2.2, 0.6
    sc.add(shade(sc, rect(hx, -3.0, 0.3, 6.0, 0.05), '#8a5a2b', d=0.04))
    sc.add(shade(sc, rect(hx, -0.6, 3.8, 0.26, 0.05), '#8a5a2b', d=0.03))
    for sx in (-1, 1):
        sc.add(fill(poly([(hx + sx * 1.9, -0.5), (hx + sx * 2.25, -0.25), (hx + sx * 2.3, -0.75)]), '#f0cf6a', sw=SW * 0.6))
    sc.add(shade(sc, path(f'M{hx - 1.7} -0.3 L{hx + 1.7} -0.3 L{hx + 1.5} -0.9 L{hx + 0.8} -0.9 L{hx + 0.9} -2.6 L{hx - 0.9} -2.6 L{hx - 0.8} -0.9 L{hx - 1.5} -0.9 Z'), '#4f7fe0', d=0.1))
    sc.add(fill(rect(hx - 0.5, -1.7, 0.5, 0.5), '#e8394a', sw=SW * 0.6), line([(hx + 0.3, -1.2), (hx + 0.6, -2.2)], '#3a62b8', 0.05))
    sc.add(shade(sc, circle(hx, hy, 0.75), '#e6c98a', d=0.08, rim='#c9a86a'))
    sc.add(fill(circle(hx - 0.28, hy + 0.1, 0.1) + circle(hx + 0.28, hy + 0.1, 0.1), INK, outline=False))
    sc.add(line([(hx - 0.3, hy - 0.3), (hx - 0.1, hy - 0.38), (hx + 0.1, hy - 0.3), (hx + 0.3, hy - 0.38)], INK, 0.05, True))
    sc.add(fill(poly([(hx, hy), (hx + 0.35, hy - 0.1), (hx, hy - 0.15)]), '#ff8a1f', sw=0.04))
    L.layer('scarecrow', 5, sc)

    ns = Doc()
    ns.add(shade(ns, path(f'M{hx - 0.85} {hy + 1.0} Q{hx} {hy + 0.55} {hx + 0.85} {hy + 1.0} L{hx + 0.7} {hy + 1.35} L{hx - 0.7} {hy + 1.35} Z'), '#a0683a', d=0.05))
    for cx in (-0.4, 0.05, 0.45):
        ns.add(shade(ns, circle(hx + cx, hy + 1.55, 0.24), '#c9a06a', d=0.03))
        ns.add(fill(poly([(hx + cx - 0.12, hy + 1.62), (hx + cx + 0.12, hy + 1.62), (hx + cx, hy + 1.95)]), '#ff9a1f', sw=0.03))
        ns.add(fill(circle(hx + cx - 0.08, hy + 1.55, 0.035) + circle(hx + cx + 0.08, hy + 1.55, 0.035), INK, outline=False))
    for k in range(5):
        x = hx - 0.7 + k * 0.35
        ns.add(line([(x - 0.15, hy + 1.05 + (k % 2) * 0.1), (x + 0.2, hy + 1.25 - (k % 2) * 0.08)], '#7a4a24', 0.05))
    L.layer('nest', 9, ns)

    ht = Doc()
    ht.add(shade(ht, ellipse(hx, hy + 0.95, 1.7, 0.32), '#f0cf6a', d=0.06, rim='#cfa640'))
    ht.add(shade(ht, path(f'M{hx - 0.95} {hy + 0.95} Q{hx - 1.0} {hy + 2.4} {hx} {hy + 2.45} Q{hx + 1.0} {hy + 2.4} {hx + 0.95} {hy + 0.95} Z'), '#f0cf6a', d=0.1, rim='#cfa640'))
    ht.add(shade(ht, rect(hx, hy + 1.2, 1.95, 0.24, 0.05), '#e8394a', d=0.03))
    for a, b in (((hx - 1.2, hy + 0.9), (hx - 1.7, hy + 1.3)), ((hx + 1.25, hy + 0.95), (hx + 1.8, hy + 1.2)), ((hx + 0.3, hy + 2.35), (hx + 0.5, hy + 2.75))):
        ht.add(line([a, b], '#7a4a24', 0.06))
    ht.add(fill(ellipse(hx - 0.6, hy + 1.55, 0.12, 0.4, 30), '#e8603a', sw=SW * 0.5))
    for k in range(6):
        ht.add(line([(hx - 0.8 + k * 0.3, hy + 1.45), (hx - 0.75 + k * 0.3, hy + 2.2)], '#cfa640', 0.04))
    L.layer('straw_hat', 12, ht, erasable=True)

    fl = Doc()
    fl.add(bee(wx - 1.2, wy + 1.2, 1.0), bee(wx + 1.3, wy + 0.5, 0.9))
    for x, y in ((wx - 1.55, wy + 1.05), (wx + 1.65, wy + 0.3)):
        fl.add(line([(x - 0.2, y + 0.2), (x, y), (x - 0.2, y - 0.2)], INK, 0.04))
    rx, ry = 4.1, 4.0
    fl.add(shade(fl, ellipse(rx, ry, 0.55, 0.38), '#8a5a3a', d=0.05), fill(ellipse(rx - 0.15, ry - 0.1, 0.3, 0.22), '#ff6a3d', outline=False))
    fl.add(shade(fl, circle(rx - 0.5, ry + 0.2, 0.3), '#8a5a3a', d=0.04), eye(rx - 0.58, ry + 0.25, 0.35))
    fl.add(fill(poly([(rx - 0.78, ry + 0.22), (rx - 1.05, ry + 0.15), (rx - 0.78, ry + 0.1)]), '#ffc83d', sw=0.03))
    fl.add(line([(rx - 1.05, ry + 0.15), (rx - 1.35, ry - 0.05), (rx - 1.55, ry + 0.1)], '#7a4a24', 0.05))
    fl.add(shade(fl, path(f'M{rx - 0.1} {ry + 0.2} Q{rx + 0.3} {ry + 0.9} {rx + 0.7} {ry + 0.6} Q{rx + 0.4} {ry + 0.3} {rx + 0.3} {ry} Z'), '#6a4a34', d=0.03))
    fl.add(line([(rx - 1.7, ry - 0.3), (rx - 2.1, ry - 0.6)], INK, 0.04, opacity=0.6), line([(rx - 1.6, ry - 0.55), (rx - 1.9, ry - 0.85)], INK, 0.04, opacity=0.6))
    L.layer('flyers', 20, fl)

    hs = Doc()
    hs.add(hearts(hs, [(hx - 1.3, hy + 2.6, .32), (hx + 1.4, hy + 2.9, .35)]))
    hs.add(sparkles([(hx + 1.6, hy + 1.9, .25)]))
    L.layer('found', 40, hs)

    L.stage(erase=['leaf_clump', 'straw_hat'], hint=['straw_hat'],
            valid=[row_points((hx - 0.45, hx + 0.05, hx + 0.5), hy + 1.55) + row_points((hx - 0.3, hx + 0.3), hy + 2.05)],
            invalid=[[(wx, wy), (wx - 0.5, wy - 0.2), (wx + 0.5, wy - 0.2), (wx, wy + 0.6), (wx, wy - 0.6)]],
            solution=zigzag(hx - 1.0, hx + 1.0, (hy + 2.1, hy + 1.55, hy + 1.1)), enabled=['found'])
    return L


SUN = (-3.0, 4.6)
BUSHES = [(-3.2, -3.6), (2.8, -2.6), (0.0, -5.6)]
END = 1
ARC_C, ARC_R = (-1.6, -2.4), 4.4


def after_rain(doc):
    out = sky(doc, '#7fb8e8', '#e8f4ff')
    out += union(doc, cloud_shapes(2.8, 5.2, 3.6, 1.5, seed=47, n=4), '#9aa6b8', rim='#7a869a', d=0.14)
    rnd = random.Random(47)
    for i in range(12):
        x, y = rnd.uniform(1.4, 4.6), rnd.uniform(1.0, 4.0)
        out += fill(path(f'M{f(x)} {f(y + 0.2)} Q{f(x + 0.11)} {f(y)} {f(x)} {f(y - 0.05)} Q{f(x - 0.11)} {f(y)} {f(x)} {f(y + 0.2)} Z'), '#8fcfff', sw=SW * 0.5)
    out += hills(doc, -0.6, '#9fd98a', amp=0.4, seed=47, n=4, d=0.12)
    out += shade(doc, path('M-5.6 -2.0 Q-1 -1.2 2 -1.8 Q4 -2.2 5.6 -1.6 L5.6 -9.8 L-5.6 -9.8 Z'), '#7fc85a', d=0.16)
    out += grass_tufts([-1.4, 1.0, 4.6], -4.4) + grass_tufts([-4.4, 3.6], -7.0)
    for x, y in ((-1.2, -3.2), (4.2, -5.2), (-3.6, -6.6)):
        out += fill(ellipse(x, y, 0.7, 0.2), '#9fd0f0', sw=SW * 0.6)
    out += shade(doc, circle(SUN[0], SUN[1], 0.95), '#ffd23f', d=0.1, rim='#f0a020')
    for i in range(10):
        a = math.radians(i * 36)
        out += line([(SUN[0] + math.cos(a) * 1.1, SUN[1] + math.sin(a) * 1.1), (SUN[0] + math.cos(a) * 1.45, SUN[1] + math.sin(a) * 1.45)], '#ffc83d', 0.14)
    return out


@own_ids
def level47():
    L = Level(47, 'level_rainbow_ducks', 1047, "What's at the end of the rainbow?", pop='ducks')
    bg = Doc()
    bg.add(after_rain(bg))
    L.layer('background', 0, bg, full=True)

    cl = Doc()
    cl.add(union(cl, cloud_shapes(SUN[0] + 0.1, SUN[1] + 0.1, 2.9, 2.1, seed=147, n=4) + circle(SUN[0], SUN[1], 1.15), '#b9c2da', rim='#949fbe', d=0.16))
    L.layer('sun_cloud', 10, cl, erasable=True)

    rb = Doc()
    cx, cy = ARC_C
    ex = cx + ARC_R
    for k, c in enumerate(('#ff5c7a', '#ff9a3b', '#ffd23f', '#62d26f', '#4fb6ff', '#8a6bff')):
        r = ARC_R + 0.5 - k * 0.2
        rb.add(f'<path d="M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 0 0 {f(cx + r)} {f(cy)}" fill="none" stroke="{c}" stroke-width="0.22" opacity="0.85"/>')
    rb.add(fill(ellipse(ex, cy - 0.2, 1.4, 0.5), rb.rgrad('#ffffff', '#ffffff', 0.6, 0.0), outline=False))
    L.layer('rainbow', 2, rb)

    dk = Doc()
    bx, by = BUSHES[END]
    dk.add(fill(ellipse(bx, by + 0.1, 1.3, 0.35), '#8fcfff', sw=SW * 0.8))
    for dx, s, c in ((-0.45, 0.85, '#fff4dc'), (0.35, 0.5, '#ffd23f'), (0.85, 0.45, '#ffd23f')):
        x, y = bx + dx, by + 0.35 + 0.4 * s
        dk.add(shade(dk, ellipse(x + 0.15 * s, y, 0.55 * s, 0.38 * s), c, d=0.04))
        dk.add(shade(dk, circle(x - 0.3 * s, y + 0.45 * s, 0.3 * s), c, d=0.03))
        dk.add(fill(poly([(x - 0.55 * s, y + 0.5 * s), (x - 0.85 * s, y + 0.4 * s), (x - 0.55 * s, y + 0.33 * s)]), '#ff9a1f', sw=0.03))
        dk.add(fill(circle(x - 0.36 * s, y + 0.52 * s, 0.05 * s + 0.02), INK, outline=False))
    L.layer('ducks', 8, dk)

    names = []
    for i, (x, y) in enumerate(BUSHES):
        d = Doc()
        d.add(bush(d, x, y - 0.6, 3.0, 2.5, ['#4f9a3a', '#58a646', '#4a8f3a'][i], seed=47 + i))
        name = 'rainbow_bush' if i == END else f'bush_{i + 1}'
        L.layer(name, 14, d, erasable=True)
        names.append(name)

    hs = Doc()
    hs.add(hearts(hs, [(bx - 1.3, by + 2.4, .35), (bx + 1.3, by + 2.2, .3)]))
    hs.add(sparkles([(bx - 1.5, by + 0.8, .25), (bx + 1.5, by + 1.0, .25)]))
    L.layer('found', 40, hs)

    sx, sy = SUN
    L.stage(erase=['sun_cloud'], valid=[row_points((sx - 0.5, sx + 0.5), sy + 0.5) + row_points((sx - 0.7, sx, sx + 0.7), sy) + row_points((sx - 0.5, sx + 0.5), sy - 0.5)],
            solution=zigzag(sx - 1.5, sx + 1.5, (sy + 0.8, sy + 0.25, sy - 0.3, sy - 0.85)), enabled=['rainbow'])
    L.stage(erase=names, hint=['rainbow_bush'],
            valid=[row_points((bx - 0.8, bx, bx + 0.8), by + 0.9) + row_points((bx - 0.8, bx, bx + 0.8), by + 0.3)],
            invalid=[[(x - 0.7, y + 0.6), (x + 0.7, y + 0.6), (x, y + 1.1), (x, y + 0.1)] for i, (x, y) in enumerate(BUSHES) if i != END],
            solution=zigzag(bx - 1.5, bx + 1.5, (by + 1.4, by + 0.9, by + 0.3, by - 0.2)), points_parent='rainbow', enabled=['found'])
    return L


WIN = (-1.9, 1.9, -3.3, 0.1)  # the hive's window: x0, x1, y0, y1


def apiary(doc):
    out = sky(doc, '#9fdcff', '#f2fbff')
    out += hills(doc, 1.6, '#a8dc84', amp=0.3, seed=48, n=4, d=0.1)
    out += union(doc, ''.join(circle(-5.0 + i * 1.1, 2.0 + (i % 2) * 0.3, 0.9) for i in range(11)), '#4f9a3a', d=0.12)
    out += fill(rect(0, -4.6, 10.8, 10.2), '#8fd46a', outline=False) + line([(-5.4, 1.4), (5.4, 1.4)], INK, SW)
    out += flower_row(doc, [(-4.4, -1.2, .3), (-4.0, -3.6, .28), (4.3, -1.6, .3), (3.9, -4.0, .28), (-3.4, -6.0, .26), (3.2, -6.2, .26)])
    return out


def hex_cells(x0, x1, y0, y1, r):
    out = []
    w, h = r * math.sqrt(3), r * 1.5
    j = 0
    y = y0 + r * 0.5
    while y < y1 + r:
        x = x0 + (w / 2 if j % 2 else 0)
        while x < x1 + w:
            out.append((x, y))
            x += w
        y += h
        j += 1
    return out


def hexagon(x, y, r):
    return poly([(x + r * math.cos(math.radians(30 + 60 * k)), y + r * math.sin(math.radians(30 + 60 * k))) for k in range(6)])


def route_avoiding(rows, x0, x1, spots, keep):
    """A back-and-forth path over the rows that stays `keep` away from every spot: points that
    would pass too close are pushed out onto the circle round the spot."""
    corners = zigzag(x0, x1, rows)
    dense = [corners[0]]
    for (ax, ay), (bx, by) in zip(corners, corners[1:]):
        n = max(1, int(math.hypot(bx - ax, by - ay) / 0.05))
        dense += [(ax + (bx - ax) * k / n, ay + (by - ay) * k / n) for k in range(1, n + 1)]
    out = []
    for q in dense:
        for sx, sy in spots:
            d = math.hypot(q[0] - sx, q[1] - sy)
            if d < keep:
                ang = math.atan2(q[1] - sy, q[0] - sx) if d > 1e-6 else math.pi / 2
                q = (sx + math.cos(ang) * keep, sy + math.sin(ang) * keep)
        if not out or math.hypot(q[0] - out[-1][0], q[1] - out[-1][1]) > 0.04:
            out.append(q)
    return out


@own_ids
def level48():
    L = Level(48, 'level_beehive_honey', 1048, 'Get the honey, leave the bees!', pop='honey')
    bg = Doc()
    bg.add(apiary(bg))
    L.layer('background', 0, bg, full=True)

    x0, x1, y0, y1 = WIN
    hv = Doc()
    hv.add(shade(hv, rect(0, -1.6, 5.0, 5.6, 0.1), '#fff4dc', d=0.14, rim='#e6d2a8'))
    hv.add(shade(hv, poly([(-2.9, 1.1), (2.9, 1.1), (2.3, 2.3), (-2.3, 2.3)]), '#e8603a', d=0.1))
    hv.add(fill(rect(0, -1.6, x1 - x0 + 0.2, y1 - y0 + 0.2, 0.05), '#8a5a34', sw=SW))
    hv.add(shade(hv, rect(0, -4.75, 2.0, 0.28, 0.05), '#5a3f2a', d=0.02))
    for x in (-2.2, 2.2):
        hv.add(shade(hv, rect(x, -5.4, 0.3, 1.2), '#a0683a', d=0.03))
    L.layer('hive', 5, hv)

    hn = Doc()
    cells = hex_cells(x0, x1, y0, y1, 0.34)
    cid = hn.clip(rect(0, -1.6, x1 - x0, y1 - y0))
    honey = ''.join(fill(hexagon(x, y, 0.32), '#ffb320', sw=0.04) + gloss(x - 0.08, y + 0.1, 0.08, 0.04, op=0.6) for x, y in cells)
    hn.add(f'<g clip-path="url(#{cid})">' + fill(rect(0, -1.6, x1 - x0, y1 - y0), '#e8901a', outline=False) + honey + '</g>')
    L.layer('honey', 6, hn)

    wx = Doc()
    cid = wx.clip(rect(0, -1.6, x1 - x0, y1 - y0))
    wax = ''.join(fill(hexagon(x, y, 0.32), '#fff0b8', sw=0.04) + fill(circle(x, y, 0.08), '#f4dc8a', outline=False) for x, y in cells)
    wx.add(f'<g clip-path="url(#{cid})">' + fill(rect(0, -1.6, x1 - x0, y1 - y0), '#f4dc8a', outline=False) + wax + '</g>')
    L.layer('wax', 8, wx, erasable=True)

    pn = Doc()
    pn.add(shade(pn, rect(0, -1.6, x1 - x0 + 0.1, y1 - y0 + 0.1, 0.05), '#d9a064', d=0.1))
    for y in (-0.5, -1.6, -2.7):
        pn.add(line([(x0 + 0.1, y + 0.55), (x1 - 0.1, y + 0.55)], '#a0683a', 0.05))
    pn.add(fill(circle(x0 + 0.25, y1 - 0.25, 0.07) + circle(x1 - 0.25, y1 - 0.25, 0.07) + circle(x0 + 0.25, y0 + 0.25, 0.07) + circle(x1 - 0.25, y0 + 0.25, 0.07), '#5a3f2a', outline=False))
    L.layer('front_panel', 10, pn, erasable=True)

    guard = (0.0, -1.5)
    b1 = Doc()
    b1.add(bee(guard[0], guard[1], 1.3, flying=False))
    L.layer('guard_bee', 20, b1)

    workers = [(-1.2, -0.55), (1.1, -2.6)]
    b2 = Doc()
    for x, y in workers:
        b2.add(bee(x, y, 1.2, flying=False))
    b2.add(bee(3.4, 0.6, 1.0), bee(-3.5, -1.8, 0.9))
    L.layer('worker_bees', 20, b2)

    hs = Doc()
    hs.add(hearts(hs, [(-2.9, 2.8, .35), (2.9, 2.9, .35)]))
    hs.add(sparkles([(-0.4, -1.2, .3), (0.6, -0.4, .25), (-0.5, -2.9, .25)]))
    L.layer('sweet', 40, hs)

    def around(p, r=0.22):
        return [p, (p[0] - r, p[1]), (p[0] + r, p[1]), (p[0], p[1] + r), (p[0], p[1] - r)]

    ring = [(x0 + 0.35, y1 - 0.35), (x1 - 0.35, y1 - 0.35), (x1 - 0.35, y0 + 0.35), (x0 + 0.35, y0 + 0.35), (x0 + 0.35, y1 - 0.35)]
    L.stage(erase=['front_panel'], hint=['front_panel'],
            valid=[[(x0 + 0.5, y1 - 0.35), (0.0, y1 - 0.35), (x1 - 0.5, y1 - 0.35), (x1 - 0.35, -1.5), (x0 + 0.35, -1.5),
                    (x0 + 0.5, y0 + 0.35), (0.0, y0 + 0.35), (x1 - 0.5, y0 + 0.35)]],
            invalid=[around(guard, 0.3)],
            solution=ring, enabled=['worker_bees'], disabled=['guard_bee', 'front_panel'])
    rows = (-0.3, -0.9, -1.5, -2.1, -2.7, -3.1)
    route = route_avoiding(rows, x0 + 0.2, x1 - 0.2, workers, 1.25)
    L.stage(erase=['wax'], hint=['wax'],
            valid=[[(0.3, -0.3), (1.3, -0.9), (-0.2, -1.5), (-1.6, -2.1), (0.6, -1.5), (-1.2, -2.7), (0.0, -2.1), (-0.2, -3.1)]],
            invalid=[around(p) for p in workers],
            solution=route, points_parent='worker_bees', enabled=['sweet'])
    return L
