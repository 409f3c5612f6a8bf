"""Levels 76-80: a cauldron's steam, a beanstalk, a rocket's countdown, jungle arrows, a ship in the fog."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points, vzigzag
from props_066_083 import own_ids, cheer, grid_points, in_ellipse, arc_points, speckles, palm, torch, stone_wall


# ---- 76: the steam sways over the frog prince, next to a sleeping bat ----------------------
BAT = (1.75, 2.25)


def cellar(doc):
    out = stone_wall(doc, '#4f6a5a', '#6f8a74', rows=20, seed=76)
    out += shade(doc, rect(0, -7.0, 10.8, 5.6), '#3a3a4a', d=0.0) + line([(-5.4, -4.2), (5.4, -4.2)], INK, SW)
    for sx in (-1, 1):
        out += shade(doc, rect(sx * 3.9, 3.2, 2.6, 0.22, 0.05), '#8a5a2b', d=0.03)
        for k in range(3):
            bx = sx * 3.9 - 0.8 + k * 0.8
            c = ('#62d26f', '#ff5c7a', '#4fb6ff')[(k + (sx > 0)) % 3]
            out += shade(doc, circle(bx, 3.65, 0.3), c, d=0.04) + shade(doc, rect(bx, 4.05, 0.16, 0.3, 0.04), c, d=0.02)
            out += fill(rect(bx, 4.25, 0.2, 0.1, 0.03), '#c98b4e', sw=0.03)
    out += line([(3.6, 9.6), (4.2, 8.4), (5.4, 8.0)], '#d8d0ea', 0.04, True) + line([(4.4, 9.6), (5.4, 8.8)], '#d8d0ea', 0.04)
    return out


@own_ids
def level76():
    L = Level(76, 'level_steam_frog', 1076, "Who's in the steam? Mind the bat!", pop='frog')
    bg = Doc()
    bg.add(cellar(bg))
    L.layer('background', 0, bg, full=True)

    fr = Doc()
    g = '#62c24f'
    fr.add(shade(fr, ellipse(0, -0.55, 1.05, 0.8), g, d=0.1))
    fr.add(fill(ellipse(0, -0.75, 0.6, 0.45), '#c9f0a0', outline=False))
    for sx in (-1, 1):
        fr.add(shade(fr, circle(sx * 0.5, 0.75, 0.36), g, d=0.04), fill(circle(sx * 0.5, 0.78, 0.22), '#ffffff', sw=0.04),
               fill(circle(sx * 0.48, 0.78, 0.11), INK, outline=False))
    fr.add(shade(fr, ellipse(0, 0.35, 1.0, 0.6), g, d=0.08))
    fr.add(line([(-0.45, 0.2), (0, 0.05), (0.45, 0.2)], INK, 0.07, True))
    fr.add(fill(ellipse(-0.65, 0.2, 0.16, 0.08), '#ff9db0', outline=False, opacity=0.7), fill(ellipse(0.65, 0.2, 0.16, 0.08), '#ff9db0', outline=False, opacity=0.7))
    fr.add(shade(fr, path('M-0.45 1.05 L-0.4 1.5 L-0.2 1.3 L0 1.6 L0.2 1.3 L0.4 1.5 L0.45 1.05 Z'), '#ffd23f', d=0.03))
    fr.add(fill(circle(0, 1.6, 0.07), '#e8394a', sw=0.03))
    L.layer('frog', 8, fr)

    ca = Doc()
    ca.add(fill(ellipse(0, -4.0, 1.8, 0.4), '#ff8a2b', outline=False, opacity=0.6))
    for fx in (-0.8, 0, 0.8):
        ca.add(fill(path(f'M{f(fx)} -3.2 Q{f(fx - 0.35)} -3.7 {f(fx - 0.2)} -4.1 L{f(fx + 0.2)} -4.1 Q{f(fx + 0.35)} -3.7 {f(fx)} -3.2 Z'), '#ff8a2b', sw=0.05))
    ca.add(shade(ca, path('M-1.9 -1.4 Q-2.1 -3.3 0 -3.6 Q2.1 -3.3 1.9 -1.4 Z'), '#3a3a4a', d=0.12))
    ca.add(shade(ca, ellipse(0, -1.4, 2.05, 0.35), '#4a4a5e', d=0.04))
    ca.add(fill(ellipse(0, -1.4, 1.75, 0.22), '#7ee05c', sw=0.05))
    ca.add(gloss(-1.2, -2.0, 0.15, 0.5, rot=10, op=0.3))
    L.layer('cauldron', 12, ca)

    st = Doc()
    puffs = (ellipse(0, -0.9, 1.5, 0.7) + circle(-0.8, -0.1, 0.9) + circle(0.8, 0.0, 0.95) + circle(0, 0.8, 1.15) +
             circle(-0.9, 1.7, 0.85) + circle(0.9, 1.9, 0.9) + circle(0, 2.7, 0.8) + circle(1.7, 2.6, 0.55))
    st.add(union(st, puffs, '#e8f6e4', d=0.16, rim='#bcd8b6'))
    st.add(gloss(-0.9, 2.0, 0.35, 0.12), gloss(-0.6, 0.4, 0.3, 0.1))
    L.layer('steam', 20, st, erasable=True, mask='skeleton', rig={
        'kind': 'skeleton',
        'note': 'A column of steam made of one mesh attachment (this picture) on a bone chain rising from the cauldron; '
                'it sways, and the mask erases the runtime mesh, so rubbed holes travel with the steam.',
        'bones': [
            {'name': 'root', 'parent': None, 'x': 0.0, 'y': -1.5, 'rotation': 0},
            {'name': 'hem', 'parent': 'root', 'x': 0.0, 'y': -1.5, 'rotation': 90, 'length': 1.3},
            {'name': 'body', 'parent': 'hem', 'x': 0.0, 'y': -0.2, 'rotation': 90, 'length': 1.4},
            {'name': 'head', 'parent': 'body', 'x': 0.0, 'y': 1.2, 'rotation': 90, 'length': 2.3}],
        'mesh': {'attachment': 'steam', 'grid': [5, 9],
                 'weights': 'vertices below y -0.2 follow hem, between -0.2 and 1.2 body, above 1.2 head'},
        'animations': {'sway': {'loop': True, 'duration': 2.0, 'curve': 'sine', 'tracks': {
            'root': [{'t': 0.0, 'y': 0.0}, {'t': 1.0, 'y': 0.08}, {'t': 2.0, 'y': 0.0}],
            'hem': [{'t': 0.0, 'rotation': 0}, {'t': 0.5, 'rotation': 2}, {'t': 1.5, 'rotation': -2}, {'t': 2.0, 'rotation': 0}],
            'body': [{'t': 0.0, 'rotation': 0}, {'t': 0.5, 'rotation': 2}, {'t': 1.5, 'rotation': -2}, {'t': 2.0, 'rotation': 0}],
            'head': [{'t': 0.0, 'rotation': 0}, {'t': 0.5, 'rotation': -3}, {'t': 1.5, 'rotation': 3}, {'t': 2.0, 'rotation': 0}]}}},
        'defaultAnimation': 'sway'})

    bt = Doc()
    bx, by = BAT
    bt.add(line([(bx, by + 0.45), (bx, 4.6), (0.6, 6.6)], INK, 0.05))
    for sx in (-1, 1):
        bt.add(shade(bt, path(f'M{f(bx)} {f(by + 0.3)} Q{f(bx + sx * 0.55)} {f(by + 0.35)} {f(bx + sx * 0.6)} {f(by - 0.35)} '
                              f'Q{f(bx + sx * 0.35)} {f(by - 0.25)} {f(bx)} {f(by - 0.4)} Z'), '#5a4a7a', d=0.04))
    bt.add(shade(bt, ellipse(bx, by, 0.3, 0.42), '#6b5a8f', d=0.05))
    for sx in (-1, 1):
        bt.add(shade(bt, poly([(bx + sx * 0.08, by - 0.35), (bx + sx * 0.25, by - 0.62), (bx + sx * 0.25, by - 0.3)]), '#6b5a8f', d=0.02))
    bt.add(line([(bx - 0.18, by - 0.12), (bx - 0.08, by - 0.06)], INK, 0.05), line([(bx + 0.08, by - 0.06), (bx + 0.18, by - 0.12)], INK, 0.05))
    for k, (zx, zy, s) in enumerate(((bx + 0.55, by - 0.8, 0.1), (bx + 0.8, by - 1.1, 0.14))):
        bt.add(line([(zx - s, zy + s), (zx + s, zy + s), (zx - s, zy - s), (zx + s, zy - s)], '#ffffff', 0.05))
    L.layer('bat', 25, bt, erasable=True)

    cheer(L, 'cheer', [(-1.9, 1.2, .35), (-1.6, -0.4, .28)], [(-2.2, 2.6, .3), (1.4, 0.2, .25), (0.0, 2.3, .22)])

    L.stage(erase=['steam', 'bat'], hint=['steam'],
            valid=[row_points((-0.3, 0.3), 1.45) + row_points((-0.7, 0.0, 0.7), 0.75) + row_points((-0.8, 0.0, 0.8), 0.05) + row_points((-0.6, 0.6), -0.65)],
            invalid=[[(bx, by), (bx - 0.35, by + 0.1), (bx + 0.35, by + 0.1), (bx, by - 0.4)]],
            solution=[(-0.9, 1.45), (0.6, 1.45), (0.9, 0.75), (-1.2, 0.75), (-1.2, 0.05), (1.2, 0.05), (1.1, -0.65), (-1.1, -0.65)],
            enabled=['cheer'])
    return L


# ---- 77: water the bean, climb to the cloud, open the door ---------------------------------
POT = (0.9, -3.4)
STALK = [(0.9, -3.0), (0.3, -1.4), (1.0, 0.2), (-0.2, 1.6), (-1.3, 2.8), (-1.6, 3.6)]
DOOR = (1.7, 3.85)


def farm_sky(doc):
    out = sky(doc, '#7fd0ff', '#e8fbff')
    out += hills(doc, -2.2, '#8fd46a', amp=0.35, seed=77)
    out += shade(doc, rect(-3.9, -0.95, 2.4, 1.8, 0.05), '#e8563a', d=0.08) + shade(doc, poly([(-5.3, -0.05), (-2.5, -0.05), (-3.9, 1.3)]), '#a8323f', d=0.06)
    out += fill(rect(-3.9, -1.35, 0.7, 1.0, 0.05), '#7a4a2a', sw=SW * 0.8)
    for x, y, w in ((-3.4, 6.5, 1.8), (3.8, 7.2, 1.4)):
        out += union(doc, cloud_shapes(x, y, w, 0.8, seed=int(x * 10) % 7 + 2), '#ffffff', d=0.08, rim='#dbe8f4')
    for x in (-4.8, -4.2, 3.6, 4.4):
        out += grass_tufts([x], -4.6)
    return out


@own_ids
def level77():
    L = Level(77, 'level_beanstalk_goose', 1077, 'Climb to the castle in the clouds!', pop='goose')
    bg = Doc()
    bg.add(farm_sky(bg))
    L.layer('background', 0, bg, full=True)

    ca = Doc()
    ca.add(union(ca, cloud_shapes(1.2, 2.7, 4.6, 1.4, seed=7), '#ffffff', d=0.1, rim='#dbe8f4'))
    ca.add(shade(ca, rect(1.7, 4.0, 2.6, 2.0, 0.05), '#c7b8e0', d=0.1))
    for i in range(4):
        ca.add(shade(ca, rect(0.6 + i * 0.73, 5.15, 0.42, 0.35), '#c7b8e0', d=0.03))
    for tx in (0.3, 3.1):
        ca.add(shade(ca, rect(tx, 4.2, 0.8, 2.6, 0.05), '#b6a5d4', d=0.06), shade(ca, poly([(tx - 0.55, 5.5), (tx + 0.55, 5.5), (tx, 6.2)]), '#e8394a', d=0.04))
    ca.add(fill(path(f'M{f(DOOR[0] - 0.55)} {f(DOOR[1] - 0.7)} L{f(DOOR[0] - 0.55)} {f(DOOR[1] + 0.2)} Q{f(DOOR[0])} {f(DOOR[1] + 0.75)} {f(DOOR[0] + 0.55)} {f(DOOR[1] + 0.2)} L{f(DOOR[0] + 0.55)} {f(DOOR[1] - 0.7)} Z'), '#3a2a4a', sw=SW))
    L.layer('sky_castle', 5, ca)

    go = Doc()
    gx, gy = DOOR[0], DOOR[1] - 0.25
    go.add(shade(go, ellipse(gx + 0.05, gy - 0.15, 0.45, 0.32), '#ffc83d', d=0.05))
    go.add(shade(go, ellipse(gx - 0.25, gy + 0.25, 0.2, 0.22), '#ffc83d', d=0.03), eye(gx - 0.28, gy + 0.3, 0.35))
    go.add(fill(poly([(gx - 0.45, gy + 0.28), (gx - 0.62, gy + 0.2), (gx - 0.45, gy + 0.14)]), '#ff8a2b', sw=0.03))
    go.add(shade(go, ellipse(gx + 0.5, gy - 0.5, 0.2, 0.14), '#fff6dc', d=0.02), gloss(gx - 0.05, gy - 0.02, 0.12, 0.06))
    L.layer('goose', 6, go)

    dr = Doc()
    dr.add(shade(dr, path(f'M{f(DOOR[0] - 0.55)} {f(DOOR[1] - 0.7)} L{f(DOOR[0] - 0.55)} {f(DOOR[1] + 0.2)} Q{f(DOOR[0])} {f(DOOR[1] + 0.75)} {f(DOOR[0] + 0.55)} {f(DOOR[1] + 0.2)} L{f(DOOR[0] + 0.55)} {f(DOOR[1] - 0.7)} Z'), '#a0683a', d=0.06))
    for dx in (-0.25, 0.0, 0.25):
        dr.add(line([(DOOR[0] + dx, DOOR[1] - 0.65), (DOOR[0] + dx, DOOR[1] + 0.3)], '#7a4a2a', 0.04))
    dr.add(shade(dr, circle(DOOR[0] + 0.35, DOOR[1] - 0.2, 0.07), '#ffd23f', d=0.01))
    L.layer('castle_door', 7, dr, erasable=True)

    cl = Doc()
    cl.add(union(cl, cloud_shapes(1.3, 4.1, 4.8, 2.6, seed=4, n=6) + ellipse(1.3, 3.2, 2.6, 0.8), '#eef2f8', d=0.16, rim='#c8d2e2'))
    cl.add(gloss(0.2, 5.2, 0.5, 0.16))
    L.layer('thick_cloud', 20, cl, erasable=True)

    bs = Doc()
    bs.add(line(STALK, INK, 0.42, True), line(STALK, '#4caf50', 0.28, True))
    for i in range(1, len(STALK) - 1):
        lx, ly = STALK[i]
        sx = 1 if i % 2 else -1
        bs.add(shade(bs, ellipse(lx + sx * 0.4, ly + 0.1, 0.38, 0.18, sx * 25), '#62c24f', d=0.03))
    tx, ty = STALK[-1]
    bs.add(line([(tx, ty), (tx - 0.3, ty + 0.35), (tx - 0.05, ty + 0.55)], INK, 0.2, True), line([(tx, ty), (tx - 0.3, ty + 0.35), (tx - 0.05, ty + 0.55)], '#4caf50', 0.1, True))
    L.layer('beanstalk', 25, bs, erasable=True)

    wa = Doc()
    spout = (-2.05, -2.75)
    water = [spout, (-1.3, -2.7), (-0.3, -2.9), (0.5, -3.1)]
    wa.add(line(water, INK, 0.32, True), line(water, '#4fb6ff', 0.2, True), line(water, '#bfe9ff', 0.06, True))
    for dx, dy in ((0.7, -2.7), (1.2, -2.9), (0.4, -2.6)):
        wa.add(fill(circle(dx, dy, 0.07), '#4fb6ff', sw=0.03))
    L.layer('water', 28, wa)

    sp = Doc()
    sp.add(line([(POT[0], POT[1] + 0.4), (POT[0] - 0.05, POT[1] + 0.85)], INK, 0.16), line([(POT[0], POT[1] + 0.4), (POT[0] - 0.05, POT[1] + 0.85)], '#4caf50', 0.08))
    sp.add(shade(sp, ellipse(POT[0] - 0.25, POT[1] + 0.95, 0.22, 0.11, 20), '#62c24f', d=0.02), shade(sp, ellipse(POT[0] + 0.2, POT[1] + 1.0, 0.22, 0.11, -20), '#62c24f', d=0.02))
    L.layer('sprout', 29, sp, erasable=True)

    pt = Doc()
    pt.add(shade(pt, path(f'M{f(POT[0] - 0.8)} {f(POT[1] + 0.45)} L{f(POT[0] + 0.8)} {f(POT[1] + 0.45)} L{f(POT[0] + 0.6)} {f(POT[1] - 0.6)} L{f(POT[0] - 0.6)} {f(POT[1] - 0.6)} Z'), '#d9804a', d=0.06))
    pt.add(shade(pt, rect(POT[0], POT[1] + 0.5, 1.8, 0.3, 0.06), '#e8925a', d=0.03))
    bx, by = -3.3, -2.5
    pt.add(shade(pt, rect(bx, by, 2.0, 2.4, 0.35), '#a0683a', d=0.1))
    for yy in (by + 0.8, by - 0.8):
        pt.add(shade(pt, rect(bx, yy, 2.1, 0.2, 0.05), '#6a6e80', d=0.02))
    pt.add(shade(pt, rect(bx + 1.1, by - 0.25, 0.45, 0.42, 0.06), '#6a6e80', d=0.02))
    pt.add(fill(ellipse(bx, by + 1.2, 0.9, 0.18), '#4fb6ff', sw=0.05))
    L.layer('pot_and_barrel', 30, pt)

    ck = Doc()
    ck.add(shade(ck, rect(-2.0, -2.75, 0.5, 0.56, 0.1), '#d9a066', d=0.04), fill(circle(-2.05, -2.7, 0.06), '#b07a45', outline=False), fill(circle(-1.92, -2.85, 0.05), '#b07a45', outline=False))
    L.layer('cork', 31, ck, erasable=True)

    up = Doc()
    for x, y, r in ((-1.2, -1.8, .3), (1.9, -1.0, .28), (2.2, 1.5, .3), (-2.0, 1.2, .25)):
        up.add(sparkle(x, y, r))
    L.layer('grown', 35, up)

    cheer(L, 'cheer', [(3.6, 2.8, .35), (0.0, 5.1, .3)], [(DOOR[0] - 1.0, DOOR[1] + 0.4, .25), (DOOR[0] + 1.0, DOOR[1] - 0.4, .25)])
    L.layer('open_door', 8, Doc().add(fill(circle(DOOR[0], DOOR[1] - 0.3, 0.5), '#fff6b0', outline=False, opacity=0.4)))

    L.stage(erase=['cork', 'sprout'], hint=['cork'],
            valid=[[(-2.05, -2.6), (-1.95, -2.9)]],
            invalid=[[(POT[0], POT[1] + 0.7), (POT[0] - 0.25, POT[1] + 0.95), (POT[0] + 0.2, POT[1] + 1.0)]],
            solution=[(-2.5, -2.65), (-1.6, -2.65), (-1.6, -2.85), (-2.5, -2.85)],
            enabled=['water', 'beanstalk', 'grown'], disabled=['sprout'])
    L.stage(erase=['thick_cloud', 'beanstalk'], hint=['thick_cloud'],
            valid=[row_points((0.9, 1.7, 2.5), 5.2) + row_points((0.5, 1.7, 2.9), 4.4) + row_points((0.8, 1.7, 2.6), 3.6)],
            invalid=[[(-1.3, 2.8), (-1.6, 3.6), (-1.9, 3.95), (-0.2, 1.6)]],
            solution=zigzag(0.1, 3.4, (5.2, 4.4, 3.6)), points_parent='grown', enabled=['open_door'])
    L.stage(erase=['castle_door'],
            valid=[row_points((DOOR[0] - 0.2, DOOR[0] + 0.2), DOOR[1] + 0.15) + row_points((DOOR[0] - 0.25, DOOR[0] + 0.25), DOOR[1] - 0.45)],
            solution=[(DOOR[0] - 0.6, DOOR[1] + 0.15), (DOOR[0] + 0.6, DOOR[1] + 0.15), (DOOR[0] + 0.6, DOOR[1] - 0.45), (DOOR[0] - 0.6, DOOR[1] - 0.45)],
            points_parent='open_door', enabled=['cheer'])
    return L


# ---- 78: the countdown's 8 becomes a 1 ----------------------------------------------------
DIGIT = (1.9, 0.6)
W, H, T = 1.15, 2.1, 0.42


def segments(which):
    cx, cy = DIGIT
    shapes = ''
    for s in which:
        if s in 'adg':
            y = {'a': cy + H, 'g': cy, 'd': cy - H}[s]
            shapes += poly([(cx - W + 0.22, y), (cx - W + 0.22 + T / 2, y + T / 2), (cx + W - 0.22 - T / 2, y + T / 2), (cx + W - 0.22, y),
                            (cx + W - 0.22 - T / 2, y - T / 2), (cx - W + 0.22 + T / 2, y - T / 2)])
        else:
            x = cx - W if s in 'ef' else cx + W
            y0, y1 = (cy + 0.22, cy + H - 0.22) if s in 'fb' else (cy - H + 0.22, cy - 0.22)
            shapes += poly([(x, y0), (x + T / 2, y0 + T / 2), (x + T / 2, y1 - T / 2), (x, y1), (x - T / 2, y1 - T / 2), (x - T / 2, y0 + T / 2)])
    return shapes


def moon_base(doc):
    out = sky(doc, '#0d0a2a', '#2a2a6a')
    rnd = random.Random(78)
    for i in range(40):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-2, 9.2), rnd.uniform(0.03, 0.07)), '#ffffff', outline=False)
    out += shade(doc, circle(-3.4, 6.6, 1.1), '#4fa3ff', d=0.12)
    out += fill(blob(-3.6, 6.8, 0.5, 0.35, 7, 0.3, 2), '#62d26f', sw=0.04) + fill(blob(-3.0, 6.2, 0.3, 0.2, 6, 0.3, 3), '#62d26f', sw=0.04)
    out += shade(doc, '<path d="M-5.6 -3.6 Q-2 -3.0 0 -3.5 T5.6 -3.3 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#b9bccb', d=0.2)
    for x, y, r in ((-1.0, -5.0, 0.7), (3.4, -4.6, 0.5), (1.0, -6.6, 0.9), (-4.0, -6.2, 0.5)):
        out += fill(ellipse(x, y, r, r * 0.35), '#9a9db0', sw=0.05)
    return out


@own_ids
def level78():
    L = Level(78, 'level_countdown_one', 1078, 'Make the countdown show 1!', pop='rocket')
    bg = Doc()
    bg.add(moon_base(bg))
    L.layer('background', 0, bg, full=True)

    rk = Doc()
    rx = -2.8
    rk.add(shade(rk, rect(rx, -3.4, 2.8, 0.4, 0.08), '#6a6e80', d=0.04))
    for sx in (-1, 1):
        rk.add(shade(rk, path(f'M{f(rx + sx * 0.7)} -1.4 L{f(rx + sx * 1.35)} -2.9 L{f(rx + sx * 0.7)} -2.6 Z'), '#e8394a', d=0.05))
    rk.add(shade(rk, path(f'M{f(rx - 0.75)} -2.7 L{f(rx - 0.75)} 1.2 Q{f(rx)} 3.6 {f(rx + 0.75)} 1.2 L{f(rx + 0.75)} -2.7 Z'), '#f4f4fa', d=0.14, rim='#c9ccd9'))
    rk.add(shade(rk, path(f'M{f(rx - 0.5)} 2.0 Q{f(rx)} 3.35 {f(rx + 0.5)} 2.0 Z'), '#e8394a', d=0.04))
    rk.add(shade(rk, circle(rx, 0.6, 0.42), '#4fb6ff', d=0.05), fill(circle(rx, 0.6, 0.28), '#a8e1ff', sw=0.04))
    rk.add(shade(rk, rect(rx, -2.85, 0.9, 0.3, 0.06), '#6a6e80', d=0.02))
    rk.add(gloss(rx - 0.4, 1.4, 0.12, 0.6, rot=0, op=0.4))
    L.layer('rocket', 10, rk)

    bd = Doc()
    cx, cy = DIGIT
    bd.add(shade(bd, rect(cx, -2.5, 0.3, 2.0), '#6a6e80', d=0.03))
    bd.add(shade(bd, rect(cx, cy, 3.6, 5.6, 0.3), '#c9ccd9', d=0.12))
    bd.add(fill(rect(cx, cy, 3.1, 5.1, 0.15), '#1d1a30', sw=SW))
    bd.add(fill(segments('abcdefg'), '#3a2a3a', outline=False))
    bd.add(shade(bd, circle(cx - 1.35, cy + 2.9, 0.16), '#62d26f', d=0.02), shade(bd, circle(cx - 0.9, cy + 2.9, 0.16), '#ffd23f', d=0.02))
    bd.add(line([(rx + 0.9, -3.1), (cx - 1.2, -3.1), (cx - 1.2, -3.4)], INK, 0.08))
    L.layer('countdown_board', 15, bd)

    gone, kept = Doc(), Doc()
    for d, which in ((gone, 'adefg'), (kept, 'bc')):
        d.add(fill(segments(which), '#ff6a3a', sw=0.05))
        d.add(fill(segments(which), '#ffd0a0', outline=False, opacity=0.35))
    L.layer('five_bars', 20, gone, erasable=True)
    L.layer('right_bars', 21, kept, erasable=True)

    fl = Doc()
    fl.add(union(fl, path(f'M{f(rx - 0.45)} -3.0 Q{f(rx - 0.6)} -4.3 {f(rx)} -5.1 Q{f(rx + 0.6)} -4.3 {f(rx + 0.45)} -3.0 Z'), '#ff8a2b', d=0.08))
    fl.add(fill(path(f'M{f(rx - 0.22)} -3.0 Q{f(rx - 0.3)} -3.9 {f(rx)} -4.4 Q{f(rx + 0.3)} -3.9 {f(rx + 0.22)} -3.0 Z'), '#ffe45c', outline=False))
    for x, y, r in ((rx - 1.6, -3.8, 0.45), (rx + 1.6, -3.9, 0.5), (rx - 1.0, -4.4, 0.35)):
        fl.add(union(fl, circle(x, y, r) + circle(x + r * 0.7, y + r * 0.2, r * 0.7), '#eef2f8', d=0.05, rim='#c8d2e2', sw=0.05))
    L.layer('ignition', 30, fl)

    cheer(L, 'cheer', [(-0.6, 3.6, .35), (-4.4, 2.8, .3)], [(-0.9, 1.6, .3), (3.9, 3.8, .25)])

    # Every bar but the two on the right: the bars' right ends come within reach of the right
    # bars, so the stroke turns back before them.
    reach = cx + 0.7
    L.stage(erase=['five_bars', 'right_bars'], hint=['five_bars'],
            valid=[[(cx - 0.55, cy + H), (cx, cy + H), (cx + 0.45, cy + H), (cx - W, cy + 1.1), (cx - 0.55, cy), (cx, cy), (cx + 0.45, cy),
                    (cx - W, cy - 1.1), (cx - 0.55, cy - H), (cx, cy - H), (cx + 0.45, cy - H)]],
            invalid=[[(cx + W, cy + 1.2), (cx + W, cy + 0.95), (cx + W, cy - 0.95), (cx + W, cy - 1.2)]],
            solution=[(reach, cy + H), (cx - W, cy + H), (cx - W, cy), (reach, cy), (cx - W, cy), (cx - W, cy - H), (reach, cy - H)],
            enabled=['ignition', 'cheer'])
    return L


# ---- 79: follow the arrows on the stones ---------------------------------------------------
BUSHES = {'bush_up': (-3.4, 1.9), 'bush_found': (3.0, 1.9), 'bush_right': (3.0, -1.4), 'bush_top': (-0.4, 4.7)}
STONES = (((-3.4, -1.4), 'right'), ((-0.4, -1.4), 'up'), ((-0.4, 1.9), 'right'))
SIGN = (-3.4, -4.2)


def arrow(x, y, direction, s=0.42):
    a = {'right': 0, 'up': 90, 'left': 180, 'down': 270}[direction]
    pts = [(-s, 0.12 * s / 0.42), (0.15 * s / 0.42, 0.12 * s / 0.42), (0.15 * s / 0.42, 0.32 * s / 0.42), (s, 0),
           (0.15 * s / 0.42, -0.32 * s / 0.42), (0.15 * s / 0.42, -0.12 * s / 0.42), (-s, -0.12 * s / 0.42)]
    r = math.radians(a)
    return poly([(x + px * math.cos(r) - py * math.sin(r), y + px * math.sin(r) + py * math.cos(r)) for px, py in pts])


def jungle_floor(doc):
    out = full_rect('#4f9a4a')
    rnd = random.Random(79)
    for i in range(26):
        x, y = rnd.uniform(-5.4, 5.4), rnd.uniform(-9.0, 9.0)
        out += fill(ellipse(x, y, rnd.uniform(0.3, 0.6), rnd.uniform(0.12, 0.2), rnd.uniform(-40, 40)), '#43884a', outline=False)
    for x in (-5.0, 5.0):
        out += shade(doc, rect(x, 0, 1.2, 19.2), '#6a4a2a', d=0.08)
        for y in (6.0, 2.0, -2.0, -6.0):
            out += union(doc, ellipse(x - 0.3 * (1 if x > 0 else -1), y, 1.1, 0.4, 20) + ellipse(x, y - 0.4, 0.9, 0.35, -25), '#3faf4f', d=0.06)
    return out


@own_ids
def level79():
    L = Level(79, 'level_arrows_explorer', 1079, 'Follow the arrows to the lost explorer!', pop='explorer')
    bg = Doc()
    bg.add(jungle_floor(bg))
    L.layer('background', 0, bg, full=True)

    ex = Doc()
    x, y = BUSHES['bush_found']
    ex.add(shade(ex, ellipse(x, y - 0.55, 0.7, 0.4), '#c9a06a', d=0.06))
    ex.add(shade(ex, circle(x, y + 0.15, 0.6), '#ffd9b8', d=0.06), face(x, y + 0.1, 0.58, 'open'))
    ex.add(fill(path(f'M{f(x - 0.3)} {f(y - 0.02)} Q{f(x)} {f(y + 0.1)} {f(x + 0.3)} {f(y - 0.02)} Q{f(x)} {f(y - 0.12)} {f(x - 0.3)} {f(y - 0.02)} Z'), '#8a5a2b', sw=0.03))
    ex.add(shade(ex, ellipse(x, y + 0.62, 0.9, 0.18), '#e8d6a8', d=0.03), shade(ex, path(f'M{f(x - 0.55)} {f(y + 0.65)} Q{f(x)} {f(y + 1.35)} {f(x + 0.55)} {f(y + 0.65)} Z'), '#e8d6a8', d=0.04))
    ex.add(fill(rect(x, y + 0.72, 1.05, 0.1), '#8a5a2b', outline=False))
    L.layer('explorer', 10, ex)

    for name, (bx, by) in BUSHES.items():
        d = Doc()
        d.add(union(d, circle(bx, by + 0.35, 0.95) + circle(bx - 0.8, by - 0.2, 0.75) + circle(bx + 0.8, by - 0.2, 0.75) + ellipse(bx, by - 0.55, 1.45, 0.55), '#2f8f3a', d=0.16))
        rnd = random.Random(int(bx * 10 + by))
        for k in range(8):
            lx, ly = bx + rnd.uniform(-1.1, 1.1), by + rnd.uniform(-0.8, 0.9)
            d.add(line([(lx - 0.15, ly - 0.08), (lx, ly + 0.05), (lx + 0.15, ly - 0.08)], '#1f6a2a', 0.05, True))
        L.layer(name, 20 + len(L.layers), d, erasable=True)

    st = Doc()
    for (sx, sy), direction in STONES:
        st.add(shade(st, ellipse(sx, sy, 0.62, 0.48), '#b9b3a8', d=0.06, rim='#918b80'))
        st.add(fill(arrow(sx, sy, direction), '#e8394a', sw=0.04))
    px, py = SIGN
    st.add(shade(st, rect(px, py - 0.6, 0.22, 1.4), '#8a5a2b', d=0.03))
    st.add(shade(st, rect(px, py + 0.3, 1.5, 0.8, 0.08), '#c98b4e', d=0.04))
    st.add(fill(arrow(px, py + 0.3, 'up', 0.32), INK, outline=False))
    for k, (fx, fy) in enumerate(((px + 0.9, py - 0.6), (px + 1.3, py - 0.2), (px + 0.95, py + 0.3))):
        st.add(fill(ellipse(fx, fy, 0.12, 0.18, -20), '#3a6a3a', outline=False))
    L.layer('stones', 30, st)

    cheer(L, 'cheer', [(x - 1.4, y + 1.3, .35), (x + 1.2, y + 1.6, .3)], [(x - 1.5, y - 0.6, .25), (x + 1.5, y - 0.9, .25)])

    L.stage(erase=list(BUSHES), hint=['bush_found'],
            valid=[row_points((x - 0.35, x + 0.35), y + 0.75) + row_points((x - 0.55, x, x + 0.55), y + 0.1) + row_points((x - 0.5, x + 0.5), y - 0.6)],
            invalid=[[(bx, by + 0.2), (bx - 0.6, by - 0.3), (bx + 0.6, by - 0.3)] for n, (bx, by) in BUSHES.items() if n != 'bush_found'],
            solution=zigzag(x - 1.1, x + 1.1, (y + 0.75, y + 0.1, y - 0.6)), enabled=['cheer'])
    return L


# ---- 80: the calm sea mirrors what the fog hides ------------------------------------------
BANKS = (-3.1, 0.0, 3.1)
SHIP_AT = 2
HORIZON = 1.2


def night_sea(doc):
    out = sky(doc, '#141a44', '#3f4f8f')
    rnd = random.Random(80)
    for i in range(34):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(3.4, 9.2), rnd.uniform(0.03, 0.07)), '#ffffff', outline=False)
    out += fill(circle(-3.6, 6.4, 0.7), '#fff3c4', sw=SW)
    out += fill(rect(0, HORIZON - 5.5, 10.8, 11.0), doc.vgrad('#0f1f4a', '#24407a'), outline=False)
    out += line([(-5.4, HORIZON), (5.4, HORIZON)], INK, SW)
    for y in (-1.0, -2.6, -4.2):
        for x in (-4.2, -1.4, 1.4, 4.2):
            out += line([(x - 0.4, y), (x - 0.2, y + 0.08), (x, y), (x + 0.2, y + 0.08), (x + 0.4, y)], '#3a5a9a', 0.05, True)
    out += fill(ellipse(-3.6, HORIZON - 2.0, 0.35, 1.4), '#fff3c4', outline=False, opacity=0.25)
    out += shade(doc, '<path d="M-5.6 -6.4 Q-2 -5.6 0 -6.2 T5.6 -6.0 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#e8c98a', d=0.16)
    out += shade(doc, rect(-3.6, -5.8, 0.3, 2.2), '#8a5a2b', d=0.03) + shade(doc, rect(-3.1, -4.9, 1.2, 0.5, 0.06), '#c98b4e', d=0.03)
    return out


def ship(x, y, flip=False):
    """A pirate ship on the water line y (flip: its reflection, upside down and dim)."""
    k = -1 if flip else 1
    def Y(v):
        return y + k * v
    shapes = (fill(path(f'M{f(x - 1.1)} {f(Y(0.55))} L{f(x + 1.15)} {f(Y(0.55))} L{f(x + 0.8)} {f(Y(0.0))} L{f(x - 0.8)} {f(Y(0.0))} Z'), '#7a4f2a', sw=0.06) +
              line([(x, Y(0.55)), (x, Y(2.3))], INK, 0.08) +
              fill(path(f'M{f(x + 0.06)} {f(Y(2.1))} Q{f(x + 0.8)} {f(Y(1.6))} {f(x + 0.06)} {f(Y(0.8))} Z'), '#f4ead0', sw=0.05) +
              fill(path(f'M{f(x - 0.06)} {f(Y(1.9))} Q{f(x - 0.65)} {f(Y(1.45))} {f(x - 0.06)} {f(Y(0.9))} Z'), '#f4ead0', sw=0.05) +
              fill(rect(x + 0.28, Y(2.38), 0.5, 0.3), '#2a2145', sw=0.04) +
              fill(circle(x + 0.5, Y(2.38), 0.07), '#ffffff', outline=False))
    for px in (-0.5, 0.0, 0.5):
        shapes += fill(circle(x + px, Y(0.3), 0.08), '#ffe45c', sw=0.03)
    if flip:
        return f'<g opacity="0.45">{shapes}</g>'
    return shapes


@own_ids
def level80():
    L = Level(80, 'level_fog_pirate_ship', 1080, 'Where is the pirate ship?', pop='pirate_ship')
    bg = Doc()
    bg.add(night_sea(bg))
    L.layer('background', 0, bg, full=True)

    rf = Doc()
    for i, x in enumerate(BANKS):
        if i == SHIP_AT:
            rf.add(ship(x, HORIZON, flip=True))
        elif i == 0:
            rf.add(f'<g opacity="0.45">' + fill(path(f'M{f(x - 0.9)} {f(HORIZON)} L{f(x - 0.3)} {f(HORIZON - 1.3)} L{f(x + 0.2)} {f(HORIZON - 0.8)} L{f(x + 0.9)} {f(HORIZON)} Z'), '#6a6e80', sw=0.05) + '</g>')
        else:
            rf.add(f'<g opacity="0.45">' + fill(path(f'M{f(x - 0.8)} {f(HORIZON)} L{f(x)} {f(HORIZON - 1.6)} L{f(x + 0.8)} {f(HORIZON)} Z'), '#dff4ff', sw=0.05) + '</g>')
    L.layer('reflections', 5, rf)

    sh = Doc()
    x = BANKS[SHIP_AT]
    sh.add(ship(x, HORIZON))
    L.layer('pirate_ship', 8, sh)

    ob = Doc()
    ob.add(fill(path(f'M{f(BANKS[0] - 0.9)} {f(HORIZON)} L{f(BANKS[0] - 0.3)} {f(HORIZON + 1.3)} L{f(BANKS[0] + 0.2)} {f(HORIZON + 0.8)} L{f(BANKS[0] + 0.9)} {f(HORIZON)} Z'), '#6a6e80', sw=0.06))
    ob.add(fill(path(f'M{f(BANKS[1] - 0.8)} {f(HORIZON)} L{f(BANKS[1])} {f(HORIZON + 1.6)} L{f(BANKS[1] + 0.8)} {f(HORIZON)} Z'), '#dff4ff', sw=0.06))
    L.layer('rock_and_iceberg', 7, ob)

    for i, bx in enumerate(BANKS):
        d = Doc()
        d.add(union(d, cloud_shapes(bx, HORIZON + 1.0, 2.9, 2.4, seed=80 + i, n=5) + ellipse(bx, HORIZON + 0.15, 1.45, 0.45), '#c8d2e2', d=0.14, rim='#a4b0c6'))
        d.add(gloss(bx - 0.6, HORIZON + 2.0, 0.3, 0.1))
        L.layer(('fog_left', 'fog_middle', 'fog_right')[i], 20 + i, d, erasable=True)

    cheer(L, 'cheer', [(x - 1.3, HORIZON + 3.0, .35), (x + 1.0, HORIZON + 3.3, .3)], [(x - 1.4, HORIZON + 1.9, .25), (x + 1.3, HORIZON + 0.6, .25)])

    L.stage(erase=['fog_left', 'fog_middle', 'fog_right'], hint=['fog_right'],
            valid=[row_points((x - 0.3, x + 0.3), HORIZON + 1.9) + row_points((x - 0.6, x, x + 0.6), HORIZON + 1.2) + row_points((x - 0.6, x, x + 0.6), HORIZON + 0.4)],
            invalid=[[(bx, HORIZON + 1.0), (bx - 0.5, HORIZON + 0.4), (bx + 0.5, HORIZON + 0.4), (bx, HORIZON + 1.8)] for i, bx in enumerate(BANKS) if i != SHIP_AT],
            solution=zigzag(x - 1.1, x + 1.1, (HORIZON + 1.9, HORIZON + 1.2, HORIZON + 0.4)), enabled=['cheer'])
    return L
