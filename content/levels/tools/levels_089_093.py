"""Levels 89-93: sports day, a birthday present, an ice rink, a vanishing act, a dance studio."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_084_100 import (person, top_hat, stage_curtains, wood_floor, cloth, glyph, arrow, segment_shape,
                           segment_points, segment_mid, DIGIT_SEGMENTS)


def sports_field(doc):
    out = sky(doc, '#8fd6ff', '#e6f7ff')
    out += union(doc, cloud_shapes(3.2, 7.4, 2.6, 1.1, seed=2, n=3), '#ffffff', rim='#d4e7f7')
    out += hills(doc, -0.6, '#7ccc5c', amp=0.2, seed=89, n=4)
    out += shade(doc, path('M-5.6 -3.2 Q0 -2.2 5.6 -3.2 L5.6 -9.8 L-5.6 -9.8 Z'), '#d8643a', d=0.0)
    for k in range(1, 4):
        out += line([(-5.6, -3.2 - k * 1.5), (0, -2.2 - k * 1.5), (5.6, -3.2 - k * 1.5)], '#ffffff', 0.08, True)
    out += line([(-5.6, -3.2), (0, -2.2), (5.6, -3.2)], '#ffffff', 0.1, True)
    for x in (-4.4, -3.6, 3.7, 4.5):
        out += flower(doc, x, -1.6, 0.18, '#ffffff', '#ffd23f')
    return out


RED_DIGIT = (-2.0, 2.9, 2.0)   # x, y, half height of the red team's digit


def level89():
    L = Level(89, 'level_sports_score', 1089, 'Fix the score to match the referee!', pop='referee')
    bg = Doc()
    bg.add(sports_field(bg))
    L.layer('background', 0, bg, full=True)

    bd = Doc()
    for x in (-3.9, 3.9):
        bd.add(shade(bd, rect(x, -0.9, 0.35, 3.4), '#8a9ab5', d=0.05))
    bd.add(shade(bd, rect(0, 3.1, 9.4, 5.8, 0.25), '#2d2f45', d=0.14))
    bd.add(fill(rect(0, 3.1, 8.8, 5.2, 0.15), 'none', sw=0.05))
    for x, c in ((-2.0, '#e8394a'), (2.0, '#4f7fe0')):
        bd.add(fill(rect(x, 0.4, 3.0, 0.12, 0.04), '#3a3d56', outline=False))
        bd.add(shade(bd, rect(x, 5.45, 1.6, 0.45, 0.1), c, d=0.04))
    x, y, s = RED_DIGIT
    for seg in 'abcdefg':
        bd.add(fill(segment_shape(x, y, s, seg), '#3a3d56', outline=False))
        bd.add(fill(segment_shape(-x, y, s, seg), '#3a3d56', outline=False))
    bd.add(fill(''.join(segment_shape(-x, y, s, g) for g in DIGIT_SEGMENTS['3']), '#8fd0ff', sw=0.06))
    bd.add(fill(circle(0, 3.6, 0.15), '#ffd23f', sw=0.04), fill(circle(0, 2.2, 0.15), '#ffd23f', sw=0.04))
    L.layer('scoreboard', 10, bd)

    left, rest = Doc(), Doc()
    left.add(fill(segment_shape(x, y, s, 'e') + segment_shape(x, y, s, 'f'), '#ff6f61', sw=0.06))
    rest.add(fill(''.join(segment_shape(x, y, s, g) for g in 'abcdg'), '#ff6f61', sw=0.06))
    L.layer('red_left_bars', 20, left, erasable=True)
    L.layer('red_other_bars', 21, rest, erasable=True)

    rf = Doc()
    rf.add(person(rf, 1.6, -3.3, 0.85, '#e0a67a', '#2b2238', '#ffffff', 'oh', hair_style='short'))
    for k in range(3):
        rf.add(fill(rect(1.6 - 0.55 + k * 0.55, -4.6, 0.22, 1.6), INK, outline=False, opacity=0.85))
    rf.add(line([(1.35, -3.95), (1.2, -4.5)], INK, 0.04), shade(rf, rect(1.15, -4.65, 0.3, 0.2, 0.05), '#c9ccd9', d=0.02))
    # The referee's sheet: a red and a blue flag, three tally marks each.
    rf.add(shade(rf, rect(-1.9, -4.1, 2.8, 3.2, 0.1), '#a0683a', d=0.06))
    rf.add(shade(rf, rect(-1.9, -4.2, 2.4, 2.7, 0.05), '#ffffff', d=0.05, rim='#dde3ee'))
    rf.add(shade(rf, rect(-1.9, -2.5, 0.8, 0.3, 0.08), '#c9ccd9', d=0.02))
    for row, (yy, c) in enumerate(((-3.35, '#e8394a'), (-4.75, '#4f7fe0'))):
        rf.add(line([(-2.85, yy - 0.45), (-2.85, yy + 0.45)], INK, 0.06), fill(poly([(-2.85, yy + 0.45), (-2.3, yy + 0.28), (-2.85, yy + 0.1)]), c, sw=0.04))
        for k in range(3):
            xx = -1.75 + k * 0.45
            rf.add(line([(xx, yy - 0.4), (xx + 0.05, yy + 0.4)], INK, 0.12))
    rf.add(shade(rf, circle(-0.55, -3.9, 0.2), '#e0a67a', d=0.03))
    L.layer('referee', 30, rf)

    kids = Doc()
    kids.add(person(kids, -4.1, -1.5, 0.55, '#f7d2b4', '#e8a040', '#e8394a', 'open', hair_style='long'))
    kids.add(person(kids, 4.3, -1.3, 0.55, '#8a5633', '#2b2238', '#4f7fe0', 'happy', hair_style='short'))
    L.layer('teams', 25, kids)

    fx = Doc()
    for xx, yy, r in ((-3.8, 5.0, .3), (-0.4, 4.8, .25), (-3.4, 0.9, .3), (4.3, 0.6, .3)):
        fx.add(sparkle(xx, yy, r))
    L.layer('fixed', 40, fx)

    valid = segment_points(x, y, s, 'e', 3) + segment_points(x, y, s, 'f', 3)
    invalid = [segment_mid(x, y, s, g) for g in 'abcdg'] + [segment_points(x, y, s, 'a', 3)[2], segment_points(x, y, s, 'd', 3)[0]]
    L.stage(erase=['red_left_bars', 'red_other_bars'], hint=['red_left_bars'], valid=[valid], invalid=[invalid],
            solution=[(x - s / 2, y + 1.55), (x - s / 2, y - 1.55)], enabled=['fixed'])
    return L


def swing_rig(pivot_y, amplitude, period, name):
    """One bone at the hook above the picture, so the whole picture swings round the hook."""
    return {
        'kind': 'skinnedSprite',
        'note': 'One sprite hung from a single bone at its hook; the bone swings, the picture follows it whole.',
        'mesh': {'grid': [4, 6], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [{'name': 'hook', 'parent': None, 'x': 0.0, 'y': pivot_y, 'rotation': 0}],
        'weights': 'every vertex follows the hook bone',
        'animations': {name: {'loop': True, 'duration': period, 'curve': 'sine', 'tracks': {
            'hook': [{'t': 0.0, 'rotation': 0}, {'t': period / 4, 'rotation': amplitude}, {'t': period / 2, 'rotation': 0},
                     {'t': 3 * period / 4, 'rotation': -amplitude}, {'t': period, 'rotation': 0}]}}},
        'defaultAnimation': name}


def level90():
    L = Level(90, 'level_swinging_present', 1090, 'Unwrap the swinging present!', pop='teddy')
    bg = Doc()
    bg.add(full_rect('#ffd9e4'))
    for i in range(12):
        bg.add(fill(rect(-5.4 + i * 1.0, 0, 0.45, 19.2), '#ffcfdc', outline=False))
    bg.add(shade(bg, rect(0, 6.2, 10.8, 0.5), '#e6a6b8', d=0.05))
    for k in range(9):
        x0 = -5.4 + k * 1.2
        bg.add(line([(x0, 5.9), (x0 + 0.6, 5.3), (x0 + 1.2, 5.9)], INK, 0.04, True))
        bg.add(fill(poly([(x0 + 0.35, 5.55), (x0 + 0.85, 5.55), (x0 + 0.6, 4.9)]), ['#4fb6ff', '#ffd23f', '#62d26f', '#ff5c7a'][k % 4], sw=0.04))
    bg.add(wood_floor(bg, -4.6, '#d9a066'))
    bg.add(shade(bg, rect(0, 5.95, 0.7, 0.2, 0.05), '#8a8fa6', d=0.02))
    L.layer('background', 0, bg, full=True)

    td = Doc()
    td.add(line([(0, 5.85), (0, 2.4)], INK, 0.09))
    td.add(shade(td, rect(0, 0.5, 3.4, 3.9, 0.2), '#fff4dc', d=0.08, rim='#e6d2a8'))
    td.add(critter(td, 0, 1.2, 0.8, 'bear', '#c98b4e', '#f7dcb8', 'happy'))
    td.add(shade(td, path('M-0.35 0.3 L0 0.1 L0.35 0.3 L0.35 -0.1 L0 0.1 L-0.35 -0.1 Z'), '#e8394a', d=0.02))
    L.layer('teddy', 5, td, erasable=True, mask='skin', rig=swing_rig(5.85, 3, 2.4, 'swing'))

    wr = Doc()
    box = rect(0, 0.5, 3.6, 4.0, 0.12)
    wr.add(shade(wr, box, '#4fb6ff', d=0.14))
    cid = wr.clip(box)
    dots = ''.join(fill(circle(-1.6 + (i % 5) * 0.8 + (0.4 if (i // 5) % 2 else 0), -1.2 + (i // 5) * 0.75, 0.12), '#ffffff', outline=False)
                   for i in range(30))
    wr.add(f'<g clip-path="url(#{cid})">{dots}</g>')
    wr.add(fill(rect(0, 0.5, 0.5, 4.0), '#ffd23f', sw=0.06), fill(rect(0, 0.8, 3.6, 0.5), '#ffd23f', sw=0.06))
    for sx in (-1, 1):
        wr.add(shade(wr, path(f'M0 2.5 Q{sx * 1.1} 3.4 {sx * 0.9} 2.4 Q{sx * 0.5} 2.2 0 2.5 Z'), '#ffd23f', d=0.04))
    wr.add(shade(wr, circle(0, 2.5, 0.22), '#ffb13b', d=0.03), gloss(-1.2, 2.1, 0.3, 0.12))
    L.layer('wrapping', 20, wr, erasable=True, mask='skin', rig=swing_rig(5.85, 3, 2.4, 'swing'))

    kid = Doc()
    kid.add(person(kid, -3.2, -3.4, 0.8, '#b9784a', '#2b2238', '#ff8f3b', 'open', hair_style='short'))
    kid.add(shade(kid, poly([(-3.85, -2.6), (-2.55, -2.6), (-3.2, -1.2)]), '#62d26f', d=0.05), fill(circle(-3.2, -1.15, 0.15), '#ffd23f', sw=0.04))
    kid.add(line([(-3.5, -2.3), (-3.0, -1.9)], '#ffffff', 0.08), line([(-3.4, -1.8), (-3.05, -1.5)], '#ffffff', 0.08))
    kid.add(person(kid, 3.3, -3.6, 0.7, '#f7d2b4', '#e8a040', '#8e4fd6', 'happy', hair_style='short'))
    L.layer('guests', 30, kid)

    hs = Doc()
    for x, y, r in ((-2.4, 2.6, .35), (2.4, 2.2, .35), (-2.0, -1.0, .3), (2.2, -0.8, .3)):
        hs.add(sparkle(x, y, r))
    L.layer('surprise', 40, hs)

    L.stage(erase=['wrapping'],
            valid=[row_points((-0.9, 0.0, 0.9), 1.9) + row_points((-1.0, 0.0, 1.0), 1.0) + row_points((-1.0, 0.0, 1.0), 0.0) + row_points((-0.8, 0.8), -0.9)],
            solution=zigzag(-1.7, 1.7, (2.2, 1.5, 0.8, 0.1, -0.6, -1.1)), enabled=['surprise'])
    return L


def skater(doc, x, y, s, skin, hair, coat, mood='happy', style='short', lean=0):
    """A person on ice skates: head at (x, y), skates under the coat."""
    foot = y - 3.45 * s
    out = ''
    for sx in (-1, 1):
        fx = x + sx * 0.35 * s
        out += line([(fx, y - 2.2 * s), (fx + lean * s, foot + 0.3 * s)], INK, 0.34 * s + 0.08)
        out += line([(fx, y - 2.2 * s), (fx + lean * s, foot + 0.3 * s)], '#2d2f45', 0.34 * s)
        out += shade(doc, rect(fx + lean * s + 0.1 * s, foot + 0.25 * s, 0.62 * s, 0.36 * s, 0.12 * s), '#ffffff', d=0.03, rim='#dde3ee')
        out += line([(fx + lean * s - 0.25 * s, foot), (fx + lean * s + 0.5 * s, foot)], '#8a9ab5', 0.1 * s + 0.04)
    out += person(doc, x, y, s, skin, hair, coat, mood, hair_style=style)
    out += shade(doc, rect(x, y - 0.8 * s, 1.0 * s, 0.25 * s, 0.1 * s), light(coat, 0.5), d=0.02)
    return out


ANSWERS = {'card_4': (-3.1, '4'), 'card_5': (0.0, '5'), 'card_6': (3.1, '6')}


def level91():
    L = Level(91, 'level_ice_rink_count', 1091, 'How many skaters? Scratch the card!', pop='cocoa')
    bg = Doc()
    bg.add(sky(bg, '#5a74c9', '#bcd4ff'))
    rnd = random.Random(91)
    for i in range(30):
        bg.add(fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-9.0, 9.0), rnd.uniform(0.05, 0.1)), '#ffffff', outline=False, opacity=0.8))
    for x in (-4.0, -1.3, 1.6, 4.2):
        bg.add(shade(bg, poly([(x - 1.3, 0.6), (x, 3.0), (x + 1.3, 0.6)]), '#2f7a4f', d=0.1))
        bg.add(fill(poly([(x - 0.5, 2.1), (x, 3.0), (x + 0.5, 2.1)]), '#ffffff', sw=0.05))
    bg.add(shade(bg, rect(0, -4.6, 10.8, 10.6), '#eef6ff', d=0.0, rim='#dce8f6'))
    bg.add(shade(bg, ellipse(0, -2.9, 5.3, 3.4), '#bfe9ff', d=0.1, rim='#8fcfee'))
    for a, b in (((-3.5, -1.6), (-1.0, -2.1)), ((0.8, -3.6), (3.4, -3.0)), ((-2.6, -4.0), (-0.4, -4.3))):
        bg.add(line([a, b], '#ffffff', 0.07, opacity=0.9))
    bg.add(shade(bg, rect(0, 4.9, 10.0, 3.3, 0.2), '#8a5a2b', d=0.1))
    bg.add(fill(rect(0, 4.9, 9.4, 2.7, 0.12), '#6a4124', sw=0.05))
    L.layer('background', 0, bg, full=True)

    cc = Doc()
    x = ANSWERS['card_5'][0]
    cc.add(shade(cc, path(f'M{f(x - 0.45)} 4.3 L{f(x + 0.45)} 4.3 L{f(x + 0.35)} 3.45 L{f(x - 0.35)} 3.45 Z'), '#e8394a', d=0.04))
    cc.add(line([(x + 0.45, 4.1), (x + 0.7, 4.0), (x + 0.65, 3.7), (x + 0.4, 3.65)], INK, 0.07, True))
    for dx in (-0.2, 0.05, 0.25):
        cc.add(fill(circle(x + dx, 4.35, 0.12), '#ffffff', sw=0.03))
    cc.add(line([(x - 0.1, 4.6), (x, 4.85)], '#ffffff', 0.05, opacity=0.8))
    L.layer('cocoa', 4, cc)

    for name, (x, ch) in ANSWERS.items():
        cd = Doc()
        cd.add(shade(cd, rect(x, 4.9, 2.6, 3.0, 0.15), '#ffffff', d=0.08, rim='#dde3ee'))
        cd.add(glyph(x, 5.6, 0.55, ch, '#3a62b8', width=0.18))
        cd.add(fill(rect(x, 3.95, 2.0, 1.05, 0.1), '#f4f4fa', sw=0.05))
        L.layer(name, 2, cd)
    for name, (x, ch) in ANSWERS.items():
        fo = Doc()
        fo.add(shade(fo, rect(x, 3.95, 2.0, 1.05, 0.1), '#b9c2da', d=0.08, rim='#949fbe'))
        for k in range(3):
            fo.add(line([(x - 0.8 + k * 0.5, 3.6), (x - 0.45 + k * 0.5, 4.3)], '#dfe5f2', 0.08))
        L.layer('foil_' + ch, 20, fo, erasable=True)

    sk = Doc()
    sk.add(skater(sk, 2.7, 0.15, 0.24, '#f7d2b4', '#2b2238', '#62b04a', 'happy', lean=0.2))
    sk.add(skater(sk, -3.3, -0.7, 0.55, '#e0a67a', '#e8a040', '#e8394a', 'open', 'long', lean=-0.2))
    sk.add(skater(sk, -0.9, -1.6, 0.58, '#8a5633', '#2b2238', '#4f7fe0', 'happy', lean=0.25))
    sk.add(skater(sk, 1.7, -2.5, 0.6, '#f7d2b4', '#5a3a24', '#ffb13b', 'happy', 'bun', lean=-0.25))
    sk.add(skater(sk, 3.9, -1.0, 0.45, '#b9784a', '#2b2238', '#8e4fd6', 'oh', 'short', lean=0.2))
    # Not a skater: the snowman beside the rink.
    sx, sy = -3.9, -5.9
    sk.add(shade(sk, circle(sx, sy, 0.8), '#ffffff', d=0.08, rim='#dce8f6'), shade(sk, circle(sx, sy + 1.15, 0.58), '#ffffff', d=0.06, rim='#dce8f6'))
    sk.add(fill(circle(sx - 0.18, sy + 1.25, 0.06), INK, outline=False), fill(circle(sx + 0.18, sy + 1.25, 0.06), INK, outline=False))
    sk.add(fill(poly([(sx, sy + 1.1), (sx + 0.4, sy + 1.0), (sx, sy + 0.95)]), '#ff9a1f', sw=0.03))
    sk.add(shade(sk, rect(sx, sy + 1.75, 0.8, 0.12, 0.03), '#2d2f45', d=0.01), shade(sk, rect(sx, sy + 2.05, 0.5, 0.5, 0.05), '#2d2f45', d=0.02))
    L.layer('skaters', 30, sk)

    hs = Doc()
    for x, y, r in ((-1.2, 3.4, .3), (1.2, 4.4, .3), (0.0, 2.9, .25)):
        hs.add(sparkle(x, y, r))
    L.layer('right_answer', 40, hs)

    x = ANSWERS['card_5'][0]
    L.stage(erase=['foil_4', 'foil_5', 'foil_6'], hint=['foil_5'],
            valid=[row_points((x - 0.6, x, x + 0.6), 4.2) + row_points((x - 0.6, x, x + 0.6), 3.7)],
            invalid=[row_points((ANSWERS['card_4'][0] - 0.3, ANSWERS['card_4'][0] + 0.3), 3.95),
                     row_points((ANSWERS['card_6'][0] - 0.3, ANSWERS['card_6'][0] + 0.3), 3.95)],
            solution=[(x - 0.75, 4.25), (x + 0.75, 4.25), (x + 0.75, 3.65), (x - 0.75, 3.65)], enabled=['right_answer'])
    return L


def level92():
    L = Level(92, 'level_vanished_assistant', 1092, 'Where did the assistant vanish to?', pop='assistant')
    bg = Doc()
    bg.add(sky(bg, '#1d2a5a', '#3a4f9a'))
    rnd = random.Random(92)
    for i in range(26):
        x, y = rnd.uniform(-5.0, 5.0), rnd.uniform(-2.0, 8.5)
        bg.add(fill(poly(star_pts(x, y, 0.16, 0.06, 5, 90)), '#ffe38a', sw=0.03, opacity=0.8))
    bg.add(shade(bg, ellipse(0, -3.4, 6.0, 1.2), '#6b3fa0', d=0.1))
    bg.add(wood_floor(bg, -3.9, '#8a5a3a'))
    bg.add(fill(ellipse(0.8, -3.5, 3.2, 0.5), bg.rgrad('#fff6b0', '#fff6b0', 0.5, 0.0), outline=False))
    # The act's poster: the magician and his assistant with her pink feather and pink shoes.
    bg.add(shade(bg, rect(-3.9, 5.2, 2.2, 2.8, 0.08), '#ffe38a', d=0.06))
    bg.add(fill(rect(-3.9, 5.2, 1.8, 2.4), '#c2263e', sw=0.05))
    bg.add(person(bg, -4.35, 5.3, 0.3, '#f7d2b4', '#2b2238', '#2d2f45', 'happy'))
    bg.add(top_hat(bg, -4.35, 5.55, 0.22))
    bg.add(person(bg, -3.45, 5.2, 0.3, '#e0a67a', '#5a3a24', '#ff5cb8', 'happy', hair_style='bun'))
    bg.add(line([(-3.3, 5.45), (-3.1, 6.0), (-2.95, 6.2)], '#ff8fd0', 0.12, True))
    bg.add(fill(ellipse(-3.65, 4.1, 0.13, 0.07), '#ff5cb8', sw=0.03), fill(ellipse(-3.25, 4.1, 0.13, 0.07), '#ff5cb8', sw=0.03))
    bg.add(sparkle(-4.6, 6.2, 0.15), sparkle(-3.1, 4.5, 0.12))
    L.layer('background', 0, bg, full=True)

    cb = Doc()
    cb.add(shade(cb, rect(-1.8, 0.9, 2.9, 5.2, 0.1), '#4f2a80', d=0.1))
    cb.add(fill(rect(-1.8, 0.7, 2.3, 4.4, 0.05), '#1d1030', sw=0.05))
    cb.add(shade(cb, path('M-3.4 3.5 L-1.8 4.3 L-0.2 3.5 Z'), '#ffd23f', d=0.05))
    for x in (-2.9, -0.7):
        cb.add(shade(cb, circle(x, -1.9, 0.25), '#c9ccd9', d=0.03))
    L.layer('cabinet', 5, cb)

    cu = Doc()
    cu.add(shade(cu, rect(-1.8, 0.7, 2.35, 4.45, 0.05), '#e8394a', d=0.14))
    for k in range(1, 5):
        xx = -2.95 + k * 0.46
        cu.add(line([(xx, 2.9), (xx + 0.04, -1.5)], dark('#e8394a', 0.25), 0.07))
    for x, y in ((-2.4, 2.2), (-1.2, 1.2), (-2.2, -0.4), (-1.4, 2.6)):
        cu.add(fill(poly(star_pts(x, y, 0.22, 0.09, 5, 90)), '#ffd23f', sw=0.04))
    L.layer('cabinet_curtain', 20, cu, erasable=True)

    asst = Doc()
    asst.add(person(asst, 3.7, 0.4, 0.6, '#e0a67a', '#5a3a24', '#ff5cb8', 'happy', hair_style='bun'))
    asst.add(line([(3.95, 0.85), (4.2, 1.7), (4.45, 2.05)], INK, 0.24, True), line([(3.95, 0.85), (4.2, 1.7), (4.45, 2.05)], '#ff8fd0', 0.14, True))
    asst.add(fill(rect(3.7, 0.95, 1.1, 0.14, 0.05), '#ffd23f', sw=0.04))
    for sx in (-1, 1):
        asst.add(line([(3.7 + sx * 0.25, -1.2), (3.7 + sx * 0.3, -3.0)], INK, 0.26), line([(3.7 + sx * 0.25, -1.2), (3.7 + sx * 0.3, -3.0)], '#e0a67a', 0.16))
    L.layer('assistant', 8, asst)

    mg = Doc()
    mg.add(person(mg, 1.9, 2.1, 0.62, '#f7d2b4', '#2b2238', '#2d2f45', 'happy'))
    mg.add(top_hat(mg, 1.9, 2.7, 0.5))
    for x in (1.6, 2.2):
        mg.add(line([(x, -1.0), (x, -3.0)], INK, 0.3), line([(x, -1.0), (x, -3.0)], '#2d2f45', 0.2))
    L.layer('magician', 9, mg)

    sh = Doc()
    for x, c in ((1.55, '#2d2f45'), (2.25, '#2d2f45'), (3.35, '#ff5cb8'), (4.05, '#ff5cb8')):
        sh.add(shade(sh, ellipse(x, -3.15, 0.3, 0.15), c, d=0.03))
    sh.add(sparkle(4.5, -2.9, 0.15), sparkle(3.0, -2.9, 0.12))
    L.layer('shoes', 12, sh)

    cp = Doc()
    cape = path('M0.4 1.3 Q2.8 1.0 5.0 1.3 L5.3 -2.95 Q2.8 -2.6 0.2 -2.95 Z')
    cp.add(shade(cp, cape, '#5a2a8a', d=0.16))
    for k in range(1, 6):
        xx = 0.4 + k * 0.78
        cp.add(line([(xx, 1.1), (xx + 0.05, -2.7)], '#47206e', 0.08))
    cp.add(fill(path('M0.2 -2.95 Q2.8 -2.6 5.3 -2.95 L5.3 -2.7 Q2.8 -2.35 0.2 -2.7 Z'), '#ffd23f', sw=0.04))
    for x in (0.45, 4.95):
        cp.add(shade(cp, circle(x, 1.3, 0.22), '#ffffff', d=0.03, rim='#dde3ee'))
    L.layer('cape', 22, cp, erasable=True)

    hs = Doc()
    for x, y, r in ((3.0, 1.6, .3), (4.8, -0.6, .35), (2.7, -1.6, .25)):
        hs.add(sparkle(x, y, r))
    L.layer('ta_da', 40, hs)

    L.stage(erase=['cabinet_curtain', 'cape'], hint=['cape'],
            valid=[row_points((3.2, 4.2), 0.6) + row_points((3.2, 4.2), -0.4) + row_points((3.3, 4.1), -1.5) + row_points((3.4, 4.0), -2.4)],
            invalid=[row_points((-2.5, -1.8, -1.1), 2.2) + row_points((-2.5, -1.8, -1.1), 0.6) + row_points((-2.5, -1.8, -1.1), -1.0)],
            solution=zigzag(2.8, 4.7, (0.8, 0.1, -0.6, -1.3, -2.0, -2.5)), enabled=['ta_da'])
    return L


SCREENS = {'screen_left': -3.2, 'screen_middle': 0.0, 'screen_right': 3.2}
SCREEN_COLS = {'screen_left': '#62b0a4', 'screen_middle': '#e6a03a', 'screen_right': '#b36bff'}


def folding_screen(doc, x, y0, y1, w, col):
    """A three-panel folding screen standing on y0, its top at y1."""
    out = ''
    pw = w / 3
    for k in range(3):
        px = x - w / 2 + pw * (k + 0.5)
        c = col if k != 1 else light(col, 0.15)
        out += shade(doc, path(f'M{f(px - pw / 2)} {f(y0)} L{f(px - pw / 2)} {f(y1 - 0.2)} Q{f(px)} {f(y1 + 0.25)} {f(px + pw / 2)} {f(y1 - 0.2)} L{f(px + pw / 2)} {f(y0)} Z'), c, d=0.08)
        out += fill(rect(px, (y0 + y1) / 2, pw * 0.55, (y1 - y0) * 0.6, 0.1), 'none', sw=0.04)
    for k in range(4):
        out += shade(doc, rect(x - w / 2 + pw * k, y0 - 0.1, 0.12, 0.25, 0.04), '#8a5a2b', d=0.02)
    return out


def slippers(doc, x, y, s=1.0):
    out = ''
    for dx in (-0.28, 0.28):
        out += line([(x + dx * s, y + 0.6 * s), (x, y + 1.0 * s), (x + dx * 0.5 * s, y + 1.05 * s)], '#ff8fb8', 0.05 * s + 0.02)
        out += shade(doc, ellipse(x + dx * s, y, 0.2 * s, 0.5 * s), '#ffb0c8', d=0.04 * s)
        out += fill(ellipse(x + dx * s, y + 0.15 * s, 0.11 * s, 0.22 * s), '#ff8fb8', sw=0.03)
    return out


def level93():
    L = Level(93, 'level_dance_slippers', 1093, 'Lost slippers? Ask the mirror!', pop='slippers')
    bg = Doc()
    bg.add(full_rect('#f6e6f0'))
    bg.add(shade(bg, rect(0, 2.9, 10.2, 5.6, 0.1), '#d8c8e0', d=0.1))
    bg.add(fill(rect(0, 2.9, 9.6, 5.0), bg.vgrad('#c8e4f4', '#eaf6ff'), sw=SW))
    # In the mirror: the backs of the three screens, the left one with the slippers hung on it.
    for name, x in SCREENS.items():
        rx = x * 0.9
        bg.add(f'<g opacity="0.85">' + folding_screen(bg, rx, 0.8, 2.9, 2.5, dark(SCREEN_COLS[name], 0.1)) + '</g>')
    bg.add(slippers(bg, SCREENS['screen_left'] * 0.9 - 0.1, 2.0, 0.75))
    for x in (-3.0, 1.6):
        bg.add(line([(x, 5.2), (x + 1.2, 3.8)], '#ffffff', 0.12, opacity=0.8), line([(x + 0.4, 5.2), (x + 1.2, 4.3)], '#ffffff', 0.07, opacity=0.8))
    bg.add(line([(-5.4, 0.2), (5.4, 0.2)], INK, 0.22), line([(-5.4, 0.2), (5.4, 0.2)], '#c98b4e', 0.12))
    bg.add(wood_floor(bg, -2.0, '#e0b07a'))
    L.layer('background', 0, bg, full=True)

    sl = Doc()
    sl.add(slippers(sl, SCREENS['screen_left'], -1.6, 1.1))
    L.layer('slippers', 5, sl)

    for name, x in SCREENS.items():
        d = Doc()
        d.add(folding_screen(d, x, -3.2, 0.9, 2.9, SCREEN_COLS[name]))
        L.layer(name, 20, d, erasable=True)

    fg = Doc()
    fg.add(shade(fg, rect(0, 2.9, 9.6, 5.0), '#e4edf4', d=0.18, rim='#c6d3de'))
    rnd = random.Random(93)
    for i in range(22):
        fg.add(fill(circle(rnd.uniform(-4.5, 4.5), rnd.uniform(1.0, 5.2), rnd.uniform(0.06, 0.14)), '#cddbe4', outline=False))
    L.layer('mirror_steam', 15, fg, erasable=True)

    dn = Doc()
    dn.add(person(dn, 3.6, -3.6, 0.7, '#e0a67a', '#2b2238', '#ff8fb8', 'sad', hair_style='bun'))
    dn.add(shade(dn, path('M2.95 -5.05 Q3.6 -4.85 4.25 -5.05 L4.75 -5.6 Q3.6 -5.9 2.45 -5.6 Z'), '#ffd0e0', d=0.04))
    L.layer('dancer', 30, dn)

    s1 = Doc()
    s1.add(sparkle(-4.0, 4.8, 0.3), sparkle(3.9, 1.2, 0.25), sparkle(0.4, 5.0, 0.2))
    L.layer('mirror_clean', 35, s1)
    s2 = Doc()
    s2.add(sparkle(-4.4, -0.4, 0.3), sparkle(-2.0, -2.6, 0.3), sparkle(2.6, -2.6, 0.3))
    L.layer('dance_again', 40, s2)

    L.stage(erase=['mirror_steam'],
            valid=[row_points((-3.6, -1.8, 0.0, 1.8, 3.6), 4.6) + row_points((-3.6, -1.8, 0.0, 1.8, 3.6), 3.0) + row_points((-3.4, -1.6, 1.6, 3.4), 1.6)],
            solution=zigzag(-4.6, 4.6, (5.0, 4.2, 3.4, 2.6, 1.8, 1.2)), enabled=['mirror_clean'])
    x = SCREENS['screen_left']
    L.stage(erase=list(SCREENS), hint=['screen_left'],
            valid=[row_points((x - 0.8, x, x + 0.8), 0.0) + row_points((x - 0.8, x, x + 0.8), -1.2) + row_points((x - 0.8, x, x + 0.8), -2.4)],
            invalid=[row_points((SCREENS['screen_middle'] - 0.4, SCREENS['screen_middle'] + 0.4), y) for y in (0.0, -1.6)] +
                    [row_points((SCREENS['screen_right'] - 0.4, SCREENS['screen_right'] + 0.4), y) for y in (0.0, -1.6)],
            solution=zigzag(x - 1.25, x + 1.3, (0.4, -0.3, -1.0, -1.7, -2.4, -2.9)), points_parent='mirror_clean', enabled=['dance_again'])
    return L
