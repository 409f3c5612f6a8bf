"""Levels 6-10."""
import math
import random
from svgkit import *
from levelkit import Level, Place, zigzag, row_points
from levels_02 import hearts
from svgkit import fox as svg_fox


def night_city(doc):
    out = sky(doc, '#1a2150', '#4b5aa6')
    out += fill(circle(3.3, 6.1, 0.8), '#fff3c4', sw=SW) + fill(circle(3.55, 6.3, 0.65), '#2a3268', outline=False)
    for x, y in ((-4.2, 5.9), (-2.5, 6.5), (-0.8, 5.6), (1.4, 6.8), (4.6, 4.6)):
        out += sparkle(x, y, 0.13, '#ffffff')
    rnd = random.Random(6)
    x = -5.6
    while x < 5.6:
        w = rnd.uniform(1.3, 2.1)
        h = rnd.uniform(2.0, 5.0)
        out += shade(doc, rect(x + w / 2, -3.0 + h / 2, w, h), '#2c3570', d=0.1)
        for wy in range(int(h / 0.9)):
            for wx in range(int(w / 0.7)):
                if rnd.random() < 0.55:
                    out += fill(rect(x + 0.4 + wx * 0.6, -2.3 + wy * 0.85, 0.3, 0.4), '#ffd66b', outline=False)
        x += w
    out += shade(doc, rect(0, -6.5, 11, 7.0), '#565d7d', d=0.0)
    out += line([(-5.4, -3.0), (5.4, -3.0)], INK, SW)
    for i in range(6):
        out += fill(rect(-4.5 + i * 1.8, -6.2, 0.9, 0.15), '#f2e27a', outline=False)
    return out


def suspect_body(doc, shirt, stripes, sack):
    """A masked suspect's body at the origin (head at (0, 2)), with or without the coin sack."""
    out = shade(doc, rect(-0.6, -3.6, 0.7, 1.6, 0.2), '#30344a', d=0.06) + shade(doc, rect(0.6, -3.6, 0.7, 1.6, 0.2), '#30344a', d=0.06)
    torso = ellipse(0, -1.3, 1.5, 1.9)
    cid = doc.clip(torso)
    out += shade(doc, torso, shirt, d=0.14)
    if stripes:
        out += f'<g clip-path="url(#{cid})">' + ''.join(fill(rect(0, -3.0 + i * 0.62, 3.2, 0.3), stripes, outline=False) for i in range(6)) + '</g>'
    else:   # a knitted cardigan: buttons down the front
        out += ''.join(fill(circle(0.1, -0.4 - i * 0.55, 0.1), '#ffffff', sw=0.04) for i in range(5))
    out += f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{torso}</g>'
    if sack:   # held low behind her, the gold showing at the neck
        out += shade(doc, blob(1.75, -2.2, 0.95, 1.0, 9, 0.08, 3), '#c9a06a', d=0.14)
        out += shade(doc, circle(1.45, -1.3, 0.26), '#ffd23f', d=0.04) + shade(doc, circle(1.9, -1.2, 0.22), '#ffd23f', d=0.04)
        out += line([(1.3, -1.5), (2.1, -1.45)], '#8a6a3a', 0.1)
        out += shade(doc, ellipse(1.3, -1.75, 0.3, 0.28), '#ffd9b8', d=0.04)
    else:
        out += shade(doc, ellipse(1.45, -1.6, 0.35, 0.9, 12), shirt, d=0.06) + shade(doc, circle(1.55, -2.45, 0.26), '#ffd9b8', d=0.04)
    out += shade(doc, ellipse(-1.45, -1.6, 0.35, 0.9, -12), shirt, d=0.06) + shade(doc, circle(-1.55, -2.45, 0.26), '#ffd9b8', d=0.04)
    return out


def balaclava(doc):
    navy = '#2f3352'
    shapes = circle(0, 2.0, 1.4) + ellipse(0, 3.1, 0.95, 0.8)
    holes = ellipse(-0.475, 2.125, 0.33, 0.23) + ellipse(0.475, 2.125, 0.33, 0.23)
    out = (f'<g mask="{doc.holes(holes)}">' + union(doc, shapes, navy, d=0.14) +
           ''.join(line([(-1.2 + i * 0.4, 0.9 + abs(i - 3) * 0.12), (-1.2 + i * 0.4, 3.4 - abs(i - 3) * 0.15)], '#3c4166', 0.06)
                   for i in range(7)) + '</g>')
    out += f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{holes}</g>'
    return out + shade(doc, circle(0, 3.95, 0.32), '#e8394a', d=0.05) + gloss(-0.6, 3.0, 0.3, 0.12)


