"""Levels 11-15."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts, ring, rect_d


def level11():
    L = Level(11, 'level_theatre_rabbit', 1011, "Who's the star of the show?", pop='rabbit')
    bg = Doc()
    bg.add(full_rect('#3b1f4a'))
    bg.add(fill(rect(0, 0.6, 8.4, 7.6), bg.vgrad('#5a3a7a', '#2d1a3d'), outline=False))
    bg.add(shade(bg, rect(0, -3.9, 10.8, 1.6), '#8a4a2a', d=0.1))
    for i in range(9):
        bg.add(line([(-4.8 + i * 1.2, -3.1), (-4.8 + i * 1.2, -4.7)], dark('#8a4a2a', .3), 0.05))
    bg.add(shade(bg, rect(0, -7.2, 10.8, 5.2), '#241530', d=0.0))
    for r in range(3):
        for i in range(7):
            x = -4.5 + i * 1.5 + (0.75 if r % 2 else 0)
            bg.add(shade(bg, path(f'M{f(x - .5)} {f(-5.4 - r * 1.3)} Q{f(x)} {f(-4.6 - r * 1.3)} {f(x + .5)} {f(-5.4 - r * 1.3)} Z'), '#4a2d5e', d=0.05))
    L.layer('background', 0, bg, full=True)

    mg = Doc()
    mx = -1.5
    mg.add(shade(mg, path(f'M{mx - 1.0} -3.0 L{mx - 0.8} -0.1 Q{mx} 0.5 {mx + 0.8} -0.1 L{mx + 1.0} -3.0 Z'), '#2d2f45', d=0.12))
    mg.add(fill(path(f'M{mx - 0.3} -0.1 L{mx} -1.4 L{mx + 0.3} -0.1 Z'), '#ffffff', sw=SW * .7))
    mg.add(fill(poly([(mx - 0.3, -0.05), (mx, -0.25), (mx + 0.3, -0.05), (mx + 0.3, -0.35), (mx, -0.25), (mx - 0.3, -0.35)]), '#e8394a', sw=0.05))
    mg.add(shade(mg, circle(mx, 0.75, 0.75), '#ffd9b8', d=0.08), face(mx, 0.7, 0.75, 'happy'))
    mg.add(fill(path(f'M{mx - 0.45} 0.45 Q{mx} 0.62 {mx + 0.45} 0.45 Q{mx + 0.2} 0.38 {mx} 0.5 Q{mx - 0.2} 0.38 {mx - 0.45} 0.45 Z'), '#5a3a2a', sw=0.04))
    mg.add(shade(mg, rect(mx, 1.45, 1.3, 0.12, 0.04), '#2d2f45', d=0.02))
    mg.add(line([(mx + 0.8, -0.6), (mx + 1.8, 0.0)], INK, 0.16), line([(mx + 1.6, -0.1), (mx + 1.85, 0.05)], '#ffffff', 0.1))
    mg.add(sparkle(mx + 2.05, 0.2, 0.3))
    mg.add(shade(mg, rect(1.6, -2.2, 2.6, 0.22, 0.05), '#c9a06a', d=0.04), shade(mg, rect(1.6, -2.65, 0.3, 0.7), '#c9a06a', d=0.04))
    L.layer('magician', 8, mg)

    rb = Doc()
    rb.add(critter(rb, 1.6, -0.95, 0.5, 'bunny', '#ffffff', '#ffe8ef', 'happy'))
    L.layer('rabbit', 10, rb)

    hat = Doc()
    hat.add(shade(hat, rect(1.6, -0.55, 1.5, 2.55, 0.08), '#2d2f45', d=0.12))
    hat.add(shade(hat, rect(1.6, -1.3, 1.52, 0.32), '#e8394a', d=0.04))
    hat.add(shade(hat, rect(1.6, -1.95, 2.3, 0.3, 0.12), '#3a3d58', d=0.04), gloss(1.15, 0.2, 0.12, 0.45, rot=0))
    L.layer('hat', 12, hat, erasable=True)

    cl, cr = Doc(), Doc()
    for doc, sx in ((cl, -1), (cr, 1)):
        x0, x1 = (-4.3, 0.05) if sx < 0 else (-0.05, 4.3)
        shape = rect((x0 + x1) / 2, 0.55, x1 - x0, 7.9)
        doc.add(shade(doc, shape, '#d8283f', d=0.2))
        for i in range(1, 6):
            x = x0 + (x1 - x0) * i / 6
            doc.add(line([(x, 4.4), (x + 0.05, 0.5), (x, -3.3)], '#a81a30', 0.12, True))
        doc.add(shade(doc, rect(x1 - 0.25 if sx < 0 else x0 + 0.25, -3.2, 0.5, 0.12), '#ffd23f', d=0.02))
    L.layer('curtain_left', 20, cl, erasable=True)
    L.layer('curtain_right', 21, cr, erasable=True)

    fr = Doc()
    fr.add(shade(fr, ring(rect_d(0, 0.5, 10.8, 10.0), rect_d(0, 0.55, 8.6, 7.9)), '#7a1f33', d=0.15))
    fr.add(shade(fr, path('M-4.3 4.55 L4.3 4.55 L4.3 3.9 Q3.2 3.3 2.15 3.9 Q1.07 3.3 0 3.9 Q-1.07 3.3 -2.15 3.9 Q-3.2 3.3 -4.3 3.9 Z'), '#e8394a', d=0.1))
    fr.add(line([(-4.3, 4.5), (4.3, 4.5)], '#ffd23f', 0.12))
    L.layer('stage_frame', 30, fr)

    sp = Doc()
    sp.add(fill(poly([(-0.4, 4.4), (0.4, 4.4), (3.4, -2.1), (-0.2, -2.1)]), '#fff6b0', outline=False, opacity=0.22))
    for x, y, r in ((-3.4, 2.6, .3), (3.5, 2.8, .3), (0.2, 2.4, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('spotlight', 25, sp)

    hs = Doc()
    hs.add(hearts(hs, [(0.6, 0.6, .35), (2.6, 0.9, .4), (2.4, -0.4, .25)]))
    L.layer('applause', 40, hs)

    rows = (3.6, 2.7, 1.8, 0.9, 0.0, -0.9, -1.8, -2.7)
    L.stage(erase=['curtain_left', 'curtain_right'],
            valid=[[p for y in rows for p in row_points((-3.0, -1.5), y)], [p for y in rows for p in row_points((1.5, 3.0), y)]],
            solution=zigzag(-4.0, 4.0, rows), enabled=['spotlight'])
    L.stage(erase=['hat'], valid=[row_points((1.3, 1.9), 0.3) + row_points((1.2, 2.0), -0.45) + row_points((1.1, 2.1), -1.2)],
            solution=zigzag(0.3, 2.9, (0.3, -0.45, -1.2)), points_parent='spotlight', enabled=['applause'])
    return L


def classroom(doc):
    out = full_rect('#f3e3b3')
    out += shade(doc, rect(0, -7.3, 10.8, 5.0), '#c48a55', d=0.0)
    out += line([(-5.4, -4.8), (5.4, -4.8)], INK, SW)
    out += shade(doc, rect(0, 0.5, 9.8, 7.6, 0.15), '#b9793f', d=0.14)
    out += fill(rect(0, 0.55, 9.0, 6.8, 0.05), '#2f6b4f', sw=SW)
    out += fill(rect(0, 0.55, 9.0, 6.8), doc.rgrad('#3f8263', '#2f6b4f', 0.6, 0.0), outline=False)
    out += shade(doc, rect(0, -3.25, 9.4, 0.3, 0.08), '#b9793f', d=0.05)
    out += shade(doc, rect(-2.8, -3.0, 0.7, 0.22, 0.06), '#ffffff', d=0.03) + shade(doc, rect(-1.8, -3.05, 0.5, 0.14, 0.05), '#ffe38a', d=0.02)
    return out


def level12():
    L = Level(12, 'level_chalk_star', 1012, 'Wipe the board, keep the star!', pop='chalk_drawing')
    bg = Doc()
    bg.add(classroom(bg))
    L.layer('background', 0, bg, full=True)

    dr = Doc()
    # what the teacher wrote before the scribbles: a little chalk sun and a house
    dr.add(line([(-2.6, 1.6), (-1.6, 2.2), (-0.6, 1.6), (-0.6, 0.8), (-2.6, 0.8), (-2.6, 1.6)], '#f2f2e8', 0.09))
    dr.add(line([(-1.9, 0.8), (-1.9, 1.3), (-1.4, 1.3), (-1.4, 0.8)], '#f2f2e8', 0.09))
    dr.add(f'<g fill="none" stroke="#ffe38a" stroke-width="0.09">{circle(-0.3, -1.2, 0.55)}</g>')
    for a in range(0, 360, 45):
        r = math.radians(a)
        dr.add(line([(-0.3 + math.cos(r) * .75, -1.2 + math.sin(r) * .75), (-0.3 + math.cos(r) * 1.05, -1.2 + math.sin(r) * 1.05)], '#ffe38a', 0.09))
    dr.add(line([(0.9, -1.6), (1.5, -0.8), (2.1, -1.6), (0.9, -1.6)], '#ffb3cb', 0.09))
    L.layer('chalk_drawing', 5, dr)

    st = Doc()
    st.add(shade(st, poly(star_pts(1.6, 0.8, 0.85, 0.38, 5, 90)), '#ffd23f', d=0.08), gloss(1.4, 1.05, 0.15, 0.08))
    st.add(eye(1.42, 0.85, 0.6), eye(1.78, 0.85, 0.6), line([(1.5, 0.62), (1.6, 0.56), (1.7, 0.62)], INK, 0.05, True))
    L.layer('gold_star', 15, st, erasable=True)

    def scribble(doc, cx, cy, rx, ry, seed):
        shapes = blob(cx, cy, rx, ry, 9, 0.15, seed)
        out = union(doc, shapes, '#cfdcd4', d=0.12, rim='#aebfb5', sw=0.05)
        rnd = random.Random(seed)
        pts = [(cx - rx * 0.8 + 1.6 * rx * i / 14, cy + rnd.uniform(-ry, ry) * 0.7) for i in range(15)]
        out += line(pts, '#ffffff', 0.09, True, opacity=0.8)
        pts = [(cx + rnd.uniform(-rx, rx) * 0.7, cy + rnd.uniform(-ry, ry) * 0.6) for i in range(9)]
        out += line(pts, '#ffe8f0', 0.07, True, opacity=0.8)
        return out

    sa, sb = Doc(), Doc()
    sa.add(scribble(sa, -1.3, 1.55, 1.9, 1.05, 4))
    sb.add(scribble(sb, 0.4, -1.3, 2.7, 0.95, 7))
    L.layer('scribble_top', 20, sa, erasable=True)
    L.layer('scribble_bottom', 21, sb, erasable=True)

    pr = Doc()
    pr.add(shade(pr, circle(3.7, -2.55, 0.42), '#e8394a', d=0.06), line([(3.7, -2.15), (3.8, -1.9)], '#6a4124', 0.07))
    pr.add(shade(pr, ellipse(3.98, -2.0, 0.22, 0.1, 25), '#4caf50', d=0.02))
    pr.add(shade(pr, rect(-3.6, -6.3, 3.2, 0.3, 0.06), '#a0683a', d=0.04))
    for x in (-4.9, -2.3):
        pr.add(shade(pr, rect(x, -7.2, 0.25, 1.6), '#a0683a', d=0.03))
    pr.add(shade(pr, circle(-3.6, -5.35, 0.65), '#4fa3ff', d=0.08))
    pr.add(fill(blob(-3.75, -5.2, 0.3, 0.25, 7, 0.3, 2), '#62d26f', sw=0.04), fill(blob(-3.3, -5.6, 0.2, 0.15, 6, 0.3, 3), '#62d26f', sw=0.04))
    pr.add(shade(pr, rect(-3.6, -6.1, 0.12, 0.2), '#8a5a2b', d=0.02))
    L.layer('classroom_props', 30, pr)

    sp = Doc()
    for x, y, r in ((0.8, 1.8, .3), (2.5, 1.6, .35), (2.4, 0.1, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('star_shine', 40, sp)

    L.stage(erase=['scribble_top', 'scribble_bottom', 'gold_star'], hint=['scribble_top', 'scribble_bottom'],
            valid=[row_points((-2.6, -1.6, -0.6), 2.1) + row_points((-2.8, -1.8, -0.8), 1.35),
                   row_points((-1.6, -0.4, 0.8, 1.9), -0.85) + row_points((-1.1, 0.1, 1.3), -1.7)],
            invalid=[[(1.6, 0.8), (1.6, 1.45), (1.05, 0.6), (2.15, 0.6), (1.6, 0.3)]],
            solution=[(-3.0, 2.1), (0.2, 2.1), (0.2, 1.35), (-3.1, 1.35), (-3.1, -0.85), (2.9, -0.85), (2.9, -1.7), (-2.0, -1.7)],
            enabled=['star_shine'])
    return L


def kitchen(doc):
    out = full_rect('#bfe6e0')
    for i in range(7):
        for j in range(7):
            if (i + j) % 2 == 0:
                out += fill(rect(-4.8 + i * 1.6, 5.6 - j * 1.6, 1.6, 1.6), '#aedad3', outline=False)
    out += shade(doc, rect(0, -6.3, 10.8, 7.0), '#f0a868', d=0.0)
    out += fill(rect(0, -2.85, 10.8, 0.3), '#ffffff', sw=SW)
    for x in range(-5, 6):
        out += line([(x, -3.0), (x, -9.6)], dark('#f0a868', .15), 0.04)
    out += shade(doc, rect(-3.6, 4.6, 2.2, 1.6, 0.1), '#ffffff', d=0.06) + fill(rect(-3.6, 4.6, 1.9, 1.3), '#8fd3ff', sw=SW * .7)
    return out


def level13():
    L = Level(13, 'level_jelly_coin', 1013, 'Get the coin out of the jelly!', pop='coin')
    bg = Doc()
    bg.add(kitchen(bg))
    L.layer('background', 0, bg, full=True)

    pl = Doc()
    pl.add(shade(pl, ellipse(0, -2.35, 2.9, 0.55), '#ffffff', d=0.1, rim='#cfd6e6'))
    pl.add(fill(ellipse(0, -2.3, 2.2, 0.3), '#eef2fa', outline=False))
    pl.add(shade(pl, rect(3.4, -2.2, 0.25, 2.6, 0.1, rot=-15), '#c9ccd9', d=0.04), shade(pl, ellipse(3.75, -0.8, 0.35, 0.5, -15), '#c9ccd9', d=0.05))
    L.layer('plate', 5, pl)

    cn = Doc()
    cn.add(shade(cn, circle(0, -0.7, 0.62), '#ffc83d', d=0.08), fill(circle(0, -0.7, 0.45), 'none', sw=0.05))
    cn.add(fill(poly(star_pts(0, -0.7, 0.28, 0.12, 5, 90)), '#ffe38a', sw=0.04), gloss(-0.25, -0.42, 0.15, 0.08))
    L.layer('coin', 10, cn)

    je = Doc()
    shape = path('M-1.85 -2.2 L-1.45 0.9 Q-1.0 1.35 -0.5 0.95 Q0 1.35 0.5 0.95 Q1.0 1.35 1.45 0.9 L1.85 -2.2 Q0 -2.55 -1.85 -2.2 Z')
    je.add(shade(je, shape, '#ff4f7b', d=0.22, rim='#d12c5a'))
    je.add(fill(circle(0, -0.7, 0.62), '#e23b68', outline=False, opacity=0.6))
    for y in (-1.6, 0.1):
        je.add(line([(-1.6 + (y + 2.2) * 0.1, y), (1.6 - (y + 2.2) * 0.1, y)], '#ff86a6', 0.08, opacity=0.9))
    je.add(gloss(-1.0, 0.0, 0.15, 0.6, rot=-8, op=0.5), gloss(-0.9, 0.85, 0.12, 0.1))
    je.add(shade(je, circle(0.15, 1.45, 0.32), '#e8233a', d=0.05), line([(0.2, 1.75), (0.45, 2.2)], '#3f9b3f', 0.07))
    L.layer('jelly', 20, je, erasable=True, mask='skin', rig={
        'kind': 'skinnedSprite',
        'note': 'One sprite deformed by a chain of three bones; the mask reads the deformed vertices every frame.',
        'mesh': {'grid': [6, 8], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [
            {'name': 'base', 'parent': None, 'x': 0.0, 'y': -2.2, 'rotation': 0},
            {'name': 'middle', 'parent': 'base', 'x': 0.0, 'y': -0.7, 'rotation': 0},
            {'name': 'top', 'parent': 'middle', 'x': 0.0, 'y': 0.9, 'rotation': 0}],
        'weights': 'each vertex blends the two bones whose heights enclose it, linearly by height; '
                   'below base: base only; above top: top only',
        'animations': {'wobble': {'loop': True, 'duration': 1.2, 'curve': 'sine', 'tracks': {
            'middle': [{'t': 0.0, 'rotation': 0, 'scaleX': 1.0}, {'t': 0.3, 'rotation': 3, 'scaleX': 1.04},
                       {'t': 0.6, 'rotation': 0, 'scaleX': 1.0}, {'t': 0.9, 'rotation': -3, 'scaleX': 1.04},
                       {'t': 1.2, 'rotation': 0, 'scaleX': 1.0}],
            'top': [{'t': 0.0, 'rotation': 0, 'y': 0.0}, {'t': 0.3, 'rotation': -4, 'y': -0.06},
                    {'t': 0.6, 'rotation': 0, 'y': 0.0}, {'t': 0.9, 'rotation': 4, 'y': -0.06},
                    {'t': 1.2, 'rotation': 0, 'y': 0.0}]}}},
        'defaultAnimation': 'wobble'})

    pr = Doc()
    for x, y, c in ((-3.4, -1.8, '#ffd23f'), (-2.7, -2.1, '#62d26f'), (3.0, 1.8, '#4fb6ff')):
        pr.add(shade(pr, circle(x, y, 0.35), c, d=0.05), gloss(x - 0.1, y + 0.12, 0.1, 0.05))
    L.layer('candies', 30, pr)

    sp = Doc()
    for x, y, r in ((-0.9, 0.3, .3), (0.9, 0.1, .35), (0.0, 0.8, .25), (-0.7, -1.5, .22)):
        sp.add(sparkle(x, y, r))
    # The cherry goes with the jelly it topped and lands on the plate, instead of hanging in the air.
    sp.add(line([(1.55, -2.05), (1.85, -1.65)], '#3f9b3f', 0.07), shade(sp, circle(1.5, -2.15, 0.3), '#e8233a', d=0.05))
    L.layer('coin_shine', 40, sp)

    L.stage(erase=['jelly'], valid=[[(0.15, 1.4), (0, 0.85)] + row_points((-0.6, 0, 0.6), 0.1) + row_points((-0.7, 0, 0.7), -0.7) +
                                    row_points((-0.6, 0, 0.6), -1.5)],
            solution=[(-0.4, 1.45), (0.7, 1.45)] + zigzag(1.9, -1.9, (0.85, 0.1, -0.7, -1.5)), enabled=['coin_shine'])
    return L


def haunted(doc):
    out = sky(doc, '#2b1d4a', '#5a3f86')
    out += fill(rect(0, -6.8, 10.8, 6.0), '#3a2a55', sw=SW)
    for i in range(8):
        out += line([(-5.4 + i * 1.5, -3.8), (-5.4 + i * 1.5 - 1.0, -9.6)], '#2d2045', 0.06)
    out += shade(doc, rect(-3.4, 3.4, 2.2, 3.0, 0.1), '#6b4f99', d=0.08)
    out += fill(rect(-3.4, 3.4, 1.8, 2.6), '#1d2a5a', sw=SW * .7) + fill(circle(-3.0, 4.1, 0.45), '#fff3c4', outline=False)
    out += line([(-3.4, 2.1), (-3.4, 4.7)], '#6b4f99', 0.12) + line([(-4.3, 3.4), (-2.5, 3.4)], '#6b4f99', 0.12)
    out += shade(doc, rect(3.2, 3.0, 2.0, 2.4, 0.05), '#c9a06a', d=0.1) + fill(rect(3.2, 3.0, 1.5, 1.9), '#4a3a6a', sw=SW * .7)
    out += shade(doc, circle(3.2, 3.2, 0.45), '#8a7ab0', d=0.05) + shade(doc, ellipse(3.2, 2.5, 0.6, 0.3), '#8a7ab0', d=0.04)
    out += line([(4.0, 8.0), (5.4, 6.6)], '#d8d0ea', 0.04) + line([(4.6, 8.0), (5.4, 7.2)], '#d8d0ea', 0.04)
    out += line([(3.9, 8.2), (4.5, 7.5), (5.2, 7.3)], '#d8d0ea', 0.04, True)
    return out


def level14():
    L = Level(14, 'level_ghost_mouse', 1014, 'Who is the ghost?', pop='mouse')
    bg = Doc()
    bg.add(haunted(bg))
    L.layer('background', 0, bg, full=True)

    kt = Doc()
    kt.add(line([(0.6, -2.5), (1.3, -2.3), (1.2, -1.6)], INK, 0.2, True), line([(0.6, -2.5), (1.3, -2.3), (1.2, -1.6)], '#ffb0c0', 0.1, True))
    kt.add(critter(kt, 0, -0.7, 0.95, 'mouse', '#9aa0b8', '#f4f4fa', 'happy'))
    kt.add(shade(kt, rect(0, -2.6, 1.6, 0.3, 0.08), '#8a5a2b', d=0.03))
    L.layer('mouse', 10, kt)

    gh = Doc()
    sheet = path('M-1.75 -2.6 Q-1.9 1.5 -1.2 2.4 Q0 3.6 1.2 2.4 Q1.9 1.5 1.75 -2.6 Q1.3 -2.2 0.9 -2.7 Q0.45 -2.2 0 -2.7 Q-0.45 -2.2 -0.9 -2.7 Q-1.3 -2.2 -1.75 -2.6 Z')
    for sx in (-1, 1):
        gh.add(shade(gh, ellipse(sx * 1.9, 0.2, 0.35, 0.75, sx * 35), '#f4f0ff', d=0.06, rim='#c9c0e6'))
    gh.add(shade(gh, sheet, '#f4f0ff', d=0.22, rim='#c9c0e6'))
    gh.add(fill(ellipse(-0.55, 1.4, 0.26, 0.36), INK, outline=False), fill(ellipse(0.55, 1.4, 0.26, 0.36), INK, outline=False))
    gh.add(fill(ellipse(0, 0.6, 0.3, 0.38), INK, outline=False), gloss(-0.9, 2.2, 0.3, 0.14))
    gh.add(fill(ellipse(-1.0, 0.95, 0.2, 0.1), '#ff9db0', outline=False, opacity=0.6), fill(ellipse(1.0, 0.95, 0.2, 0.1), '#ff9db0', outline=False, opacity=0.6))
    L.layer('ghost', 20, gh, erasable=True, mask='skeleton', rig={
        'kind': 'skeleton',
        'note': 'A sheet ghost made of one mesh attachment (this picture) bound to a bone chain, swaying and floating; '
                'the mask erases the runtime mesh, so rubbed holes travel with the sheet.',
        'bones': [
            {'name': 'root', 'parent': None, 'x': 0.0, 'y': -2.6, 'rotation': 0},
            {'name': 'hem', 'parent': 'root', 'x': 0.0, 'y': -2.6, 'rotation': 90, 'length': 1.4},
            {'name': 'body', 'parent': 'hem', 'x': 0.0, 'y': -1.2, 'rotation': 90, 'length': 2.0},
            {'name': 'head', 'parent': 'body', 'x': 0.0, 'y': 0.8, 'rotation': 90, 'length': 2.2},
            {'name': 'arm_l', 'parent': 'body', 'x': -1.6, 'y': 0.6, 'rotation': 215, 'length': 0.8},
            {'name': 'arm_r', 'parent': 'body', 'x': 1.6, 'y': 0.6, 'rotation': -35, 'length': 0.8}],
        'mesh': {'attachment': 'ghost', 'grid': [5, 9],
                 'weights': 'vertices below y -1.2 blend hem/body, between -1.2 and 0.8 blend body/head, above 0.8 head; '
                            'vertices with |x| > 1.5 and y in -0.4..1.0 take 0.6 of arm_l / arm_r'},
        'animations': {'float': {'loop': True, 'duration': 2.4, 'curve': 'sine', 'tracks': {
            'root': [{'t': 0.0, 'y': 0.0}, {'t': 1.2, 'y': 0.12}, {'t': 2.4, 'y': 0.0}],
            'hem': [{'t': 0.0, 'rotation': 0}, {'t': 0.6, 'rotation': 4}, {'t': 1.8, 'rotation': -4}, {'t': 2.4, 'rotation': 0}],
            'body': [{'t': 0.0, 'rotation': 0}, {'t': 0.6, 'rotation': -2}, {'t': 1.8, 'rotation': 2}, {'t': 2.4, 'rotation': 0}],
            'head': [{'t': 0.0, 'rotation': 0}, {'t': 0.6, 'rotation': -2}, {'t': 1.8, 'rotation': 2}, {'t': 2.4, 'rotation': 0}],
            'arm_l': [{'t': 0.0, 'rotation': 0}, {'t': 1.2, 'rotation': -20}, {'t': 2.4, 'rotation': 0}],
            'arm_r': [{'t': 0.0, 'rotation': 0}, {'t': 1.2, 'rotation': 20}, {'t': 2.4, 'rotation': 0}]}}},
        'defaultAnimation': 'float'})

    pr = Doc()
    for x in (-3.4, 3.4):
        pr.add(shade(pr, rect(x, -3.2, 0.45, 1.6, 0.08), '#fff6dc', d=0.05))
        pr.add(fill(path(f'M{x} -2.0 Q{x - 0.25} -2.3 {x} -2.75 Q{x + 0.25} -2.3 {x} -2.0 Z'), '#ffb13b', sw=0.05))
        pr.add(fill(circle(x, -3.1, 1.1), pr.rgrad('#ffe38a', '#ffe38a', 0.35, 0.0), outline=False))
        pr.add(shade(pr, ellipse(x, -4.05, 0.6, 0.15), '#c9a06a', d=0.03))
    L.layer('candles', 30, pr)

    hs = Doc()
    hs.add(hearts(hs, [(-1.4, 0.8, .35), (1.4, 1.1, .4)]))
    for x, y in ((-1.6, -0.3), (1.7, -0.1)):
        hs.add(sparkle(x, y, 0.3))
    L.layer('hearts', 40, hs)

    L.stage(erase=['ghost'], valid=[row_points((-0.6, 0, 0.6), 1.8) + row_points((-0.8, 0, 0.8), 1.0) + row_points((-0.8, 0, 0.8), 0.2) + row_points((-0.8, 0, 0.8), -0.6) + row_points((-0.7, 0.7), -1.4)],
            solution=zigzag(-2.5, 2.5, (2.6, 1.8, 1.0, 0.2, -0.6, -1.4, -2.2)), enabled=['hearts'])
    return L


def museum(doc):
    out = full_rect('#8a2f3f')
    for i in range(12):
        out += fill(rect(-5.4 + i * 1.0, 0, 0.06, 19.2), '#7a2836', outline=False)
    out += shade(doc, rect(0, -6.8, 10.8, 5.6), '#5a3a2a', d=0.0)
    out += fill(rect(0, -4.1, 10.8, 0.3), '#c9a06a', sw=SW)
    out += shade(doc, rect(0, -5.0, 5.0, 0.3), '#c9a06a', d=0.03)
    for x in (-2.2, 2.2):
        out += shade(doc, rect(x, -5.5, 0.15, 1.0), '#c9a06a', d=0.02)
    out += line([(-2.2, -5.0), (0, -5.5), (2.2, -5.0)], '#e8394a', 0.1, True)
    return out


def castle_hall(doc):
    out = full_rect('#9aa0b8')
    for j in range(16):
        y = 9.6 - j * 0.8
        for i in range(8):
            x = -5.4 + i * 1.6 + (0.8 if j % 2 else 0)
            out += fill(rect(x, y, 1.5, 0.7, 0.08), '#8a90aa' if (i + j) % 3 else '#a4aac2', outline=False)
    out += shade(doc, rect(0, -6.8, 10.8, 5.6), '#6a4a34', d=0.0)
    out += fill(rect(0, -4.1, 10.8, 0.3), '#c9a06a', sw=SW)
    for x in range(-5, 6, 2):
        out += line([(x, -4.25), (x + 0.6, -9.6)], dark('#6a4a34', .2), 0.05)
    return out


def painting(doc, x, y, scale, year, picture):
    """A gilt frame with its picture and a brass plate giving the year it was painted."""
    out = f'<g transform="translate({f(x)} {f(y)}) scale({f(scale)})">'
    cid = doc.clip(rect(0, 0, 5.6, 6.6))
    out += fill(rect(0, 0, 5.6, 6.6), doc.vgrad('#7fc6ff', '#d6f0ff'), sw=SW)
    out += f'<g clip-path="url(#{cid})">{picture}</g>'
    out += shade(doc, ring(rect_d(0, 0, 6.6, 7.6), rect_d(0, 0, 5.6, 6.6)), '#e3a92f', d=0.15)
    for cx, cy in ((-3.3, 3.8), (3.3, 3.8), (-3.3, -3.8), (3.3, -3.8)):
        out += shade(doc, circle(cx, cy, 0.35), '#ffd23f', d=0.05)
    out += '</g>'
    px, py = x, y - 4.35 * scale
    out += shade(doc, rect(px, py, 1.9, 0.62, 0.08), '#ffd23f', d=0.04)
    out += (f'<text x="{f(px)}" y="{f(-py + 0.17)}" transform="scale(1 -1)" text-anchor="middle" font-family="DejaVu Sans" '
            f'font-weight="bold" font-size="0.46" fill="{INK}" stroke="none">{year}</text>')
    return out


OLD_PAINTING, NEW_PAINTING, PAINTING_SCALE = (-2.45, 0.9), (2.45, 0.9), 0.62


def level15():
    # Two dusty paintings: only the brass plates tell which one is old.
    L = Level(15, 'level_dusty_painting', 1015, 'Clean the old painting!', pop='painting')
    bg = Doc()
    bg.add(castle_hall(bg))
    L.layer('background', 0, bg, full=True)

    pt = Doc()
    queen = hills(pt, -2.0, '#6fbf5a', amp=0.2, seed=3, d=0.1)
    queen += critter(pt, 0, 0.4, 1.1, 'cat', '#ffffff', '#fff1dc', 'happy')
    queen += shade(pt, path('M-0.75 1.3 L-0.55 1.95 L-0.2 1.55 L0 2.1 L0.2 1.55 L0.55 1.95 L0.75 1.3 Z'), '#ffd23f', d=0.05)
    queen += fill(circle(0, 1.95, 0.1), '#e8394a', sw=0.04)
    queen += shade(pt, path('M-1.9 -2.4 Q-1.6 -1.4 -0.8 -1.1 L0.8 -1.1 Q1.6 -1.4 1.9 -2.4 Z'), '#7b4fd6', d=0.1)
    rocket = fill(rect(0, 0, 5.6, 6.6), '#1f2a5c', outline=False)
    for sx, sy in ((-1.8, 2.2), (1.6, 2.6), (-1.2, -1.8), (2.0, -0.5), (0.6, 2.9)):
        rocket += sparkle(sx, sy, 0.2, '#ffffff')
    rocket += shade(pt, path('M0 2.6 Q1.0 1.4 0.8 -1.0 L-0.8 -1.0 Q-1.0 1.4 0 2.6 Z'), '#f4f4f4', d=0.12)
    rocket += fill(circle(0, 0.9, 0.35), '#8fd3ff', sw=SW) + shade(pt, poly([(-0.8, -0.4), (-1.5, -1.6), (-0.8, -1.0)]), '#e8394a', d=0.05)
    rocket += shade(pt, poly([(0.8, -0.4), (1.5, -1.6), (0.8, -1.0)]), '#e8394a', d=0.05)
    rocket += fill(path('M-0.5 -1.0 Q0 -2.4 0.5 -1.0 Z'), '#ffb13b', sw=0.06)
    pt.add(painting(pt, *OLD_PAINTING, PAINTING_SCALE, '1650', queen))
    L.layer('painting', 10, pt)
    nw = Doc()
    nw.add(painting(nw, *NEW_PAINTING, PAINTING_SCALE, '2024', rocket))
    L.layer('new_painting', 11, nw)

    def dust_doc(cx, cy, seed):
        du = Doc()
        k = PAINTING_SCALE
        du.add(union(du, blob(cx, cy, 2.85 * k, 3.3 * k, 12, 0.05, seed) + circle(cx - 1.8 * k, cy + 2.4 * k, 1.0 * k) +
                     circle(cx + 1.7 * k, cy - 2.5 * k, 1.0 * k), '#a89a86', d=0.16, rim='#8a7c69'))
        rnd = random.Random(seed)
        for i in range(18):
            du.add(fill(circle(cx + rnd.uniform(-1.5, 1.5), cy + rnd.uniform(-1.8, 1.8), rnd.uniform(0.04, 0.09)), '#8a7c69', outline=False))
        for i in range(3):
            x = cx + rnd.uniform(-1.2, 1.2)
            du.add(line([(x, cy + 1.6), (x + 0.2, cy + 1.1), (x - 0.15, cy + 0.6)], '#c8bba6', 0.05, True))
        return du
    L.layer('dust', 20, dust_doc(*OLD_PAINTING, 4), erasable=True)
    L.layer('dust_new', 21, dust_doc(*NEW_PAINTING, 9), erasable=True)

    sp = Doc()
    ox, oy = OLD_PAINTING
    for x, y, r in ((ox - 1.4, oy + 2.2, .3), (ox + 1.4, oy + 1.7, .25), (ox + 1.3, oy - 1.2, .32), (ox - 1.4, oy - 0.7, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('shine', 40, sp)

    k = PAINTING_SCALE
    rows = [oy + r * k for r in (1.8, 1.0, 0.2, -0.6, -1.4)]
    L.stage(erase=['dust', 'dust_new'], hint=['dust'],
            valid=[[(ox + dx * k, oy + dy * k) for dx, dy in
                    ((-0.8, 1.8), (0.8, 1.8), (-1.0, 1.0), (0, 1.0), (1.0, 1.0), (-0.8, 0.2), (0.8, 0.2), (0, -0.6), (-1.0, -1.4), (1.0, -1.4))]],
            invalid=[[(NEW_PAINTING[0] + dx * k, NEW_PAINTING[1] + dy * k) for dx, dy in ((0, 1.4), (-0.9, 0), (0.9, 0), (0, -1.4))]],
            solution=zigzag(ox - 1.6, ox + 1.6, rows), enabled=['shine'])
    return L
