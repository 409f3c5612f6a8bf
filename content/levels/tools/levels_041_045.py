"""Levels 41-45: rain for a seedling, a moon and its reflection, a wriggling sleeping bag, frost on
the window, and a camper's note."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, vzigzag, row_points
from levels_02 import hearts
from props_031_048 import pine, round_tree, bush, mountains, tent, snowflake, sparkles, own_ids


def rain_drops(pts, col='#8fcfff'):
    out = ''
    for x, y in pts:
        out += fill(path(f'M{f(x)} {f(y + 0.22)} Q{f(x + 0.12)} {f(y)} {f(x)} {f(y - 0.06)} Q{f(x - 0.12)} {f(y)} {f(x)} {f(y + 0.22)} Z'), col, sw=SW * 0.5)
    return out


def rainy_field(doc):
    out = sky(doc, '#8a97b8', '#d8e0ee')
    out += union(doc, cloud_shapes(-0.6, 5.2, 7.4, 2.2, seed=41, n=5), '#7a869a', rim='#5f6a80', d=0.16)
    out += hills(doc, 0.2, '#7fb85a', amp=0.3, seed=41, n=4, d=0.12)
    out += fill(rect(0, -6.2, 10.8, 7.2), '#7a4a2a', outline=False) + line([(-5.4, -2.6), (5.4, -2.6)], INK, SW)
    for y in (-3.4, -4.4, -5.4):
        out += line([(-5.4, y), (5.4, y)], '#6a4124', 0.06)
    out += fill(rect(0, -8.3, 10.8, 3.0), '#7fb85a', outline=False) + line([(-5.4, -6.8), (5.4, -6.8)], INK, SW)
    out += grass_tufts([-4.4, -2.6, 2.8, 4.4], -7.6)
    rnd = random.Random(41)
    drops = [(rnd.uniform(-5.0, 5.0), rnd.uniform(-2.2, 3.6)) for _ in range(40)]
    out += rain_drops([(x, y) for x, y in drops if abs(x) > 2.6 or y > 3.0])
    out += rain_drops([(-1.8 + 0.6 * i, 3.3 + 0.25 * (i % 2)) for i in range(7)])
    return out


@own_ids
def level41():
    L = Level(41, 'level_rain_pumpkin', 1041, 'Grow a giant pumpkin!', pop='pumpkin')
    bg = Doc()
    bg.add(rainy_field(bg))
    L.layer('background', 0, bg, full=True)

    sp = Doc()
    sx0 = -1.1
    sp.add(shade(sp, ellipse(sx0, -2.9, 0.8, 0.3), '#8a5a34', d=0.05))
    sp.add(line([(sx0, -2.8), (sx0 + 0.1, -2.1), (sx0 + 0.3, -1.9)], '#5a9a3a', 0.1, True))
    for k in (-1, 1):
        sp.add(shade(sp, ellipse(sx0 + 0.3 + k * 0.3, -2.15, 0.3, 0.13, k * 35), '#a8b85a', d=0.03))
    sp.add(fill(path(f'M{sx0 - 0.5} -1.7 Q{sx0 - 0.4} -1.95 {sx0 - 0.5} -2.0 Q{sx0 - 0.6} -1.95 {sx0 - 0.5} -1.7 Z'), '#8fcfff', sw=SW * 0.5))
    L.layer('seedling', 6, sp)

    um = Doc()
    um.add(shade(um, rect(0, -0.8, 0.16, 4.6, 0.06), '#c9ccd9', d=0.03))
    canopy = path('M-2.4 1.1 Q-2.2 2.6 0 2.9 Q2.2 2.6 2.4 1.1 Q2.0 1.35 1.6 1.1 Q1.2 1.35 0.8 1.1 Q0.4 1.35 0 1.1 Q-0.4 1.35 -0.8 1.1 Q-1.2 1.35 -1.6 1.1 Q-2.0 1.35 -2.4 1.1 Z')
    cid = um.clip(canopy)
    um.add(shade(um, canopy, '#ff5c7a', d=0.12))
    stripes = ''.join(poly([(0, 2.9), (x - 0.35, 1.0), (x + 0.35, 1.0)]) for x in (-1.6, 0.0, 1.6))
    um.add(f'<g clip-path="url(#{cid})">' + fill(stripes, '#ffffff', outline=False, opacity=0.9) + '</g>')
    um.add(f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{canopy}</g>', fill(circle(0, 3.0, 0.12), '#ffd23f', sw=SW * 0.6))
    L.layer('umbrella', 10, um, erasable=True)

    wet = Doc()
    rnd = random.Random(141)
    wet.add(rain_drops([(rnd.uniform(-2.4, 2.4), rnd.uniform(-2.0, 2.6)) for _ in range(16)]))
    L.layer('rain_reaches', 9, wet)

    pk = Doc()
    pk.add(line([(-0.2, -0.3), (0.2, 0.2), (0.1, 0.6)], INK, 0.3), line([(-0.2, -0.3), (0.2, 0.2), (0.1, 0.6)], '#5a8a2a', 0.2))
    ribs = ellipse(0, -1.8, 2.0, 1.45) + ellipse(-1.0, -1.85, 1.1, 1.35) + ellipse(1.0, -1.85, 1.1, 1.35) + ellipse(0, -1.8, 0.9, 1.5)
    pk.add(union(pk, ribs, '#ff8a1f', d=0.16, rim='#d9650f'))
    for x in (-0.95, 0.0, 0.95):
        pk.add(line([(x * 0.9, -0.55), (x, -1.8), (x * 0.9, -3.05)], '#d9650f', 0.07, True))
    pk.add(gloss(-1.1, -1.1, 0.35, 0.15))
    L.layer('pumpkin', 12, pk)

    lv = Doc()
    leaves = ''
    for x, y, r in ((-1.6, -1.2, 1.3), (1.5, -1.0, 1.3), (0.0, -0.5, 1.2), (-0.9, -2.6, 1.1), (1.0, -2.7, 1.1), (0.0, -1.8, 1.0)):
        leaves += blob(x, y, r, r * 0.85, n=7, jit=0.18, seed=int((x + 3) * 10))
    lv.add(union(lv, leaves, '#4f9f3a', d=0.14, rim='#3a7a2a'))
    for x, y in ((-1.6, -1.2), (1.5, -1.0), (0.0, -0.5), (-0.9, -2.6), (1.0, -2.7)):
        for a in (-40, 0, 40):
            r = math.radians(90 + a)
            lv.add(line([(x, y - 0.2), (x + math.cos(r) * 0.7, y - 0.2 + math.sin(r) * 0.7)], '#3a7a2a', 0.05))
    lv.add(line([(2.4, -3.0), (3.2, -2.6), (3.6, -3.2)], '#3a7a2a', 0.08, True), line([(-2.5, -3.1), (-3.4, -2.8), (-3.7, -3.3)], '#3a7a2a', 0.08, True))
    L.layer('pumpkin_leaves', 15, lv, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(-2.4, 0.6, .35), (2.5, 0.9, .4)]))
    hs.add(sparkles([(-2.3, -1.6, .3), (2.4, -0.8, .3), (0.0, 0.9, .25)]))
    L.layer('prize', 40, hs)

    L.stage(erase=['umbrella'], valid=[row_points((-1.6, -0.8, 0, 0.8, 1.6), 1.6) + row_points((-0.8, 0, 0.8), 2.3)],
            solution=zigzag(-2.7, 2.7, (2.55, 2.0, 1.4)), enabled=['rain_reaches', 'pumpkin', 'pumpkin_leaves'], disabled=['seedling'])
    L.stage(erase=['pumpkin_leaves'], valid=[row_points((-1.2, 0, 1.2), -0.9) + row_points((-1.6, -0.6, 0.6, 1.6), -1.8) + row_points((-1.0, 0, 1.0), -2.6)],
            solution=zigzag(-2.5, 2.5, (-0.2, -0.9, -1.6, -2.3, -3.0)), points_parent='pumpkin_leaves', enabled=['prize'])
    return L


MOON = (0.9, 3.4)
MOON_R = 1.5
SHIFT, INNER_R = 0.7, 1.35
WATERLINE = -0.6


def crescent(doc, cx, cy, sy=1.0, col='#fff3b0', opacity=None):
    """The lit crescent on the right: the moon disc with a disc moved left cut away."""
    cut = doc.holes(ellipse(cx - SHIFT, cy, INNER_R, INNER_R * sy))
    return f'<g mask="{cut}">' + fill(ellipse(cx, cy, MOON_R, MOON_R * sy), col, outline=False, opacity=opacity) + '</g>'


def night_lake(doc):
    out = sky(doc, '#141a4a', '#3a3f8a')
    rnd = random.Random(42)
    for i in range(30):
        x, y = rnd.uniform(-5.2, 5.2), rnd.uniform(0.5, 9.0)
        out += fill(circle(x, y, rnd.uniform(0.03, 0.07)), '#ffffff', outline=False)
    for x, y in ((-3.6, 5.4), (3.8, 6.0), (-1.8, 2.2)):
        out += sparkle(x, y, 0.16, '#ffffff')
    out += mountains(doc, WATERLINE + 0.3, '#2f3a7a', snow='#c9d3f0', seed=42)
    out += fill(rect(0, WATERLINE - 5.0, 10.8, 10.0), doc.vgrad('#101640', '#2a3a7a'), sw=SW)
    cx, cy = MOON
    ry = 2 * WATERLINE - cy
    out += crescent(doc, cx, ry, 0.9, opacity=0.75)
    for k in range(-3, 4):
        y = ry + k * 0.4
        out += line([(cx - 1.8, y), (cx + 1.8, y)], '#223070', 0.09, opacity=0.8)
    for x in (-4.6, -3.7, 4.2, 4.9):
        out += pine(doc, x, WATERLINE, 2.0, '#1f4a4a')
        out += f'<g transform="matrix(1 0 0 -0.8 0 {f(WATERLINE * 1.8)})" opacity="0.35">' + pine(doc, x, WATERLINE, 2.0, '#1f4a4a') + '</g>'
    out += shade(doc, path(f'M-5.6 -6.8 Q-1 -6.2 2 -6.9 Q4 -7.3 5.6 -6.6 L5.6 -9.8 L-5.6 -9.8 Z'), '#2f5a3a', d=0.12)
    out += shade(doc, ellipse(-2.6, -6.4, 0.7, 0.4), '#6a7090', d=0.06)
    return out


@own_ids
def level42():
    L = Level(42, 'level_moon_reflection', 1042, 'Make the moon match its reflection!', pop='moon')
    bg = Doc()
    bg.add(night_lake(bg))
    L.layer('background', 0, bg, full=True)

    cx, cy = MOON
    mn = Doc()
    mn.add(fill(circle(cx, cy, MOON_R + 0.6), mn.rgrad('#fff3b0', '#fff3b0', 0.25, 0.0), outline=False))
    mn.add(shade(mn, circle(cx, cy, MOON_R), '#fff3b0', d=0.12, rim='#e6d27a'))
    for x, y, r in ((-0.6, 0.5, 0.28), (-0.2, -0.6, 0.22), (0.7, 0.6, 0.18), (0.8, -0.5, 0.2), (-0.9, -0.3, 0.15)):
        mn.add(fill(circle(cx + x, cy + y, r), '#eedd8a', sw=SW * 0.4))
    L.layer('moon', 10, mn, erasable=True)

    jy = Doc()
    jy.add(sparkles([(cx - 1.4, cy + 1.6, .3), (cx - 2.6, cy - 0.4, .25), (cx + 2.2, cy + 1.2, .3)]))
    jy.add(line([(-4.6, 6.2), (-3.0, 5.4)], '#ffffff', 0.08, opacity=0.8))
    L.layer('night_joy', 40, jy)

    L.stage(erase=['moon'], hint=['moon'],
            valid=[[(cx - 1.0, cy + 0.6), (cx - 1.1, cy), (cx - 1.0, cy - 0.6), (cx - 0.4, cy + 0.9), (cx - 0.35, cy), (cx - 0.4, cy - 0.9)]],
            invalid=[[(cx + 1.1, cy), (cx + 0.85, cy + 0.85), (cx + 0.85, cy - 0.85)]],
            solution=[(cx - 1.05, cy + 1.0), (cx - 1.05, cy - 1.0), (cx - 0.4, cy - 1.15), (cx - 0.4, cy + 1.15)],
            enabled=['night_joy'])
    return L


def campsite_dusk(doc):
    out = sky(doc, '#2a2a6a', '#f08a6a')
    rnd = random.Random(43)
    for i in range(16):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(4.0, 9.0), rnd.uniform(0.03, 0.06)), '#ffffff', outline=False)
    out += shade(doc, circle(-3.6, 5.2, 0.6), '#fff3b0', d=0.06, rim='#e6d27a')
    for x, h in ((-4.6, 4.0), (-3.4, 3.0), (3.6, 3.6), (4.8, 4.4)):
        out += pine(doc, x, 0.6, h, '#2f5a4a')
    out += shade(doc, path('M-5.6 1.0 Q0 1.8 5.6 0.8 L5.6 -9.8 L-5.6 -9.8 Z'), '#4a7a4a', d=0.14)
    fx, fy = 3.4, -4.6
    for a in (-25, 0, 25):
        r = math.radians(90 + a)
        out += shade(doc, rect(fx + math.cos(r) * 0.2, fy - 0.3, 1.3, 0.22, 0.1, rot=a + 90 if a else 0), '#8a5a2b', d=0.03)
    out += fill(path(f'M{fx - 0.5} {fy - 0.2} Q{fx - 0.6} {fy + 0.6} {fx - 0.1} {fy + 1.1} Q{fx} {fy + 0.6} {fx + 0.2} {fy + 1.3} Q{fx + 0.6} {fy + 0.5} {fx + 0.5} {fy - 0.2} Z'), '#ff9a3b', sw=SW * 0.8)
    out += fill(path(f'M{fx - 0.25} {fy - 0.2} Q{fx - 0.3} {fy + 0.3} {fx} {fy + 0.6} Q{fx + 0.3} {fy + 0.3} {fx + 0.25} {fy - 0.2} Z'), '#ffe38a', outline=False)
    out += fill(circle(fx, fy + 0.3, 1.6), doc.rgrad('#ffb36b', '#ffb36b', 0.35, 0.0), outline=False)
    for x in (-4.4, -2.6, 1.8):
        out += shade(doc, ellipse(x, -5.6, 0.5, 0.3), '#7a7f9a', d=0.05)
    return out


TENT_APEX = (0.0, 3.4)
DOOR = [(0.0, 2.6), (-2.0, -3.1), (2.0, -3.1)]


def raccoon(doc, x, y, s=1.0):
    col = '#8a8fa6'
    tail = [(x + 0.5 * s, y - 1.7 * s), (x + 1.2 * s, y - 1.5 * s), (x + 1.35 * s, y - 0.8 * s)]
    out = line(tail, INK, 0.42 * s + 0.08, True) + line(tail, col, 0.42 * s, True)
    for k in (0.35, 0.65):
        i = 1 if k > 0.5 else 0
        px, py = tail[i][0] + (tail[i + 1][0] - tail[i][0]) * 0.5, tail[i][1] + (tail[i + 1][1] - tail[i][1]) * 0.5
        out += fill(circle(px, py, 0.16 * s), '#3a3a4a', outline=False)
    out += critter(doc, x, y, s, 'bear', col, '#f4f4fa', 'happy', body=True, inner_ear='#5a5f7a')
    out += fill(path(f'M{f(x - 0.85 * s)} {f(y + 0.25 * s)} Q{f(x - 0.4 * s)} {f(y + 0.45 * s)} {f(x)} {f(y + 0.2 * s)} Q{f(x + 0.4 * s)} {f(y + 0.45 * s)} {f(x + 0.85 * s)} {f(y + 0.25 * s)} '
                     f'Q{f(x + 0.6 * s)} {f(y - 0.15 * s)} {f(x + 0.2 * s)} {f(y - 0.05 * s)} L{f(x)} {f(y + 0.05 * s)} L{f(x - 0.2 * s)} {f(y - 0.05 * s)} Q{f(x - 0.6 * s)} {f(y - 0.15 * s)} {f(x - 0.85 * s)} {f(y + 0.25 * s)} Z'),
                '#3a3a4a', outline=False)
    out += eye(x - 0.38 * s, y + 0.18 * s, s) + eye(x + 0.38 * s, y + 0.18 * s, s)
    out += fill(circle(x - 0.38 * s, y + 0.22 * s, 0.05 * s), '#ffffff', outline=False)
    return out


@own_ids
def level43():
    L = Level(43, 'level_sleeping_bag', 1043, "Who's snoring in the tent?", pop='raccoon')
    bg = Doc()
    bg.add(campsite_dusk(bg))
    L.layer('background', 0, bg, full=True)

    tn = Doc()
    body = poly([(TENT_APEX[0], TENT_APEX[1]), (-3.6, -3.2), (3.6, -3.2)])
    tn.add(shade(tn, body, '#4fa35a', d=0.16, rim='#3a7a44'))
    tn.add(fill(poly(DOOR), '#1d2a3a', sw=SW))
    tn.add(line([(0, 3.4), (0, 4.0)], INK, 0.1), fill(poly([(0, 4.0), (0.6, 3.8), (0, 3.6)]), '#ffd23f', sw=SW * 0.6))
    for sx in (-1, 1):
        tn.add(line([(sx * 3.6, -3.2), (sx * 4.4, -3.6)], '#c9ccd9', 0.05), fill(poly([(sx * 4.4, -3.4), (sx * 4.5, -3.7), (sx * 4.3, -3.7)]), '#8a8fa6', sw=0.03))
    L.layer('tent', 5, tn)

    rc = Doc()
    rc.add(raccoon(rc, 0.0, -0.3, 0.72))
    L.layer('raccoon', 8, rc)

    bag = Doc()
    shape = path('M-1.2 -3.1 L-0.86 -0.4 Q-0.76 0.85 0 0.92 Q0.76 0.85 0.86 -0.4 L1.2 -3.1 Z')
    bag.add(shade(bag, shape, '#4f7fe0', d=0.14, rim='#3a62b8'))
    cid = bag.clip(shape)
    quilt = ''.join(line([(-1.3, y), (1.3, y + 0.1)], '#3a62b8', 0.06) for y in (-2.4, -1.6, -0.8, 0.0))
    bag.add(f'<g clip-path="url(#{cid})">{quilt}</g>')
    bag.add(line([(0.55, 0.5), (0.95, -2.9)], '#ffd23f', 0.07), gloss(-0.45, 0.45, 0.2, 0.1))
    L.layer('sleeping_bag', 12, bag, erasable=True, mask='skin', rig={
        'kind': 'skinnedSprite',
        'note': 'The sleeping bag wriggles with its sleeper: a chain of three bones from the foot up; the mask reads the deformed vertices every frame.',
        'mesh': {'grid': [6, 8], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [
            {'name': 'foot', 'parent': None, 'x': 0.0, 'y': -3.1, 'rotation': 0},
            {'name': 'middle', 'parent': 'foot', 'x': 0.0, 'y': -1.4, 'rotation': 0},
            {'name': 'hood', 'parent': 'middle', 'x': 0.0, 'y': 0.3, 'rotation': 0}],
        'weights': 'each vertex blends the two bones whose heights enclose it, linearly by height; '
                   'below foot: foot only; above hood: hood only',
        'animations': {'wriggle': {'loop': True, 'duration': 1.6, 'curve': 'sine', 'tracks': {
            'middle': [{'t': 0.0, 'rotation': 0, 'scaleX': 1.0}, {'t': 0.4, 'rotation': 2, 'scaleX': 1.05},
                       {'t': 0.8, 'rotation': 0, 'scaleX': 1.0}, {'t': 1.2, 'rotation': -2, 'scaleX': 1.05},
                       {'t': 1.6, 'rotation': 0, 'scaleX': 1.0}],
            'hood': [{'t': 0.0, 'rotation': 0}, {'t': 0.4, 'rotation': -3}, {'t': 0.8, 'rotation': 0},
                     {'t': 1.2, 'rotation': 3}, {'t': 1.6, 'rotation': 0}]}}},
        'defaultAnimation': 'wriggle'})

    fl = Doc()
    for sx in (-1, 1):
        flap = poly([(0.0, 2.6), (sx * 2.0, -3.1), (sx * 0.05, -3.1)])
        fl.add(shade(fl, flap, '#5cb86a', d=0.1, rim='#3a7a44'))
    fl.add(line([(0, 2.5), (0, -3.0)], INK, 0.06))
    for y in (-0.2, -1.6):
        fl.add(fill(circle(-0.12, y, 0.07) + circle(0.12, y, 0.07), '#ffd23f', sw=0.03))
    L.layer('door_flaps', 15, fl, erasable=True)

    ln = Doc()
    ln.add(line([(0, 2.7), (0, 2.35)], INK, 0.05))
    ln.add(fill(circle(0, 1.9, 0.9), ln.rgrad('#fff3a8', '#fff3a8', 0.6, 0.0), outline=False))
    ln.add(shade(ln, rect(0, 1.9, 0.5, 0.7, 0.12), '#ffe38a', d=0.05), fill(rect(0, 2.3, 0.6, 0.14, 0.05), '#3a3a4a', sw=0.04),
           fill(rect(0, 1.5, 0.6, 0.14, 0.05), '#3a3a4a', sw=0.04))
    L.layer('lantern', 18, ln)

    zz = Doc()
    for x, y, s in ((1.4, 1.2, 0.22), (1.8, 1.7, 0.3)):
        zz.add(line([(x - s, y + s), (x + s, y + s), (x - s, y - s), (x + s, y - s)], '#ffffff', 0.07))
    L.layer('snore', 30, zz)

    hs = Doc()
    hs.add(hearts(hs, [(-1.5, 0.6, .32), (1.6, -0.4, .35)]))
    L.layer('found', 40, hs)

    lantern = [(0.0, 1.6), (0.0, 1.9), (0.0, 2.2)]
    L.stage(erase=['door_flaps'], hint=['door_flaps'],
            valid=[row_points((-0.5, 0.5), -0.2) + row_points((-0.9, 0.0, 0.9), -1.2) + row_points((-1.3, -0.4, 0.4, 1.3), -2.4)],
            invalid=[lantern],
            solution=[(-0.9, 0.45), (0.9, 0.45), (0.95, -0.2), (-0.95, -0.2), (-1.3, -0.7), (1.3, -0.7), (1.5, -1.2), (-1.5, -1.2),
                      (-1.7, -1.8), (1.7, -1.8), (1.9, -2.4), (-1.9, -2.4), (-2.0, -2.9), (2.0, -2.9)],
            enabled=['snore'])
    L.stage(erase=['sleeping_bag'], hint=['sleeping_bag'],
            valid=[row_points((-0.4, 0.4), 0.4) + row_points((-0.55, 0.0, 0.55), -0.2) + row_points((-0.4, 0.4), -0.75)],
            invalid=[lantern],
            solution=[(-0.75, 0.5), (0.75, 0.5), (0.8, -0.2), (-0.8, -0.2), (-0.75, -0.8), (0.75, -0.8)],
            points_parent='snore', enabled=['found'], disabled=['snore'])
    return L


def frosty_window(doc):
    out = full_rect('#b9804a')
    for i in range(12):
        out += line([(-5.4, -9.0 + i * 1.6), (5.4, -9.0 + i * 1.6)], '#9a6a3f', 0.08)
    out += shade(doc, rect(0, 0.0, 9.6, 12.6, 0.2), '#8a5a34', d=0.14)
    out += fill(rect(0, 0.0, 8.8, 11.8), doc.vgrad('#1f3a7a', '#6a8ad0'), sw=SW)
    rnd = random.Random(44)
    for i in range(30):
        out += fill(circle(rnd.uniform(-4.2, 4.2), rnd.uniform(-5.6, 5.6), rnd.uniform(0.03, 0.07)), '#ffffff', outline=False, opacity=0.8)
    for x, h in ((-3.4, 3.2), (-1.8, 2.4), (2.6, 3.6)):
        out += pine(doc, x, -4.4, h, '#2f5a6a', snow=True)
    out += fill(path('M-4.4 -4.0 Q-1 -3.4 1.5 -4.2 Q3.5 -4.6 4.4 -4.0 L4.4 -5.9 L-4.4 -5.9 Z'), '#eef4ff', outline=False)
    out += shade(doc, rect(0, 0.0, 0.3, 11.8), '#8a5a34', d=0.04) + shade(doc, rect(0, 0.0, 8.8, 0.3), '#8a5a34', d=0.04)
    out += fill(path('M-4.4 -5.9 Q-4.4 -4.6 -3.4 -5.9 Z M4.4 -5.9 Q4.4 -4.4 3.0 -5.9 Z M-4.4 5.9 Q-4.4 4.8 -3.2 5.9 Z M4.4 5.9 Q4.4 4.6 3.4 5.9 Z'),
                '#eaf4ff', outline=False, opacity=0.85)
    out += shade(doc, rect(0, -6.7, 10.4, 0.6, 0.1), '#a0683a', d=0.06)
    out += shade(doc, rect(-3.0, -6.0, 0.7, 0.9, 0.1), '#e8394a', d=0.05) + fill(path('M-2.65 -5.7 Q-2.2 -5.7 -2.25 -6.1'), 'none', sw=0.07)
    return out


FLAKES = [(-2.7, 3.9), (0.0, 4.1), (2.7, 3.8), (-2.6, 1.0), (0.1, 1.2), (2.6, 0.9), (-2.7, -1.9), (0.0, -1.7), (2.7, -2.0)]
ODD = 5


@own_ids
def level44():
    L = Level(44, 'level_frost_flakes', 1044, "Melt the snowflake that's different!", pop=None)
    bg = Doc()
    bg.add(frosty_window(bg))
    L.layer('background', 0, bg, full=True)

    rnd = random.Random(44)
    names = []
    for i, (x, y) in enumerate(FLAKES):
        d = Doc()
        rot = rnd.uniform(-12, 12)
        d.add(fill(circle(x, y, 1.0), d.rgrad('#ffffff', '#ffffff', 0.35, 0.0), outline=False))
        d.add(f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">' + snowflake(x, y, 0.85, '#ffffff', 8 if i == ODD else 6, 0.13) + '</g>')
        d.add(fill(circle(x, y, 0.14), '#dff0ff', sw=SW * 0.6))
        name = 'odd_flake' if i == ODD else f'flake_{i + 1}'
        L.layer(name, 12, d, erasable=True)
        names.append(name)

    hs = Doc()
    ox, oy = FLAKES[ODD]
    hs.add(hearts(hs, [(ox - 0.9, oy + 0.9, .3)]))
    hs.add(sparkles([(ox + 0.6, oy + 0.8, .28), (ox, oy - 0.9, .25)]))
    L.layer('found', 40, hs)

    L.stage(erase=names, hint=['odd_flake'],
            valid=[[(ox, oy), (ox - 0.55, oy), (ox + 0.55, oy), (ox, oy + 0.55), (ox, oy - 0.55)]],
            invalid=[[(x, y), (x - 0.5, y), (x + 0.5, y), (x, y + 0.5), (x, y - 0.5)] for i, (x, y) in enumerate(FLAKES) if i != ODD],
            solution=zigzag(ox - 0.95, ox + 0.95, (oy + 0.55, oy, oy - 0.55)), enabled=['found'])
    return L


def lake_camp(doc):
    out = sky(doc, '#8fd6ff', '#effbff')
    out += mountains(doc, 2.4, '#8a9ad6', seed=45)
    out += shade(doc, path('M-5.6 2.6 Q-1 3.2 5.6 2.2 L5.6 -9.8 L-5.6 -9.8 Z'), '#8fd46a', d=0.14)
    out += fill(path('M1.0 -1.0 Q2.0 1.6 5.6 1.4 L5.6 -6.4 Q3.0 -6.0 1.6 -4.6 Q0.2 -3.0 1.0 -1.0 Z'), doc.vgrad('#3f8fd0', '#8fd0ff'), sw=SW)
    for x, y in ((3.0, -1.4), (4.4, -3.2), (2.4, -4.0), (4.6, 0.2)):
        out += line([(x - 0.35, y), (x - 0.17, y + 0.09), (x, y), (x + 0.17, y + 0.09), (x + 0.35, y)], '#cfeeff', 0.06, True)
    for x, y, h in ((-4.6, 2.2, 3.0), (-3.4, 2.4, 2.4), (-4.8, -1.4, 2.6)):
        out += pine(doc, x, y, h, '#3f8f5a')
    out += grass_tufts([-2.0, -0.4, -3.6], -6.6) + grass_tufts([-1.6, 0.2], -2.8)
    fx, fy = -0.6, -4.4
    for a in range(0, 360, 45):
        r = math.radians(a)
        out += shade(doc, ellipse(fx + math.cos(r) * 0.75, fy + math.sin(r) * 0.35, 0.2, 0.13), '#9aa6b8', d=0.03)
    for a in (-20, 20):
        out += shade(doc, rect(fx, fy + 0.05, 0.9, 0.16, 0.06, rot=a), '#8a5a2b', d=0.02)
    return out


COVERS = [(-3.4, -4.6), (0.9, -2.4), (3.4, 3.4)]
ANSWER = 1


def beaver(doc, x, y, s=1.0):
    col = '#9a6a3f'
    out = shade(doc, path(f'M{f(x - 0.4 * s)} {f(y - 0.9 * s)} Q{f(x - 1.4 * s)} {f(y - 1.3 * s)} {f(x - 1.6 * s)} {f(y - 0.8 * s)} '
                          f'Q{f(x - 1.2 * s)} {f(y - 0.5 * s)} {f(x - 0.3 * s)} {f(y - 0.6 * s)} Z'), '#5a3f2a', d=0.04)
    out += critter(doc, x, y, 0.7 * s, 'bear', col, '#f7dcb8', 'happy')
    out += fill(rect(x - 0.06 * s, y - 0.33 * s, 0.12 * s, 0.16 * s, 0.02) + rect(x + 0.07 * s, y - 0.33 * s, 0.12 * s, 0.16 * s, 0.02), '#ffffff', sw=0.03)
    out += shade(doc, path(f'M{f(x - 0.2 * s)} {f(y + 0.7 * s)} L{f(x + 0.2 * s)} {f(y + 0.7 * s)} L{f(x + 0.35 * s)} {f(y + 0.55 * s)} L{f(x - 0.35 * s)} {f(y + 0.55 * s)} Z'), '#e8394a', d=0.02)
    out += line([(x + 0.5 * s, y - 0.9 * s), (x + 1.9 * s, y + 1.2 * s)], '#8a5a2b', 0.08)
    out += line([(x + 1.9 * s, y + 1.2 * s), (x + 2.3 * s, y - 0.9 * s)], '#ffffff', 0.03)
    out += fill(circle(x + 2.3 * s, y - 0.95 * s, 0.08 * s), '#e8394a', sw=0.03)
    return out


@own_ids
def level45():
    L = Level(45, 'level_camper_note', 1045, 'Where did the camper go?', pop='beaver')
    bg = Doc()
    bg.add(lake_camp(bg))
    L.layer('background', 0, bg, full=True)

    tx, ty = -1.8, 0.2
    tn = Doc()
    tn.add(tent(tn, tx, ty - 1.6, 5.0, 4.2, '#ffb13b'))
    tn.add(fill(poly([(tx - 1.3, ty - 1.6), (tx, ty + 1.9), (tx + 1.3, ty - 1.6)]), '#3a2a2a', sw=SW))
    L.layer('tent', 5, tn)

    nt = Doc()
    ny = ty - 0.45
    nt.add(shade(nt, rect(tx, ny, 1.7, 1.55, 0.05, rot=-4), '#fff4dc', d=0.06, rim='#e6d2a8'))
    nt.add(line([(tx - 0.65, ny - 0.6), (tx - 0.3, ny + 0.55)], '#8a5a2b', 0.09), line([(tx - 0.3, ny + 0.55), (tx - 0.2, ny - 0.05)], INK, 0.03))
    nt.add(fill(circle(tx - 0.2, ny - 0.1, 0.06), '#e8394a', sw=0.02), fill(circle(tx - 0.55, ny - 0.3, 0.08), '#3a3a4a', sw=0.02))
    nt.add(line([(tx - 0.05, ny + 0.15), (tx + 0.4, ny + 0.15)], INK, 0.08), fill(poly([(tx + 0.38, ny + 0.3), (tx + 0.62, ny + 0.15), (tx + 0.38, ny)]), INK, sw=0.02))
    for k in (0, 1):
        y = ny - 0.3 - k * 0.22
        nt.add(line([(tx - 0.05, y), (tx + 0.1, y + 0.09), (tx + 0.25, y), (tx + 0.4, y + 0.09), (tx + 0.55, y)], '#3f8fd0', 0.07, True))
    nt.add(fill(circle(tx, ny + 0.68, 0.06), '#e8394a', sw=0.02))
    L.layer('note', 8, nt)

    dr = Doc()
    door = poly([(tx - 1.3, ty - 1.6), (tx, ty + 1.9), (tx + 1.3, ty - 1.6)])
    dr.add(shade(dr, door, '#ff9a1f', d=0.08, rim='#d9650f'), line([(tx, ty + 1.8), (tx, ty - 1.55)], INK, 0.05))
    dr.add(fill(circle(tx - 0.12, ty - 0.5, 0.06) + circle(tx + 0.12, ty - 0.5, 0.06), '#ffffff', sw=0.03))
    L.layer('tent_door', 10, dr, erasable=True)

    ax, ay = COVERS[ANSWER]
    bv = Doc()
    bv.add(beaver(bv, ax - 0.6, ay - 0.1, 0.95))
    L.layer('beaver', 8, bv)

    names = []
    for i, (x, y) in enumerate(COVERS):
        d = Doc()
        d.add(bush(d, x, y - 1.2, 3.0, 2.6, ['#4f9a3a', '#5aa84a', '#4a8f3a'][i], seed=45 + i))
        name = 'lake_bush' if i == ANSWER else f'bush_{i + 1}'
        L.layer(name, 14, d, erasable=True)
        names.append(name)

    ok = Doc()
    ok.add(sparkles([(tx - 1.0, ty + 0.3, .22), (tx + 1.0, ty + 0.1, .22)]))
    L.layer('note_read', 20, ok)

    hs = Doc()
    hs.add(hearts(hs, [(ax - 1.4, ay + 1.5, .35), (ax + 1.2, ay + 1.7, .3)]))
    L.layer('found', 40, hs)

    L.stage(erase=['tent_door'], valid=[[(tx - 0.4, ny), (tx + 0.4, ny), (tx - 0.5, ny - 0.6), (tx + 0.5, ny - 0.6), (tx, ny + 0.6)]],
            solution=[(tx, ny + 1.3)] + zigzag(tx - 1.1, tx + 1.1, (ny + 0.6, ny, ny - 0.6, ny - 1.0)), enabled=['note_read'])
    L.stage(erase=names, hint=['lake_bush'],
            valid=[row_points((ax - 0.8, ax, ax + 0.8), ay + 0.4) + row_points((ax - 0.8, ax, ax + 0.8), ay - 0.4)],
            invalid=[[(x - 0.7, y), (x + 0.7, y), (x, y + 0.5), (x, y - 0.5)] for i, (x, y) in enumerate(COVERS) if i != ANSWER],
            solution=zigzag(ax - 1.5, ax + 1.5, (ay + 0.8, ay + 0.3, ay - 0.3, ay - 0.8)), points_parent='note_read', enabled=['found'])
    return L