LEFT_SUSPECT, RIGHT_SUSPECT = Place(-2.25, -0.3, 0.8), Place(2.0, -0.3, 0.8)


def level6():
    # Two masked figures: the striped one looks the part, but the coin sack and its trail of coins
    # are with the one in the cardigan.
    L = Level(6, 'level_mask_thief', 1006, 'Who is the thief?', pop='thief')
    bg = Doc()
    bg.add(night_city(bg))
    L.layer('background', 0, bg, full=True)

    body = Doc()
    body.add(LEFT_SUSPECT.svg(suspect_body(body, '#f4f4f4', '#2d2f45', sack=False)))
    body.add(RIGHT_SUSPECT.svg(suspect_body(body, '#e07aa0', None, sack=True)))
    L.layer('suspects', 8, body)

    sailor = Doc()
    s_face = shade(sailor, circle(0, 2.0, 1.25), '#ffd9b8', d=0.12) + face(0, 2.0, 1.25, 'happy')
    s_face += fill(path('M-0.55 1.65 Q-0.25 1.9 0 1.7 Q0.25 1.9 0.55 1.65 Q0.3 1.5 0 1.62 Q-0.3 1.5 -0.55 1.65 Z'), '#6a4124', sw=0.05)
    sailor.add(LEFT_SUSPECT.svg(s_face))
    L.layer('sailor', 10, sailor)

    gr = Doc()
    skin = '#ffd9b8'
    g = shade(gr, circle(0, 3.3, 0.5), '#d6d6e6', d=0.06)
    g += shade(gr, circle(0, 2.0, 1.25), skin, d=0.12)
    g += fill(path('M-1.25 2.1 Q-1.2 3.3 0 3.25 Q1.2 3.3 1.25 2.1 Q0.9 2.9 0 2.75 Q-0.9 2.9 -1.25 2.1 Z'), '#e4e4ef', sw=SW)
    g += face(0, 2.0, 1.25, 'oh')
    for sx in (-1, 1):
        g += fill(circle(sx * 0.475, 2.125, 0.3), 'none', sw=0.07)
    g += line([(-0.18, 2.15), (0.18, 2.15)], INK, 0.06)
    gr.add(RIGHT_SUSPECT.svg(g))
    L.layer('thief', 11, gr)

    ml, mr = Doc(), Doc()
    ml.add(LEFT_SUSPECT.svg(balaclava(ml)))
    mr.add(RIGHT_SUSPECT.svg(balaclava(mr)))
    L.layer('mask_left', 20, ml, erasable=True)
    L.layer('mask_right', 21, mr, erasable=True)

    pr = Doc()
    pr.add(shade(pr, rect(-4.6, -0.6, 0.3, 6.0, 0.1), '#3b3f5e', d=0.05))
    pr.add(fill(circle(-4.6, 2.7, 1.3), pr.rgrad('#fff3a0', '#fff3a0', 0.55, 0.0), outline=False))
    pr.add(shade(pr, path('M-5.1 2.4 L-4.1 2.4 L-4.3 3.0 L-4.9 3.0 Z'), '#ffe680', d=0.04))
    for x, y in ((3.9, -3.8), (3.4, -4.6), (2.6, -5.0), (1.7, -5.4), (0.7, -5.6), (-0.4, -5.9)):
        pr.add(shade(pr, ellipse(x, y, 0.3, 0.14), '#ffd23f', d=0.03))
    L.layer('street_props', 30, pr)

    sh = Doc()
    c = RIGHT_SUSPECT.pt(0, 2.0)
    for a in (-50, -25, 25, 50):
        r = math.radians(90 + a)
        sh.add(line([(c[0] + math.cos(r) * 1.4, c[1] + math.sin(r) * 1.4), (c[0] + math.cos(r) * 1.9, c[1] + math.sin(r) * 1.9)], '#ffe45c', 0.12))
    sh.add(fill(path(f'M{f(c[0] + 1.15)} {f(c[1] + 0.75)} q-0.16 -0.32 0 -0.4 q0.16 0.08 0 0.4 Z'), '#8fd3ff', sw=0.05))
    L.layer('surprise', 40, sh)

    face_pts = [(0, 3.1)] + row_points((-0.6, 0, 0.6), 2.55) + row_points((-0.7, 0, 0.7), 1.95) + row_points((-0.6, 0.6), 1.35) + [(0, 0.85)]
    rows = [RIGHT_SUSPECT.pt(0, y)[1] for y in (3.1, 2.55, 1.95, 1.35, 0.85)]
    L.stage(erase=['mask_left', 'mask_right'], hint=['mask_right'],
            valid=[RIGHT_SUSPECT.pts(face_pts)],
            invalid=[LEFT_SUSPECT.pts([(0, 2.55), (-0.6, 1.95), (0.6, 1.95), (0, 1.35)])],
            solution=zigzag(c[0] - 1.3, c[0] + 1.3, rows), enabled=['surprise'])
    return L


