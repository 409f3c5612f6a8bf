"""Levels 31-35: the outdoors begins (a hollow tree, a trail sign, a vegetable bed, the end of
winter, a flock with a stranger in it)."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, vzigzag, row_points
from levels_02 import hearts
from props_031_048 import (pine, round_tree, bush, meadow, mountains, fence, flower_row, sheep_wool,
                           sheep_head, sheep_legs, wood_board, tent, sparkles, wolf_head, own_ids, hanging_bat)


def forest_clearing(doc):
    out = sky(doc, '#9fe0ff', '#f0fbff')
    out += hills(doc, 0.6, '#9fd9a0', amp=0.5, seed=31, n=4, d=0.1)
    for x, h in ((-4.6, 3.6), (-3.2, 4.4), (3.3, 4.0), (4.7, 3.4)):
        out += pine(doc, x, 0.2, h, '#5fae7a')
    out += shade(doc, path('M-5.6 -1.2 Q-2 -0.6 0 -1.0 Q3 -1.5 5.6 -0.9 L5.6 -9.8 L-5.6 -9.8 Z'), '#7cc85a', d=0.18)
    out += grass_tufts([-4.6, -3.0, 2.9, 4.5], -3.0) + grass_tufts([-4.0, 3.8], -5.4)
    for x, y in ((-3.9, -4.2), (3.6, -4.6)):
        out += shade(doc, rect(x, y - 0.15, 0.22, 0.4, 0.06), '#fff4dc', d=0.03)
        out += shade(doc, path(f'M{x - 0.45} {y} Q{x} {y + 0.6} {x + 0.45} {y} Z'), '#e8394a', d=0.04)
        out += fill(circle(x - 0.15, y + 0.2, 0.06) + circle(x + 0.15, y + 0.15, 0.05), '#ffffff', outline=False)
    return out


@own_ids
def level31():
    L = Level(31, 'level_hollow_bat', 1031, 'Who sleeps in the hollow tree?', pop='bat')
    bg = Doc()
    bg.add(forest_clearing(bg))
    L.layer('background', 0, bg, full=True)

    tr = Doc()
    bark = '#9a6a3f'
    trunk = path('M-1.7 -4.6 Q-1.5 0 -1.45 3.4 L1.45 3.4 Q1.5 0 1.7 -4.6 Q2.6 -5.0 2.8 -5.3 L-2.8 -5.3 Q-2.6 -5.0 -1.7 -4.6 Z')
    tr.add(shade(tr, trunk, bark, d=0.2, rim='#7a4f2a'))
    for x, y0, y1 in ((-0.9, -4.2, -2.2), (0.8, -4.6, -2.6), (-0.6, 2.0, 3.2), (1.0, 1.9, 3.0)):
        tr.add(line([(x, y0), (x + 0.12, (y0 + y1) / 2), (x - 0.05, y1)], '#7a4f2a', 0.07, True))
    tr.add(union(tr, circle(0, 5.0, 2.2) + circle(-2.3, 4.3, 1.5) + circle(2.4, 4.4, 1.6) + circle(-1.0, 6.2, 1.4) + circle(1.3, 6.1, 1.4),
                 '#4caf50', d=0.22))
    tr.add(gloss(-1.6, 5.4, 0.6, 0.22))
    tr.add(shade(tr, ellipse(0, 0.2, 1.12, 1.4), '#5a3a22', d=0.12), fill(ellipse(0, 0.15, 0.95, 1.22), '#2f1e14', outline=False))
    tr.add(shade(tr, path('M1.5 2.2 Q2.6 2.5 3.4 3.3 Q2.5 3.1 1.5 2.7 Z'), bark, d=0.05))
    L.layer('tree', 5, tr)

    bt = Doc()
    cid = bt.clip(ellipse(0, 0.15, 0.95, 1.22))
    twig = line([(-1.0, 1.05), (1.0, 0.95)], INK, 0.16) + line([(-1.0, 1.05), (1.0, 0.95)], '#7a4f2a', 0.1)
    bt.add(f'<g clip-path="url(#{cid})">{twig}{hanging_bat(bt, 0, 0.3, 0.85)}</g>')
    L.layer('bat', 10, bt)

    iv = Doc()
    leaves = ''
    rnd = random.Random(31)
    for i in range(14):
        a = 2 * math.pi * i / 14
        leaves += circle(math.cos(a) * 1.0, 0.2 + math.sin(a) * 1.25, 0.48 * rnd.uniform(0.9, 1.1))
    leaves += ellipse(0, 0.2, 1.15, 1.4)
    iv.add(union(iv, leaves, '#5cb84e', d=0.12, rim='#3f8f3f'))
    for i in range(16):
        x, y = rnd.uniform(-1.0, 1.0), rnd.uniform(-1.0, 1.4)
        a = rnd.uniform(0, 360)
        iv.add(f'<g transform="rotate({a:.0f} {x:.2f} {y:.2f})">' +
               fill(ellipse(x, y, 0.26, 0.14), ['#6fcf5a', '#4aa347'][i % 2], sw=SW * 0.5) +
               line([(x - 0.2, y), (x + 0.2, y)], '#3f8f3f', 0.03) + '</g>')
    L.layer('ivy', 20, iv, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(-1.9, 1.6, .35), (2.0, 0.8, .4)]))
    hs.add(sparkles([(-1.7, -0.6, .28), (1.9, 2.2, .3)]))
    L.layer('bat_joy', 40, hs)

    L.stage(erase=['ivy'], valid=[row_points((-0.4, 0.4), 1.05) + row_points((-0.6, 0, 0.6), 0.4) +
                                  row_points((-0.6, 0, 0.6), -0.25) + row_points((-0.4, 0.4), -0.85)],
            solution=zigzag(-1.7, 1.7, (1.2, 0.45, -0.25, -0.9)), enabled=['bat_joy'])
    return L


def trail_valley(doc):
    out = sky(doc, '#7fc8ff', '#eaf7ff')
    out += union(doc, cloud_shapes(-2.8, 5.6, 2.4, 1.0, seed=32, n=3), '#ffffff', rim='#d4e7f7')
    out += mountains(doc, 0.4, '#8a9ad6', seed=32)
    out += shade(doc, path('M-5.6 0.8 Q-1 1.6 2 0.6 Q4 0.0 5.6 0.4 L5.6 -9.8 L-5.6 -9.8 Z'), '#8fd46a', d=0.16)
    out += shade(doc, path('M0.6 0.9 Q2.0 -0.6 0.8 -2.0 Q-0.8 -3.6 0.6 -6.0 L-0.6 -9.8 L3.2 -9.8 Q1.6 -6.4 2.6 -4.2 Q3.6 -2.0 1.6 0.8 Z'),
                 '#e8c889', d=0.08, rim='#cfa86a')
    for x, y in ((-3.6, -0.6), (4.2, -1.2), (-4.4, -3.6)):
        out += pine(doc, x, y, 2.2, '#3f9b5a')
    out += grass_tufts([-2.6, -1.4, 3.8, 4.8], -5.6)
    out += tent(doc, 3.5, 1.0, 1.3, 1.0, '#ff8a3d')
    out += fill(poly(star_pts(3.5, 2.5, 0.2, 0.09, 5, 90)), '#ffd23f', sw=SW * 0.5)
    return out


@own_ids
def level32():
    L = Level(32, 'level_trail_sign', 1032, "Fix the sign: the camp is 1 km away!", pop='hiker')
    bg = Doc()
    bg.add(trail_valley(bg))
    L.layer('background', 0, bg, full=True)

    sg = Doc()
    sg.add(shade(sg, rect(-0.6, -2.2, 0.5, 8.0, 0.08), '#a0683a', d=0.08))
    sg.add(wood_board(sg, 0.2, 2.2, 6.8, 2.6, '#d9a064', point='right'))
    sg.add(tent(sg, -2.1, 1.45, 1.5, 1.3, '#ff8a3d'))
    paint = '#3a2a4a'
    sg.add(line([(1.25, 2.95), (1.25, 1.45)], paint, 0.26), line([(1.85, 2.45), (1.3, 2.0), (1.9, 1.45)], paint, 0.26))
    sg.add(line([(2.15, 1.45), (2.15, 2.4)], paint, 0.22),
           f'<path d="M2.15 2.2 Q2.15 2.45 2.4 2.45 Q2.62 2.45 2.62 2.2 L2.62 1.45 M2.62 2.2 Q2.62 2.45 2.86 2.45 Q3.08 2.45 3.08 2.2 L3.08 1.45" '
           f'fill="none" stroke="{paint}" stroke-width="0.22"/>')
    L.layer('sign', 5, sg)

    hk = Doc()
    hk.add(shade(hk, rect(-3.2, -3.35, 1.1, 1.3, 0.3), '#4fa3ff', d=0.08))
    hk.add(critter(hk, -2.6, -2.6, 0.75, 'bear', '#c98b4e', '#f7dcb8', 'oh'))
    hk.add(shade(hk, path('M-3.35 -1.9 Q-2.6 -1.55 -1.85 -1.9 L-1.9 -2.05 Q-2.6 -1.8 -3.3 -2.05 Z'), '#e8394a', d=0.03))
    hk.add(line([(-1.6, -4.8), (-1.6, -2.6)], '#8a5a2b', 0.12), fill(circle(-1.6, -2.55, 0.1), '#8a5a2b', sw=0.04))
    L.layer('hiker', 8, hk)

    stem, bar = Doc(), Doc()
    stem.add(line([(0.55, 2.95), (0.3, 1.4)], paint, 0.36))
    bar.add(line([(-0.45, 2.95), (0.55, 2.95)], paint, 0.36))
    L.layer('seven_stem', 11, stem, erasable=True)
    L.layer('seven_bar', 12, bar, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(-1.6, -0.9, .35), (-3.6, -0.5, .3)]))
    hs.add(sparkles([(0.0, 3.8, .3), (3.9, 3.4, .3), (2.8, 0.2, .25)]))
    L.layer('on_the_way', 40, hs)

    L.stage(erase=['seven_bar', 'seven_stem'], hint=['seven_bar'],
            valid=[row_points((-0.35, -0.05, 0.25), 2.95)],
            invalid=[[(0.4, 2.0), (0.36, 1.7), (0.32, 1.45)]],
            solution=[(-0.8, 2.95), (0.3, 2.95)], enabled=['on_the_way'])
    return L


def garden_bed(doc):
    out = sky(doc, '#8fd6ff', '#f2fbff')
    out += shade(doc, circle(-3.6, 5.4, 0.9), '#ffd23f', d=0.1)
    out += fill(rect(0, -4.2, 10.8, 11.0), '#7cc85a', outline=False)
    out += fence(doc, 1.8, '#f4e3c1')
    out += shade(doc, rect(0, 0.6, 10.8, 1.2), '#8fd46a', d=0.06)
    out += shade(doc, rect(0, -2.3, 10.4, 4.6, 0.3), '#7a4a2a', d=0.16, rim='#5a3420')
    for y in (-0.9, -2.3, -3.7):
        out += line([(-4.8, y), (4.8, y)], '#6a4124', 0.06)
    out += fill(rect(0, -7.3, 10.8, 5.0), '#8fd46a', outline=False)
    out += grass_tufts([-4.4, -2.6, 2.8, 4.6], -5.6)
    out += shade(doc, path('M2.8 -5.9 L4.4 -5.9 L4.2 -4.9 L3.0 -4.9 Z'), '#4fa3ff', d=0.06)
    out += line([(3.0, -5.0), (2.2, -4.4)], INK, 0.16) + line([(3.0, -5.0), (2.2, -4.4)], '#4fa3ff', 0.08)
    out += fill(f'<path d="M3.2 -4.9 Q3.6 -4.2 4.0 -4.9" />', 'none', sw=0.08)
    return out


def carrot_top(doc, x, y):
    out = ''
    for a in (-30, -10, 12, 32):
        r = math.radians(90 + a)
        tip = (x + math.cos(r) * 1.1, y + math.sin(r) * 1.1)
        out += line([(x, y + 0.1), tip], '#2f8f3f', 0.09)
        for k in (0.45, 0.75):
            mx, my = x + math.cos(r) * 1.1 * k, y + 0.1 + math.sin(r) * 1.0 * k
            out += fill(ellipse(mx - 0.1, my, 0.14, 0.07, a + 30) + ellipse(mx + 0.1, my, 0.14, 0.07, a - 30), '#5cc45a', sw=SW * 0.45)
    out += shade(doc, path(f'M{f(x - 0.32)} {f(y + 0.05)} Q{f(x)} {f(y + 0.35)} {f(x + 0.32)} {f(y + 0.05)} L{f(x + 0.26)} {f(y - 0.25)} L{f(x - 0.26)} {f(y - 0.25)} Z'),
                 '#ff8a1f', d=0.04)
    out += line([(x - 0.15, y - 0.05), (x + 0.05, y - 0.05)], '#d9650f', 0.04)
    return out


@own_ids
def level33():
    L = Level(33, 'level_garden_weeds', 1033, 'Pull the weeds, keep the carrots!', pop='carrots')
    bg = Doc()
    bg.add(garden_bed(bg))
    L.layer('background', 0, bg, full=True)

    wd = Doc()
    rnd = random.Random(33)
    for wx in (-2.4, 0.0, 2.4):
        leaves = ''
        for a in (-55, -30, -8, 12, 34, 58):
            r = math.radians(90 + a)
            ln = rnd.uniform(1.1, 1.45)
            tip = (wx + math.cos(r) * ln * 0.55, -1.5 + math.sin(r) * ln)
            mid = (wx + math.cos(r) * ln * 0.25, -1.5 + math.sin(r) * ln * 0.5)
            side = 0.2
            leaves += poly([(wx - 0.08, -1.5), (mid[0] - side, mid[1]), (mid[0] - side * 0.2, mid[1] + 0.12), tip,
                            (mid[0] + side * 0.2, mid[1] + 0.12), (mid[0] + side, mid[1]), (wx + 0.08, -1.5)])
        wd.add(union(wd, leaves, '#4f8f2f', d=0.06, rim='#3a6a22'))
        for fx, fy in ((wx - 0.25, 0.25), (wx + 0.3, 0.0)):
            wd.add(line([(wx, -1.3), (fx, fy)], '#3a6a22', 0.07, True))
            wd.add(shade(wd, circle(fx, fy, 0.26), '#ffd23f', d=0.04), fill(circle(fx, fy, 0.09), '#ff9a1f', outline=False))
        wd.add(fill(ellipse(wx, -1.55, 0.55, 0.14), '#5a3420', outline=False))
    L.layer('weeds', 20, wd, erasable=True)

    cr = Doc()
    for cx in (-3.6, -1.2, 1.2, 3.6):
        cr.add(carrot_top(cr, cx, -1.2))
    L.layer('carrots', 25, cr)

    hs = Doc()
    hs.add(hearts(hs, [(-2.4, 1.2, .35), (0.0, 1.0, .4), (2.4, 1.2, .35)]))
    hs.add(sparkles([(-2.4, -0.6, .28), (0.0, -0.5, .3), (2.4, -0.6, .28)]))
    L.layer('tidy_bed', 40, hs)

    L.stage(erase=['weeds'], hint=['weeds'],
            valid=[[(x, -1.25), (x, -0.6), (x, 0.0)] for x in (-2.4, 0.0, 2.4)],
            invalid=[[(cx, -1.2), (cx, -0.6), (cx - 0.25, -0.2), (cx + 0.25, -0.2)] for cx in (-3.6, -1.2, 1.2, 3.6)],
            solution=[(-2.4, 0.6), (-2.4, -1.4), (-2.4, -2.6), (0.0, -2.6), (0.0, 0.6), (0.0, -2.6), (2.4, -2.6), (2.4, 0.6)],
            enabled=['tidy_bed'])
    return L


def late_winter(doc):
    out = sky(doc, '#a9c8e8', '#e8f2fb')
    out += shade(doc, path('M-5.6 -0.6 Q-2.5 0.4 0.5 -0.4 Q3 -1.0 5.6 -0.2 L5.6 -9.8 L-5.6 -9.8 Z'), '#8fd46a', d=0.16)
    out += fill(rect(0, -8.2, 10.8, 3.0), '#7cc85a', outline=False)
    for x, y, h in ((-4.4, -0.4, 3.4), (-3.0, 0.0, 2.6), (4.3, -0.5, 3.2)):
        out += pine(doc, x, y, h, '#3f8f5a', snow=True)
    return out


@own_ids
def level34():
    L = Level(34, 'level_spring_crocus', 1034, 'Melt the snow!', pop='crocuses')
    bg = Doc()
    bg.add(late_winter(bg))
    L.layer('background', 0, bg, full=True)

    sn = Doc()
    for i in range(12):
        a = math.radians(i * 30)
        sn.add(fill(poly([(1.8 + math.cos(a - 0.12) * 1.25, 3.9 + math.sin(a - 0.12) * 1.25), (1.8 + math.cos(a) * 1.8, 3.9 + math.sin(a) * 1.8),
                          (1.8 + math.cos(a + 0.12) * 1.25, 3.9 + math.sin(a + 0.12) * 1.25)]), '#ffc83d', sw=SW * 0.7))
    sn.add(shade(sn, circle(1.8, 3.9, 1.15), '#ffd23f', d=0.14, rim='#f0a020'))
    sn.add(face(1.8, 3.8, 0.95, 'happy'), gloss(1.4, 4.4, 0.3, 0.14))
    L.layer('sun', 5, sn)

    cl = Doc()
    cl.add(union(cl, cloud_shapes(1.8, 3.9, 5.0, 3.2, seed=34, n=4) + circle(1.8, 3.6, 1.5), '#9aa6b8', rim='#7a869a', d=0.18))
    for x, y in ((0.6, 2.6), (2.0, 2.3), (3.1, 2.7)):
        cl.add(snowflake_small(x, y))
    L.layer('snow_cloud', 10, cl, erasable=True)

    fl = Doc()
    spots = [(-3.0, -3.0), (-1.0, -2.2), (1.1, -3.2), (3.0, -2.4), (-2.0, -4.6), (0.4, -4.9), (2.4, -4.6)]
    cols = ['#b36bff', '#ffffff', '#ffd23f', '#b36bff', '#ff8fd0', '#ffd23f', '#b36bff']
    for (x, y), c in zip(spots, cols):
        fl.add(line([(x, y - 0.9), (x, y - 0.2)], '#3f9b3f', 0.08))
        fl.add(fill(ellipse(x - 0.25, y - 0.6, 0.22, 0.08, 40), '#5cc45a', sw=SW * 0.5))
        fl.add(shade(fl, path(f'M{f(x - 0.3)} {f(y + 0.35)} Q{f(x - 0.38)} {f(y - 0.25)} {f(x)} {f(y - 0.3)} Q{f(x + 0.38)} {f(y - 0.25)} {f(x + 0.3)} {f(y + 0.35)} '
                              f'L{f(x + 0.12)} {f(y + 0.1)} L{f(x)} {f(y + 0.45)} L{f(x - 0.12)} {f(y + 0.1)} Z'), c, d=0.05))
    L.layer('crocuses', 15, fl)

    sw = Doc()
    top = [(-5.6, -0.9), (-4.2, -0.6), (-2.6, -1.0), (-1.0, -0.7), (0.6, -1.1), (2.2, -0.8), (3.8, -1.1), (5.6, -0.7)]
    shape = f'<path d="{smooth_d(top, closed=False)} L5.6 -6.2 Q0 -5.8 -5.6 -6.2 Z"/>'
    sw.add(shade(sw, shape, '#ffffff', d=0.2, rim='#cfe0f0'))
    rnd = random.Random(34)
    for i in range(10):
        x, y = rnd.uniform(-4.8, 4.8), rnd.uniform(-5.4, -1.6)
        sw.add(line([(x - 0.3, y), (x, y + 0.08), (x + 0.3, y)], '#dce9f5', 0.06, True))
    L.layer('snow', 20, sw, erasable=True)

    gl = Doc()
    gl.add(fill(circle(1.8, 3.9, 2.6), gl.rgrad('#fff3a8', '#fff3a8', 0.7, 0.0), outline=False))
    for x in (-3.0, -0.6, 1.6, 3.6):
        gl.add(fill(poly([(1.8, 3.0), (x - 0.5, -0.8), (x + 0.5, -0.8)]), '#fff3a8', outline=False, opacity=0.25))
    L.layer('sunshine', 3, gl)

    sp = Doc()
    sp.add(butterfly(-2.0, 1.2, '#ff8fd0'), butterfly(2.6, 0.4, '#4fb6ff'))
    sp.add(hearts(sp, [(-0.2, 0.6, .35)]))
    L.layer('spring', 40, sp)

    L.stage(erase=['snow_cloud'], valid=[row_points((1.2, 2.4), 4.6) + row_points((1.0, 1.8, 2.6), 3.9) + row_points((1.2, 2.4), 3.2)],
            solution=zigzag(0.2, 3.4, (4.7, 3.9, 3.15)), enabled=['sunshine'])
    L.stage(erase=['snow'], valid=[[(x, y) for x, y in spots]],
            solution=zigzag(-4.0, 4.0, (-2.2, -3.0)) + zigzag(-3.0, 3.4, (-4.6, -5.0)),
            points_parent='sunshine', enabled=['spring'])
    return L


def snowflake_small(x, y):
    out = ''
    for a in (0, 60, 120):
        r = math.radians(a)
        out += line([(x - math.cos(r) * 0.18, y - math.sin(r) * 0.18), (x + math.cos(r) * 0.18, y + math.sin(r) * 0.18)], '#ffffff', 0.06)
    return out


def butterfly(x, y, col):
    out = ''
    for sx in (-1, 1):
        out += fill(ellipse(x + sx * 0.22, y + 0.12, 0.22, 0.28, sx * 25) + ellipse(x + sx * 0.18, y - 0.18, 0.15, 0.18, sx * -25), col, sw=SW * 0.6)
    out += line([(x, y - 0.3), (x, y + 0.25)], INK, 0.08)
    out += line([(x, y + 0.25), (x - 0.12, y + 0.45)], INK, 0.04) + line([(x, y + 0.25), (x + 0.12, y + 0.45)], INK, 0.04)
    return out


def farm_field(doc):
    out = sky(doc, '#8fd6ff', '#eefaff')
    out += union(doc, cloud_shapes(3.0, 5.7, 2.4, 1.0, seed=35, n=3), '#ffffff', rim='#d4e7f7')
    out += hills(doc, 4.2, '#a8dc84', amp=0.3, seed=35, n=4, d=0.1)
    out += shade(doc, rect(-3.9, 4.9, 2.2, 1.6, 0.05), '#e8394a', d=0.1) + shade(doc, poly([(-5.1, 5.7), (-3.9, 6.6), (-2.7, 5.7)]), '#b8283a', d=0.06)
    out += fill(rect(-3.9, 4.6, 0.7, 1.0), '#ffffff', sw=SW * 0.7)
    out += fill(rect(0, -3.0, 10.8, 14.0), '#8fd46a', outline=False) + line([(-5.4, 4.0), (5.4, 4.0)], INK, SW)
    out += fence(doc, 3.5, '#f4e3c1')
    out += grass_tufts([-4.6, -0.2, 4.4], 0.2) + grass_tufts([-4.2, 0.3, 4.6], -4.8)
    out += flower_row(doc, [(-4.6, -6.0, .2), (-3.4, -6.3, .22), (3.6, -6.1, .2), (4.7, -5.8, .22), (0.0, -6.2, .2)])
    return out


@own_ids
def level35():
    L = Level(35, 'level_wolf_flock', 1035, 'One of the sheep is a wolf. Find it!', pop='wolf')
    bg = Doc()
    bg.add(farm_field(bg))
    L.layer('background', 0, bg, full=True)

    flock = [(-2.3, 1.6), (2.3, 1.6), (-2.3, -2.6), (2.3, -2.6)]
    wolf_at = 3
    lg = Doc()
    for i, (x, y) in enumerate(flock):
        if i == wolf_at:
            tail = path(f'M{f(x + 0.9)} {f(y - 0.1)} Q{f(x + 1.9)} {f(y - 0.3)} {f(x + 2.0)} {f(y + 0.6)} Q{f(x + 1.6)} {f(y + 0.15)} {f(x + 0.95)} {f(y + 0.25)} Z')
            lg.add(shade(lg, tail, '#8a8fa6', d=0.06), fill(path(f'M{f(x + 1.75)} {f(y + 0.05)} Q{f(x + 2.0)} {f(y + 0.3)} {f(x + 2.0)} {f(y + 0.6)} Q{f(x + 1.8)} {f(y + 0.4)} {f(x + 1.6)} {f(y + 0.3)} Z'), '#e6e8f0', outline=False))
            lg.add(sheep_legs(lg, x, y, 1.0, '#8a8fa6', claws=True))
        else:
            lg.add(sheep_legs(lg, x, y, 1.0))
    L.layer('legs', 5, lg)

    wf = Doc()
    wx, wy = flock[wolf_at]
    wf.add(shade(wf, ellipse(wx + 0.1, wy - 0.05, 1.0, 0.62), '#8a8fa6', d=0.08))
    wf.add(wolf_head(wf, wx - 0.55, wy + 0.15, 0.75))
    L.layer('wolf', 8, wf)

    names = []
    for i, (x, y) in enumerate(flock):
        d = Doc()
        d.add(sheep_wool(d, x, y, 1.0, seed=35 + i))
        d.add(sheep_head(d, x - 1.05, y + 0.2, 1.0))
        if i == wolf_at:
            d.add(line([(x - 1.35, y - 0.25), (x - 1.05, y - 0.38), (x - 0.75, y - 0.25)], '#a0683a', 0.06, True))
        name = 'costume' if i == wolf_at else f'wool_{i + 1}'
        L.layer(name, 12, d, erasable=True)
        names.append(name)

    ct = Doc()
    ct.add(sparkles([(wx - 1.6, wy + 1.3, .3), (wx + 1.5, wy + 1.1, .3)]))
    for i, (x, y) in enumerate(flock):
        if i != wolf_at:
            ct.add(hearts(ct, [(x + 0.9, y + 1.1, .3)]))
    L.layer('caught', 40, ct)

    L.stage(erase=names, hint=['costume'],
            valid=[row_points((wx - 0.8, wx, wx + 0.8), wy + 0.4) + row_points((wx - 0.8, wx, wx + 0.8), wy - 0.3)],
            invalid=[[(x - 0.4, y), (x + 0.3, y + 0.25), (x + 0.3, y - 0.3), (x - 1.05, y + 0.2)] for i, (x, y) in enumerate(flock) if i != wolf_at],
            solution=zigzag(wx - 1.5, wx + 1.3, (wy + 0.6, wy - 0.05, wy - 0.55)), enabled=['caught'])
    return L
