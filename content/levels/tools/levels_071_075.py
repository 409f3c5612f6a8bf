"""Levels 71-75: a jelly alien, a submarine's lamp, a temple snake, an owl in disguise, a rolled egg."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_066_083 import own_ids, cheer, grid_points, in_ellipse, arc_points, speckles, palm, torch, stone_wall


# ---- 71: a wobbling jelly alien swallowed a planet ---------------------------------------
def alien_world(doc):
    out = sky(doc, '#150f3d', '#5c2f86')
    rnd = random.Random(71)
    for i in range(36):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(0.5, 9.2), rnd.uniform(0.03, 0.08)), '#ffffff', outline=False)
    out += shade(doc, circle(3.6, 6.0, 0.75), '#7fe0c8', d=0.1) + fill(circle(3.35, 6.2, 0.16), '#5cbfa8', outline=False)
    out += shade(doc, circle(-3.9, 4.6, 0.45), '#ffb3cb', d=0.06)
    out += shade(doc, '<path d="M-5.6 -2.6 Q-3 -1.8 0 -2.5 T5.6 -2.2 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#8f4fb8', d=0.22)
    for x, y, rx in ((-3.6, -4.6, 0.9), (3.4, -5.6, 1.1), (0.6, -6.6, 0.6), (-1.6, -7.6, 0.7)):
        out += fill(ellipse(x, y, rx, rx * 0.35), '#72389a', sw=0.05) + fill(ellipse(x + 0.1, y - 0.06, rx * 0.7, rx * 0.2), '#5e2c82', outline=False)
    for x, h in ((-4.5, 1.4), (-4.0, 0.9), (4.3, 1.2)):
        out += shade(doc, poly([(x - 0.25, -2.4), (x, -2.4 + h), (x + 0.25, -2.4)]), '#7ff5ff', d=0.05)
    return out


@own_ids
def level71():
    L = Level(71, 'level_jelly_planet', 1071, 'Get the planet out of the jelly alien!', pop='planet')
    bg = Doc()
    bg.add(alien_world(bg))
    L.layer('background', 0, bg, full=True)

    pl = Doc()
    px, py = 0.0, -0.9
    pl.add(f'<g fill="none" stroke="{INK}" stroke-width="0.3">{ellipse(px, py, 1.05, 0.3, -12)}</g>')
    pl.add(f'<g fill="none" stroke="#ffd23f" stroke-width="0.16">{ellipse(px, py, 1.05, 0.3, -12)}</g>')
    pl.add(shade(pl, circle(px, py, 0.62), '#ff8a5c', d=0.1))
    pl.add(fill(path(f'M{f(px - 0.6)} {f(py + 0.1)} Q{f(px)} {f(py + 0.3)} {f(px + 0.6)} {f(py + 0.05)}'), 'none', outline=False),
           line([(px - 0.55, py + 0.15), (px, py + 0.28), (px + 0.55, py + 0.1)], '#ffb38a', 0.1, True))
    pl.add(f'<g fill="none" stroke="{INK}" stroke-width="0.3" clip-path="url(#{pl.clip(rect(px, py - 0.55, 3, 1.1))})">{ellipse(px, py, 1.05, 0.3, -12)}</g>')
    pl.add(f'<g fill="none" stroke="#ffd23f" stroke-width="0.16" clip-path="url(#{pl.clip(rect(px, py - 0.55, 3, 1.1))})">{ellipse(px, py, 1.05, 0.3, -12)}</g>')
    pl.add(gloss(px - 0.25, py + 0.3, 0.15, 0.08))
    L.layer('planet', 10, pl)

    je = Doc()
    body = path('M-2.1 -2.9 Q-2.3 -0.6 -1.7 0.7 Q-1.0 2.0 0 2.0 Q1.0 2.0 1.7 0.7 Q2.3 -0.6 2.1 -2.9 '
                'Q1.6 -2.6 1.05 -3.0 Q0.5 -2.6 0 -3.0 Q-0.5 -2.6 -1.05 -3.0 Q-1.6 -2.6 -2.1 -2.9 Z')
    for sx in (-1, 1):
        st = [(sx * 0.7, 1.8), (sx * 1.0, 2.6), (sx * 1.2, 3.1)]
        je.add(line(st, INK, 0.3, True), line(st, '#5fe08a', 0.16, True))
        je.add(shade(je, circle(sx * 1.25, 3.25, 0.36), '#ffffff', d=0.04, rim='#dfe6f0'), fill(circle(sx * 1.25 + sx * 0.05, 3.22, 0.16), INK, outline=False))
    je.add(shade(je, body, '#5fe08a', d=0.24, rim='#36b86a'))
    je.add(fill(circle(px, py, 0.95), '#3aa862', outline=False, opacity=0.55))
    je.add(fill(ellipse(px, py, 1.2, 0.38, -12), '#3aa862', outline=False, opacity=0.4))
    je.add(line([(-0.35, 1.0), (0, 0.8), (0.35, 1.0)], INK, 0.08, True))
    je.add(fill(ellipse(-0.85, 1.05, 0.2, 0.1), '#ff9db0', outline=False, opacity=0.6), fill(ellipse(0.85, 1.05, 0.2, 0.1), '#ff9db0', outline=False, opacity=0.6))
    for x, y, r in ((-1.3, -1.9, 0.14), (1.25, -0.1, 0.1), (1.0, -2.1, 0.12), (-1.35, 0.1, 0.09)):
        je.add(fill(circle(x, y, r), '#b8ffd0', sw=0.03, opacity=0.9))
    je.add(gloss(-1.2, 0.9, 0.16, 0.55, rot=-25, op=0.5))
    L.layer('jelly_alien', 20, je, erasable=True, mask='skin', rig={
        'kind': 'skinnedSprite',
        'note': 'The alien sprite deformed by a chain of three bones; it wobbles and its eye stalks sway.',
        'mesh': {'grid': [6, 8], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [
            {'name': 'base', 'parent': None, 'x': 0.0, 'y': -2.9, 'rotation': 0},
            {'name': 'middle', 'parent': 'base', 'x': 0.0, 'y': -0.9, 'rotation': 0},
            {'name': 'top', 'parent': 'middle', 'x': 0.0, 'y': 1.6, 'rotation': 0}],
        'weights': 'each vertex blends the two bones whose heights enclose it, linearly by height; '
                   'below base: base only; above top: top only',
        'animations': {'wobble': {'loop': True, 'duration': 1.6, 'curve': 'sine', 'tracks': {
            'middle': [{'t': 0.0, 'rotation': 0, 'scaleX': 1.0}, {'t': 0.4, 'rotation': 3, 'scaleX': 1.05},
                       {'t': 0.8, 'rotation': 0, 'scaleX': 1.0}, {'t': 1.2, 'rotation': -3, 'scaleX': 1.05},
                       {'t': 1.6, 'rotation': 0, 'scaleX': 1.0}],
            'top': [{'t': 0.0, 'rotation': 0, 'y': 0.0}, {'t': 0.4, 'rotation': -5, 'y': -0.08},
                    {'t': 0.8, 'rotation': 0, 'y': 0.0}, {'t': 1.2, 'rotation': 5, 'y': -0.08},
                    {'t': 1.6, 'rotation': 0, 'y': 0.0}]}}},
        'defaultAnimation': 'wobble'})

    uf = Doc()
    ux, uy = 3.3, 2.8
    uf.add(fill(poly([(ux - 0.5, uy - 0.2), (ux + 0.5, uy - 0.2), (ux + 1.0, uy - 2.6), (ux - 1.0, uy - 2.6)]), '#fff6b0', outline=False, opacity=0.25))
    uf.add(shade(uf, ellipse(ux, uy + 0.25, 0.55, 0.45), '#a8e1ff', d=0.05), shade(uf, ellipse(ux, uy, 1.3, 0.38), '#c9ccd9', d=0.08))
    for k in range(3):
        uf.add(fill(circle(ux - 0.7 + k * 0.7, uy - 0.02, 0.1), ('#ffd23f', '#ff5c7a', '#62d26f')[k], sw=0.03))
    uf.add(shade(uf, blob(-3.6, -3.0, 0.8, 0.5, 8, 0.15, 2), '#6b3a8a', d=0.06))
    L.layer('flying_saucer', 30, uf)

    cheer(L, 'cheer', [(-2.4, 0.6, .35), (2.5, -0.6, .35)], [(-1.6, -1.3, .3), (1.7, 0.4, .25), (0.0, 0.4, .22)])

    L.stage(erase=['jelly_alien'],
            valid=[row_points((-0.45, 0.45), -0.2) + row_points((-0.9, -0.3, 0.3, 0.9), -0.85) + row_points((-0.45, 0.45), -1.5)],
            solution=zigzag(-1.9, 1.9, (-0.2, -0.85, -1.5)), enabled=['cheer'])
    return L


# ---- 72: clean the submarine's lamp, then see what is in the dark ------------------------
LAMP = (-0.3, 1.75)
SQUID = (2.4, -2.0)


def deep_sea(doc):
    out = sky(doc, '#031229', '#0f4a7a')
    for x in (-3.8, -1.0, 2.0):
        out += fill(poly([(x - 0.3, 9.6), (x + 0.4, 9.6), (x + 1.4, 3.0), (x + 0.3, 3.0)]), '#ffffff', outline=False, opacity=0.05)
    out += shade(doc, '<path d="M-5.6 -4.4 Q-3 -3.9 -1 -4.4 T5.6 -4.0 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#3a4f6a', d=0.18)
    out += shade(doc, blob(3.2, -3.4, 2.4, 1.9, 11, 0.12, 8), '#26364f', d=0.16)
    out += speckles(72, 16, -5.0, 5.0, -8.5, -4.8, ['#2c3d55', '#4a6080'], 0.06, 0.14)
    for x, y, r in ((-4.4, 5.2, .14), (-4.1, 5.9, .09), (-4.5, 6.5, .06), (0.8, 4.8, .1), (1.0, 5.4, .07)):
        out += fill(circle(x, y, r), '#bfe9ff', sw=0.03, opacity=0.7)
    for x, h in ((-4.6, 2.6), (-3.9, 1.8), (-1.6, 1.4)):
        pts = [(x, -4.3)] + [(x + (0.22 if i % 2 else -0.22), -4.3 + h * i / 5) for i in range(1, 6)]
        out += line(pts, INK, 0.36, True) + line(pts, '#2f8f6a', 0.22, True)
    return out


def murk_shape():
    return blob(SQUID[0] - 0.1, SQUID[1] - 0.5, 2.35, 2.2, 12, 0.08, 72)


@own_ids
def level72():
    L = Level(72, 'level_sub_squid', 1072, 'What lurks in the dark?', pop='squid')
    bg = Doc()
    bg.add(deep_sea(bg))
    L.layer('background', 0, bg, full=True)

    sq = Doc()
    x, y = SQUID
    for k in range(6):
        tx = x - 1.0 + k * 0.4
        t = [(tx, y - 0.6), (tx + (0.25 if k % 2 else -0.25), y - 1.5), (tx + (-0.1 if k % 2 else 0.1), y - 2.3), (tx + (0.2 if k % 2 else -0.2), y - 2.7)]
        sq.add(line(t, INK, 0.36, True), line(t, '#ff7aa8', 0.22, True))
    sq.add(shade(sq, path(f'M{f(x - 1.0)} {f(y - 0.6)} Q{f(x - 1.2)} {f(y + 1.0)} {f(x)} {f(y + 1.9)} Q{f(x + 1.2)} {f(y + 1.0)} {f(x + 1.0)} {f(y - 0.6)} Z'), '#ff7aa8', d=0.12))
    for sx in (-1, 1):
        sq.add(shade(sq, poly([(x + sx * 0.75, y + 0.9), (x + sx * 1.35, y + 1.5), (x + sx * 0.95, y + 0.4)]), '#ff5c8f', d=0.04))
    sq.add(face(x, y - 0.15, 0.7, 'oh'))
    for sx, sy in ((-0.4, 0.8), (0.3, 1.2), (0.1, 0.4)):
        sq.add(fill(circle(x + sx, y + sy, 0.09), '#ffc0d6', outline=False))
    sq.add(gloss(x - 0.45, y + 1.0, 0.2, 0.1))
    L.layer('squid', 5, sq)

    mk = Doc()
    mk.add(union(mk, murk_shape(), '#0a1a33', d=0.14, rim='#061125'))
    for ex in (-0.35, 0.35):
        mk.add(fill(circle(x + ex, y, 0.08), '#ffe45c', outline=False, opacity=0.8))
    L.layer('darkness', 20, mk, erasable=True)

    lit = Doc()
    lit.add(union(lit, murk_shape(), '#27527e', d=0.14, rim='#1a3c60'))
    lit.add(fill(murk_shape(), lit.rgrad('#6fa8d6', '#27527e', 0.7, 0.0), outline=False))
    lit.add(fill(path(f'M{f(x - 1.0)} {f(y - 0.6)} Q{f(x - 1.2)} {f(y + 1.0)} {f(x)} {f(y + 1.9)} Q{f(x + 1.2)} {f(y + 1.0)} {f(x + 1.0)} {f(y - 0.6)} Z'), '#1a3c60', outline=False, opacity=0.5))
    L.layer('lit_water', 21, lit, erasable=True)

    bm = Doc()
    lx, ly = LAMP
    bm.add(fill(poly([(lx + 0.2, ly + 0.3), (lx + 0.2, ly - 0.3), (x + 1.2, y - 3.0), (x - 2.6, y + 0.6)]), '#fff6b0', outline=False, opacity=0.22))
    L.layer('lamp_beam', 22, bm)

    sb = Doc()
    sx, sy = -2.6, 1.9
    sb.add(shade(sb, poly([(sx - 2.2, sy), (sx - 2.8, sy + 0.7), (sx - 2.8, sy - 0.7)]), '#e0a020', d=0.05))
    sb.add(shade(sb, rect(sx + 0.2, sy + 1.3, 1.1, 0.8, 0.2), '#ffc83d', d=0.05), line([(sx + 0.4, sy + 1.7), (sx + 0.4, sy + 2.4), (sx + 0.8, sy + 2.4)], INK, 0.12))
    sb.add(shade(sb, ellipse(sx, sy, 2.4, 1.15), '#ffc83d', d=0.14))
    for k in range(3):
        sb.add(shade(sb, circle(sx - 1.2 + k * 0.9, sy + 0.1, 0.34), '#a8e1ff', d=0.04), gloss(sx - 1.3 + k * 0.9, sy + 0.2, 0.1, 0.06))
    sb.add(shade(sb, circle(lx, ly, 0.38), '#c9ccd9', d=0.04), fill(circle(lx, ly, 0.24), '#fff6b0', sw=0.05))
    sb.add(gloss(sx - 0.8, sy + 0.8, 0.5, 0.14, rot=-5))
    L.layer('submarine', 25, sb)

    md = Doc()
    md.add(union(md, blob(lx + 0.05, ly, 0.62, 0.58, 9, 0.15, 4) + circle(lx + 0.4, ly + 0.35, 0.25), '#5a6b3a', d=0.08, rim='#44532a'))
    md.add(speckles(721, 8, lx - 0.4, lx + 0.5, ly - 0.4, ly + 0.4, ['#7a8a4a', '#3d4a24'], 0.05, 0.09))
    L.layer('lamp_mud', 30, md, erasable=True)

    cheer(L, 'cheer', [(0.6, -0.6, .35), (4.5, -0.7, .3)], [(0.9, -3.3, .3), (4.4, -3.0, .25)])

    L.stage(erase=['lamp_mud', 'darkness'], hint=['lamp_mud'],
            valid=[row_points((lx - 0.2, lx + 0.2), ly + 0.2) + row_points((lx - 0.2, lx + 0.2), ly - 0.2)],
            invalid=[[(x, y), (x - 0.7, y + 0.6), (x + 0.7, y + 0.6), (x, y - 1.2), (x, y + 1.2)]],
            solution=[(lx - 0.6, ly + 0.2), (lx + 0.6, ly + 0.2), (lx + 0.6, ly - 0.2), (lx - 0.6, ly - 0.2)],
            enabled=['lamp_beam', 'lit_water'], disabled=['darkness'])
    L.stage(erase=['lit_water'],
            valid=[row_points((x - 0.4, x + 0.4), y + 1.3) + row_points((x - 0.7, x, x + 0.7), y + 0.6) + row_points((x - 0.8, x, x + 0.8), y - 0.1) +
                   row_points((x - 0.9, x - 0.1, x + 0.7), y - 0.9) + row_points((x - 0.7, x + 0.5), y - 1.7)],
            solution=zigzag(x - 1.7, x + 1.6, (y + 1.3, y + 0.6, y - 0.1, y - 0.9, y - 1.7)), points_parent='lamp_beam', enabled=['cheer'])
    return L


# ---- 73: dust the idol round the snake ----------------------------------------------------
SNAKE = [(-3.1, -0.6), (-2.5, 0.0), (-1.8, 0.35), (-1.1, 0.05), (-0.5, 0.35), (0.1, 0.2)]


def temple(doc):
    out = full_rect('#3f8a4a')
    rnd = random.Random(73)
    for i in range(9):
        x = -5.0 + i * 1.25
        out += line([(x, 9.6), (x + 0.3, 6.0), (x - 0.2, 3.5 + rnd.uniform(-1, 1))], '#2f6f3a', 0.16, True)
    out += shade(doc, rect(0, 0.6, 8.4, 9.0, 0.1), '#a89a78', d=0.1)
    for r in range(8):
        for c in range(5):
            out += fill(rect(-3.4 + c * 1.7 + (0.85 if r % 2 else 0), 4.5 - r * 1.1, 1.6, 1.0, 0.1), mix('#a89a78', '#c9bc98', rnd.uniform(0, 0.7)), sw=0.04)
    out += shade(doc, rect(0, -6.6, 10.8, 6.0), '#6a5a44', d=0.0) + line([(-5.4, -3.6), (5.4, -3.6)], INK, SW)
    for x in (-4.4, 4.4):
        out += shade(doc, rect(x, 0.6, 1.2, 9.2, 0.1), '#8a7c5e', d=0.08)
        for y in (4.0, 1.0, -2.0):
            out += line([(x - 0.6, y), (x + 0.6, y)], '#6a5e44', 0.06)
    for x, y in ((-3.8, 5.6), (3.6, 4.9), (-4.0, -1.2)):
        out += union(doc, ellipse(x, y, 0.6, 0.25, 30) + ellipse(x + 0.5, y - 0.2, 0.5, 0.22, -30), '#4caf50', d=0.05)
    return out


@own_ids
def level73():
    L = Level(73, 'level_idol_snake', 1073, "Clean the idol, don't touch the snake!", pop='idol')
    bg = Doc()
    bg.add(temple(bg))
    L.layer('background', 0, bg, full=True)

    io = Doc()
    gold, gd = '#ffc83d', '#e0a020'
    io.add(shade(io, rect(0, -3.0, 3.6, 1.1, 0.1), '#8a7c5e', d=0.06), shade(io, rect(0, -2.35, 2.6, 0.35, 0.08), '#a89a78', d=0.04))
    for sx in (-1, 1):
        io.add(shade(io, circle(sx * 1.85, 1.0, 0.6), gold, d=0.06, rim=gd), fill(circle(sx * 1.85, 1.0, 0.32), '#ffe38a', sw=0.04))
    io.add(shade(io, ellipse(0, 0.25, 1.95, 2.35), gold, d=0.16, rim=gd))
    io.add(fill(ellipse(0, -0.5, 1.25, 1.05), '#ffe38a', sw=0.05))
    for sx in (-1, 1):
        io.add(fill(ellipse(sx * 0.65, 1.2, 0.45, 0.35), '#ffe38a', sw=0.05), shade(io, circle(sx * 0.65, 1.2, 0.2), '#e8394a', d=0.03))
    io.add(fill(ellipse(-0.2, -0.05, 0.1, 0.07), INK, outline=False), fill(ellipse(0.2, -0.05, 0.1, 0.07), INK, outline=False))
    io.add(line([(-0.6, -0.8), (0, -1.1), (0.6, -0.8)], INK, 0.09, True))
    io.add(gloss(-1.0, 2.0, 0.4, 0.14))
    L.layer('idol', 10, io)

    ms = Doc()
    ms.add(union(ms, blob(0, 0.3, 2.5, 2.6, 12, 0.06, 73) + circle(-2.0, 1.1, 0.85) + circle(2.0, 1.1, 0.85), '#7a8f4a', d=0.18, rim='#5e7236'))
    ms.add(speckles(731, 26, -2.2, 2.2, -1.8, 2.6, ['#5e7236', '#9aaf62', '#6a5a44'], 0.05, 0.14))
    L.layer('moss', 20, ms, erasable=True)

    sn = Doc()
    sn.add(line(SNAKE, INK, 0.5, True), line(SNAKE, '#e8563a', 0.34, True))
    for i in range(1, len(SNAKE) - 1):
        a, b = SNAKE[i], SNAKE[i + 1]
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        sn.add(fill(circle(mx, my, 0.1), '#ffd23f', outline=False))
    hx, hy = SNAKE[-1]
    sn.add(shade(sn, ellipse(hx + 0.3, hy, 0.42, 0.3), '#e8563a', d=0.04))
    sn.add(eye(hx + 0.35, hy + 0.1, 0.55), line([(hx + 0.7, hy - 0.05), (hx + 0.95, hy - 0.05), (hx + 1.05, hy + 0.03)], '#e8394a', 0.05))
    sn.add(line([(hx + 0.95, hy - 0.05), (hx + 1.05, hy - 0.13)], '#e8394a', 0.05))
    L.layer('snake', 25, sn, erasable=True)

    cheer(L, 'cheer', [(-2.6, 3.0, .35), (2.7, 3.2, .4)], [(-2.4, -1.0, .3), (2.5, -0.6, .3), (0.0, 2.9, .25)])

    rows_top = (2.1, 1.4)
    L.stage(erase=['moss', 'snake'], hint=['moss'],
            valid=[row_points((-1.2, -0.4, 0.4, 1.2), 2.1) + row_points((-1.6, -0.8, 0.0, 0.8, 1.6), 1.4) + [(1.5, 0.5)] +
                   row_points((1.2, 0.4, -0.4, -1.2), -0.9) + row_points((-1.0, 0.0, 1.0), -1.6)],
            invalid=[SNAKE[1:] + [(hx + 0.3, hy), (hx + 0.7, hy)]],
            solution=[(-1.8, 2.1), (1.8, 2.1), (1.9, 1.4), (-1.9, 1.4), (0.2, 1.4), (1.7, 1.2), (1.8, 0.5), (1.6, -0.9), (-1.6, -0.9),
                      (-1.4, -1.6), (1.4, -1.6)],
            enabled=['cheer'])
    return L


# ---- 74: the owl in disguise --------------------------------------------------------------
OWLS = (-3.6, -1.2, 1.2, 3.6)
ODD = 2
OWL_Y = 0.55


def tower_room(doc):
    out = full_rect('#4a3a7a')
    for i in range(12):
        out += fill(rect(-5.4 + i * 1.0, 0, 0.5, 19.2), '#45367a', outline=False)
    out += shade(doc, path('M-1.4 3.6 L-1.4 5.6 Q0 7.2 1.4 5.6 L1.4 3.6 Z'), '#8a7ab0', d=0.08)
    out += fill(path('M-1.1 3.8 L-1.1 5.5 Q0 6.8 1.1 5.5 L1.1 3.8 Z'), '#1d2a5a', sw=SW * 0.7)
    out += fill(circle(0.35, 5.4, 0.35), '#fff3c4', outline=False) + fill(circle(0.5, 5.5, 0.3), '#1d2a5a', outline=False)
    out += line([(0, 3.8), (0, 6.1)], '#8a7ab0', 0.1) + line([(-1.1, 4.8), (1.1, 4.8)], '#8a7ab0', 0.1)
    for sx in (-1, 1):
        out += shade(doc, rect(sx * 3.8, 4.6, 2.4, 0.2, 0.05), '#8a5a2b', d=0.03)
        for k in range(4):
            out += shade(doc, rect(sx * 3.8 - 0.8 + k * 0.5, 5.1, 0.36, 0.8 - (k % 2) * 0.15, 0.05), ('#e8394a', '#4fb6ff', '#62d26f', '#ffd23f')[k], d=0.03)
    out += shade(doc, rect(0, -6.6, 10.8, 6.0), '#3a2a55', d=0.0) + line([(-5.4, -3.6), (5.4, -3.6)], INK, SW)
    for x, y in ((-4.2, 2.4), (3.9, 2.8), (-2.4, 6.8), (2.6, 7.2)):
        out += sparkle(x, y, 0.14, '#fff6b0')
    return out


def owl_doc(doc, x):
    """A round owl: big eye discs, a beak, folded wings and a speckled belly (not ears and whiskers)."""
    y, c = OWL_Y, '#a0683a'
    out = ''
    for sx in (-1, 1):
        out += shade(doc, poly([(x + sx * 0.2, y + 0.8), (x + sx * 0.55, y + 1.15), (x + sx * 0.6, y + 0.7)]), dark(c, 0.15), d=0.03)
    out += shade(doc, ellipse(x, y, 0.7, 0.95), c, d=0.1)
    out += fill(ellipse(x, y - 0.3, 0.45, 0.55), '#f2d7a8', outline=False)
    for k, (bx, by) in enumerate(((-0.18, -0.15), (0.18, -0.15), (0, -0.42), (-0.2, -0.65), (0.2, -0.65))):
        out += line([(x + bx - 0.08, y + by + 0.04), (x + bx, y + by - 0.03), (x + bx + 0.08, y + by + 0.04)], '#b58a5a', 0.05, True)
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.62, y - 0.15, 0.22, 0.55, sx * 12), dark(c, 0.18), d=0.04)
        out += fill(circle(x + sx * 0.27, y + 0.42, 0.27), '#fff6dc', sw=0.05)
        out += fill(circle(x + sx * 0.25, y + 0.42, 0.14), INK, outline=False) + fill(circle(x + sx * 0.21, y + 0.47, 0.05), '#ffffff', outline=False)
    out += fill(poly([(x - 0.1, y + 0.25), (x + 0.1, y + 0.25), (x, y + 0.02)]), '#ff9a1f', sw=0.04)
    out += gloss(x - 0.35, y + 0.75, 0.14, 0.07)
    return out


@own_ids
def level74():
    L = Level(74, 'level_owl_wizard', 1074, 'One owl is a wizard in disguise!', pop='wizard')
    bg = Doc()
    bg.add(tower_room(bg))
    L.layer('background', 0, bg, full=True)

    hem = Doc()
    x = OWLS[ODD]
    hem.add(shade(hem, path(f'M{f(x - 0.55)} -0.45 L{f(x - 0.7)} -1.35 Q{f(x)} -1.55 {f(x + 0.7)} -1.35 L{f(x + 0.55)} -0.45 Z'), '#7b4fd6', d=0.06))
    for sx, sy in ((-0.3, -1.05), (0.25, -0.85), (0.35, -1.25)):
        hem.add(fill(poly(star_pts(x + sx, sy, 0.13, 0.05, 5, 90)), '#ffd23f', outline=False))
    hem.add(line([(x + 0.55, 0.2), (x + 1.05, 0.9)], INK, 0.1), fill(poly(star_pts(x + 1.07, 0.95, 0.2, 0.08, 5, 90)), '#ffd23f', sw=0.04))
    L.layer('robe_hem', 5, hem)

    bd = Doc()
    # the tip of the wizard's beard shows under the false beak
    bd.add(fill(path(f'M{f(x - 0.2)} {f(OWL_Y - 0.02)} Q{f(x - 0.22)} {f(OWL_Y - 0.32)} {f(x - 0.08)} {f(OWL_Y - 0.42)} Q{f(x)} {f(OWL_Y - 0.3)} '
                     f'{f(x + 0.08)} {f(OWL_Y - 0.42)} Q{f(x + 0.22)} {f(OWL_Y - 0.32)} {f(x + 0.2)} {f(OWL_Y - 0.02)} Z'), '#f4f4fa', sw=0.05))
    L.layer('beard_tip', 26, bd)

    wz = Doc()
    wz.add(shade(wz, circle(x, 0.75, 0.45), '#ffd9b8', d=0.06))
    wz.add(fill(path(f'M{f(x - 0.42)} 0.6 Q{f(x - 0.35)} -0.2 {f(x)} -0.3 Q{f(x + 0.35)} -0.2 {f(x + 0.42)} 0.6 Q{f(x)} 0.4 {f(x - 0.42)} 0.6 Z'), '#f4f4fa', sw=0.05))
    wz.add(eye(x - 0.17, 0.85, 0.45), eye(x + 0.17, 0.85, 0.45))
    wz.add(shade(wz, path(f'M{f(x - 0.55)} 1.05 L{f(x + 0.55)} 1.05 L{f(x + 0.05)} 1.45 Z'), '#7b4fd6', d=0.05))
    wz.add(fill(poly(star_pts(x + 0.02, 1.2, 0.1, 0.04, 5, 90)), '#ffd23f', outline=False))
    L.layer('wizard', 8, wz)

    for i, ox in enumerate(OWLS):
        d = Doc()
        d.add(owl_doc(d, ox))
        L.layer('owl_disguise' if i == ODD else f'owl_{i + 1}', 20 + i, d, erasable=True)

    pr = Doc()
    pr.add(shade(pr, rect(0, -0.45, 9.6, 0.3, 0.12), '#8a5a2b', d=0.04))
    for sx in (-1, 1):
        pr.add(shade(pr, rect(sx * 4.6, -2.0, 0.3, 3.0, 0.08), '#8a5a2b', d=0.03))
    for ox in OWLS:
        for sx in (-0.2, 0.2):
            pr.add(fill(ellipse(ox + sx, -0.3, 0.12, 0.08), '#ff9a1f', sw=0.03))
    L.layer('perch', 30, pr)

    cheer(L, 'cheer', [(x - 0.3, 2.9, .35), (x + 1.3, 2.5, .3)], [(x - 1.0, 2.1, .25), (x + 0.9, 0.1, .22)])

    L.stage(erase=[f'owl_{i + 1}' if i != ODD else 'owl_disguise' for i in range(4)], hint=['owl_disguise'],
            valid=[row_points((x - 0.3, x + 0.3), 1.15) + row_points((x - 0.4, x + 0.4), 0.6) + row_points((x - 0.3, x + 0.3), 0.0)],
            invalid=[[(ox, 0.9), (ox - 0.35, 0.4), (ox + 0.35, 0.4), (ox, 0.0)] for i, ox in enumerate(OWLS) if i != ODD],
            solution=zigzag(x - 0.75, x + 0.75, (1.15, 0.6, 0.0)), enabled=['cheer'])
    return L


# ---- 75: the egg rolled out of the nest ---------------------------------------------------
NEST = (-1.6, -3.0)
EGG = (3.0, -2.2)


def valley(doc):
    out = sky(doc, '#ffcf8a', '#fff2d6')
    out += fill(circle(-2.8, 5.8, 1.0), '#fff2b0', outline=False)
    out += shade(doc, path('M1.2 1.5 L3.0 4.6 L3.7 4.6 L5.6 1.5 Z'), '#a0705a', d=0.1)
    out += fill(circle(3.4, 5.4, 0.5), '#d6d6e6', outline=False, opacity=0.8) + fill(circle(3.8, 6.0, 0.38), '#d6d6e6', outline=False, opacity=0.7)
    out += hills(doc, 0.4, '#8fc46a', amp=0.5, seed=75)
    out += shade(doc, '<path d="M-5.6 -1.2 Q-2 -0.6 0 -1.1 T5.6 -0.9 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#c9a06a', d=0.18)
    out += speckles(75, 24, -5.0, 5.0, -8.6, -1.6, ['#b58a5a', '#dcb680'], 0.05, 0.1)
    for x, y, s in ((-4.7, -0.9, 1.2), (4.8, -1.0, 1.0)):
        for a in (-50, -20, 10, 40):
            r = math.radians(90 + a)
            out += line([(x, y), (x + math.cos(r) * 1.6 * s, y + math.sin(r) * 1.6 * s)], INK, 0.3, True) + line([(x, y), (x + math.cos(r) * 1.6 * s, y + math.sin(r) * 1.6 * s)], '#3f9b3f', 0.18, True)
    return out


@own_ids
def level75():
    L = Level(75, 'level_egg_triceratops', 1075, 'Where did the egg go?', pop='baby_triceratops')
    bg = Doc()
    bg.add(valley(bg))
    L.layer('background', 0, bg, full=True)

    mo = Doc()
    mx, my = -3.6, 0.4
    neck = [(mx + 0.4, my - 0.4), (mx + 0.9, my + 1.4), (mx + 1.5, my + 2.5)]
    mo.add(line([(mx - 0.8, my - 1.2), (mx - 1.9, my - 0.8), (mx - 2.4, my - 0.2)], INK, 0.5, True), line([(mx - 0.8, my - 1.2), (mx - 1.9, my - 0.8), (mx - 2.4, my - 0.2)], '#5cb85a', 0.34, True))
    for lx in (-0.8, 0.5):
        mo.add(shade(mo, rect(mx + lx, my - 1.9, 0.5, 1.2, 0.15), '#4ca64f', d=0.04))
    mo.add(shade(mo, ellipse(mx, my - 0.8, 1.5, 1.0), '#5cb85a', d=0.12))
    mo.add(line(neck, INK, 0.75, True), line(neck, '#5cb85a', 0.58, True))
    mo.add(shade(mo, ellipse(mx + 1.75, my + 2.55, 0.6, 0.38, -15), '#5cb85a', d=0.05))
    mo.add(eye(mx + 1.75, my + 2.7, 0.6), line([(mx + 1.95, my + 2.35), (mx + 2.2, my + 2.4)], INK, 0.05))
    mo.add(fill(path(f'M{f(mx + 2.2)} {f(my + 3.1)} q0.15 0.35 0.3 0'), 'none', outline=False))
    mo.add(fill(ellipse(mx, my - 1.1, 0.9, 0.45), '#a8e08a', outline=False))
    L.layer('mother', 8, mo)

    ne = Doc()
    nx, ny = NEST
    ne.add(shade(ne, ellipse(nx, ny, 1.7, 0.7), '#b58a4a', d=0.1))
    ne.add(fill(ellipse(nx, ny + 0.15, 1.2, 0.35), '#7a5a2a', sw=0.05))
    for k in range(9):
        a = math.radians(200 + k * 16)
        ne.add(line([(nx + math.cos(a) * 1.6, ny + math.sin(a) * 0.6), (nx + math.cos(a) * 1.1, ny + math.sin(a) * 0.35 + 0.1)], '#d9b26a', 0.07))
    L.layer('nest', 9, ne)

    hy = Doc()
    hy.add(union(hy, ellipse(nx, ny + 0.35, 1.35, 0.55) + circle(nx - 0.6, ny + 0.6, 0.45) + circle(nx + 0.5, ny + 0.65, 0.5), '#e8c46a', d=0.1, rim='#c9a04a'))
    for k in range(8):
        hy.add(line([(nx - 1.1 + k * 0.3, ny + 0.2), (nx - 0.9 + k * 0.3, ny + 0.75)], '#c9a04a', 0.05))
    L.layer('nest_straw', 20, hy, erasable=True)

    tr = Doc()
    # the groove and the little dents the egg left as it rolled away downhill
    trail = [(nx + 1.5, ny + 0.2), (nx + 2.4, ny + 0.55), (EGG[0] - 1.9, EGG[1] - 0.35), (EGG[0] - 1.4, EGG[1] - 0.6)]
    tr.add(line(trail, '#7a4f2a', 0.2, True, opacity=0.9).replace('stroke-width', 'stroke-dasharray="0.3 0.2" stroke-width'))
    for px, py in ((nx + 2.0, ny + 0.65), (nx + 2.9, ny + 0.5), (EGG[0] - 1.7, EGG[1] - 0.15)):
        tr.add(fill(ellipse(px, py, 0.2, 0.1), '#7a4f2a', outline=False, opacity=0.85))
    for k, (px, py) in enumerate(((nx + 1.9, ny + 0.95), (nx + 2.2, ny + 1.2))):
        tr.add(fill(poly([(px, py), (px + 0.32, py + 0.06), (px + 0.12, py + 0.3)]), '#f4ecd0', sw=0.04))
    L.layer('trail', 12, tr)

    by = Doc()
    ex, ey = EGG
    by.add(shade(by, ellipse(ex - 0.05, ey - 0.3, 0.8, 0.6), '#ff9a4a', d=0.08))
    by.add(shade(by, path(f'M{f(ex - 0.85)} {f(ey + 0.5)} Q{f(ex - 0.9)} {f(ey + 1.25)} {f(ex)} {f(ey + 1.25)} Q{f(ex + 0.9)} {f(ey + 1.25)} {f(ex + 0.85)} {f(ey + 0.5)} Z'), '#ffc83d', d=0.06))
    by.add(shade(by, circle(ex, ey + 0.3, 0.58), '#ff9a4a', d=0.06))
    for sx in (-1, 1):
        by.add(shade(by, poly([(ex + sx * 0.3, ey + 0.75), (ex + sx * 0.45, ey + 1.25), (ex + sx * 0.12, ey + 0.8)]), '#fff6dc', d=0.02))
    by.add(shade(by, poly([(ex - 0.08, ey + 0.05), (ex + 0.08, ey + 0.05), (ex, ey + 0.35)]), '#fff6dc', d=0.02))
    by.add(face(ex, ey + 0.3, 0.5, 'open'))
    L.layer('baby_triceratops', 10, by)

    egg_shape = ellipse(ex, ey, 1.05, 1.35)
    eg = Doc()
    eg.add(shade(eg, egg_shape, '#f4ecd0', d=0.14, rim='#d6ccaa'))
    for sx, sy, r in ((-0.4, 0.5, 0.2), (0.35, -0.3, 0.16), (-0.2, -0.7, 0.12), (0.45, 0.7, 0.12)):
        eg.add(fill(circle(ex + sx, ey + sy, r), '#a8c46a', outline=False))
    eg.add(gloss(ex - 0.45, ey + 0.7, 0.22, 0.12))
    L.layer('egg', 11, eg)
    ce = Doc()
    ce.add(shade(ce, egg_shape, '#f4ecd0', d=0.14, rim='#d6ccaa'))
    for sx, sy, r in ((-0.4, 0.5, 0.2), (0.35, -0.3, 0.16), (-0.2, -0.7, 0.12), (0.45, 0.7, 0.12)):
        ce.add(fill(circle(ex + sx, ey + sy, r), '#a8c46a', outline=False))
    ce.add(line([(ex - 0.9, ey + 0.2), (ex - 0.5, ey + 0.45), (ex - 0.2, ey + 0.1), (ex + 0.15, ey + 0.5), (ex + 0.5, ey + 0.15), (ex + 0.9, ey + 0.35)], INK, 0.07))
    L.layer('cracked_egg', 13, ce, erasable=True)

    lv = Doc()
    lv.add(union(lv, circle(ex, ey + 0.5, 1.3) + circle(ex - 1.0, ey - 0.4, 0.9) + circle(ex + 1.0, ey - 0.5, 0.9) + ellipse(ex, ey - 0.9, 1.8, 0.7), '#4caf50', d=0.16))
    rnd = random.Random(751)
    for k in range(12):
        lx, ly = ex + rnd.uniform(-1.5, 1.5), ey + rnd.uniform(-1.2, 1.3)
        lv.add(line([(lx - 0.18, ly - 0.1), (lx, ly + 0.06), (lx + 0.18, ly - 0.1)], '#2f7f3a', 0.06, True))
    L.layer('leaf_pile', 22, lv, erasable=True)

    sp = Doc()
    for px, py, r in ((ex - 1.4, ey + 1.3, .3), (ex + 1.4, ey + 1.1, .3), (ex + 1.2, ey - 1.3, .25)):
        sp.add(sparkle(px, py, r))
    L.layer('found', 30, sp)

    cheer(L, 'cheer', [(ex - 1.5, ey + 1.6, .35), (ex + 1.3, ey + 1.8, .3), (-2.2, 3.4, .35)], [(ex + 1.5, ey - 0.6, .25)])

    L.stage(erase=['leaf_pile', 'nest_straw'], hint=['leaf_pile'],
            valid=[row_points((ex - 0.4, ex + 0.4), ey + 0.95) + row_points((ex - 0.6, ex, ex + 0.6), ey + 0.3) +
                   row_points((ex - 0.6, ex, ex + 0.6), ey - 0.4) + row_points((ex - 0.35, ex + 0.35), ey - 1.0)],
            invalid=[[(nx, ny + 0.35), (nx - 0.7, ny + 0.45), (nx + 0.7, ny + 0.45)]],
            solution=zigzag(ex - 1.3, ex + 1.3, (ey + 0.95, ey + 0.3, ey - 0.4, ey - 1.0)), enabled=['found', 'cracked_egg'], disabled=['egg'])
    L.stage(erase=['cracked_egg'],
            valid=[row_points((ex - 0.35, ex + 0.35), ey + 0.9) + row_points((ex - 0.55, ex, ex + 0.55), ey + 0.3) + row_points((ex - 0.6, ex, ex + 0.6), ey - 0.35) +
                   row_points((ex - 0.35, ex + 0.35), ey - 0.95)],
            solution=zigzag(ex - 1.2, ex + 1.2, (ey + 0.9, ey + 0.3, ey - 0.35, ey - 0.95)), points_parent='found', enabled=['cheer'])
    return L