def underwater(doc):
    out = sky(doc, '#39b3ef', '#0f4f92')
    for x in (-3.5, -0.5, 2.6):
        out += fill(poly([(x - 0.4, 9.6), (x + 0.5, 9.6), (x + 1.6, -3), (x + 0.3, -3)]), '#ffffff', outline=False, opacity=0.08)
    out += shade(doc, '<path d="M-5.6 -3.2 Q-2 -2.6 0 -3.2 T5.6 -3.0 L5.6 -9.8 L-5.6 -9.8 Z"/>', '#f0d9a0', d=0.2)
    for x, h in ((-4.4, 3.6), (-3.7, 2.6), (3.9, 3.2), (4.6, 2.2)):
        pts = [(x, -3.2)] + [(x + (0.3 if i % 2 else -0.3), -3.2 + h * i / 5) for i in range(1, 6)]
        out += line(pts, INK, 0.42, True) + line(pts, '#3fbf6a', 0.26, True)
    for x, y, r in ((-2.6, 4.0, .16), (-2.3, 4.7, .11), (3.1, 3.0, .14), (2.9, 3.6, .09), (0.4, 5.8, .13)):
        out += fill(circle(x, y, r), '#bfe9ff', sw=0.04, opacity=0.9)
    return out


def level7():
    # The clam is the obvious place and is empty; the pearl glints from under the starfish's arm.
    L = Level(7, 'level_clam_pearl', 1007, 'Find the pearl!', pop='pearl')
    bg = Doc()
    bg.add(underwater(bg))
    L.layer('background', 0, bg, full=True)

    inside = Doc()
    inside.add(shade(inside, ellipse(0, -1.25, 2.2, 1.35), '#7a2f55', d=0.1))
    inside.add(fill(ellipse(0, -1.6, 1.9, 0.8), '#ff9fbd', outline=False))
    inside.add(shade(inside, path('M-2.3 -1.6 Q0 -3.9 2.3 -1.6 Q0 -2.2 -2.3 -1.6 Z'), '#ff8fb5', d=0.15))
    for i in range(-3, 4):
        inside.add(line([(i * 0.55, -1.95 - abs(i) * 0.02), (i * 0.35, -2.9 + abs(i) * 0.12)], dark('#ff8fb5', .25), 0.06))
    L.layer('clam', 10, inside)

    sx, sy = 1.7, -4.9
    pe = Doc()
    pe.add(shade(pe, circle(sx + 0.35, sy + 0.3, 0.62), '#f5f0ff', d=0.12, rim='#cfc3ea'))
    pe.add(gloss(sx + 0.15, sy + 0.55, 0.2, 0.1))
    L.layer('pearl', 11, pe)

    top = Doc()
    pts = [(2.4, -1.75)]
    for i in range(17):
        ang = math.radians(i * 180 / 16)
        k = 1.0 if i % 2 == 0 else 0.95
        pts.append((math.cos(ang) * 2.4 * k, -1.6 + math.sin(ang) * 1.85 * k))
    pts += [(-2.4, -1.75), (0, -1.95)]
    d = smooth_d(pts)
    top.add(shade(top, path(d), '#ffb3cb', d=0.18))
    for i in range(1, 8):
        a = math.radians(180 - i * 22.5)
        top.add(line([(0, -1.75), (math.cos(a) * 2.1, -1.6 + math.sin(a) * 1.7)], dark('#ffb3cb', .25), 0.07))
    top.add(gloss(-0.9, -0.2, 0.45, 0.16, rot=25))
    L.layer('shell', 20, top, erasable=True)

    st = Doc()
    st.add(shade(st, smooth(star_pts(sx, sy, 1.55, 0.72, 5, 100)), '#ff9348', d=0.12))
    for x, y in ((sx - 0.55, sy + 0.5), (sx + 0.7, sy - 0.45), (sx - 0.1, sy - 0.8), (sx + 0.1, sy + 0.95), (sx - 0.95, sy - 0.3)):
        st.add(fill(circle(x, y, 0.08), '#ffc27a', outline=False))
    st.add(eye(sx - 0.2, sy + 0.1, 0.9), eye(sx + 0.25, sy + 0.1, 0.9))
    st.add(line([(sx - 0.12, sy - 0.2), (sx + 0.02, sy - 0.28), (sx + 0.16, sy - 0.2)], INK, 0.06, True))
    L.layer('starfish', 25, st, erasable=True)

    pr = Doc()
    fx, fy = -3.0, 1.4
    pr.add(shade(pr, poly([(fx - 0.7, fy), (fx - 1.2, fy + 0.45), (fx - 1.2, fy - 0.45)]), '#ff8a2b', d=0.05))
    pr.add(shade(pr, ellipse(fx, fy, 0.85, 0.55), '#ff9f3b', d=0.08))
    pr.add(fill(rect(fx - 0.15, fy, 0.2, 1.05, 0.1), '#ffffff', sw=0.05), eye(fx + 0.4, fy + 0.12, 0.8))
    pr.add(sparkle(sx + 1.25, sy + 0.95, 0.22, '#ffffff'))
    L.layer('sea_friends', 30, pr)

    sp = Doc()
    for x, y, r in ((sx - 1.2, sy + 0.9, .35), (sx + 1.3, sy + 1.4, .3), (sx - 0.9, sy - 1.0, .28)):
        sp.add(sparkle(x, y, r))
    L.layer('sparkles', 40, sp)

    px, py = sx + 0.35, sy + 0.3
    L.stage(erase=['starfish', 'shell'], hint=['starfish'],
            valid=[row_points((px - 0.35, px + 0.35), py + 0.35) + row_points((px - 0.45, px, px + 0.45), py) +
                   row_points((px - 0.35, px + 0.35), py - 0.35)],
            invalid=[row_points((-0.9, 0, 0.9), -0.4) + row_points((-1.4, 1.4), -1.0)],
            solution=zigzag(px - 0.95, px + 0.95, (py + 0.45, py - 0.05, py - 0.5)), enabled=['sparkles'])
    return L


