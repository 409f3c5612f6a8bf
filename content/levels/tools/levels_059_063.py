"""Levels 59-63."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts
from props_049_065 import SKIN, digits, arrow, room, window, brick_wall, pavement, awning, person, cloth, cloud_layer

# Craft-stick digits: seven sticks with gaps at the joints, so one stick can go without nicking the
# next. Unit digit: verticals at x +-0.55 from y 0.25 to 0.85 (and mirrored below), bars at y 0,
# +-1.1 from x -0.3 to 0.3.
SEGMENTS = {
    'a': ((-0.3, 1.1), (0.3, 1.1)), 'g': ((-0.3, 0.0), (0.3, 0.0)), 'd': ((-0.3, -1.1), (0.3, -1.1)),
    'f': ((-0.55, 0.25), (-0.55, 0.85)), 'b': ((0.55, 0.25), (0.55, 0.85)),
    'e': ((-0.55, -0.85), (-0.55, -0.25)), 'c': ((0.55, -0.85), (0.55, -0.25)),
}
DIGIT_SEGMENTS = {'1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc', '5': 'afgcd', '6': 'afgedc', '7': 'abc', '8': 'abcdefg',
                  '9': 'abcdfg'}
STICK = '#f0c987'


def stick(p, q):
    return line([p, q], INK, 0.3) + line([p, q], STICK, 0.16) + line([(p[0] * 0.7 + q[0] * 0.3, p[1] * 0.7 + q[1] * 0.3),
                                                                      (p[0] * 0.4 + q[0] * 0.6, p[1] * 0.4 + q[1] * 0.6)], '#ffe2a8', 0.05)


def seg_ends(seg, x, y, s):
    (ax, ay), (bx, by) = SEGMENTS[seg]
    return (x + ax * s, y + ay * s), (x + bx * s, y + by * s)


def seg_mid(seg, x, y, s):
    p, q = seg_ends(seg, x, y, s)
    return ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)


def stick_glyph(ch, x, y, s=1.0):
    out = ''
    if ch == '+':
        out += stick((x - 0.4 * s, y), (x + 0.4 * s, y)) + stick((x, y - 0.4 * s), (x, y + 0.4 * s))
    elif ch == '=':
        out += stick((x - 0.4 * s, y + 0.25 * s), (x + 0.4 * s, y + 0.25 * s)) + stick((x - 0.4 * s, y - 0.25 * s), (x + 0.4 * s, y - 0.25 * s))
    else:
        for seg in DIGIT_SEGMENTS[ch]:
            out += stick(*seg_ends(seg, x, y, s))
    return out


def felt_board(doc):
    out = room(doc, '#ffe7a8', '#c48a55', floor_y=-5.6, stripe='#ffdf94')
    out += shade(doc, rect(0, -0.3, 10.2, 10.4, 0.5), '#ff8fa3', d=0.12)
    out += fill(rect(0, -0.3, 9.5, 9.7, 0.35), '#3d6fb6', sw=SW)
    for k in range(9):
        out += fill(circle(-4.75 + k * 1.19, 4.85, 0.12), '#ffd23f', sw=0.04) + fill(circle(-4.75 + k * 1.19, -5.45, 0.12), '#ffd23f', sw=0.04)
    for x, y, c in ((-4.0, 5.9, '#ff8fa3'), (-2.6, 6.0, '#8fd3ff'), (2.7, 6.0, '#c9e98a'), (4.0, 5.9, '#ffd23f')):
        out += shade(doc, rect(x, y, 1.1, 0.9, 0.04, rot=(x * 3) % 7 - 3), c, d=0.04)
        out += fill(circle(x, y + 0.38, 0.07), '#e8394a', sw=0.03)
    return out


def level59():
    L = Level(59, 'level_stick_sums', 1059, 'Fix the sums!', pop='stick_sums')
    bg = Doc()
    bg.add(felt_board(bg))
    L.layer('background', 0, bg, full=True)

    big = 1.6
    y1, y2 = 2.2, -2.5
    ax = 2.6
    r1 = Doc()
    for ch, x in zip('1+5=', (-4.0, -2.6, -1.2, 0.2)):
        r1.add(stick_glyph(ch, x, y1))
    L.layer('stick_sums', 5, r1)
    a1 = Doc()
    for seg in 'b':
        a1.add(stick(*seg_ends(seg, ax, y1, big)))
    L.layer('answer_one', 20, a1, erasable=True)
    k1 = Doc()
    for seg in 'acdefg':
        k1.add(stick(*seg_ends(seg, ax, y1, big)))
    L.layer('answer_one_keep', 21, k1, erasable=True)

    r2 = Doc()
    for ch, x in zip('4+3=', (-4.0, -2.6, -1.2, 0.2)):
        r2.add(stick_glyph(ch, x, y2))
    L.layer('row_two', 6, r2)
    a2 = Doc()
    for seg in 'dfg':
        a2.add(stick(*seg_ends(seg, ax, y2, big)))
    L.layer('answer_two', 22, a2, erasable=True)
    k2 = Doc()
    for seg in 'abc':
        k2.add(stick(*seg_ends(seg, ax, y2, big)))
    L.layer('answer_two_keep', 23, k2, erasable=True)

    mk = Doc()
    mk.add(line([(4.3, y1 + 0.35), (4.9, y1 - 0.35)], '#ff5c7a', 0.16), line([(4.3, y1 - 0.35), (4.9, y1 + 0.35)], '#ff5c7a', 0.16))
    L.layer('mark_one', 30, mk)
    m2 = Doc()
    m2.add(line([(4.3, y2 + 0.35), (4.9, y2 - 0.35)], '#ff5c7a', 0.16), line([(4.3, y2 - 0.35), (4.9, y2 + 0.35)], '#ff5c7a', 0.16))
    L.layer('mark_two', 31, m2)

    s1 = Doc()
    s1.add(shade(s1, poly(star_pts(4.6, y1, 0.45, 0.2, 5, 90)), '#ffd23f', d=0.05))
    L.layer('star_one', 32, s1)
    gs = Doc()
    gs.add(shade(gs, poly(star_pts(4.6, y2, 0.45, 0.2, 5, 90)), '#ffd23f', d=0.05))
    gs.add(hearts(gs, [(-2.0, 0.0, .35), (1.2, -0.1, .4)]))
    L.layer('gold_stars', 40, gs)

    m = lambda seg, y: seg_mid(seg, ax, y, big)
    side = ax - 0.55 * big - 0.22  # just outside the left sticks, so the bars' ends stay clear
    right = ax + 0.55 * big + 0.22  # just outside the top right stick, clear of the bars' ends
    L.stage(erase=['answer_one', 'answer_one_keep'], hint=['answer_one'],
            valid=[[(ax + 0.55 * big, y1 + t * big) for t in (0.8, 0.55, 0.3)]],
            invalid=[[m('a', y1), m('g', y1), m('d', y1), m('f', y1), m('e', y1), m('c', y1),
                      (ax + 0.22 * big, y1 + 1.1 * big), (ax + 0.22 * big, y1), (ax + 0.55 * big, y1 - 0.33 * big)]],
            solution=[(right, y1 + 0.85 * big), (right, y1 + 0.25 * big)],
            enabled=['row_two', 'answer_two', 'answer_two_keep', 'mark_two', 'star_one'], disabled=['mark_one'])
    L.stage(erase=['answer_two', 'answer_two_keep'], hint=['answer_two'],
            valid=[[(ax - 0.55 * big, y2 + 0.55 * big), (ax - 0.55 * big, y2 + 0.75 * big), (ax - 0.2 * big, y2), (ax, y2), (ax + 0.2 * big, y2),
                    (ax - 0.2 * big, y2 - 1.1 * big), (ax, y2 - 1.1 * big), (ax + 0.2 * big, y2 - 1.1 * big)]],
            invalid=[[m('a', y2), m('b', y2), m('c', y2), (ax - 0.22 * big, y2 + 1.1 * big), (ax + 0.22 * big, y2 + 1.1 * big),
                      (ax + 0.55 * big, y2 + 0.33 * big), (ax + 0.55 * big, y2 - 0.33 * big)]],
            solution=[(side, y2 + 0.92 * big), (side, y2), (ax + 0.3 * big, y2), (side + 0.1, y2 - 0.2), (side, y2 - 1.1 * big),
                      (ax + 0.3 * big, y2 - 1.1 * big)],
            points_parent='star_one', enabled=['gold_stars'], disabled=['mark_two'])
    return L


def barber(doc):
    out = room(doc, '#bfe6dc', '#f2f2f2', floor_y=-4.4, stripe='#b2ded2', boards=False)
    for i in range(12):
        for j in range(6):
            if (i + j) % 2 == 0:
                out += fill(rect(-5.4 + i * 0.9 + 0.45, -4.85 - j * 0.9, 0.9, 0.9), '#3a3d58', outline=False)
    out += shade(doc, rect(-4.95, 0.6, 0.5, 3.2, 0.25), '#ffffff', d=0.06)
    cid = doc.clip(rect(-4.95, 0.6, 0.5, 3.2, 0.25))
    out += f'<g clip-path="url(#{cid})">' + ''.join(line([(-5.3, -1.2 + k * 0.6), (-4.6, -0.6 + k * 0.6)], c, 0.16)
                                                     for k, c in enumerate(['#e8394a', '#3d7fd6'] * 4)) + '</g>'
    out += f'<g fill="none" stroke="{INK}" stroke-width="{SW}">{rect(-4.95, 0.6, 0.5, 3.2, 0.25)}</g>'
    return out


def level60():
    L = Level(60, 'level_barber_mirror', 1060, "Who's next at the barber's?", pop='next_customer')
    bg = Doc()
    bg.add(barber(bg))
    L.layer('background', 0, bg, full=True)

    mr = Doc()
    mx, my, mw, mh = 0.3, 3.9, 8.4, 4.0
    mr.add(shade(mr, rect(mx, my, mw + 0.5, mh + 0.5, 0.2), '#e3a92f', d=0.1))
    mr.add(fill(rect(mx, my, mw, mh, 0.08), mr.vgrad('#a8cfd8', '#d8eef2'), sw=SW))
    cid = mr.clip(rect(mx, my, mw, mh, 0.08))
    # what the mirror shows: the wall behind the player, turned left to right
    inner = fill(rect(mx, my - 1.4, mw, 1.2), '#c9b8a0', outline=False)
    inner += shade(mr, rect(mx - 1.6, my + 0.5, 2.6, 1.6, 0.1), '#2d2f45', d=0.06)
    inner += f'<g transform="translate({f(2 * (mx - 1.6))} 0) scale(-1 1)">' + digits('21', mx - 1.6, my + 0.5, 1.0, '#ff5c7a', width=0.16) + '</g>'
    tx = mx - 3.3
    inner += shade(mr, rect(tx, my + 0.5, 0.65, 0.9, 0.06), '#ffffff', d=0.03)
    inner += line([(tx - 0.15, my + 0.6), (tx + 0.15, my + 0.6)], INK, 0.05) + line([(tx - 0.15, my + 0.4), (tx + 0.1, my + 0.4)], INK, 0.05)
    cx, cy = mx + 2.4, my + 0.6
    inner += shade(mr, circle(cx, cy, 0.75), '#ffffff', d=0.05)
    inner += f'<g transform="translate({f(2 * cx)} 0) scale(-1 1)">' + digits('12', cx, cy + 0.5, 0.2, INK, width=0.05, gap=0.1) + \
             digits('3', cx + 0.55, cy, 0.2, INK, width=0.05) + digits('9', cx - 0.55, cy, 0.2, INK, width=0.05) + \
             line([(cx, cy), (cx + 0.4, cy + 0.2)], INK, 0.07) + line([(cx, cy), (cx, cy + 0.55)], INK, 0.05) + '</g>'
    inner += union(mr, circle(mx + 3.6, my - 0.5, 0.5) + circle(mx + 3.3, my - 0.1, 0.4), '#4caf50', d=0.06)
    inner += fill(poly([(mx - 4.2, my + 2.0), (mx - 2.6, my + 2.0), (mx - 4.2, my - 0.2)]), '#ffffff', outline=False, opacity=0.25)
    mr.add(f'<g clip-path="url(#{cid})">{inner}</g>')
    mr.add(fill(rect(mx, my, mw, mh, 0.08), 'none', sw=SW))
    mr.add(fill(poly([(mx + 1.0, my + 2.0), (mx + 1.8, my + 2.0), (mx + 0.6, my - 2.0), (mx - 0.2, my - 2.0)]), '#ffffff', outline=False, opacity=0.18))
    L.layer('mirror', 4, mr)

    xs = (-3.2, 0.3, 3.8)
    tickets = ('15', '12', '21')
    right = 2
    bench = Doc()
    bench.add(shade(bench, rect(0.3, -2.45, 10.0, 0.45, 0.1), '#b0703f', d=0.05))
    for x in (-4.3, 0.3, 4.9):
        bench.add(shade(bench, rect(x, -3.6, 0.3, 1.9), '#8a5a34', d=0.03))
    L.layer('bench', 3, bench)

    ppl = Doc()
    looks = (('#4fa3ff', '#5a3a2a'), ('#62d26f', '#2a2a2a'))
    for (x, (shirt, hair)) in zip(xs[:2], looks):
        ppl.add(person(ppl, x, -0.05, 1.0, shirt=shirt, hair=hair, mood='happy', legs=True))
    L.layer('customers', 5, ppl)
    cn = Doc()
    x = xs[right]
    cn.add(person(cn, x, -0.05, 1.0, shirt='#ff8fb5', hair='#8a5a8a', mood='open', legs=True))
    for dx in (-0.45, 0.0, 0.45):
        cn.add(shade(cn, rect(x + dx, 0.65, 0.3, 0.22, 0.1), '#ffc83d', d=0.02))
    L.layer('next_customer', 6, cn)

    tk = Doc()
    for x, t in zip(xs, tickets):
        tk.add(shade(tk, rect(x, -1.85, 1.15, 0.72, 0.06), '#ffffff', d=0.04, rim='#d0d6e6'))
        tk.add(digits(t, x, -1.85, 0.46, INK, width=0.09, gap=0.14))
    L.layer('tickets', 30, tk)

    names = []
    for i, x in enumerate(xs):
        d = Doc()
        d.add(shade(d, rect(x, -0.2, 2.5, 2.1, 0.04, rot=(-3, 2, -2)[i]), '#f4f1ea', d=0.1, rim='#d6d0c2'))
        d.add(fill(rect(x - 0.55, 0.1, 0.9, 0.8), '#9aa6b8', sw=0.04))
        for k in range(5):
            d.add(line([(x + 0.05, 0.45 - k * 0.2 + 0.12), (x + 1.0, 0.45 - k * 0.2 + 0.12)], '#8a8fa6', 0.05))
            d.add(line([(x - 1.0, -0.55 - k * 0.18), (x + 1.0, -0.55 - k * 0.18)], '#8a8fa6', 0.05))
        name = f'paper_{i + 1}'
        names.append(name)
        L.layer(name, 20 + i, d, erasable=True)

    hs = Doc()
    hs.add(hearts(hs, [(xs[right] - 1.2, 1.3, .32), (xs[right] + 1.1, 1.6, .38)]))
    L.layer('hearts', 40, hs)

    x = xs[right]
    L.stage(erase=names, hint=[names[right]],
            valid=[[(x, 0.55), (x - 0.5, 0.0), (x + 0.5, 0.0), (x - 0.6, -0.7), (x + 0.6, -0.7)]],
            invalid=[[(xx, 0.3), (xx - 0.5, -0.5), (xx + 0.5, -0.5)] for i, xx in enumerate(xs) if i != right],
            solution=[(x - 0.2, 0.6), (x + 0.6, 0.55), (x + 0.9, 0.0), (x - 0.95, 0.0), (x - 0.95, -0.7), (x + 0.95, -0.7)],
            enabled=['hearts'])
    return L


def night_street(doc):
    out = sky(doc, '#151a45', '#3a4a8a')
    rnd = random.Random(61)
    for i in range(24):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(3.0, 9.0), rnd.uniform(0.03, 0.07)), '#ffffff', outline=False)
    out += fill(circle(-3.6, 6.0, 0.6), '#fff3c4', outline=False)
    for x, w, h in ((-4.2, 2.4, 5.0), (-1.6, 2.6, 6.0), (1.4, 2.4, 5.4), (4.1, 2.6, 4.6)):
        out += shade(doc, rect(x, -2.2 + h / 2, w, h), '#2a2f5c', d=0.08)
        out += shade(doc, poly([(x - w / 2 - 0.15, -2.2 + h), (x, -0.9 + h), (x + w / 2 + 0.15, -2.2 + h)]), '#3a3f6c', d=0.06)
        out += fill(rect(x, -2.2 + h - 0.25, w, 0.3), '#ffffff', outline=False, opacity=0.9)
    out += shade(doc, rect(0, -6.4, 10.8, 6.6), '#eef6ff', d=0.0, rim='#cfe4f5')
    out += line([(-5.4, -3.1), (5.4, -3.1)], INK, SW)
    for i in range(28):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-6.5, 8.0), rnd.uniform(0.04, 0.09)), '#ffffff', outline=False, opacity=0.8)
    return out


def level61():
    L = Level(61, 'level_night_way_home', 1061, 'Find the way home!', pop='home_door')
    bg = Doc()
    bg.add(night_street(bg))
    L.layer('background', 0, bg, full=True)

    hd = Doc()
    hx = -2.9
    hd.add(shade(hd, rect(hx, -2.2, 1.5, 2.3, 0.1), '#c2375a', d=0.08))
    hd.add(fill(rect(hx, -1.5, 1.0, 0.6, 0.06), '#ffe38a', sw=SW * 0.7), fill(circle(hx + 0.45, -2.4, 0.09), '#ffd23f', sw=0.04))
    hd.add(shade(hd, rect(hx, -3.45, 1.9, 0.25, 0.06), '#e8a05a', d=0.03))
    hd.add(fill(circle(hx, -2.0, 1.6), hd.rgrad('#ffe38a', '#ffe38a', 0.45, 0.0), outline=False))
    L.layer('home_door', 5, hd)
    gx = 2.9
    gd = Doc()
    gd.add(shade(gd, rect(gx, -2.3, 2.2, 1.6, 0.08), '#8a8fa6', d=0.08))
    for k in range(-2, 3):
        gd.add(line([(gx + k * 0.4, -1.6), (gx + k * 0.4, -3.0)], INK, 0.06))
    L.layer('shed', 5, gd)

    lp = Doc()
    lp.add(shade(lp, rect(0, -1.0, 0.3, 7.6, 0.08), '#3a3d58', d=0.05))
    lp.add(shade(lp, ellipse(0, -4.8, 0.6, 0.2), '#3a3d58', d=0.03))
    lp.add(shade(lp, path('M-0.75 3.2 L0.75 3.2 L0.55 4.6 L-0.55 4.6 Z'), '#2d2f45', d=0.05))
    lp.add(fill(path('M-0.55 3.35 L0.55 3.35 L0.42 4.45 L-0.42 4.45 Z'), '#fff3a0', sw=SW * 0.7))
    lp.add(shade(lp, poly([(-0.85, 4.6), (0.85, 4.6), (0, 5.4)]), '#2d2f45', d=0.05))
    lp.add(shade(lp, rect(0, 1.3, 2.8, 1.4, 0.1), '#3d7fd6', d=0.06))
    # the sign: home is to the left
    lp.add(arrow(0.35, 1.3, 1.2, '#ffffff', rot=180, width=0.16))
    sx = 0.9
    lp.add(fill(poly([(sx - 0.35, 1.15), (sx - 0.35, 1.55), (sx, 1.85), (sx + 0.35, 1.55), (sx + 0.35, 1.15)]), '#ffffff', sw=0.05))
    L.layer('lamp_post', 10, lp)

    so = Doc()
    so.add(union(so, path('M-0.6 3.3 L0.6 3.3 L0.46 4.5 L-0.46 4.5 Z') + circle(-0.2, 4.1, 0.4) + circle(0.3, 3.7, 0.35), '#4a4a55', d=0.06, rim='#35353f'))
    for x, y in ((-0.3, 3.7), (0.2, 4.2), (0.1, 3.5)):
        so.add(fill(circle(x, y, 0.1), '#2a2a33', outline=False))
    L.layer('soot', 20, so, erasable=True)

    sn = Doc()
    sn.add(union(sn, rect(0, 1.35, 3.0, 1.55, 0.3) + circle(-0.9, 2.0, 0.45) + circle(0.4, 2.1, 0.5) + circle(1.2, 1.95, 0.35), '#ffffff', d=0.1, rim='#cfe4f5'))
    L.layer('sign_snow', 21, sn, erasable=True)

    drifts = []
    for name, x in (('drift_left', hx), ('drift_right', gx)):
        d = Doc()
        d.add(union(d, ellipse(x, -2.6, 1.75, 1.15) + circle(x - 0.8, -1.8, 0.75) + circle(x + 0.5, -1.5, 0.9) + circle(x, -3.1, 1.0), '#ffffff', d=0.16, rim='#cfe4f5'))
        d.add(gloss(x - 0.7, -1.3, 0.3, 0.1))
        L.layer(name, 22 + len(drifts), d, erasable=True)
        drifts.append(name)

    dk = Doc()
    dk.add(fill(rect(0, -1.6, 10.8, 10.2), '#0b0a24', outline=False, opacity=0.62))
    L.layer('darkness', 35, dk)

    gl = Doc()
    gl.add(fill(poly([(-0.5, 3.3), (0.5, 3.3), (3.6, -3.2), (-3.6, -3.2)]), '#fff3a0', outline=False, opacity=0.16))
    gl.add(fill(circle(0, 3.9, 1.2), gl.rgrad('#fff3a0', '#fff3a0', 0.7, 0.0), outline=False))
    L.layer('lamplight', 36, gl)

    sg = Doc()
    for x, y in ((-1.8, 2.2), (1.8, 0.5)):
        sg.add(sparkle(x, y, 0.25))
    L.layer('sign_glint', 37, sg)

    hm = Doc()
    hm.add(hearts(hm, [(hx - 0.9, 0.2, .32), (hx + 0.9, 0.5, .38)]))
    L.layer('welcome', 40, hm)

    L.stage(erase=['soot'], valid=[[(0, 4.3), (-0.25, 3.9), (0.25, 3.9), (0, 3.55)]],
            solution=[(-0.3, 4.35), (0.3, 4.35), (0.3, 3.9), (-0.3, 3.9), (-0.2, 3.5), (0.3, 3.5)],
            enabled=['lamplight'], disabled=['darkness'])
    L.stage(erase=['sign_snow'], valid=[row_points((-0.9, 0.0, 0.9), 1.6) + row_points((-0.9, 0.0, 0.9), 1.0)],
            solution=zigzag(-1.6, 1.6, (1.85, 1.2, 0.7)), points_parent='lamplight', enabled=['sign_glint'])
    L.stage(erase=drifts, hint=['drift_left'],
            valid=[[(hx, -1.4), (hx - 0.5, -2.0), (hx + 0.5, -2.0), (hx - 0.5, -2.7), (hx + 0.5, -2.7), (hx, -3.3)]],
            invalid=[[(gx, -1.8), (gx - 0.6, -2.6), (gx + 0.6, -2.6), (gx, -3.2)]],
            solution=[(hx - 0.3, -1.35), (hx + 0.6, -1.4), (hx + 0.9, -2.0), (hx - 0.9, -2.0), (hx - 0.9, -2.7), (hx + 0.9, -2.7), (hx + 0.4, -3.3), (hx - 0.5, -3.3)],
            points_parent='sign_glint', enabled=['welcome'])
    return L


def row_houses(doc):
    out = sky(doc, '#9fdcff', '#eefaff')
    out += union(doc, cloud_shapes(-2.6, 6.3, 2.2, 0.9, seed=8, n=3), '#ffffff', rim='#d4e7f7')
    out += shade(doc, rect(0, -6.0, 10.8, 7.2), '#8fd46a', d=0.0)
    out += line([(-5.4, -2.4), (5.4, -2.4)], INK, SW)
    out += pavement(doc, -4.2)
    return out


WINDOW_SETS = {
    2: [(-0.45, 0.0), (0.45, 0.0)],
    3: [(-0.45, 0.55), (0.45, 0.55), (0.0, -0.35)],
    4: [(-0.45, 0.55), (0.45, 0.55), (-0.45, -0.35), (0.45, -0.35)],
    5: [(-0.5, 0.55), (0.0, 0.55), (0.5, 0.55), (-0.45, -0.35), (0.45, -0.35)],
}


def level62():
    L = Level(62, 'level_letter_windows', 1062, 'Deliver the letter!', pop='birthday_kid')
    bg = Doc()
    bg.add(row_houses(bg))
    L.layer('background', 0, bg, full=True)

    xs = (-3.95, -1.3, 1.35, 4.0)
    counts = (4, 2, 3, 5)
    target = 2
    cols = ('#ffc4a8', '#b8d4f5', '#ffe0a0', '#f5c4e0')
    hs = Doc()
    for x, n, c in zip(xs, counts, cols):
        hs.add(shade(hs, rect(x, 1.4, 2.45, 7.2), c, d=0.1))
        hs.add(shade(hs, poly([(x - 1.4, 5.0), (x, 6.3), (x + 1.4, 5.0)]), '#8a5a34', d=0.08))
        for wx, wy in WINDOW_SETS[n]:
            hs.add(shade(hs, rect(x + wx * 1.05, 3.4 + wy * 1.4, 0.62, 0.72, 0.06), '#ffffff', d=0.04))
            hs.add(fill(rect(x + wx * 1.05, 3.4 + wy * 1.4, 0.46, 0.56), '#8fd3ff', sw=SW * 0.6))
        hs.add(shade(hs, rect(x, -1.25, 1.2, 2.2, 0.1), dark(c, 0.35), d=0.05))
        hs.add(fill(circle(x + 0.38, -1.3, 0.07), '#ffd23f', sw=0.03))
    L.layer('houses', 3, hs)

    kd = Doc()
    x = xs[target]
    kd.add(fill(rect(x, -1.25, 1.2, 2.2, 0.1), '#ffe9b8', sw=SW))
    kd.add(person(kd, x, -0.75, 0.55, shirt='#62d26f', hair='#5a3a2a', mood='open', legs=True))
    kd.add(shade(kd, poly([(x - 0.25, -0.4), (x + 0.25, -0.4), (x, 0.25)]), '#ff5c7a', d=0.03), fill(circle(x, 0.27, 0.07), '#ffd23f', sw=0.03))
    L.layer('birthday_kid', 4, kd)

    names = []
    for i, x in enumerate(xs):
        d = Doc()
        d.add(union(d, ellipse(x, -1.55, 1.2, 1.05) + circle(x - 0.6, -0.75, 0.6) + circle(x + 0.55, -0.6, 0.65) + circle(x, -0.3, 0.55), '#3f9b4f', d=0.14))
        rnd = random.Random(62 + i)
        for k in range(7):
            px, py = x + rnd.uniform(-0.8, 0.8), rnd.uniform(-2.2, -0.4)
            d.add(line([(px - 0.12, py - 0.08), (px, py + 0.05), (px + 0.12, py - 0.08)], '#2f7a3a', 0.05, True))
        name = f'hedge_{i + 1}'
        names.append(name)
        L.layer(name, 20 + i, d, erasable=True)

    pm = Doc()
    px, py = -2.6, -5.3
    pm.add(shade(pm, rect(px, py - 0.3, 1.3, 1.0, 0.3), '#3d7fd6', d=0.06))
    pm.add(shade(pm, circle(px, py + 0.55, 0.45), SKIN, d=0.04), face(px, py + 0.5, 0.45, 'happy'))
    pm.add(shade(pm, path(f'M{px - 0.47} {py + 0.7} Q{px} {py + 1.25} {px + 0.47} {py + 0.7} Z'), '#2f66b3', d=0.03))
    pm.add(shade(pm, rect(px + 0.3, py + 0.72, 0.65, 0.12, 0.05), '#2f66b3', d=0.02))
    # the letter shows the house it is for, drawn in pencil: count its windows
    lx, ly = 0.6, -5.1
    pm.add(shade(pm, rect(lx, ly, 3.2, 2.2, 0.08, rot=-4), '#fff6e6', d=0.06, rim='#e6d2a8'))
    pm.add(line([(lx - 1.5, ly + 0.95), (lx, ly - 0.1), (lx + 1.5, ly + 0.95)], '#e6d2a8', 0.05))
    hx, hy = lx - 0.4, ly - 0.05
    pm.add(line([(hx - 0.55, hy - 0.75), (hx - 0.55, hy + 0.35), (hx, hy + 0.8), (hx + 0.55, hy + 0.35), (hx + 0.55, hy - 0.75), (hx - 0.55, hy - 0.75)], '#6a6f85', 0.06))
    for wx, wy in WINDOW_SETS[counts[target]]:
        pm.add(f'<g fill="none" stroke="#6a6f85" stroke-width="0.05">{rect(hx + wx * 0.5, hy + 0.05 + wy * 0.5, 0.26, 0.3)}</g>')
    pm.add(hearts(pm, [(lx + 0.9, ly - 0.3, .3)]))
    pm.add(shade(pm, rect(lx + 1.1, ly + 0.45, 0.5, 0.6, 0.04), '#ff8fa3', d=0.02))
    pm.add(shade(pm, circle(px + 0.75, py - 0.1, 0.2), SKIN, d=0.02), shade(pm, circle(lx + 1.7, ly - 0.6, 0.2), SKIN, d=0.02))
    L.layer('postman', 30, pm)

    cf = Doc()
    x = xs[target]
    cf.add(hearts(cf, [(x - 0.9, 0.6, .3), (x + 0.9, 0.8, .35)]))
    for k, c in enumerate(('#ff5c7a', '#ffc83d', '#4fb6ff', '#b36bff')):
        cf.add(fill(rect(x - 1.0 + k * 0.65, 1.3 + (k % 2) * 0.3, 0.22, 0.12, 0.03, rot=k * 40), c, sw=0.03))
    L.layer('party', 40, cf)

    x = xs[target]
    L.stage(erase=names, hint=[names[target]],
            valid=[[(x, -0.45), (x - 0.45, -0.9), (x + 0.45, -0.9), (x - 0.45, -1.55), (x + 0.45, -1.55), (x, -2.1)]],
            invalid=[[(xx, -0.7), (xx - 0.45, -1.5), (xx + 0.45, -1.5)] for i, xx in enumerate(xs) if i != target],
            solution=[(x - 0.4, -0.35), (x + 0.5, -0.4), (x + 0.8, -0.9), (x - 0.8, -0.9), (x - 0.8, -1.55), (x + 0.8, -1.55), (x + 0.4, -2.1), (x - 0.5, -2.1)],
            enabled=['party'])
    return L


def living_room(doc):
    out = room(doc, '#f5d5b8', '#a0683a', floor_y=-4.0, stripe='#efcaa8')
    out += window(doc, -2.6, 4.2, 2.6, 2.4)
    out += shade(doc, rect(1.6, 4.6, 1.6, 1.2, 0.05), '#e3a92f', d=0.05) + fill(rect(1.6, 4.6, 1.3, 0.9), '#8fd3ff', sw=SW * 0.6)
    out += fill(circle(1.4, 4.5, 0.22), '#ffd23f', outline=False)
    out += fill(ellipse(0, -5.8, 4.6, 1.0), '#7fb8e8', sw=SW) + fill(ellipse(0, -5.8, 3.6, 0.7), '#a8d2f2', outline=False)
    return out


def level63():
    L = Level(63, 'level_cookie_thief', 1063, 'Who ate the cookies?', pop='grandpa')
    bg = Doc()
    bg.add(living_room(bg))
    L.layer('background', 0, bg, full=True)

    ch = Doc()
    cx = -2.2
    ch.add(shade(ch, rect(cx, -2.4, 3.2, 2.0, 0.4), '#8a4fd6', d=0.1))
    ch.add(shade(ch, rect(cx, 0.1, 2.6, 3.4, 0.6), '#9b62e6', d=0.12))
    for sx in (-1, 1):
        ch.add(shade(ch, rect(cx + sx * 1.55, -1.2, 0.6, 2.2, 0.3), '#8a4fd6', d=0.06))
    for sx in (-1, 1):
        ch.add(shade(ch, rect(cx + sx * 1.2, -3.7, 0.3, 0.7, 0.08), '#5a3a2a', d=0.03))
    L.layer('armchair', 3, ch)

    gp = Doc()
    gp.add(person(gp, cx, 0.55, 1.05, shirt='#e8a05a', hair='#e6e6ee', mood='happy', legs=False))
    gp.add(fill(path(f'M{cx - 0.45} 0.05 Q{cx} -0.45 {cx + 0.45} 0.05 Q{cx} -0.05 {cx - 0.45} 0.05 Z'), '#ffffff', sw=0.05))
    for dx, dy in ((-0.2, -0.05), (0.15, -0.15), (0.3, 0.0), (-0.05, -0.25)):
        gp.add(fill(circle(cx + dx, dy, 0.06), '#a0683a', outline=False))
    gp.add(shade(gp, rect(cx, -1.55, 1.7, 0.6, 0.25), '#3a3d58', d=0.04))
    L.layer('grandpa', 5, gp)

    tb = Doc()
    tx = 2.5
    tb.add(shade(tb, rect(tx, -1.6, 2.8, 0.25, 0.06), '#c98a55', d=0.04))
    for sx in (-1, 1):
        tb.add(shade(tb, rect(tx + sx * 1.1, -2.8, 0.22, 2.3), '#a0683a', d=0.03))
    tb.add(shade(tb, rect(tx - 0.5, -0.85, 1.1, 1.3, 0.2), '#cfe9f7', d=0.08, rim='#a9cfe4'))
    tb.add(shade(tb, rect(tx - 0.5, -0.1, 1.2, 0.25, 0.08), '#e8394a', d=0.03))
    tb.add(fill(rect(tx - 0.5, -1.1, 0.8, 0.5, 0.1), '#ffffff', outline=False, opacity=0.5))
    tb.add(shade(tb, rect(tx + 0.7, -1.1, 0.45, 0.75, 0.06), '#ffffff', d=0.03), fill(rect(tx + 0.7, -1.3, 0.35, 0.3), '#fff6e6', outline=False))
    L.layer('table', 4, tb)

    # crumbs: from the empty jar to the armchair
    cr = Doc()
    rnd = random.Random(63)
    for k in range(16):
        t = k / 15
        x = tx - 0.5 + (cx + 0.6 - tx + 0.5) * t + rnd.uniform(-0.12, 0.12)
        y = -1.7 - 1.8 * math.sin(math.pi * t) * 0.8 + rnd.uniform(-0.1, 0.1) - 0.6 * t
        if -1.75 < y < -1.45 and x > tx - 1.4:
            y -= 0.3
        cr.add(fill(circle(x, y, rnd.uniform(0.05, 0.09)), '#a0683a', sw=0.03))
    L.layer('crumbs', 28, cr)

    np_ = Doc()
    np_.add(shade(np_, rect(cx, 0.55, 2.7, 2.3, 0.04, rot=-3), '#f4f1ea', d=0.1, rim='#d6d0c2'))
    np_.add(fill(rect(cx + 0.55, 0.9, 1.0, 0.8), '#9aa6b8', sw=0.04))
    for k in range(5):
        np_.add(line([(cx - 1.1, 1.25 - k * 0.2), (cx - 0.05, 1.25 - k * 0.2)], '#8a8fa6', 0.05))
        np_.add(line([(cx - 1.1, 0.15 - k * 0.18), (cx + 1.1, 0.15 - k * 0.18)], '#8a8fa6', 0.05))
    for sx in (-1, 1):
        np_.add(shade(np_, circle(cx + sx * 1.4, 0.2, 0.2), SKIN, d=0.02))
    L.layer('newspaper', 20, np_, erasable=True)

    kx = 4.3
    ku = Doc()
    ku.add(shade(ku, rect(kx, 0.6, 1.6, 9.2, 0.1), '#e8394a', d=0.16))
    for k in range(4):
        ku.add(line([(kx - 0.6 + k * 0.4, 5.1), (kx - 0.5 + k * 0.4, -4.0)], '#c2283a', 0.08))
    ku.add(shade(ku, rect(kx, 5.3, 1.9, 0.25, 0.08), '#e3a92f', d=0.03))
    ku.add(shade(ku, ellipse(kx - 0.1, -0.6, 0.95, 2.0), '#e8394a', d=0.12))
    L.layer('curtain', 21, ku, erasable=True)
    ft = Doc()
    for dx in (-0.35, 0.2):
        ft.add(shade(ft, ellipse(kx - 0.1 + dx, -4.1, 0.3, 0.16), '#4fa3ff', d=0.03))
    L.layer('kid_feet', 25, ft)

    hs = Doc()
    hs.add(hearts(hs, [(cx - 1.2, 2.3, .3), (cx + 1.2, 2.5, .36)]))
    L.layer('caught', 40, hs)

    L.stage(erase=['newspaper', 'curtain'], hint=['newspaper'],
            valid=[[(cx, 1.15), (cx - 0.45, 0.65), (cx + 0.45, 0.65), (cx - 0.5, 0.0), (cx + 0.5, 0.0)]],
            invalid=[[(kx - 0.1, 1.5), (kx - 0.1, -0.6), (kx - 0.1, -2.4)]],
            solution=[(cx - 0.3, 1.2), (cx + 0.6, 1.2), (cx + 0.85, 0.65), (cx - 0.85, 0.65), (cx - 0.9, 0.0), (cx + 0.9, 0.0)],
            enabled=['caught'])
    return L
