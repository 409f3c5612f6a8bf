"""Levels 64-65."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts
from props_049_065 import SKIN, digits, arrow, room, window, pavement, person


def garden_wall(doc):
    out = sky(doc, '#ffcf9a', '#fff0d8')
    out += fill(circle(3.4, 4.2, 0.9), '#ffe7a0', outline=False, opacity=0.9)
    out += shade(doc, rect(0, 0.8, 10.8, 4.6), '#d9a06a', d=0.08)
    for j in range(5):
        y = -1.4 + j * 0.9
        out += line([(-5.4, y), (5.4, y)], dark('#d9a06a', 0.2), 0.05)
        for i in range(8):
            x = -5.4 + i * 1.5 + (0.75 if j % 2 else 0)
            out += line([(x, y), (x, y + 0.9)], dark('#d9a06a', 0.2), 0.05)
    out += shade(doc, rect(0, 3.2, 10.8, 0.3, 0.05), '#b9793f', d=0.03)
    out += shade(doc, rect(0, -5.6, 10.8, 8.0), '#8fd46a', d=0.0)
    out += line([(-5.4, -1.6), (5.4, -1.6)], INK, SW)
    # the tree the vine hangs from
    out += shade(doc, rect(-4.6, 0.0, 1.0, 12.0), '#8a5a34', d=0.1)
    out += shade(doc, path('M-4.2 5.9 Q-1.0 6.5 2.6 5.7 L2.6 5.3 Q-1.0 6.0 -4.2 5.4 Z'), '#8a5a34', d=0.06)
    out += union(doc, circle(-4.6, 7.4, 1.6) + circle(-2.8, 7.8, 1.3) + circle(-0.6, 7.6, 1.2) + circle(1.6, 7.2, 1.1), '#4caf50', d=0.16)
    out += grass_tufts([-3.6, -1.2, 1.4, 4.2], -5.0) + flower(doc, 3.8, -3.6, 0.3) + flower(doc, -2.8, -4.2, 0.26, '#ffd23f', '#ff8a2b')
    return out


def birdhouse(doc, x, y, col):
    out = shade(doc, rect(x, y - 2.6, 0.3, 3.4), '#8a5a34', d=0.04)
    out += shade(doc, rect(x, y, 1.9, 2.0, 0.08), col, d=0.1)
    out += shade(doc, poly([(x - 1.25, y + 0.95), (x, y + 2.0), (x + 1.25, y + 0.95)]), '#c2375a', d=0.08)
    return out


def level64():
    L = Level(64, 'level_vine_owl', 1064, 'Who lives in the birdhouse?', pop='bluebird_chicks')
    bg = Doc()
    bg.add(garden_wall(bg))
    L.layer('background', 0, bg, full=True)

    xs = (-1.5, 1.6)
    hy = 1.0
    bh = Doc()
    for x, c in zip(xs, ('#7fc6f2', '#ffd23f')):
        bh.add(birdhouse(bh, x, hy, c))
        bh.add(fill(rect(x, hy - 0.15, 1.55, 1.55, 0.06), '#3a2a2a', sw=SW * 0.6))
    bh.add(shade(bh, ellipse(xs[0], hy - 0.7, 0.6, 0.2), '#c9a06a', d=0.03))
    L.layer('birdhouses', 3, bh)

    ch = Doc()
    x = xs[1]
    ch.add(shade(ch, ellipse(x, hy - 0.7, 0.7, 0.25), '#a0683a', d=0.03))
    for dx, s_ in ((-0.36, 0.34), (0.36, 0.3)):
        ch.add(shade(ch, ellipse(x + dx, hy - 0.55, s_ * 0.9, s_ * 0.7), '#4f9be0', d=0.04))
        ch.add(critter(ch, x + dx, hy - 0.1, s_, 'chick', '#6fb8f2', '#dff0ff', 'open', body=False))
    for k in range(5):
        ch.add(line([(x - 0.6 + k * 0.3, hy - 0.62), (x - 0.45 + k * 0.3, hy - 0.85)], '#7a4a24', 0.05))
    L.layer('bluebird_chicks', 5, ch)

    fronts = []
    for i, (x, c) in enumerate(zip(xs, ('#7fc6f2', '#ffd23f'))):
        d = Doc()
        d.add(shade(d, rect(x, hy - 0.15, 1.62, 1.62, 0.06), light(c, 0.15), d=0.08))
        d.add(fill(circle(x, hy + 0.1, 0.3), '#3a2a2a', sw=SW * 0.7))
        d.add(shade(d, rect(x, hy - 0.45, 0.5, 0.1, 0.04), '#8a5a34', d=0.02))
        for k in (-0.5, 0.0, 0.5):
            d.add(line([(x + k, hy - 0.95), (x + k, hy - 0.6)], dark(c, 0.2), 0.05))
        if i == 1:  # feathers caught on the entrance: someone lives here
            for fx, fy, rot in ((x + 0.25, hy - 0.25, -30), (x - 0.3, hy - 0.55, 20)):
                d.add(f'<g transform="rotate({rot} {f(fx)} {f(fy)})">' + shade(d, ellipse(fx, fy, 0.1, 0.26), '#f3e3c3', d=0.02) +
                      line([(fx, fy - 0.26), (fx, fy + 0.22)], '#a0683a', 0.03) + '</g>')
        name = f'front_{i + 1}'
        fronts.append(name)
        L.layer(name, 20 + i, d, erasable=True)

    fe = Doc()
    x = xs[1]
    for fx, fy, rot in ((x + 0.6, -1.9, 70),):
        fe.add(f'<g transform="rotate({rot} {f(fx)} {f(fy)})">' + shade(fe, ellipse(fx, fy, 0.1, 0.26), '#f3e3c3', d=0.02) +
               line([(fx, fy - 0.26), (fx, fy + 0.22)], '#a0683a', 0.03) + '</g>')
    L.layer('feathers', 26, fe)

    # The vine hangs from the branch and swings in the wind over both birdhouses.
    vn = Doc()
    px, py = 0.0, 5.5
    shapes = ''
    rnd = random.Random(64)
    for cx, cy, r in ((-1.6, 2.9, 0.9), (0.0, 3.4, 0.9), (1.6, 3.0, 0.9), (-2.4, 1.7, 0.85), (-1.0, 1.6, 1.0), (0.6, 1.6, 1.0),
                      (2.3, 1.8, 0.85), (-2.0, 0.4, 0.9), (-0.6, 0.3, 1.0), (0.9, 0.3, 1.0), (2.2, 0.5, 0.85), (-1.4, -0.6, 0.7),
                      (0.2, -0.6, 0.75), (1.7, -0.5, 0.7), (-0.6, 3.9, 0.7), (0.9, 3.9, 0.7)):
        shapes += circle(cx, cy, r)
    vn.add(union(vn, shapes, '#4caf50', d=0.16, rim='#3a8f3f'))
    for i in range(34):
        x, y = rnd.uniform(-2.6, 2.6), rnd.uniform(-0.8, 4.4)
        a = rnd.uniform(0, 180)
        vn.add(f'<g transform="rotate({f(a)} {f(x)} {f(y)})">' + fill(ellipse(x, y, 0.3, 0.15), ['#62c45e', '#3f9b4f'][i % 2], sw=0.04) + '</g>')
    for x in (-1.3, 0.2, 1.5):
        stem = [(x + 0.1, 5.75), (x - 0.15, 4.6), (x + 0.1, 3.0)]
        vn.add(line(stem, INK, 0.22, True), line(stem, '#3a8f3f', 0.1, True))
        for k, (sx, sy) in enumerate(((x - 0.05, 5.2), (x - 0.1, 4.6))):
            vn.add(f'<g transform="rotate({30 if k else -30} {f(sx)} {f(sy)})">' + fill(ellipse(sx + (0.22 if k else -0.22), sy, 0.26, 0.13), '#62c45e', sw=0.04) + '</g>')
    vn.add(shade(vn, circle(-1.9, 2.2, 0.18), '#ff6f91', d=0.03), shade(vn, circle(1.2, -0.3, 0.16), '#ff6f91', d=0.03),
           shade(vn, circle(2.1, 1.2, 0.16), '#ff6f91', d=0.03))
    L.layer('vine', 30, vn, erasable=True, mask='skeleton', rig={
        'kind': 'skeleton',
        'note': 'A leafy vine hanging from the branch: one picture on a bone chain that swings about the top, '
                'so rubbed holes travel with the leaves.',
        'bones': [
            {'name': 'root', 'parent': None, 'x': px, 'y': py, 'rotation': 0},
            {'name': 'hem', 'parent': 'root', 'x': px, 'y': py, 'rotation': -90, 'length': 3.0},
            {'name': 'body', 'parent': 'hem', 'x': px, 'y': 0.6, 'rotation': -90, 'length': 1.0},
            {'name': 'head', 'parent': 'body', 'x': px, 'y': 2.6, 'rotation': -90, 'length': 1.0}],
        'mesh': {'attachment': 'vine', 'grid': [5, 9],
                 'weights': 'the picture is cut into three strips by height, all on the chain, so it swings as one piece'},
        'animations': {'sway': {'loop': True, 'duration': 2.0, 'curve': 'sine', 'tracks': {
            'hem': [{'t': 0.0, 'rotation': 0}, {'t': 0.5, 'rotation': 3.5}, {'t': 1.0, 'rotation': 0},
                    {'t': 1.5, 'rotation': -3.5}, {'t': 2.0, 'rotation': 0}]}}},
        'defaultAnimation': 'sway'})

    rs = Doc()
    for x, y in ((-3.2, 2.4), (3.4, 1.8)):
        rs.add(line([(x - 0.4, y), (x + 0.4, y + 0.1)], '#ffffff', 0.08, opacity=0.8), line([(x - 0.3, y - 0.3), (x + 0.3, y - 0.25)], '#ffffff', 0.06, opacity=0.8))
    L.layer('rustle', 35, rs)

    hs = Doc()
    hs.add(hearts(hs, [(xs[1] - 1.0, hy + 2.4, .3), (xs[1] + 1.0, hy + 2.6, .36)]))
    for k in range(2):
        hs.add(line([(xs[1] + 1.3 + k * 0.35, hy + 0.6), (xs[1] + 1.55 + k * 0.35, hy + 0.95)], INK, 0.06))
    L.layer('hoot', 40, hs)

    L.stage(erase=['vine'], valid=[row_points((-1.2, 0.0, 1.2), 3.2) + row_points((-1.8, -0.6, 0.6, 1.8), 2.0) +
                                   row_points((-1.8, -0.6, 0.6, 1.8), 0.8) + row_points((-1.2, 0.0, 1.2), -0.3)],
            solution=zigzag(-3.2, 3.2, (4.3, 3.4, 2.6, 1.8, 1.0, 0.2, -0.6)), enabled=['rustle'])
    x = xs[1]
    L.stage(erase=fronts, hint=[fronts[1]],
            valid=[[(x, hy + 0.35), (x - 0.4, hy - 0.1), (x + 0.4, hy - 0.1), (x - 0.35, hy - 0.6), (x + 0.35, hy - 0.6)]],
            invalid=[[(xs[0], hy + 0.2), (xs[0] - 0.3, hy - 0.5), (xs[0] + 0.3, hy - 0.5)]],
            solution=[(x - 0.2, hy + 0.45), (x + 0.45, hy + 0.4), (x + 0.6, hy - 0.1), (x - 0.55, hy - 0.1), (x - 0.55, hy - 0.6), (x + 0.6, hy - 0.6)],
            points_parent='rustle', enabled=['hoot'])
    return L


def snowy_yard(doc):
    out = sky(doc, '#a9c8ef', '#e8f2ff')
    rnd = random.Random(65)
    out += shade(doc, rect(0, 4.6, 7.4, 5.8), '#c4e3a8', d=0.1)
    out += shade(doc, poly([(-4.2, 7.4), (0, 9.6), (4.2, 7.4)]), '#8a5a34', d=0.1)
    out += union(doc, path('M-4.3 7.3 L0 9.5 L4.3 7.3 L4.0 7.0 L0 9.0 L-4.0 7.0 Z'), '#ffffff', d=0.06, rim='#cfe4f5')
    for x in (-2.4, 2.4):
        out += shade(doc, rect(x, 4.2, 1.5, 1.4, 0.06), '#ffffff', d=0.05) + fill(rect(x, 4.2, 1.2, 1.1), '#ffe38a', sw=SW * 0.7)
        out += line([(x, 3.65), (x, 4.75)], '#ffffff', 0.1) + line([(x - 0.6, 4.2), (x + 0.6, 4.2)], '#ffffff', 0.1)
    out += fill(rect(0, -2.2, 10.8, 8.4), '#eef6ff', sw=SW)
    out += fill(rect(0, -2.0, 9.7, 7.5), '#b9b4c7', sw=SW)
    for k in range(8):
        out += line([(-4.85, 1.0 - k * 0.95), (4.85, 1.0 - k * 0.95)], dark('#b9b4c7', 0.12), 0.05)
        for i in range(6):
            x = -4.85 + i * 1.9 + (0.95 if k % 2 else 0)
            out += line([(x, 1.0 - k * 0.95), (x, 1.95 - k * 0.95)], dark('#b9b4c7', 0.12), 0.05)
    for x in [-4.9 + i * 0.7 for i in range(15)]:
        if abs(x) < 0.9:
            continue
        out += shade(doc, rect(x, -6.0, 0.22, 0.9, 0.05), '#a0683a', d=0.02)
    out += shade(doc, rect(-2.9, -5.85, 4.0, 0.14), '#a0683a', d=0.02) + shade(doc, rect(2.9, -5.85, 4.0, 0.14), '#a0683a', d=0.02)
    for i in range(30):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-6.5, 9.0), rnd.uniform(0.04, 0.08)), '#ffffff', outline=False)
    return out


def snow_angel(x, y):
    col = '#c9dcef'
    shapes = (circle(x, y + 0.6, 0.3) + path(f'M{f(x - 0.3)} {f(y + 0.3)} L{f(x + 0.3)} {f(y + 0.3)} L{f(x + 0.62)} {f(y - 0.75)} '
                                              f'Q{f(x)} {f(y - 0.95)} {f(x - 0.62)} {f(y - 0.75)} Z') +
              ellipse(x - 0.55, y + 0.3, 0.42, 0.2, 30) + ellipse(x + 0.55, y + 0.3, 0.42, 0.2, -30))
    return fill(shapes, col, sw=0.05) + fill(ellipse(x - 0.1, y + 0.68, 0.1, 0.06), '#ffffff', outline=False, opacity=0.7)


def level65():
    L = Level(65, 'level_snow_angels_path', 1065, 'Dig a path, keep the snow angels!', pop='family')
    bg = Doc()
    bg.add(snowy_yard(bg))
    L.layer('background', 0, bg, full=True)

    dy = 2.65
    fm = Doc()
    fm.add(fill(rect(0, dy, 1.4, 1.9, 0.08), '#ffe9b8', sw=SW))
    fm.add(person(fm, -0.25, dy + 0.35, 0.42, shirt='#e8394a', hair='#e6e6ee', mood='happy', legs=True))
    fm.add(person(fm, 0.35, dy + 0.05, 0.32, shirt='#62d26f', hair='#5a3a2a', mood='open', legs=True))
    fm.add(shade(fm, rect(0.05, dy - 0.3, 0.22, 0.25, 0.04), '#ffffff', d=0.02))
    L.layer('family', 4, fm)
    dr = Doc()
    # the front door stands open against the wall
    dr.add(shade(dr, poly([(0.72, dy - 0.95), (1.25, dy - 1.15), (1.25, dy + 1.15), (0.72, dy + 0.95)]), '#3d7fd6', d=0.05))
    dr.add(fill(circle(1.12, dy - 0.05, 0.07), '#ffd23f', sw=0.03))
    dr.add(fill(rect(0, dy, 1.5, 2.0, 0.06), 'none', sw=SW * 1.4))
    L.layer('door', 6, dr)

    sn = Doc()
    yard = path('M-4.85 1.75 L4.85 1.75 L4.85 -5.7 L0.8 -5.7 Q0 -6.0 -0.8 -5.7 L-4.85 -5.7 Z')
    sn.add(shade(sn, yard, '#ffffff', d=0.14, rim='#d4e4f4'))
    rnd = random.Random(6565)
    for i in range(22):
        x, y = rnd.uniform(-4.4, 4.4), rnd.uniform(-5.4, 1.4)
        sn.add(line([(x - 0.25, y), (x, y + 0.06), (x + 0.25, y)], '#dbe7f3', 0.05, True))
    L.layer('snow', 20, sn, erasable=True)

    row_a, row_b = -3.6, -0.4
    angels = [(-3.4, row_a), (-1.1, row_a), (1.2, row_a), (-1.2, row_b), (1.1, row_b), (3.4, row_b)]
    an = Doc()
    for x, y in angels:
        an.add(snow_angel(x, y))
    L.layer('snow_angels', 21, an, erasable=True)

    dd = Doc()
    dd.add(union(dd, ellipse(0, dy - 0.55, 1.15, 0.75) + circle(-0.5, dy - 0.05, 0.55) + circle(0.45, dy + 0.1, 0.6) + circle(0, dy + 0.45, 0.5),
                 '#ffffff', d=0.12, rim='#d4e4f4'))
    dd.add(gloss(-0.4, dy + 0.4, 0.25, 0.1))
    L.layer('door_drift', 22, dd, erasable=True)

    ps = Doc()
    for x, y in ((2.6, -5.0), (3.9, -1.9), (-3.9, 0.9), (-2.2, -2.6)):
        ps.add(sparkle(x, y, 0.22))
    L.layer('path_shine', 30, ps)
    hs = Doc()
    hs.add(hearts(hs, [(-1.3, dy + 1.1, .32), (1.3, dy + 1.3, .38)]))
    L.layer('welcome', 40, hs)

    inv = []
    for x, y in angels:
        inv.append([(x, y + 0.6), (x, y), (x - 0.55, y + 0.3), (x + 0.55, y + 0.3), (x - 0.35, y - 0.6), (x + 0.35, y - 0.6)])
    L.stage(erase=['snow', 'snow_angels'], hint=['snow'],
            valid=[[(-0.3, -5.3), (0.3, -5.3), (3.2, -3.6), (0.0, -2.0), (-3.2, -0.4), (-0.3, 1.35), (0.3, 1.35)]],
            invalid=inv,
            solution=[(-0.6, -5.3), (0.6, -5.3), (3.2, -5.0), (3.2, -2.0), (-3.2, -2.0), (-3.2, 1.0), (0.6, 1.35), (-0.6, 1.4)],
            enabled=['path_shine'])
    L.stage(erase=['door_drift'], valid=[[(-0.4, dy + 0.2), (0.4, dy + 0.2), (-0.4, dy - 0.5), (0.4, dy - 0.5), (0.0, dy - 0.9)]],
            solution=[(-0.8, dy + 0.35), (0.8, dy + 0.35), (0.8, dy - 0.3), (-0.8, dy - 0.3), (-0.6, dy - 0.9), (0.7, dy - 0.9)],
            points_parent='path_shine', enabled=['welcome'])
    return L