def winter(doc):
    out = sky(doc, '#8fd0ff', '#eaf7ff')
    out += hills(doc, -0.6, '#ffffff', amp=0.5, seed=3, d=0.2)
    for x, y, s in ((-4.2, 0.4, 1.0), (-3.2, 0.0, 1.3), (3.8, 0.2, 1.2), (4.7, 0.5, 0.9)):
        out += shade(doc, rect(x, y - 0.2 * s, 0.25 * s, 0.6 * s), '#8a5a2b', d=0.03)
        for k in range(3):
            w = (1.0 - k * 0.25) * s
            yy = y + (0.2 + k * 0.55) * s
            out += shade(doc, poly([(x - w, yy), (x + w, yy), (x, yy + 1.0 * s)]), '#2f8f5b', d=0.06)
            out += fill(path(f'M{f(x - w * 0.5)} {f(yy + 0.5 * s)} Q{f(x)} {f(yy + 0.3 * s)} {f(x + w * 0.5)} {f(yy + 0.5 * s)} L{f(x)} {f(yy + 1.0 * s)} Z'), '#ffffff', outline=False)
    out += shade(doc, rect(0, -6.0, 11, 7.2), '#f4fbff', d=0.0, outline=False)
    out += hills(doc, -3.0, '#f4fbff', amp=0.25, seed=11, d=0.15)
    rnd = random.Random(8)
    for i in range(26):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-6.5, 7.0), rnd.uniform(0.05, 0.12)), '#ffffff', outline=False)
    return out


