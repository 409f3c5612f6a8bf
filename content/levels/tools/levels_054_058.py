"""Levels 54-58."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts
from props_049_065 import SKIN, digits, arrow, room, window, brick_wall, pavement, awning, person, cloud_layer


def station(doc):
    out = full_rect('#e8dcc8')
    for x in (-3.6, 0.0, 3.6):
        out += shade(doc, path(f'M{f(x - 1.4)} 6.2 L{f(x - 1.4)} 7.6 A1.4 1.4 0 0 0 {f(x + 1.4)} 7.6 L{f(x + 1.4)} 6.2 Z'), '#b9d8ee', d=0.06, rim='#9fc4e0')
    out += shade(doc, rect(0, 6.6, 10.8, 0.3), '#a0683a', d=0.04)
    out += shade(doc, rect(0, -6.6, 10.8, 6.2), '#9aa0b0', d=0.0)
    out += shade(doc, rect(0, -3.55, 10.8, 0.3), '#f2e27a', d=0.03)
    for x in (-5.0, -3.4, -1.8, -0.2, 1.4, 3.0, 4.6):
        out += line([(x, -3.7), (x - 0.5, -9.6)], dark('#9aa0b0', 0.12), 0.05)
    for x in (-1.7, 1.7):
        out += shade(doc, rect(x, 0.9, 0.4, 8.8), '#8a6bbf', d=0.06)
        out += shade(doc, rect(x, 5.2, 0.7, 0.3, 0.06), '#6f52a6', d=0.03)
    return out


def train_front(doc, x, y, col, face_mood='happy'):
    out = shade(doc, rect(x, y, 2.3, 2.8, 0.6), col, d=0.14)
    out += fill(rect(x, y + 0.55, 1.6, 0.9, 0.25), '#bfe9ff', sw=SW * 0.8)
    out += face(x, y - 0.55, 0.55, face_mood, eyes_dy=0.1)
    for sx in (-1, 1):
        out += fill(circle(x + sx * 0.75, y - 1.0, 0.16), '#fff6a8', sw=0.05)
    out += shade(doc, rect(x, y - 1.5, 2.5, 0.25, 0.08), '#3a3a4a', d=0.03)
    out += gloss(x - 0.7, y + 1.05, 0.25, 0.1, rot=0)
    return out


def level54():
    L = Level(54, 'level_station_clock', 1054, 'Find the train that leaves now!', pop='red_train')
    bg = Doc()
    bg.add(station(bg))
    L.layer('background', 0, bg, full=True)

    bays = (-3.5, 0.0, 3.5)
    ty = -1.7
    sg = Doc()
    for x, n in zip(bays, '123'):
        sg.add(line([(x - 0.3, 1.9), (x - 0.3, 1.45)], INK, 0.05), line([(x + 0.3, 1.9), (x + 0.3, 1.45)], INK, 0.05))
        sg.add(shade(sg, rect(x, 1.05, 0.95, 0.85, 0.1), '#3d7fd6', d=0.05))
        sg.add(digits(n, x, 1.05, 0.55, '#ffffff', width=0.11))
    # the departure board: time, arrow, platform
    sg.add(shade(sg, rect(2.45, 4.5, 4.0, 2.55, 0.12), '#2d2f45', d=0.08))
    for y, t, p in ((5.25, '9:45', '3'), (4.5, '10:15', '1'), (3.75, '10:40', '2')):
        sg.add(digits(t, 1.55, y, 0.44, '#ffd23f', width=0.085, gap=0.14))
        sg.add(arrow(3.05, y, 0.45, '#ffffff', width=0.07))
        sg.add(fill(rect(3.85, y, 0.5, 0.55, 0.06), '#3d7fd6', sw=0.04), digits(p, 3.85, y, 0.36, '#ffffff', width=0.07))
    L.layer('signs', 8, sg)

    ck = Doc()
    cx, cy = -2.6, 4.5
    ck.add(line([(cx, cy + 1.15), (cx, 6.5)], INK, 0.08))
    ck.add(shade(ck, circle(cx, cy, 1.2), '#ffffff', d=0.1, rim='#d0d6e6'))
    ck.add(fill(circle(cx, cy, 1.2), 'none', sw=0.14))
    for h in range(12):
        a = math.radians(90 - h * 30)
        r0 = 0.85 if h % 3 else 0.75
        ck.add(line([(cx + math.cos(a) * r0, cy + math.sin(a) * r0), (cx + math.cos(a) * 1.0, cy + math.sin(a) * 1.0)], INK, 0.07 if h % 3 else 0.11))
    ha = math.radians(90 - 10.25 * 30)
    ma = math.radians(90 - 15 * 6)
    ck.add(line([(cx, cy), (cx + math.cos(ha) * 0.52, cy + math.sin(ha) * 0.52)], INK, 0.14))
    ck.add(line([(cx, cy), (cx + math.cos(ma) * 0.82, cy + math.sin(ma) * 0.82)], '#e8394a', 0.09))
    ck.add(fill(circle(cx, cy, 0.09), INK, outline=False))
    L.layer('clock', 9, ck)

    fg = Doc()
    fg.add(union(fg, circle(cx, cy, 1.3) + circle(cx - 0.9, cy - 0.7, 0.55) + circle(cx + 0.95, cy + 0.6, 0.5), '#eef3f8', d=0.12, rim='#c9d6e2'))
    fg.add(gloss(cx - 0.5, cy + 0.6, 0.35, 0.12))
    L.layer('clock_fog', 20, fg, erasable=True)

    tr = Doc()
    tr.add(train_front(tr, bays[1], ty, '#62d26f'), train_front(tr, bays[2], ty, '#ffc83d'))
    L.layer('trains', 5, tr)
    t1 = Doc()
    t1.add(train_front(t1, bays[0], ty, '#ff5c7a', 'open'))
    L.layer('red_train', 6, t1)

    names = []
    for i, x in enumerate(bays):
        d = Doc()
        d.add(union(d, cloud_shapes(x, ty - 0.6, 3.0, 2.6, seed=10 + i, n=4) + ellipse(x, ty - 0.3, 1.35, 1.6), '#ffffff', d=0.14, rim='#d4dde8'))
        name = f'steam_{i + 1}'
        names.append(name)
        L.layer(name, 22 + i, d, erasable=True)

    tk = Doc()
    for a in (30, 150, 210, 330):
        r = math.radians(a)
        tk.add(line([(cx + math.cos(r) * 1.4, cy + math.sin(r) * 1.4), (cx + math.cos(r) * 1.75, cy + math.sin(r) * 1.75)], '#ffb13b', 0.1))
    L.layer('clock_ticks', 30, tk)

    wh = Doc()
    x = bays[0]
    wh.add(hearts(wh, [(x - 0.6, ty + 2.2, .3), (x + 0.7, ty + 2.5, .38)]))
    for k in range(3):
        wh.add(line([(x + 1.3, ty + 0.6 + k * 0.35), (x + 1.7, ty + 0.75 + k * 0.35)], INK, 0.07))
    L.layer('whistle', 40, wh)

    L.stage(erase=['clock_fog'], valid=[[(cx, cy + 0.75), (cx - 0.6, cy + 0.3), (cx + 0.6, cy + 0.3), (cx, cy), (cx - 0.6, cy - 0.4), (cx + 0.6, cy - 0.4), (cx, cy - 0.8)]],
            solution=zigzag(cx - 1.5, cx + 1.5, (cy + 0.8, cy + 0.05, cy - 0.75)), enabled=['clock_ticks'])
    x = bays[0]
    others = [[(xx, ty + 0.5), (xx, ty - 0.6), (xx - 0.6, ty - 1.2), (xx + 0.6, ty - 1.2)] for xx in bays[1:]]
    L.stage(erase=names, hint=['steam_1'],
            valid=[[(x, ty + 0.8), (x - 0.6, ty + 0.2), (x + 0.6, ty + 0.2), (x - 0.6, ty - 0.5), (x + 0.6, ty - 0.5), (x - 0.5, ty - 1.2), (x + 0.5, ty - 1.2)]],
            invalid=others,
            solution=[(x, ty + 1.3), (x - 0.8, ty + 0.8), (x + 0.8, ty + 0.8), (x + 0.95, ty + 0.2), (x - 0.95, ty + 0.2),
                      (x - 0.95, ty - 0.5), (x + 0.95, ty - 0.5), (x + 0.9, ty - 1.2), (x - 0.9, ty - 1.2)],
            points_parent='clock_ticks', enabled=['whistle'])
    return L


def backyard_line(doc):
    out = sky(doc, '#8fd7ff', '#eaf8ff')
    out += union(doc, cloud_shapes(3.2, 6.0, 2.2, 0.9, seed=5, n=3), '#ffffff', rim='#d4e7f7')
    out += shade(doc, rect(0, 0.2, 10.8, 2.6), '#e0b070', d=0.08)
    for x in range(-5, 6):
        out += line([(x + 0.5, -1.1), (x + 0.5, 1.5)], dark('#e0b070', 0.2), 0.05)
    out += shade(doc, rect(0, -5.6, 10.8, 8.0), '#8fd46a', d=0.0)
    out += line([(-5.4, -1.6), (5.4, -1.6)], INK, SW)
    for x in (-4.6, 4.6):
        out += shade(doc, rect(x, 0.6, 0.3, 5.6, 0.06), '#8a8fa6', d=0.04)
    out += line([(-4.6, 3.3), (0, 3.05), (4.6, 3.3)], INK, 0.06, True)
    out += grass_tufts([-4.0, -2.7, 2.9, 4.2], -4.6)
    out += shade(doc, path('M2.4 -3.9 L4.6 -3.9 L4.3 -5.3 L2.7 -5.3 Z'), '#c9a06a', d=0.08)
    for k in range(4):
        out += line([(2.65 + k * 0.55, -4.1), (2.8 + k * 0.45, -5.1)], dark('#c9a06a', 0.25), 0.05)
    return out


def sock(doc, x, y, col, rot=0):
    s = shade(doc, path(f'M{f(x - 0.22)} {f(y)} L{f(x + 0.22)} {f(y)} L{f(x + 0.22)} {f(y - 0.75)} Q{f(x + 0.2)} {f(y - 1.05)} '
                        f'{f(x - 0.15)} {f(y - 1.05)} L{f(x - 0.5)} {f(y - 1.05)} Q{f(x - 0.72)} {f(y - 0.85)} {f(x - 0.5)} {f(y - 0.68)} '
                        f'L{f(x - 0.22)} {f(y - 0.6)} Z'), col, d=0.05)
    s += line([(x - 0.22, y - 0.25), (x + 0.22, y - 0.25)], '#ffffff', 0.08)
    s += shade(doc, rect(x, y + 0.02, 0.12, 0.3, 0.03), '#c98a55', d=0.02)
    return f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">{s}</g>' if rot else s


def level55():
    L = Level(55, 'level_laundry_raccoon', 1055, "Who's stealing the socks?", pop='raccoon')
    bg = Doc()
    bg.add(backyard_line(bg))
    L.layer('background', 0, bg, full=True)

    sk = Doc()
    for x, c in ((-3.9, '#ff5c7a'), (-3.2, '#ff5c7a'), (2.6, '#4fb6ff'), (3.5, '#ffc83d')):
        sk.add(sock(sk, x, 3.2 - 0.02 * abs(x), c))
    sk.add(shade(sk, rect(4.2, 3.28, 0.12, 0.3, 0.03), '#c98a55', d=0.02))
    for x, y in ((-0.6, -4.2), (0.2, -4.9), (-0.3, -5.7)):
        for dx, dy in ((-0.12, 0.14), (0.12, 0.14), (0, 0)):
            sk.add(fill(circle(x + dx, y + dy, 0.07 if dy else 0.11), '#5a4a3a', outline=False, opacity=0.7))
    L.layer('socks', 8, sk)

    rc = Doc()
    rx, ry = 0.0, 0.2
    rc.add(line([(0.8, -1.6), (1.6, -1.2), (1.9, -0.2)], INK, 0.5, True), line([(0.8, -1.6), (1.6, -1.2), (1.9, -0.2)], '#8a8fa6', 0.36, True))
    for t in (0.35, 0.7):
        rc.add(line([(0.8 + t * 1.0 - 0.15, -1.5 + t * 0.8), (0.8 + t * 1.0 + 0.15, -1.3 + t * 0.8)], '#3a3a4a', 0.12))
    rc.add(critter(rc, rx, ry, 0.95, 'bear', '#9aa0b8', '#f4f4fa', 'open', inner_ear='#5a5f78'))
    rc.add(fill(path(f'M{rx - 0.95} {ry + 0.15} Q{rx - 0.5} {ry + 0.45} {rx} {ry + 0.2} Q{rx + 0.5} {ry + 0.45} {rx + 0.95} {ry + 0.15} '
                     f'Q{rx + 0.5} {ry - 0.2} {rx} {ry + 0.0} Q{rx - 0.5} {ry - 0.2} {rx - 0.95} {ry + 0.15} Z'), '#3a3a4a', outline=False, opacity=0.85))
    rc.add(eye(rx - 0.36, ry + 0.18, 0.95), eye(rx + 0.36, ry + 0.18, 0.95))
    rc.add(sock(rc, rx - 1.05, ry - 0.55, '#4fb6ff', rot=-30))
    L.layer('raccoon', 10, rc)

    sh = Doc()
    top, bottom = 3.05, -1.8
    shape = path(f'M-2.1 {top} L2.1 {top} L2.25 {bottom + 0.3} Q1.5 {bottom - 0.05} 0.75 {bottom + 0.25} Q0 {bottom - 0.1} -0.75 {bottom + 0.25} '
                 f'Q-1.5 {bottom - 0.05} -2.25 {bottom + 0.3} Z')
    sh.add(shade(sh, shape, '#ffffff', d=0.2, rim='#d0d6e6'))
    for x in (-1.2, 0.0, 1.2):
        sh.add(line([(x, top - 0.2), (x + 0.1, 0.6), (x - 0.05, bottom + 0.5)], '#e2e6f0', 0.1, True))
    for x in (-1.7, 1.7):
        sh.add(shade(sh, rect(x, top + 0.05, 0.16, 0.4, 0.04), '#c98a55', d=0.02))
    sh.add(fill(circle(-0.8, 1.6, 0.3), '#ffd6e5', outline=False), fill(circle(0.9, 0.2, 0.35), '#d6ecff', outline=False),
           fill(circle(-0.5, -0.9, 0.28), '#fff0b3', outline=False))
    L.layer('bedsheet', 20, sh, erasable=True, mask='skin', rig={
        'kind': 'skinnedSprite',
        'note': 'The bed sheet billows on the line: one sprite bent by a chain of three bones from the hem up.',
        'mesh': {'grid': [6, 8], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [
            {'name': 'hem', 'parent': None, 'x': 0.0, 'y': -1.8, 'rotation': 0},
            {'name': 'middle', 'parent': 'hem', 'x': 0.0, 'y': 0.6, 'rotation': 0},
            {'name': 'top', 'parent': 'middle', 'x': 0.0, 'y': 3.0, 'rotation': 0}],
        'weights': 'each vertex blends the two bones whose heights enclose it, linearly by height',
        'animations': {'billow': {'loop': True, 'duration': 1.6, 'curve': 'sine', 'tracks': {
            'middle': [{'t': 0.0, 'rotation': 0, 'scaleX': 1.0}, {'t': 0.4, 'rotation': 2.5, 'scaleX': 1.05},
                       {'t': 0.8, 'rotation': 0, 'scaleX': 1.0}, {'t': 1.2, 'rotation': -2.5, 'scaleX': 1.05},
                       {'t': 1.6, 'rotation': 0, 'scaleX': 1.0}],
            'top': [{'t': 0.0, 'rotation': 0}, {'t': 0.4, 'rotation': -2.5}, {'t': 0.8, 'rotation': 0},
                    {'t': 1.2, 'rotation': 2.5}, {'t': 1.6, 'rotation': 0}]}}},
        'defaultAnimation': 'billow'})

    hs = Doc()
    for x, y in ((-1.5, 1.6), (1.5, 1.9)):
        hs.add(line([(x, y + 0.2), (x, y + 0.75)], INK, 0.22), line([(x, y + 0.2), (x, y + 0.75)], '#ffd23f', 0.12))
        hs.add(fill(circle(x, y - 0.05, 0.12), '#ffd23f', sw=0.05))
    hs.add(sparkle(-1.9, 0.2, 0.28), sparkle(1.9, 0.5, 0.3))
    L.layer('caught', 40, hs)

    L.stage(erase=['bedsheet'], valid=[row_points((-0.5, 0.5), 1.3) + row_points((-0.8, 0.0, 0.8), 0.5) +
                                       row_points((-0.8, 0.0, 0.8), -0.3) + row_points((-0.6, 0.6), -1.0)],
            solution=zigzag(-2.0, 2.0, (2.2, 1.3, 0.5, -0.3, -1.05)), enabled=['caught'])
    return L


def office(doc):
    out = room(doc, '#d6e2ee', '#8a7a6a', floor_y=-4.4, boards=False)
    out += window(doc, 2.8, 4.3, 3.2, 2.6, '#8fd7ff', '#e3f6ff')
    for x, h in ((1.7, 1.0), (2.3, 1.6), (3.3, 0.8), (3.9, 1.3)):
        out += fill(rect(x, 3.0 + h / 2, 0.5, h), '#9aa6c8', outline=False)
    out += shade(doc, rect(-3.6, 4.2, 2.2, 1.5, 0.06), '#ffffff', d=0.06)
    out += line([(-4.4, 3.8), (-3.9, 4.3), (-3.4, 4.0), (-2.8, 4.7)], '#4fb6ff', 0.09)
    out += shade(doc, rect(4.4, -3.3, 0.9, 1.0, 0.1), '#c98a55', d=0.06)
    out += union(doc, circle(4.4, -2.3, 0.6) + circle(4.0, -1.9, 0.4) + circle(4.8, -1.9, 0.4), '#4caf50', d=0.08)
    return out


def level56():
    L = Level(56, 'level_office_glasses', 1056, 'Find the lost glasses!', pop='glasses')
    bg = Doc()
    bg.add(office(bg))
    L.layer('background', 0, bg, full=True)

    hx, hy = -1.3, 1.2
    mn = Doc()
    mn.add(shade(mn, rect(hx, -0.4, 1.9, 0.22, 0.06), '#3a3d58', d=0.02))
    mn.add(person(mn, hx, hy, 1.25, shirt='#ffffff', hair='#8a8fa6', mood='oh', legs=False))
    mn.add(shade(mn, path(f'M{hx - 0.15} {hy - 0.85} L{hx + 0.15} {hy - 0.85} L{hx + 0.22} {hy - 1.9} L{hx} {hy - 2.1} L{hx - 0.22} {hy - 1.9} Z'), '#e8394a', d=0.03))
    # the arms of the glasses peek out under the hat, at both temples
    for sx in (-1, 1):
        mn.add(line([(hx + sx * 0.6, hy + 0.5), (hx + sx * 0.9, hy + 0.12)], INK, 0.16), line([(hx + sx * 0.6, hy + 0.5), (hx + sx * 0.9, hy + 0.12)], '#e8394a', 0.08))
    mn.add(sparkle(hx + 1.12, hy + 0.18, 0.18))
    L.layer('man', 8, mn)

    gl = Doc()
    for sx in (-1, 1):
        gl.add(fill(circle(hx + sx * 0.34, hy + 0.52, 0.27), '#e8394a', sw=0.05), fill(circle(hx + sx * 0.34, hy + 0.52, 0.19), '#bfe9ff', sw=0.04))
    gl.add(line([(hx - 0.12, hy + 0.56), (hx + 0.12, hy + 0.56)], '#e8394a', 0.08))
    gl.add(gloss(hx - 0.42, hy + 0.6, 0.07, 0.045), gloss(hx + 0.26, hy + 0.6, 0.07, 0.045))
    L.layer('glasses', 9, gl)

    ht = Doc()
    ht.add(shade(ht, path(f'M{hx - 0.85} {hy + 0.45} Q{hx - 0.9} {hy + 1.55} {hx} {hy + 1.6} Q{hx + 0.9} {hy + 1.55} {hx + 0.85} {hy + 0.45} Z'), '#3d7fd6', d=0.1))
    ht.add(shade(ht, rect(hx, hy + 0.5, 2.1, 0.26, 0.12), '#2f66b3', d=0.04))
    ht.add(fill(circle(hx, hy + 1.62, 0.12), '#ffd23f', sw=0.05))
    L.layer('hat', 20, ht, erasable=True)

    dk = Doc()
    dk.add(shade(dk, rect(0, -1.4, 8.8, 0.35, 0.08), '#c98a55', d=0.05))
    dk.add(shade(dk, rect(0, -3.0, 8.0, 2.9, 0.06), '#b0703f', d=0.1))
    dk.add(fill(rect(2.6, -2.9, 2.2, 1.8, 0.1), dark('#b0703f', 0.1), sw=SW * 0.6))
    dk.add(shade(dk, rect(-3.2, -0.9, 0.7, 0.75, 0.12), '#ffffff', d=0.04), fill(rect(-3.2, -0.68, 0.6, 0.12), '#8a5a34', outline=False))
    L.layer('desk', 12, dk)

    bub = Doc()
    bx, by = 1.2, 4.4
    bub.add(shade(bub, ellipse(bx, by, 1.35, 0.85), '#ffffff', d=0.06, rim='#d0d6e6'))
    bub.add(fill(poly([(bx - 0.8, by - 0.55), (bx - 1.5, by - 1.3), (bx - 0.4, by - 0.75)]), '#ffffff', sw=SW * 0.7))
    for sx in (-1, 1):
        bub.add(fill(circle(bx - 0.25 + sx * 0.38, by, 0.28), '#bfe9ff', sw=0.08))
    bub.add(line([(bx - 0.33, by), (bx - 0.17, by)], INK, 0.07))
    bub.add(line([(bx + 0.55, by + 0.25), (bx + 0.7, by + 0.4), (bx + 0.85, by + 0.25), (bx + 0.7, by), (bx + 0.7, by - 0.12)], INK, 0.09, True))
    bub.add(fill(circle(bx + 0.7, by - 0.32, 0.06), INK, outline=False))
    L.layer('thought', 30, bub)

    pp = Doc()
    rnd = random.Random(56)
    for k in range(9):
        y = -1.05 + k * 0.3
        pp.add(shade(pp, rect(2.3 + rnd.uniform(-0.15, 0.15), y, 2.4, 0.28, 0.04, rot=rnd.uniform(-4, 4)), '#ffffff', d=0.04, rim='#d0d6e6'))
    pp.add(shade(pp, rect(2.3, 1.7, 2.3, 0.3, 0.04, rot=6), '#fff2a8', d=0.04))
    L.layer('papers', 21, pp, erasable=True)

    sp = Doc()
    sp.add(hearts(sp, [(hx - 1.4, hy + 1.6, .32), (hx + 1.5, hy + 1.9, .4)]))
    L.layer('found', 40, sp)

    L.stage(erase=['hat', 'papers'], hint=['hat'],
            valid=[[(hx - 0.35, hy + 0.52), (hx + 0.35, hy + 0.52), (hx, hy + 1.1)]],
            invalid=[[(2.3, -0.9), (2.3, 0.0), (2.3, 0.9), (1.6, 0.3), (3.0, 0.3)]],
            solution=[(hx - 0.7, hy + 1.15), (hx + 0.7, hy + 1.15), (hx + 0.6, hy + 0.52), (hx - 0.6, hy + 0.52)],
            enabled=['found'])
    return L


def market(doc):
    out = full_rect('#ffe9c4')
    out += awning(doc, 5.2, ('#3fa45a', '#ffffff'))
    out += shade(doc, rect(-4.9, 0.0, 0.3, 10.0), '#a0683a', d=0.04) + shade(doc, rect(4.9, 0.0, 0.3, 10.0), '#a0683a', d=0.04)
    for x, c in ((-3.2, '#e8394a'), (-0.6, '#ffc83d'), (2.2, '#ff8a2b')):
        out += shade(doc, rect(x, 3.2, 2.2, 1.0, 0.08), '#c98a55', d=0.06)
        for k in range(5):
            out += shade(doc, circle(x - 0.8 + k * 0.4, 3.75, 0.24), c, d=0.04)
    out += shade(doc, rect(0, -4.2, 10.8, 4.2), '#b0703f', d=0.1)
    out += shade(doc, rect(0, -2.05, 10.8, 0.3, 0.05), '#d98d45', d=0.04)
    for x in (-3.6, 0, 3.6):
        out += line([(x, -2.2), (x, -6.3)], dark('#b0703f', 0.2), 0.05)
    out += shade(doc, rect(0, -8.0, 10.8, 3.4), '#8a8fa6', d=0.0)
    return out


def level57():
    L = Level(57, 'level_market_melon', 1057, 'Which melon has a worm?', pop='worm')
    bg = Doc()
    bg.add(market(bg))
    L.layer('background', 0, bg, full=True)

    xs = (-4.1, -2.05, 0.0, 2.05, 4.1)
    my = -1.1
    odd = 1
    ins = Doc()
    for x in xs:
        ins.add(shade(ins, ellipse(x, my, 0.85, 0.78), '#3f9b4f', d=0.06))
        ins.add(fill(ellipse(x, my, 0.72, 0.65), '#ff5c7a', sw=SW * 0.6))
        for dx, dy in ((-0.3, 0.2), (0.25, 0.3), (0.0, -0.2), (-0.25, -0.35), (0.35, -0.25)):
            ins.add(fill(ellipse(x + dx, my + dy, 0.05, 0.08), INK, outline=False))
    L.layer('melon_insides', 5, ins)

    wm = Doc()
    x = xs[odd]
    pts = [(x - 0.4, my - 0.25), (x - 0.15, my - 0.05), (x + 0.1, my - 0.25), (x + 0.3, my - 0.05)]
    wm.add(line(pts, INK, 0.36, True), line(pts, '#c9e98a', 0.24, True))
    wm.add(shade(wm, circle(x + 0.38, my + 0.05, 0.2), '#c9e98a', d=0.03), eye(x + 0.42, my + 0.1, 0.4))
    L.layer('worm', 6, wm)

    names = []
    for i, x in enumerate(xs):
        d = Doc()
        d.add(shade(d, ellipse(x, my, 0.88, 0.8), '#4caf50', d=0.12))
        for k in (-0.5, -0.17, 0.17, 0.5):
            d.add(line([(x + k * 0.9, my + 0.72 - abs(k) * 0.3), (x + k * 1.3, my), (x + k * 0.9, my - 0.72 + abs(k) * 0.3)], '#2f7a3a', 0.1, True))
        d.add(gloss(x - 0.4, my + 0.4, 0.18, 0.09))
        if i == odd:
            d.add(fill(circle(x + 0.3, my + 0.25, 0.15), '#3a2a1a', sw=0.06), fill(circle(x + 0.26, my + 0.29, 0.05), '#6a4a2a', outline=False))
        name = f'melon_{i + 1}'
        names.append(name)
        L.layer(name, 20 + i, d, erasable=True)

    cr = Doc()
    x = xs[odd]
    for dx, dy in ((0.3, -0.95), (0.55, -1.0), (0.1, -1.02), (0.75, -0.98)):
        cr.add(fill(circle(x + dx, my + dy, 0.07), '#2f7a3a', sw=0.03))
    cr.add(line([(x + 0.28, my + 0.4), (x + 0.32, my + 0.55)], '#3a2a1a', 0.04))
    L.layer('crumbs', 25, cr)

    sp = Doc()
    sp.add(hearts(sp, [(xs[odd] - 0.5, my + 1.3, .3), (xs[odd] + 0.6, my + 1.5, .36)]))
    L.layer('found', 40, sp)

    x = xs[odd]
    L.stage(erase=names, hint=[names[odd]],
            valid=[[(x, my + 0.4), (x - 0.4, my), (x, my), (x + 0.4, my), (x, my - 0.4)]],
            invalid=[[(xx, my + 0.3), (xx, my - 0.3)] for i, xx in enumerate(xs) if i != odd],
            solution=[(x - 0.3, my + 0.45), (x + 0.3, my + 0.45), (x + 0.45, my), (x - 0.45, my), (x - 0.3, my - 0.45), (x + 0.3, my - 0.45)],
            enabled=['found'])
    return L


def front_garden(doc):
    out = sky(doc, '#8fd7ff', '#eaf8ff')
    out += shade(doc, rect(0, 4.6, 6.4, 4.0), '#ffc4a8', d=0.1)
    out += shade(doc, poly([(-3.6, 6.4), (0, 8.6), (3.6, 6.4)]), '#c2375a', d=0.1)
    out += shade(doc, rect(0, 3.7, 1.5, 2.3, 0.1), '#8a5a34', d=0.08) + fill(circle(0.45, 3.6, 0.09), '#ffd23f', sw=0.04)
    for x in (-2.1, 2.1):
        out += window(doc, x, 4.9, 1.2, 1.1)
    out += shade(doc, rect(0, -3.8, 10.8, 11.6), '#8fd46a', d=0.0)
    out += line([(-5.4, 2.0), (5.4, 2.0)], INK, SW)
    out += fill(path('M-0.9 2.0 L0.9 2.0 L2.6 -9.8 L-2.6 -9.8 Z'), '#e3d6bd', sw=SW)
    for k in range(6):
        y = 1.2 - k * 1.6
        w = 0.9 + (2.0 - y) * 0.14
        out += line([(-w, y), (w, y)], '#cbbd9f', 0.06)
    for x in (-4.2, -3.0, 3.0, 4.2):
        out += flower(doc, x, 1.3, 0.3, '#ff6f91' if x < 0 else '#ffd23f', '#ffffff' if x < 0 else '#ff8a2b')
    out += grass_tufts([-4.6, -3.5, 3.5, 4.6], -5.5)
    return out


def snail(doc, x, y, s=1.0, flip=False):
    k = -1 if flip else 1
    out = shade(doc, path(f'M{f(x - 0.7 * s * k)} {f(y - 0.35 * s)} L{f(x + 0.75 * s * k)} {f(y - 0.35 * s)} Q{f(x + 0.95 * s * k)} {f(y - 0.1 * s)} '
                          f'{f(x + 0.8 * s * k)} {f(y + 0.2 * s)} L{f(x + 0.55 * s * k)} {f(y + 0.0 * s)} Z'), '#ffd9a0', d=0.04)
    for sx in (0.62, 0.8):
        out += line([(x + sx * s * k, y + 0.1 * s), (x + (sx + 0.05) * s * k, y + 0.45 * s)], INK, 0.05)
        out += fill(circle(x + (sx + 0.05) * s * k, y + 0.47 * s, 0.06), INK, outline=False)
    out += shade(doc, circle(x - 0.05 * s * k, y + 0.1 * s, 0.5 * s), '#e88a4a', d=0.06)
    out += line([(x - 0.05 * s * k, y + 0.1 * s), (x + 0.12 * s * k, y + 0.2 * s), (x + 0.05 * s * k, y + 0.38 * s),
                 (x - 0.25 * s * k, y + 0.3 * s), (x - 0.3 * s * k, y - 0.05 * s)], dark('#e88a4a', 0.35), 0.06, True)
    return out


def level58():
    L = Level(58, 'level_garden_key', 1058, 'Find the key, spare the snails!', pop='key')
    bg = Doc()
    bg.add(front_garden(bg))
    L.layer('background', 0, bg, full=True)

    ky = Doc()
    kx, kyy = 0.0, -2.2
    ky.add(shade(ky, circle(kx - 0.75, kyy, 0.42), '#ffc83d', d=0.06), fill(circle(kx - 0.75, kyy, 0.17), '#e3d6bd', sw=0.06))
    ky.add(shade(ky, rect(kx + 0.25, kyy, 1.65, 0.24, 0.06), '#ffc83d', d=0.04))
    ky.add(shade(ky, rect(kx + 0.8, kyy - 0.25, 0.16, 0.35, 0.03), '#ffc83d', d=0.02), shade(ky, rect(kx + 1.05, kyy - 0.22, 0.16, 0.28, 0.03), '#ffc83d', d=0.02))
    ky.add(gloss(kx - 0.9, kyy + 0.18, 0.1, 0.05))
    L.layer('key', 6, ky)

    lv = Doc()
    rnd = random.Random(58)
    shapes = ''.join(circle(x, y, r) for x, y, r in ((-1.6, -1.4, 1.1), (0.0, -1.0, 1.3), (1.6, -1.5, 1.1), (-1.4, -2.8, 1.1),
                                                     (0.2, -3.0, 1.3), (1.8, -3.0, 1.0), (0.0, -2.1, 1.4)))
    lv.add(union(lv, shapes, '#d9823a', d=0.16, rim='#b5602a'))
    cols = ['#e8a23a', '#c2502a', '#f0c04a', '#a8402a']
    for i in range(30):
        x, y = rnd.uniform(-2.4, 2.4), rnd.uniform(-3.8, -0.4)
        a = rnd.uniform(0, 180)
        lv.add(f'<g transform="rotate({f(a)} {f(x)} {f(y)})">' + fill(ellipse(x, y, 0.32, 0.16), cols[i % 4], sw=0.04) +
               line([(x - 0.3, y), (x + 0.3, y)], dark(cols[i % 4], 0.3), 0.03) + '</g>')
    L.layer('leaves', 20, lv, erasable=True)

    sn = Doc()
    spots = ((-0.2, -0.55, False), (-2.35, -2.5, True), (2.0, -3.4, True))
    for x, y, fl in spots:
        sn.add(snail(sn, x, y, 0.85, fl))
    L.layer('snails', 25, sn, erasable=True)

    sp = Doc()
    sp.add(sparkle(-1.1, -1.3, 0.3), sparkle(1.5, -1.7, 0.35), hearts(sp, [(0.9, -1.0, .3)]))
    L.layer('found', 40, sp)

    inv = []
    for x, y, fl in spots:
        k = -1 if fl else 1
        inv.append([(x, y + 0.1), (x + k * 0.55, y - 0.2), (x - k * 0.4, y - 0.2), (x, y + 0.45)])
    L.stage(erase=['leaves', 'snails'], hint=['leaves'],
            valid=[[(kx - 0.75, kyy), (kx - 0.75, kyy + 0.3), (kx + 0.05, kyy), (kx + 0.65, kyy), (kx + 1.0, kyy - 0.2)]],
            invalid=inv,
            solution=[(kx - 1.0, kyy + 0.25), (kx + 1.1, kyy + 0.05), (kx + 1.1, kyy - 0.25), (kx - 0.9, kyy - 0.25)],
            enabled=['found'])
    return L
