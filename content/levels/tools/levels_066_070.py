"""Levels 66-70: a treasure map, a robot's smile, a circus tent, a frozen mammoth, a knight's shadow."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts
from props_066_083 import own_ids, cheer, grid_points, in_ellipse, arc_points, speckles, palm, torch, stone_wall


# ---- 66: the map says which mound --------------------------------------------------------
MOUNDS = ((-3.2, -3.0), (0.0, -3.3), (3.2, -3.0))


def island_beach(doc):
    out = sky(doc, '#6fd3ff', '#e4f8ff')
    out += fill(circle(3.8, 7.6, 0.9), '#fff3a0', sw=SW)
    out += shade(doc, rect(0, 0.4, 10.8, 2.0), '#2fa0d8', d=0.0, outline=False)
    for x in (-4.2, -1.5, 1.4, 4.1):
        out += line([(x - .45, 0.6), (x - .2, 0.75), (x, 0.6), (x + .2, 0.75), (x + .45, 0.6)], '#bfeaff', 0.07, True)
    out += shade(doc, '<path d="M-5.6 -0.4 Q-2 0.1 0 -0.3 T5.6 -0.2 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#f4d28a', d=0.2)
    out += speckles(66, 30, -5.2, 5.2, -8.8, -0.8, ['#e0b870', '#fbe3a8'], 0.04, 0.09)
    out += shade(doc, path('M1.2 1.05 L3.4 1.05 L3.0 0.55 L1.5 0.55 Z'), '#7a4f2a', d=0.04)
    out += line([(2.3, 1.05), (2.3, 2.6)], INK, 0.07) + shade(doc, path('M2.35 2.45 Q3.1 1.9 2.35 1.25 Z'), '#fff6dc', d=0.03)
    out += fill(rect(2.55, 2.75, 0.45, 0.28), '#2a2145', sw=0.04)
    out += palm(doc, -4.4, -1.6, 3.6, 0.7)
    return out


def mound(doc, x, y, seed):
    shape = path(f'M{f(x - 1.35)} {f(y - 0.55)} Q{f(x - 1.2)} {f(y + 0.55)} {f(x - 0.4)} {f(y + 0.75)} '
                 f'Q{f(x)} {f(y + 0.95)} {f(x + 0.5)} {f(y + 0.75)} Q{f(x + 1.25)} {f(y + 0.5)} {f(x + 1.35)} {f(y - 0.55)} '
                 f'Q{f(x)} {f(y - 0.8)} {f(x - 1.35)} {f(y - 0.55)} Z')
    out = shade(doc, shape, '#e8bd6c', d=0.14, rim='#c99a4c')
    out += speckles(seed, 10, x - 0.9, x + 0.9, y - 0.4, y + 0.5, ['#c99a4c', '#fbe3a8'], 0.04, 0.08)
    out += gloss(x - 0.5, y + 0.45, 0.3, 0.1, rot=-10, op=0.4)
    return out


@own_ids
def level66():
    L = Level(66, 'level_map_compass', 1066, 'Dig where the map says!', pop='compass')
    bg = Doc()
    bg.add(island_beach(bg))
    L.layer('background', 0, bg, full=True)

    # what lies under each mound: a crab asleep, an old boot, the golden compass
    un = Doc()
    cx, cy = MOUNDS[0]
    un.add(shade(un, ellipse(cx, cy - 0.1, 0.7, 0.42), '#ff6b4a', d=0.06))
    for sx in (-1, 1):
        un.add(shade(un, circle(cx + sx * 0.55, cy + 0.35, 0.22), '#ff6b4a', d=0.03))
    un.add(face(cx, cy - 0.05, 0.5, 'sleep', cheeks=None))
    bx, by = MOUNDS[1]
    un.add(shade(un, path(f'M{f(bx - 0.5)} {f(by + 0.5)} L{f(bx - 0.5)} {f(by - 0.35)} L{f(bx + 0.7)} {f(by - 0.35)} '
                          f'Q{f(bx + 0.75)} {f(by + 0.05)} {f(bx + 0.1)} {f(by + 0.05)} L{f(bx + 0.1)} {f(by + 0.5)} Z'),
                    '#6a4a3a', d=0.06))
    L.layer('under_sand', 5, un)

    co = Doc()
    x, y = MOUNDS[2][0], MOUNDS[2][1] - 0.02
    co.add(shade(co, circle(x, y, 0.6), '#ffc83d', d=0.08), fill(circle(x, y, 0.44), '#fff6dc', sw=0.05))
    co.add(fill(poly([(x, y + 0.38), (x + 0.11, y), (x, y - 0.38), (x - 0.11, y)]), '#e8394a', sw=0.04))
    co.add(fill(poly([(x, y - 0.38), (x + 0.11, y), (x - 0.11, y)]), '#3a3d58', outline=False))
    co.add(shade(co, circle(x, y + 0.66, 0.1), '#ffc83d', d=0.02), gloss(x - 0.26, y + 0.26, 0.13, 0.06))
    L.layer('compass', 8, co)

    for i, (mx, my) in enumerate(MOUNDS):
        d = Doc()
        d.add(mound(d, mx, my, 660 + i))
        L.layer(('mound_left', 'mound_middle', 'mound_right')[i], 20 + i, d, erasable=True)

    pr = Doc()
    # the shovel stuck in the middle mound makes it look like the place to dig
    pr.add(shade(pr, rect(0.35, -1.7, 0.16, 1.8, 0.05, rot=-12), '#9a6a3f', d=0.03))
    pr.add(shade(pr, path('M0.52 -2.55 L0.98 -2.45 L0.92 -3.05 L0.62 -3.2 L0.44 -3.0 Z'), '#aeb6c6', d=0.04))
    pr.add(shade(pr, blob(4.55, -2.7, 0.75, 0.6, 8, 0.12, 4), '#8d93a6', d=0.1))
    pr.add(shade(pr, blob(4.2, -3.25, 0.4, 0.3, 7, 0.12, 5), '#a3a9bb', d=0.05))
    L.layer('beach_props', 30, pr)

    mp = Doc()
    mp.add(shade(mp, path('M-2.6 6.3 L2.6 6.2 Q2.9 4.6 2.6 3.0 L-2.6 3.1 Q-2.3 4.7 -2.6 6.3 Z'), '#f6e2b0', d=0.12, rim='#d9bd80'))
    mp.add(fill(blob(0, 4.6, 2.0, 1.15, 10, 0.1, 7), '#bde39a', sw=0.05))
    mp.add(fill(circle(-1.5, 5.0, 0.22), '#3faf4f', sw=0.04), line([(-1.5, 4.8), (-1.45, 4.35)], '#8a5a2b', 0.07))
    for i, mx in enumerate((-0.9, 0.0, 0.9)):
        mp.add(fill(path(f'M{f(mx - 0.32)} 4.05 Q{f(mx)} 4.5 {f(mx + 0.32)} 4.05 Z'), '#e8bd6c', sw=0.04))
    mp.add(fill(blob(1.55, 4.15, 0.25, 0.2, 7, 0.15, 4), '#8d93a6', sw=0.04))
    mp.add(line([(-1.4, 4.6), (-0.6, 4.85), (0.2, 4.75), (0.8, 4.5)], '#8a3a2a', 0.06, True, opacity=0.9).replace('stroke-width', 'stroke-dasharray="0.12 0.1" stroke-width'))
    for a, b in (((0.72, 4.1), (1.08, 4.45)), ((0.72, 4.45), (1.08, 4.1))):
        mp.add(line([a, b], '#e8394a', 0.11))
    mp.add(line([(-2.0, 5.9), (-2.0, 5.35)], INK, 0.05), fill(poly([(-2.0, 6.0), (-2.08, 5.82), (-1.92, 5.82)]), INK, outline=False))
    mp.add(shade(mp, circle(-2.4, 6.15, 0.12), '#e8394a', d=0.02), shade(mp, circle(2.4, 6.1, 0.12), '#e8394a', d=0.02))
    L.layer('treasure_map', 35, mp)

    cheer(L, 'cheer', [(1.9, -1.0, .35), (4.3, -1.3, .3)], [(2.4, -2.0, .3), (4.1, -3.9, .25), (3.2, -1.6, .22)])

    x, y = MOUNDS[2]
    L.stage(erase=['mound_left', 'mound_middle', 'mound_right'], hint=['mound_right'],
            valid=[row_points((x - 0.45, x + 0.45), y + 0.55) + row_points((x - 0.6, x, x + 0.6), y + 0.05) + row_points((x - 0.45, x + 0.45), y - 0.45)],
            invalid=[[(-3.2, -3.0), (-3.7, -2.8), (-2.7, -2.8), (-3.2, -2.5)], [(0.0, -3.3), (-0.5, -3.1), (0.5, -3.2), (0.0, -2.8)]],
            solution=zigzag(x - 1.0, x + 1.0, (y + 0.55, y + 0.05, y - 0.45)), enabled=['cheer'])
    return L


# ---- 67: without its cross brows the robot's grin is friendly ----------------------------------------
def workshop(doc):
    out = full_rect('#5d7fa3')
    for i in range(11):
        out += fill(rect(-5.4 + i * 1.0, 0, 0.05, 19.2), '#537397', outline=False)
    out += shade(doc, rect(-3.0, 4.8, 3.6, 0.22, 0.05), '#8a5a2b', d=0.04)
    for i, (x, c) in enumerate(((-4.3, '#e8394a'), (-3.5, '#ffd23f'), (-2.6, '#62d26f'), (-1.8, '#4fb6ff'))):
        out += shade(doc, rect(x, 5.3, 0.5, 0.8, 0.1), c, d=0.04)
    out += shade(doc, rect(3.4, 5.0, 2.4, 1.6, 0.2), '#c9ccd9', d=0.08)
    for k in range(3):
        out += fill(circle(2.8 + k * 0.6, 5.0, 0.18), ('#e8394a', '#ffd23f', '#62d26f')[k], sw=0.05)
    out += shade(doc, rect(0, -7.0, 10.8, 5.4), '#7a5a44', d=0.0)
    out += line([(-5.4, -4.3), (5.4, -4.3)], INK, SW)
    for x in (-4.0, -1.0, 2.0, 5.0):
        out += line([(x, -4.3), (x - 1.5, -9.6)], '#6a4c38', 0.06)
    return out


def gear(doc, x, y, r, col, teeth=8):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.78
        pts += [(x + math.cos(a - 0.18) * rr, y + math.sin(a - 0.18) * rr), (x + math.cos(a + 0.18) * rr, y + math.sin(a + 0.18) * rr)]
    return shade(doc, poly(pts), col, d=0.06) + fill(circle(x, y, r * 0.3), '#3a3d58', sw=0.05)


@own_ids
def level67():
    L = Level(67, 'level_robot_brows', 1067, 'Make the robot look friendly!', pop='robot')
    bg = Doc()
    bg.add(workshop(bg))
    L.layer('background', 0, bg, full=True)

    rb = Doc()
    steel, dk = '#b9c3d6', '#8d99b3'
    rb.add(line([(0, 3.2), (0, 4.2)], INK, 0.1), shade(rb, circle(0, 4.35, 0.22), '#e8394a', d=0.03))
    for sx in (-1, 1):
        rb.add(shade(rb, rect(sx * 2.65, 0.8, 0.45, 1.2, 0.12), dk, d=0.04))
        rb.add(line([(sx * 1.7, -2.6), (sx * 2.6, -3.2), (sx * 2.8, -4.0)], INK, 0.42, True),
               line([(sx * 1.7, -2.6), (sx * 2.6, -3.2), (sx * 2.8, -4.0)], dk, 0.26, True))
        rb.add(shade(rb, circle(sx * 2.85, -4.15, 0.3), '#ffd23f', d=0.04))
        rb.add(shade(rb, rect(sx * 0.7, -5.3, 0.7, 1.1, 0.1), dk, d=0.04), shade(rb, rect(sx * 0.8, -5.95, 1.0, 0.35, 0.12), '#3a3d58', d=0.03))
    rb.add(shade(rb, rect(0, -3.2, 3.4, 2.6, 0.35), steel, d=0.14, rim=dk))
    rb.add(fill(rect(0, -3.0, 1.6, 1.2, 0.15), '#3a3d58', sw=SW * 0.8))
    for k, c in enumerate(('#62d26f', '#ffd23f', '#e8394a')):
        rb.add(fill(circle(-0.45 + k * 0.45, -3.0, 0.14), c, sw=0.04))
    rb.add(shade(rb, rect(0, -1.7, 1.0, 0.5, 0.08), dk, d=0.03))
    rb.add(shade(rb, rect(0, 0.8, 5.0, 5.0, 0.6), steel, d=0.16, rim=dk))
    rb.add(fill(rect(0, 0.8, 4.2, 4.0, 0.45), '#22344f', sw=SW))
    rb.add(fill(rect(0, 0.8, 4.2, 4.0, 0.45), rb.rgrad('#2f7a8a', '#22344f', 0.5, 0.0), outline=False))
    rb.add(gloss(-1.3, 2.2, 0.4, 0.12, rot=-10, op=0.3))
    for sx in (-1, 1):
        rb.add(fill(circle(sx * 2.2, 3.0, 0.12), '#8d99b3', sw=0.04), fill(circle(sx * 2.2, -1.4, 0.12), '#8d99b3', sw=0.04))
    mouth = arc_points(0.0, 0.35, 1.3, 0.75, 200, 340, 15)
    rb.add(line(mouth, '#7ff5ff', 0.32, True), line(mouth, '#d8ffff', 0.1, True, opacity=0.8))
    L.layer('robot', 10, rb)

    ey, brow_in, brow_out = 1.45, (0.45, 2.4), (1.5, 2.75)
    eyes, brows = Doc(), Doc()
    for sx in (-1, 1):
        eyes.add(fill(ellipse(sx * 1.0, ey, 0.36, 0.48), '#7ff5ff', sw=0.05), fill(circle(sx * 1.0 - 0.1, ey + 0.15, 0.12), '#ffffff', outline=False))
        pts = [(sx * brow_in[0], brow_in[1]), (sx * brow_out[0], brow_out[1])]
        brows.add(line(pts, INK, 0.36), line(pts, '#7ff5ff', 0.24))
    L.layer('eyes', 20, eyes, erasable=True)
    L.layer('brows', 21, brows, erasable=True)

    pr = Doc()
    pr.add(gear(pr, -4.0, -3.4, 0.7, '#ffb13b'), gear(pr, -3.2, -4.2, 0.45, '#c9ccd9', 6))
    pr.add(shade(pr, rect(4.0, -3.6, 1.5, 1.0, 0.1), '#e8394a', d=0.06), shade(pr, rect(4.0, -3.0, 0.9, 0.2, 0.06), '#3a3d58', d=0.02))
    pr.add(line([(3.5, -4.0), (4.5, -4.0)], INK, 0.05))
    L.layer('tools', 30, pr)

    cheer(L, 'cheer', [(-2.9, 2.8, .35), (3.0, 3.2, .4), (3.3, 0.2, .3)], [(-3.4, 0.6, .3), (2.5, 4.6, .25)])

    def on_brow(sx, t):
        return (sx * (brow_out[0] + (brow_in[0] - brow_out[0]) * t), brow_out[1] + (brow_in[1] - brow_out[1]) * t)

    L.stage(erase=['brows', 'eyes'], hint=['brows'],
            valid=[[on_brow(sx, t) for sx in (-1, 1) for t in (0.15, 0.5, 0.85)]],
            invalid=[[(sx * 1.0, ey), (sx * 1.0, ey + 0.15), (sx * 0.75, ey - 0.2), (sx * 1.25, ey - 0.2)] for sx in (-1, 1)],
            solution=[(-brow_out[0] - 0.2, brow_out[1] + 0.05), (-brow_in[0], brow_in[1]), (brow_in[0], brow_in[1]), (brow_out[0] + 0.2, brow_out[1] + 0.05)],
            enabled=['cheer'])
    return L


# ---- 68: open the tent past the sleeping lion's tail --------------------------------------
def big_top(doc):
    out = sky(doc, '#2b2f7a', '#8a6bd6')
    rnd = random.Random(68)
    for i in range(18):
        out += sparkle(rnd.uniform(-5.0, 5.0), rnd.uniform(5.0, 9.0), rnd.uniform(0.08, 0.16), '#fff6b0')
    # the tent: stripes under one outline
    tent = path('M-5.0 -4.0 L-4.6 1.6 Q-2.5 3.2 0 5.8 Q2.5 3.2 4.6 1.6 L5.0 -4.0 Z')
    cid = doc.clip(tent)
    stripes = ''.join(fill(poly([(-6 + i * 1.2, -5), (-5.4 + i * 1.2, -5), (-0.3 + i * 0.12, 6), (-0.4 + i * 0.12, 6)]),
                           '#ffffff' if i % 2 else '#e8394a', outline=False) for i in range(11))
    out += f'<g clip-path="url(#{cid})">{stripes}</g>' + f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{tent}</g>'
    out += shade(doc, path('M-4.7 1.5 Q-2.4 0.7 0 1.5 Q2.4 0.7 4.7 1.5 L4.6 2.0 Q2.4 1.2 0 2.0 Q-2.4 1.2 -4.6 2.0 Z'), '#ffd23f', d=0.05)
    out += line([(0, 5.8), (0, 7.0)], INK, 0.1) + shade(doc, poly([(0, 7.0), (0.9, 6.7), (0, 6.4)]), '#62d26f', d=0.03)
    out += fill(path('M-1.6 -4.0 L-1.6 -0.2 Q0 1.1 1.6 -0.2 L1.6 -4.0 Z'), '#2a1a3a', sw=SW)
    out += shade(doc, rect(0, -6.8, 10.8, 5.6), '#b5763f', d=0.0)
    out += line([(-5.4, -4.0), (5.4, -4.0)], INK, SW)
    return out


TAIL = [(4.6, -4.3), (3.3, -4.2), (2.1, -3.8), (1.3, -3.1), (0.9, -2.45)]


@own_ids
def level68():
    L = Level(68, 'level_tent_clown', 1068, "Peek into the tent, don't wake the lion!", pop='clown')
    bg = Doc()
    bg.add(big_top(bg))
    L.layer('background', 0, bg, full=True)

    cl = Doc()
    x, y = 0.0, -1.3
    cl.add(shade(cl, path(f'M{x - 1.1} -4.0 L{x - 0.8} {y - 0.6} L{x + 0.8} {y - 0.6} L{x + 1.1} -4.0 Z'), '#4fb6ff', d=0.1))
    for k in range(3):
        cl.add(fill(circle(x, y - 1.0 - k * 0.6, 0.14), '#ffd23f', sw=0.04))
    cl.add(shade(cl, path(f'M{x - 0.9} {y - 0.55} Q{x} {y - 0.95} {x + 0.9} {y - 0.55} Q{x} {y - 0.3} {x - 0.9} {y - 0.55} Z'), '#ffffff', d=0.03))
    for sx in (-1, 1):
        cl.add(shade(cl, circle(x + sx * 0.85, y + 0.25, 0.42), '#ff8a2b', d=0.05))
    cl.add(shade(cl, circle(x, y + 0.25, 0.75), '#fff1e6', d=0.08))
    cl.add(face(x, y + 0.25, 0.75, 'open'))
    cl.add(shade(cl, circle(x, y + 0.12, 0.16), '#e8394a', d=0.03))
    cl.add(shade(cl, poly([(x - 0.45, y + 0.85), (x + 0.45, y + 0.85), (x + 0.05, y + 1.45)]), '#62d26f', d=0.05))
    cl.add(shade(cl, circle(x + 0.05, y + 1.5, 0.13), '#ffd23f', d=0.02))
    L.layer('clown', 10, cl)

    fl = Doc()
    flap = path('M-1.6 -4.0 L-1.6 -0.2 Q0 1.1 1.6 -0.2 L1.6 -4.0 Z')
    cid = fl.clip(flap)
    fl.add(f'<g clip-path="url(#{cid})">' + ''.join(fill(rect(-1.6 + i * 0.46, -1.5, 0.46, 6.0), '#e8394a' if i % 2 else '#ffffff', outline=False) for i in range(7)) + '</g>')
    fl.add(f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{flap}</g>')
    fl.add(line([(0, 0.45), (0, -4.0)], INK, 0.05), shade(fl, circle(0, -1.6, 0.13), '#ffd23f', d=0.02))
    L.layer('tent_flap', 20, fl, erasable=True)

    ln = Doc()
    ln.add(line(TAIL, INK, 0.34, True), line(TAIL, '#f0b02b', 0.2, True))
    ln.add(shade(ln, blob(0.85, -2.3, 0.3, 0.33, 7, 0.2, 3), '#a0541f', d=0.04))
    L.layer('lion_tail', 25, ln, erasable=True)

    lb = Doc()
    lx, ly = 3.2, -5.1
    lb.add(shade(lb, ellipse(lx + 0.5, ly, 1.5, 0.7), '#f0b02b', d=0.1))
    for sx in (-0.5, 0.9):
        lb.add(shade(lb, ellipse(lx + sx, ly - 0.55, 0.35, 0.2), '#f0b02b', d=0.03))
    lb.add(shade(lb, blob(lx - 1.0, ly + 0.2, 0.95, 0.9, 12, 0.12, 8), '#a0541f', d=0.08))
    lb.add(shade(lb, circle(lx - 1.0, ly + 0.15, 0.62), '#f5c04a', d=0.06))
    lb.add(face(lx - 1.0, ly + 0.15, 0.62, 'sleep', cheeks='#ff9a6b'))
    lb.add(fill(ellipse(lx - 1.0, ly + 0.05, 0.12, 0.08), INK, outline=False))
    for k, (zx, zy, s) in enumerate(((lx - 0.1, ly + 1.2, 0.15), (lx + 0.35, ly + 1.6, 0.2))):
        lb.add(line([(zx - s, zy + s), (zx + s, zy + s), (zx - s, zy - s), (zx + s, zy - s)], '#ffffff', 0.06))
    L.layer('lion', 26, lb)

    pr = Doc()
    pr.add(shade(pr, rect(-3.9, -4.6, 1.4, 1.2, 0.1), '#4fb6ff', d=0.06), fill(poly(star_pts(-3.9, -4.6, 0.4, 0.17, 5, 90)), '#ffd23f', sw=0.04))
    for k, c in enumerate(('#e8394a', '#ffd23f', '#62d26f')):
        pr.add(shade(pr, circle(-4.4 + k * 0.5, -3.7 + (k % 2) * 0.2, 0.24), c, d=0.03))
    L.layer('circus_props', 30, pr)

    cheer(L, 'cheer', [(-2.4, 0.4, .35), (2.3, 0.8, .3)], [(-2.6, -1.6, .3), (2.5, -0.6, .25), (0.0, 1.4, .22)])

    rows = (0.1, -0.5, -1.1)
    L.stage(erase=['tent_flap', 'lion_tail'], hint=['tent_flap'],
            valid=[row_points((-0.7, 0.0, 0.7), 0.1) + row_points((-0.8, 0.0, 0.8), -0.5) + row_points((-0.8, 0.0), -1.1) +
                   row_points((-0.9, -0.4), -1.7) + [(-0.9, -2.3)]],
            invalid=[[TAIL[2], TAIL[3], TAIL[4], (0.85, -2.3), ((TAIL[1][0] + TAIL[2][0]) / 2, (TAIL[1][1] + TAIL[2][1]) / 2)]],
            solution=[(-1.2, 0.1), (1.0, 0.1), (1.0, -0.5), (-1.2, -0.5), (-1.2, -1.1), (0.1, -1.1), (-0.5, -1.7), (-1.2, -1.7), (-0.9, -2.3)],
            enabled=['cheer'])
    return L


# ---- 69: melt the ice with the volcano ----------------------------------------------------
def tundra_volcano(doc):
    out = sky(doc, '#7fb8e8', '#e8f4ff')
    out += shade(doc, path('M-5.6 0.0 L-3.6 4.6 L-2.2 5.0 L-0.8 4.6 L1.4 0.0 Z'), '#8a5a4a', d=0.2)
    out += fill(path('M-3.6 4.6 L-2.2 5.0 L-0.8 4.6 L-1.4 3.9 L-2.0 4.3 L-2.6 3.8 Z'), '#6a3f35', outline=False)
    out += shade(doc, '<path d="M-5.6 -0.6 Q-2 0.0 0 -0.5 T5.6 -0.4 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#f4fbff', d=0.2, rim='#cfe4f5')
    # the dry lava channel from the crater's lip down to the ice
    out += line([(-1.2, 4.2), (-0.6, 2.4), (0.2, 0.6), (1.0, -0.9), (1.6, -1.8)], INK, 0.5, True)
    out += line([(-1.2, 4.2), (-0.6, 2.4), (0.2, 0.6), (1.0, -0.9), (1.6, -1.8)], '#5a3a30', 0.34, True)
    rnd = random.Random(69)
    for i in range(20):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-8.5, -1.0), rnd.uniform(0.05, 0.1)), '#dbeaf7', outline=False)
    for x in (4.2, -4.3):
        out += shade(doc, poly([(x - 0.6, -1.0), (x + 0.6, -1.0), (x, 0.8)]), '#2f7f5b', d=0.05)
        out += fill(poly([(x - 0.3, 0.0), (x + 0.3, 0.0), (x, 0.8)]), '#ffffff', outline=False)
    return out


MAMMOTH = (2.3, -3.3)


@own_ids
def level69():
    L = Level(69, 'level_volcano_mammoth', 1069, 'Free the mammoth from the ice!', pop='mammoth')
    bg = Doc()
    bg.add(tundra_volcano(bg))
    L.layer('background', 0, bg, full=True)

    mm = Doc()
    x, y = MAMMOTH
    fur, fd = '#9a5a3a', '#7a4128'
    for lx in (-0.9, -0.3, 0.5, 1.1):
        mm.add(shade(mm, rect(x + lx, y - 1.15, 0.45, 0.9, 0.15), fd, d=0.04))
    mm.add(shade(mm, ellipse(x + 0.2, y - 0.1, 1.55, 1.15), fur, d=0.14))
    mm.add(shade(mm, circle(x - 1.05, y + 0.45, 0.75), fur, d=0.08))
    mm.add(shade(mm, ellipse(x - 0.55, y + 0.35, 0.45, 0.6), fd, d=0.05))
    trunk = [(x - 1.4, y + 0.1), (x - 1.7, y - 0.6), (x - 1.55, y - 1.1), (x - 1.3, y - 1.0)]
    mm.add(line(trunk, INK, 0.42, True), line(trunk, fur, 0.26, True))
    mm.add(line([(x - 1.15, y - 0.05), (x - 1.0, y - 0.6), (x - 0.55, y - 0.75)], INK, 0.22, True),
           line([(x - 1.15, y - 0.05), (x - 1.0, y - 0.6), (x - 0.55, y - 0.75)], '#fff6dc', 0.12, True))
    mm.add(eye(x - 1.2, y + 0.6, 0.7), gloss(x - 0.1, y + 0.7, 0.4, 0.14))
    for k in range(5):
        mm.add(line([(x - 0.4 + k * 0.35, y + 1.0), (x - 0.3 + k * 0.35, y + 0.7)], fd, 0.06))
    L.layer('mammoth', 10, mm)

    ice = path(f'M{f(x - 2.5)} {f(y - 1.8)} L{f(x - 2.3)} {f(y + 1.55)} L{f(x + 2.1)} {f(y + 1.7)} L{f(x + 2.2)} {f(y - 1.8)} Z')

    ic = Doc()
    ic.add(shade(ic, ice, '#9fd7f2', d=0.2, rim='#6fb3da'))
    ic.add(fill(ellipse(x, y, 1.9, 1.4), '#7a4f55', outline=False, opacity=0.35))
    for a, b in (((x - 1.6, y + 1.2), (x - 0.9, y + 0.4)), ((x + 1.2, y - 1.3), (x + 1.8, y - 0.4)), ((x + 0.2, y + 1.4), (x + 0.6, y + 0.8))):
        ic.add(line([a, b], '#ffffff', 0.09, opacity=0.9))
    ic.add(gloss(x - 1.7, y + 1.0, 0.3, 0.12, rot=60))
    L.layer('ice_block', 20, ic, erasable=True)

    sl = Doc()
    sl.add(shade(sl, ice, '#c6ecff', d=0.16, rim='#8fcfee'))
    sl.add(fill(ellipse(x, y, 1.9, 1.4), '#7a4f55', outline=False, opacity=0.25))
    for k in range(6):
        dx = x - 2.0 + k * 0.8
        sl.add(fill(path(f'M{f(dx - 0.12)} {f(y - 1.75)} Q{f(dx)} {f(y - 2.25)} {f(dx + 0.12)} {f(y - 1.75)} Z'), '#9fd7f2', sw=0.04))
    sl.add(fill(ellipse(x, y - 1.95, 2.6, 0.25), '#9fd7f2', sw=0.05, opacity=0.8))
    L.layer('melting_ice', 21, sl, erasable=True)

    pg = Doc()
    pg.add(shade(pg, blob(-2.2, 4.75, 0.9, 0.45, 9, 0.12, 3), '#6f7385', d=0.08))
    pg.add(gloss(-2.5, 4.95, 0.25, 0.08))
    for sx, sy in ((-3.1, 4.45), (-1.3, 4.5)):
        pg.add(fill(path(f'M{f(sx)} {f(sy)} q0.1 0.3 0.2 0 q0.1 0.25 0.2 0'), 'none', outline=False), line([(sx, sy), (sx + 0.15, sy + 0.25), (sx + 0.3, sy)], '#ff8a2b', 0.08, True))
    L.layer('crater_plug', 22, pg, erasable=True)

    lv = Doc()
    lava = [(-1.2, 4.2), (-0.6, 2.4), (0.2, 0.6), (1.0, -0.9), (1.6, -1.8)]
    lv.add(fill(circle(-2.2, 4.9, 1.2), lv.rgrad('#ffe45c', '#ff8a2b', 0.8, 0.0), outline=False))
    lv.add(line(lava, INK, 0.42, True), line(lava, '#ff6a1f', 0.28, True), line(lava, '#ffe45c', 0.1, True))
    for px, py, r in ((-2.6, 5.7, 0.22), (-1.8, 6.2, 0.18), (-2.2, 5.4, 0.3)):
        lv.add(shade(lv, circle(px, py, r), '#ff6a1f', d=0.03))
    for px, py in ((0.3, -1.6), (1.0, -0.5), (4.0, -1.0)):
        lv.add(union(lv, circle(px, py, 0.3) + circle(px + 0.25, py + 0.2, 0.22), '#ffffff', d=0.05, rim='#dbe3ee', sw=0.05))
    L.layer('lava_flow', 30, lv)

    cheer(L, 'cheer', [(0.3, -3.0, .35), (4.4, -2.0, .3)], [(0.6, -4.6, .3), (4.5, -4.4, .25)])

    L.stage(erase=['crater_plug', 'ice_block'], hint=['crater_plug'],
            valid=[row_points((-2.8, -2.2, -1.6), 4.75)],
            invalid=[[(x - 1.4, y + 0.8), (x, y + 0.9), (x + 1.3, y + 0.8), (x - 1.4, y - 0.5), (x, y - 0.6), (x + 1.3, y - 0.5)]],
            solution=[(-3.3, 4.75), (-1.1, 4.75)], enabled=['lava_flow', 'melting_ice'], disabled=['ice_block'])
    rows = (y + 1.0, y + 0.3, y - 0.4, y - 1.1)
    L.stage(erase=['melting_ice'],
            valid=[row_points((x - 1.2, x, x + 1.2), y + 1.0) + row_points((x - 1.6, x - 0.6, x + 0.4, x + 1.4), y + 0.3) +
                   row_points((x - 1.6, x - 0.6, x + 0.4, x + 1.4), y - 0.4) + row_points((x - 1.2, x, x + 1.2), y - 1.1)],
            solution=zigzag(x - 2.2, x + 2.0, rows), points_parent='lava_flow', enabled=['cheer'])
    return L


# ---- 70: the shadow shows the princess's braid --------------------------------------------
KNIGHTS = (-3.2, 0.0, 3.2)
HELM_Y = 0.0


def knight_shadow(x, braid):
    sy = 3.5
    shapes = ellipse(x * 1.15, sy, 1.05, 1.2) + rect(x * 1.15, sy - 2.2, 2.5, 2.6, 0.6)
    shapes += poly([(x * 1.15 - 0.2, sy + 1.1), (x * 1.15 + 0.2, sy + 1.1), (x * 1.15, sy + 1.9)])
    if braid:
        # on the outer side, where no other shadow falls
        bx = x * 1.15 - 1.0
        for k in range(5):
            shapes += ellipse(bx - k * 0.1, sy + 0.5 - k * 0.42, 0.3, 0.32)
        shapes += poly([(bx - 0.2, sy - 1.45), (bx - 0.75, sy - 1.25), (bx - 0.75, sy - 1.85)])
        shapes += poly([(bx - 0.3, sy - 1.55), (bx + 0.2, sy - 1.25), (bx + 0.2, sy - 1.85)])
    return fill(shapes, '#231a3d', outline=False, opacity=0.7)


@own_ids
def level70():
    L = Level(70, 'level_knight_princess', 1070, 'Which knight is the princess?', pop='princess')
    bg = Doc()
    bg.add(stone_wall(bg, '#7a7298', '#948cb4', seed=70))
    bg.add(torch(bg, -4.7, 6.0), torch(bg, 4.7, 6.0))
    bg.add(shade(bg, rect(0, -7.1, 10.8, 5.0), '#5a4a6a', d=0.0), line([(-5.4, -4.6), (5.4, -4.6)], INK, SW))
    bg.add(shade(bg, rect(0, -6.4, 8.0, 2.2), '#b8323f', d=0.05))
    bg.add(fill(circle(0, 7.9, 2.6), bg.rgrad('#ffe38a', '#ffe38a', 0.25, 0.0), outline=False))
    L.layer('background', 0, bg, full=True)

    sh = Doc()
    for i, x in enumerate(KNIGHTS):
        sh.add(knight_shadow(x, braid=(i == 0)))
    L.layer('shadows', 5, sh)

    fc = Doc()
    for i, x in enumerate(KNIGHTS):
        fc.add(shade(fc, circle(x, HELM_Y, 0.68), '#ffd9b8', d=0.07))
        if i == 0:
            fc.add(fill(path(f'M{f(x - 0.72)} {f(HELM_Y + 0.1)} Q{f(x - 0.6)} {f(HELM_Y + 0.85)} {f(x)} {f(HELM_Y + 0.75)} '
                             f'Q{f(x + 0.6)} {f(HELM_Y + 0.85)} {f(x + 0.72)} {f(HELM_Y + 0.1)} Q{f(x + 0.4)} {f(HELM_Y + 0.5)} '
                             f'{f(x)} {f(HELM_Y + 0.45)} Q{f(x - 0.4)} {f(HELM_Y + 0.5)} {f(x - 0.72)} {f(HELM_Y + 0.1)} Z'), '#f0b02b', sw=0.05))
            fc.add(face(x, HELM_Y, 0.62, 'happy'))
            fc.add(shade(fc, path(f'M{f(x - 0.35)} {f(HELM_Y + 0.72)} L{f(x - 0.3)} {f(HELM_Y + 1.05)} L{f(x - 0.12)} {f(HELM_Y + 0.88)} '
                                  f'L{f(x)} {f(HELM_Y + 1.12)} L{f(x + 0.12)} {f(HELM_Y + 0.88)} L{f(x + 0.3)} {f(HELM_Y + 1.05)} '
                                  f'L{f(x + 0.35)} {f(HELM_Y + 0.72)} Z'), '#ffd23f', d=0.03))
        else:
            fc.add(face(x, HELM_Y, 0.62, 'oh'))
            fc.add(fill(path(f'M{f(x - 0.4)} {f(HELM_Y - 0.1)} Q{f(x)} {f(HELM_Y + 0.05)} {f(x + 0.4)} {f(HELM_Y - 0.1)} '
                             f'Q{f(x)} {f(HELM_Y - 0.02)} {f(x - 0.4)} {f(HELM_Y - 0.1)} Z'), '#6a3f2a', sw=0.04))
    L.layer('princess', 8, fc)

    bd = Doc()
    steel = '#c9ccd9'
    for i, x in enumerate(KNIGHTS):
        bd.add(shade(bd, rect(x - 0.45, -3.7, 0.55, 1.4, 0.12), '#8d93a6', d=0.04), shade(bd, rect(x + 0.45, -3.7, 0.55, 1.4, 0.12), '#8d93a6', d=0.04))
        bd.add(shade(bd, rect(x, -1.75, 2.1, 2.4, 0.5), steel, d=0.12, rim='#9aa0b8'))
        bd.add(shade(bd, path(f'M{f(x - 0.95)} -1.0 L{f(x + 0.95)} -1.0 L{f(x + 0.95)} -2.0 Q{f(x)} -2.9 {f(x - 0.95)} -2.0 Z'),
                     ('#4f7bd6', '#3faf6f', '#d64f6a')[i], d=0.08))
        bd.add(fill(poly(star_pts(x, -1.75, 0.32, 0.14, 5, 90)), '#ffd23f', sw=0.04))
        bd.add(line([(x + 1.25, -4.2), (x + 1.25, -0.2)], INK, 0.22), line([(x + 1.25, -4.2), (x + 1.25, -0.2)], '#8a5a2b', 0.1))
        bd.add(shade(bd, poly([(x + 1.1, -0.2), (x + 1.4, -0.2), (x + 1.25, 0.4)]), steel, d=0.03))
    L.layer('armour', 9, bd)

    for i, x in enumerate(KNIGHTS):
        hm = Doc()
        hm.add(shade(hm, path(f'M{f(x - 0.85)} {f(HELM_Y - 0.75)} L{f(x - 0.85)} {f(HELM_Y + 0.3)} Q{f(x - 0.8)} {f(HELM_Y + 1.0)} {f(x)} {f(HELM_Y + 1.05)} '
                              f'Q{f(x + 0.8)} {f(HELM_Y + 1.0)} {f(x + 0.85)} {f(HELM_Y + 0.3)} L{f(x + 0.85)} {f(HELM_Y - 0.75)} Z'), '#c9ccd9', d=0.1, rim='#9aa0b8'))
        hm.add(fill(rect(x, HELM_Y + 0.2, 1.3, 0.16, 0.05), '#2a2145', sw=0.04))
        for k in range(3):
            hm.add(fill(circle(x - 0.3 + k * 0.3, HELM_Y - 0.35, 0.06), '#2a2145', outline=False))
        hm.add(line([(x, HELM_Y + 1.05), (x, HELM_Y - 0.75)], '#9aa0b8', 0.05))
        hm.add(gloss(x - 0.45, HELM_Y + 0.6, 0.18, 0.1))
        L.layer(('helmet_left', 'helmet_middle', 'helmet_right')[i], 20 + i, hm, erasable=True)

    cheer(L, 'cheer', [(-1.6, 1.4, .35), (-4.6, 1.2, .3)], [(-3.2, 1.9, .3), (-1.8, -0.4, .25)])

    x = KNIGHTS[0]
    L.stage(erase=['helmet_left', 'helmet_middle', 'helmet_right'], hint=['helmet_left'],
            valid=[row_points((x - 0.4, x + 0.4), HELM_Y + 0.65) + row_points((x - 0.55, x, x + 0.55), HELM_Y + 0.1) + row_points((x - 0.45, x + 0.45), HELM_Y - 0.45)],
            invalid=[[(k, HELM_Y + 0.1), (k - 0.5, HELM_Y - 0.3), (k + 0.5, HELM_Y - 0.3), (k, HELM_Y + 0.7)] for k in KNIGHTS[1:]],
            solution=zigzag(x - 0.9, x + 0.9, (HELM_Y + 0.65, HELM_Y + 0.1, HELM_Y - 0.45)), enabled=['cheer'])
    return L