def level8():
    L = Level(8, 'level_snow_car', 1008, 'Dig out the car, keep the snowman!', pop='car')
    bg = Doc()
    bg.add(winter(bg))
    L.layer('background', 0, bg, full=True)

    car = Doc()
    cx = -1.0
    car.add(shade(car, path(f'M{cx - 1.0} -1.2 L{cx - 0.6} -0.35 L{cx + 0.75} -0.35 L{cx + 1.15} -1.2 Z'), '#e8394a', d=0.1))
    car.add(fill(path(f'M{cx - 0.8} -1.15 L{cx - 0.5} -0.5 L{cx + 0.05} -0.5 L{cx + 0.05} -1.15 Z'), '#a8e1ff', sw=SW * .8))
    car.add(fill(path(f'M{cx + 0.2} -1.15 L{cx + 0.2} -0.5 L{cx + 0.65} -0.5 L{cx + 0.95} -1.15 Z'), '#a8e1ff', sw=SW * .8))
    car.add(shade(car, rect(cx, -1.65, 3.3, 1.0, 0.35), '#ff4d5e', d=0.12))
    car.add(fill(ellipse(cx + 1.5, -1.45, 0.18, 0.14), '#fff6a8', sw=0.05), fill(rect(cx - 1.6, -1.45, 0.16, 0.28, 0.05), '#ffb13b', sw=0.05))
    for wx in (cx - 0.95, cx + 0.95):
        car.add(shade(car, circle(wx, -2.15, 0.45), '#3a3a4a', d=0.06), fill(circle(wx, -2.15, 0.18), '#c9ccd9', sw=0.05))
    car.add(gloss(cx - 0.8, -1.35, 0.35, 0.1, rot=0))
    L.layer('car', 10, car)

    pile = Doc()
    ps = (ellipse(-1.0, -1.8, 2.1, 0.95) + circle(-2.0, -1.2, 0.85) + circle(-1.0, -0.6, 1.0) + circle(0.1, -1.1, 0.85) +
          ellipse(-1.0, -2.45, 2.3, 0.45))
    pile.add(union(pile, ps, '#ffffff', d=0.18, rim='#cfe4f5'), gloss(-1.6, 0.1, 0.4, 0.12))
    L.layer('snow_pile', 20, pile, erasable=True)

    # The snowman leans right on the pile and waves over it, so the last pass must stop short.
    sm = Doc()
    sx = 1.95
    sm.add(union(sm, circle(sx, -2.1, 0.85) + circle(sx, -0.85, 0.62) + circle(sx, 0.15, 0.46), '#ffffff', d=0.14, rim='#cfe4f5'))
    sm.add(eye(sx - 0.16, 0.24, 0.8), eye(sx + 0.16, 0.24, 0.8))
    sm.add(fill(poly([(sx, 0.12), (sx, 0.0), (sx + 0.45, 0.04)]), '#ff8a2b', sw=0.05))
    for y in (-0.6, -0.95, -1.9):
        sm.add(fill(circle(sx, y, 0.08), INK, outline=False))
    sm.add(line([(sx - 0.55, -0.75), (sx - 0.85, 0.0), (sx - 1.05, 0.25)], '#8a5a2b', 0.09),
           line([(sx - 0.85, 0.0), (sx - 1.15, 0.05)], '#8a5a2b', 0.07),
           line([(sx + 0.55, -0.8), (sx + 1.15, -0.35)], '#8a5a2b', 0.09))
    sm.add(shade(sm, rect(sx, 0.58, 0.9, 0.14, 0.04), '#3a3a4a', d=0.02), shade(sm, rect(sx, 0.85, 0.6, 0.5, 0.06), '#3a3a4a', d=0.04))
    sm.add(shade(sm, rect(sx, -0.3, 1.0, 0.2, 0.08), '#4fa3ff', d=0.03))
    L.layer('snowman', 21, sm, erasable=True)

    sp = Doc()
    for x, y, r in ((-3.0, 0.3, .35), (-0.2, 0.6, .3), (-1.6, 0.8, .4)):
        sp.add(sparkle(x, y, r))
    sp.add(fill(poly([(0.65, -1.45), (1.1, -1.25), (1.1, -1.65)]), '#fff6a8', outline=False, opacity=0.7))
    L.layer('headlights', 30, sp)

    L.stage(erase=['snow_pile', 'snowman'], hint=['snow_pile'],
            valid=[row_points((-1.6, -1.0, -0.4), -0.75) + row_points((-2.2, -1.4, -0.6, 0.1), -1.5) + row_points((-2.0, -1.0, 0.0), -2.2)],
            invalid=[[(sx, -2.1), (sx, -0.85), (sx, 0.15), (sx - 0.6, -1.75), (sx - 0.9, 0.05)]],
            solution=[(-3.0, -0.75), (-0.1, -0.75), (0.35, -1.5), (-2.9, -1.5), (-2.9, -2.2), (0.3, -2.2)],
            enabled=['headlights'])
    return L


def forest(doc):
    out = sky(doc, '#8ad7ff', '#e8fbff')
    for x, y, r, c in ((-4.0, 1.5, 1.8, '#5bb85a'), (-1.8, 2.2, 1.6, '#4ca64f'), (2.2, 2.0, 1.9, '#5bb85a'), (4.4, 1.2, 1.6, '#4ca64f')):
        out += shade(doc, rect(x, y - r - 0.8, 0.5, 2.2), '#9a6a3f', d=0.06)
        out += union(doc, circle(x, y, r) + circle(x - r * 0.6, y - r * 0.4, r * 0.7) + circle(x + r * 0.6, y - r * 0.4, r * 0.7), c, d=0.2)
    out += hills(doc, -1.8, '#8fd46a', amp=0.2, seed=5)
    out += grass_tufts([-4.6, -3.2, 3.1, 4.5, -4.0, 4.0], -4.5)
    for x, y in ((-3.6, -5.8), (3.5, -6.2), (-1.8, -7.4)):
        out += flower(doc, x, y, 0.25, '#ffffff')
    return out


def level9():
    L = Level(9, 'level_bush_fox', 1009, 'Find the fox, spare the bird!', pop='fox')
    bg = Doc()
    bg.add(forest(bg))
    L.layer('background', 0, bg, full=True)

    fox = Doc()
    fox.add(svg_fox(fox, 0, -0.25, 1.0))
    L.layer('fox', 10, fox)

    bush = Doc()
    bs = (ellipse(0, -1.6, 2.6, 1.2) + circle(-1.5, -0.4, 1.0) + circle(0, 0.1, 1.25) + circle(1.5, -0.45, 1.0) +
          circle(-2.2, -1.5, 0.8) + circle(2.2, -1.5, 0.8))
    bush.add(union(bush, bs, '#3aa24a', d=0.2))
    rnd = random.Random(9)
    for i in range(16):
        x, y = rnd.uniform(-2.2, 2.2), rnd.uniform(-2.3, 0.7)
        bush.add(line([(x - 0.15, y - 0.1), (x, y + 0.05), (x + 0.15, y - 0.1)], dark('#3aa24a', .3), 0.06, True))
    for x, y in ((-1.2, 0.2), (1.6, -0.2), (-0.2, -1.8), (0.9, -2.1), (-2.0, -1.2)):
        bush.add(fill(circle(x, y, 0.13), '#e8394a', sw=0.05))
    L.layer('bush', 20, bush, erasable=True)

    bird = Doc()
    bx, by = 0.7, 1.65
    bird.add(line([(-0.3, 1.2), (1.8, 1.25), (2.3, 1.5)], INK, 0.24, True), line([(-0.3, 1.2), (1.8, 1.25), (2.3, 1.5)], '#9a6a3f', 0.12, True))
    bird.add(shade(bird, poly([(bx + 0.35, by), (bx + 0.85, by + 0.15), (bx + 0.8, by - 0.2)]), '#3d86e0', d=0.03))
    bird.add(shade(bird, ellipse(bx, by, 0.45, 0.38), '#4fa3ff', d=0.06))
    bird.add(fill(ellipse(bx - 0.05, by - 0.1, 0.25, 0.2), '#dff0ff', outline=False))
    bird.add(eye(bx - 0.18, by + 0.12, 0.6), fill(poly([(bx - 0.4, by + 0.05), (bx - 0.62, by), (bx - 0.4, by - 0.06)]), '#ffb13b', sw=0.04))
    L.layer('bird', 25, bird)

    nt = Doc()
    for x, y in ((1.5, 2.6), (2.1, 3.1)):
        nt.add(fill(ellipse(x, y, 0.15, 0.11, -20), INK, outline=False), line([(x + 0.13, y), (x + 0.13, y + 0.55), (x + 0.33, y + 0.45)], INK, 0.06))
    nt.add(hearts(nt, [(-1.4, 1.9, .35)]))
    L.layer('song', 30, nt)

    L.stage(erase=['bush'], valid=[row_points((-0.6, 0, 0.6), 0.4) + row_points((-0.9, 0, 0.9), -0.35) +
                                   row_points((-0.8, 0.8), -1.1) + row_points((-0.6, 0.6), -1.85)],
            invalid=[[(0.7, 1.65), (0.35, 1.6), (1.05, 1.7)]],
            solution=zigzag(-2.4, 2.4, (0.4, -0.35, -1.1, -1.85)), enabled=['song'])
    return L


def sunset_castle(doc):
    out = sky(doc, '#ff9f6b', '#ffe2a8')
    out += fill(circle(-3.2, 4.8, 1.0), '#fff2b0', outline=False, opacity=0.9)
    out += hills(doc, -3.2, '#8a6bbf', amp=0.6, seed=12)
    cx = 2.9
    out += shade(doc, rect(cx, -2.3, 2.6, 3.0), '#c7b8e0', d=0.12)
    for i in range(4):
        out += shade(doc, rect(cx - 1.05 + i * 0.7, -0.6, 0.4, 0.4), '#c7b8e0', d=0.05)
    out += shade(doc, rect(cx - 1.4, -1.0, 1.0, 4.2), '#b6a5d4', d=0.1)
    out += shade(doc, poly([(cx - 2.0, 1.1), (cx - 0.8, 1.1), (cx - 1.4, 2.4)]), '#e8394a', d=0.08)
    out += fill(path(f'M{cx - 0.4} -3.8 L{cx - 0.4} -2.9 Q{cx} -2.4 {cx + 0.4} -2.9 L{cx + 0.4} -3.8 Z'), '#5a3f2a', sw=SW)
    out += hills(doc, -5.0, '#6fbf5a', amp=0.3, seed=2)
    return out


def level10():
    # The smoke over the castle is the obvious answer and hides nothing; the tail sticking out of
    # the other cloud says who is puffing.
    L = Level(10, 'level_smoke_dragon', 1010, "What's making all that smoke?", pop='dragon')
    spot = Place(-1.9, 0, 0.85)   # the dragon's cloud, left of the castle
    bg = Doc()
    bg.add(sunset_castle(bg))
    L.layer('background', 0, bg, full=True)

    dr = Doc()
    g = '#5cc96a'
    tail = [(-0.9, -2.0), (-2.3, -2.7), (-2.9, -3.6), (-2.6, -4.4)]
    dr.add(spot.svg(line(tail, INK, 0.5, True) + line(tail, g, 0.32, True) +
                shade(dr, poly([(-2.6, -4.0), (-3.05, -4.75), (-2.2, -4.65)]), '#ffe38a', d=0.04)))
    body = Doc()
    for sx in (-1, 1):
        body.add(shade(dr, path(f'M{sx * 0.8} 0.2 Q{sx * 2.6} 1.6 {sx * 2.4} -0.4 Q{sx * 1.9} -0.2 {sx * 1.7} -0.8 Q{sx * 1.3} -0.5 {sx * 0.9} -1.0 Z'), '#3f9e57', d=0.1))
    body.add(shade(dr, ellipse(0, -1.2, 1.3, 1.4), g, d=0.14))
    for i in range(3):
        body.add(fill(rect(0, -0.6 - i * 0.5, 1.0 - i * 0.15, 0.3, 0.15), '#ffe38a', sw=SW * 0.7))
    for sx in (-1, 1):
        body.add(shade(dr, poly([(sx * 0.5, 1.9), (sx * 0.95, 2.9), (sx * 0.95, 1.6)]), '#ffe38a', d=0.04))
    body.add(shade(dr, circle(0, 1.1, 1.1), g, d=0.12))
    body.add(shade(dr, ellipse(0, 0.5, 0.85, 0.55), '#7fdc8a', d=0.06))
    body.add(fill(circle(-0.25, 0.6, 0.08), INK, outline=False), fill(circle(0.25, 0.6, 0.08), INK, outline=False))
    body.add(eye(-0.45, 1.45, 1.0), eye(0.45, 1.45, 1.0), gloss(-0.5, 1.9, 0.25, 0.1))
    body.add(line([(-0.35, 0.3), (0, 0.15), (0.35, 0.3)], INK, 0.07, True))
    for sx in (-1, 1):
        body.add(shade(dr, ellipse(sx * 0.7, -2.5, 0.45, 0.28), g, d=0.05))
    dr.add(spot.svg(''.join(body.parts)))
    L.layer('dragon', 10, dr)

    grey, rim = '#b3b8c6', '#8d93a6'
    sl, sr = Doc(), Doc()
    sl.add(spot.svg(union(sl, circle(-0.8, 1.6, 1.1) + circle(-1.6, 0.8, 0.9) + circle(0.1, 0.9, 1.0) + circle(-0.7, 0.3, 0.9) + circle(0.5, 2.2, 0.7), grey, rim=rim, d=0.16) + gloss(-1.3, 2.3, 0.35, 0.14)))
    sr.add(spot.svg(union(sr, circle(0.7, -1.0, 1.1) + circle(-0.5, -1.5, 1.0) + circle(1.5, -2.0, 0.8) + circle(0.4, -2.3, 0.9) + circle(1.2, 0.0, 0.6), grey, rim=rim, d=0.16) + gloss(0.3, -0.1, 0.35, 0.14)))
    L.layer('smoke_top', 20, sl, erasable=True)
    L.layer('smoke_bottom', 21, sr, erasable=True)
    sc = Doc()
    sc.add(union(sc, circle(2.3, 0.9, 0.9) + circle(3.3, 1.2, 1.0) + circle(2.0, -0.2, 0.8) + circle(3.1, 0.0, 0.95) +
                 circle(1.6, 2.0, 0.7) + circle(2.7, 2.3, 0.6), grey, rim=rim, d=0.16), gloss(2.0, 1.6, 0.3, 0.12))
    L.layer('smoke_castle', 22, sc, erasable=True)

    pf = Doc()
    for x, y, r in ((-2.4, 3.3, 0.42), (-2.9, 4.1, 0.32), (-2.5, 4.8, 0.24), (-0.9, 3.0, 0.3)):
        pf.add(union(pf, circle(x, y, r) + circle(x + r * 0.8, y - r * 0.2, r * 0.7), grey, rim=rim, d=0.06))
    L.layer('smoke_puffs', 15, pf)

    fl = Doc()
    fl.add(spot.svg(union(fl, circle(0, 3.2, 0.45) + circle(-0.25, 3.6, 0.3) + circle(0.25, 3.65, 0.3) + circle(0, 4.0, 0.25), '#ff8a2b', d=0.08) +
                fill(circle(0, 3.2, 0.22), '#ffe45c', outline=False) + hearts(fl, [(-1.9, 1.4, .35), (1.9, 1.0, .4)])))
    L.layer('hearts', 30, fl)

    L.stage(erase=['smoke_top', 'smoke_bottom', 'smoke_castle'], hint=['smoke_top', 'smoke_bottom'],
            valid=[spot.pts(row_points((-0.9, 0.0), 2.0) + row_points((-0.5, 0.4), 1.2) + row_points((-0.3, 0.4), 0.45)),
                   spot.pts(row_points((-0.5, 0.6), -0.9) + row_points((-0.4, 0.5), -1.7) + row_points((0.0, 0.8), -2.4))],
            invalid=[[(2.3, 0.9), (3.3, 1.2), (2.2, -0.2), (3.1, 0.0), (1.9, 2.0)]],
            solution=spot.pts(zigzag(-1.9, 1.8, (2.0, 1.2, 0.45, -0.3, -0.9, -1.7, -2.4))), enabled=['hearts'])
    return L
