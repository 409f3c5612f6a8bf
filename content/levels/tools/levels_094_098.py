"""Levels 94-98: an orchestra's harp, a treasure hunt, a park sign, a juggler, a science fair machine."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_084_100 import person, stage_curtains, wood_floor, glyph, arrow, top_hat

# The harp: pillar on the left, neck over the top, sound board slanting up to the right.
STRINGS = (-2.6, -0.5, 1.6)
GAPS = (-1.55, 0.55, 2.55)


def neck_y(x):
    return 4.8 - (x + 3.6) * (2.6 / 7.5)


def board_y(x):
    return -4.6 + (x + 3.3) * (5.2 / 7.2)


def concert_hall(doc):
    out = full_rect('#5a2a3a')
    for i in range(9):
        x = -4.8 + i * 1.2
        h = 3.0 + 1.6 * math.sin(i / 8 * math.pi)
        out += shade(doc, rect(x, 6.6 + h / 2 - 1.2, 0.7, h, 0.3), '#ffcf5a', d=0.08)
        out += fill(ellipse(x, 5.4, 0.2, 0.12), '#3a1a24', sw=0.04)
    out += shade(doc, rect(0, 4.9, 10.8, 0.5), '#8a3a4a', d=0.05)
    out += wood_floor(doc, -4.9, '#b9793f')
    for x in (-4.4, 4.4):
        out += line([(x, -4.9), (x, -2.6)], INK, 0.1) + shade(doc, path(f'M{x - 0.7} -2.2 L{x + 0.7} -2.2 L{x + 0.5} -2.8 L{x - 0.5} -2.8 Z'), '#2d2f45', d=0.04)
        out += fill(rect(x, -2.4, 1.0, 0.5, 0.02), '#ffffff', sw=0.03)
    return out


def level94():
    L = Level(94, 'level_harp_webs', 1094, "Clear the webs, don't pluck a string!", pop='harp')
    bg = Doc()
    bg.add(concert_hall(bg))
    L.layer('background', 0, bg, full=True)

    hp = Doc()
    gold, dk = '#ffc83d', '#d9962a'
    board = poly([(-3.3, -4.6), (3.9, 0.6), (4.3, 0.2), (-2.9, -5.1)])
    hp.add(shade(hp, board, '#c98b4e', d=0.08))
    for x in STRINGS:
        top, bot = neck_y(x) - 0.1, board_y(x) + 0.1
        hp.add(line([(x, top), (x, bot)], INK, 0.2), line([(x, top), (x, bot)], '#fff0b8', 0.11))
        hp.add(fill(circle(x, bot, 0.08), dk, sw=0.03))
    hp.add(shade(hp, rect(-3.75, 0.0, 0.55, 9.6, 0.2), gold, d=0.08))
    hp.add(shade(hp, ellipse(-3.75, -4.9, 0.6, 0.25), dk, d=0.04))
    neck = path('M-4.0 4.6 Q-3.6 5.3 -2.6 4.9 Q0.2 3.7 2.6 3.1 Q3.7 2.8 4.2 2.0 L4.5 2.4 Q3.9 3.3 2.7 3.55 Q0.3 4.1 -2.5 5.35 Q-3.8 5.9 -4.2 4.8 Z')
    hp.add(shade(hp, neck, gold, d=0.06))
    for x in STRINGS:
        hp.add(fill(circle(x, neck_y(x) + 0.05, 0.1), dk, sw=0.03))
    hp.add(gloss(-3.9, 2.0, 0.08, 1.2, rot=0, op=0.5))
    L.layer('harp', 10, hp)

    wb = Doc()
    rnd = random.Random(94)
    for i, gx in enumerate(GAPS):
        lo, hi = board_y(gx) + 0.3, neck_y(gx) - 0.3
        cy, ry = (lo + hi) / 2, (hi - lo) / 2
        ry = min(ry, 2.2)
        shape = ellipse(gx, cy, 1.05, ry)
        out = union(wb, blob(gx, cy, 0.72, ry, 10, 0.06, 94 + i), '#e8e8f2', d=0.1, rim='#c6c6d6', sw=0.05)
        for k in range(6):
            a = math.radians(k * 60 + 15)
            out += line([(gx, cy), (gx + math.cos(a) * 0.66, cy + math.sin(a) * ry * 0.95)], '#a9a9c0', 0.04)
        for rr in (0.35, 0.7):
            pts = [(gx + math.cos(math.radians(k * 60 + 15)) * 0.66 * rr, cy + math.sin(math.radians(k * 60 + 15)) * ry * rr) for k in range(7)]
            out += line(pts, '#a9a9c0', 0.04)
        wb.add(out)
    L.layer('cobwebs', 20, wb, erasable=True)

    pl = Doc()
    pl.add(person(pl, 3.6, -3.4, 0.62, '#f7d2b4', '#c0c0cc', '#2d2f45', 'oh', hair_style='short'))
    pl.add(line([(2.9, -4.2), (2.3, -3.2)], INK, 0.08), fill(circle(2.25, -3.1, 0.08), '#ffffff', sw=0.03))
    L.layer('conductor', 30, pl)

    sp = Doc()
    for x, y, r in ((-1.6, 2.6, .3), (0.6, 3.0, .3), (2.6, 2.6, .25), (-0.6, -1.5, .3)):
        sp.add(sparkle(x, y, r))
    for x, y in ((-2.2, 5.9), (1.0, 4.6)):
        sp.add(fill(ellipse(x, y, 0.2, 0.15, -20), INK, outline=False), line([(x + 0.18, y + 0.05), (x + 0.18, y + 0.7), (x + 0.45, y + 0.55)], INK, 0.06))
    L.layer('music', 40, sp)

    valid, invalid = [], []
    for gx in GAPS:
        lo, hi = board_y(gx) + 0.3, neck_y(gx) - 0.3
        cy, ry = (lo + hi) / 2, min((hi - lo) / 2, 2.2)
        valid.append([(gx, cy - ry * 0.6), (gx, cy), (gx, cy + ry * 0.6)])
    for x in STRINGS:
        top, bot = neck_y(x) - 0.4, board_y(x) + 0.35
        n = max(2, int((top - bot) / 0.6) + 1)
        invalid.append([(x, bot + (top - bot) * k / (n - 1)) for k in range(n)])
    g1, g2, g3 = GAPS
    s2 = STRINGS[2]
    route = [(g1, valid[0][0][1] - 0.2), (g1, neck_y(g1) + 0.75), (g2, neck_y(g2) + 0.75), (g2, board_y(g2) - 0.5),
             (s2, board_y(s2) - 0.95), (g3, board_y(s2) - 0.95), (g3, valid[2][2][1] + 0.2)]
    L.stage(erase=['cobwebs'], valid=valid, invalid=invalid, solution=route, enabled=['music'])
    return L


def stone_at(c, r):
    return (-4.0 + c * 2.0, 1.4 - r * 1.9)


TARGET = (3, 2)


def palm(doc, x, y):
    out = line([(x, y - 0.3), (x + 0.2, y + 1.6), (x - 0.1, y + 3.2)], INK, 0.52, True)
    out += line([(x, y - 0.3), (x + 0.2, y + 1.6), (x - 0.1, y + 3.2)], '#a0683a', 0.36, True)
    for k in range(5):
        out += line([(x + 0.05, y + 0.4 + k * 0.55), (x + 0.25, y + 0.5 + k * 0.55)], '#7a4f2a', 0.06)
    for a in (20, 70, 120, 160, 200, -20):
        r = math.radians(a)
        tip = (x - 0.1 + math.cos(r) * 1.5, y + 3.2 + math.sin(r) * 0.8 - 0.4)
        mid = (x - 0.1 + math.cos(r) * 0.8, y + 3.2 + math.sin(r) * 0.6 + 0.1)
        out += shade(doc, path(f'M{f(x - 0.1)} {f(y + 3.2)} Q{f(mid[0])} {f(mid[1] + 0.35)} {f(tip[0])} {f(tip[1])} Q{f(mid[0])} {f(mid[1] - 0.2)} {f(x - 0.1)} {f(y + 3.2)} Z'), '#4caf50', d=0.05)
    for dx in (-0.25, 0.15):
        out += shade(doc, circle(x + dx, y + 2.95, 0.2), '#8a5a2b', d=0.03)
    return out


def level95():
    L = Level(95, 'level_beach_note', 1095, "Follow the keeper's note!", pop='bottle')
    bg = Doc()
    bg.add(sky(bg, '#7fd0ff', '#e3f6ff'))
    bg.add(shade(bg, rect(0, 5.0, 10.8, 3.2), '#2f8fd6', d=0.0))
    for y in (4.2, 5.2):
        for x in (-4.2, -1.4, 1.4, 4.2):
            bg.add(line([(x - .5, y), (x - .25, y + .12), (x, y), (x + .25, y + .12), (x + .5, y)], '#8fcfee', 0.07, True))
    bg.add(shade(bg, path('M-5.6 3.6 Q0 3.0 5.6 3.7 L5.6 -9.8 L-5.6 -9.8 Z'), '#f3d99a', d=0.12, rim='#e0bf78'))
    bg.add(fill(path('M-5.6 3.6 Q-2.0 3.3 0 3.35 Q2.0 3.3 5.6 3.7 L5.6 3.4 Q2.0 3.0 0 3.05 Q-2.0 3.0 -5.6 3.3 Z'), '#ffffff', outline=False, opacity=0.7))
    rnd = random.Random(95)
    for i in range(24):
        bg.add(fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-6.5, 3.0), 0.05), '#d8b870', outline=False))
    for c in range(5):
        for r in range(3):
            if (c, r) == (0, 0):
                continue
            x, y = stone_at(c, r)
            bg.add(fill(ellipse(x, y - 0.05, 0.85, 0.55), '#d8b870', outline=False))
    bg.add(shade(bg, path('M3.6 -6.6 Q4.2 -5.9 4.8 -6.6 Z'), '#ff8fa3', d=0.03), fill(poly(star_pts(-1.6, -6.0, 0.3, 0.14, 5, 90)), '#ffb13b', sw=0.04))
    L.layer('background', 0, bg, full=True)

    bt = Doc()
    x, y = stone_at(*TARGET)
    bt.add(fill(ellipse(x, y - 0.05, 0.8, 0.5), '#c9a860', sw=0.05))
    bt.add(f'<g transform="translate({f(x)} {f(y)}) scale(0.7) translate({f(-x)} {f(-y)}) rotate(-20 {f(x)} {f(y)})">' + shade(bt, rect(x, y, 1.2, 0.5, 0.2), '#7fd6a8', d=0.05, rim='#4fae7a') +
           shade(bt, rect(x - 0.75, y, 0.35, 0.25, 0.05), '#7fd6a8', d=0.02, rim='#4fae7a') +
           shade(bt, rect(x - 0.98, y, 0.16, 0.22, 0.04), '#a0683a', d=0.02) +
           fill(rect(x + 0.05, y, 0.6, 0.28, 0.04), '#fff4dc', sw=0.03) + gloss(x - 0.2, y + 0.12, 0.3, 0.05, rot=0) + '</g>')
    L.layer('bottle', 5, bt)

    st, tg = Doc(), Doc()
    for c in range(5):
        for r in range(3):
            if (c, r) == (0, 0):
                continue
            x, y = stone_at(c, r)
            d = tg if (c, r) == TARGET else st
            d.add(shade(d, ellipse(x, y, 0.82, 0.55), '#9aa6b8', d=0.08, rim='#7a869a'))
            d.add(gloss(x - 0.3, y + 0.22, 0.22, 0.08, rot=0, op=0.4))
    L.layer('stones', 20, st, erasable=True)
    L.layer('stone_target', 21, tg, erasable=True)

    pm = Doc()
    pm.add(palm(pm, *stone_at(0, 0)))
    L.layer('palm', 25, pm)

    nt = Doc()
    nt.add(shade(nt, path('M-0.6 -4.2 L4.2 -4.05 L4.35 -5.75 L-0.45 -5.9 Z'), '#fff4dc', d=0.08, rim='#e6d2a8'))
    nt.add(line([(0.3, -5.35), (0.3, -4.55)], '#8a5a2b', 0.12), fill(path('M-0.05 -4.55 Q0.3 -4.1 0.65 -4.55 Z'), '#4caf50', sw=0.04))
    nt.add(arrow(0.95, -4.95, 1.0, 0, '#e8394a', 0.14), glyph(2.25, -4.95, 0.36, '3', '#e8394a', width=0.12))
    nt.add(arrow(3.05, -4.45, 1.0, -90, '#3a62b8', 0.14), glyph(3.75, -4.95, 0.36, '2', '#3a62b8', width=0.12))
    L.layer('note', 30, nt)

    sd = Doc()
    sd.add(union(sd, blob(1.9, -5.0, 2.7, 1.0, 12, 0.1, 95) + circle(0.3, -4.6, 0.6) + circle(3.6, -4.5, 0.6), '#f3d99a', d=0.1, rim='#e0bf78'))
    for i in range(8):
        sd.add(fill(circle(0.0 + i * 0.5, -5.0 + (i % 3) * 0.25, 0.05), '#d8b870', outline=False))
    L.layer('sand_on_note', 32, sd, erasable=True)

    kp = Doc()
    kp.add(person(kp, -3.6, -4.1, 0.72, '#f7d2b4', '#e6e6f0', '#2f4f8f', 'happy', hair_style='short'))
    kp.add(shade(kp, path('M-4.3 -4.45 Q-3.6 -5.4 -2.9 -4.45 Q-3.6 -4.75 -4.3 -4.45 Z'), '#f4f4fa', d=0.03, rim='#d0d0dc'))
    kp.add(shade(kp, path('M-4.4 -3.6 Q-3.6 -2.9 -2.8 -3.6 L-2.9 -3.35 Q-3.6 -3.1 -4.3 -3.35 Z'), '#2d2f45', d=0.03))
    kp.add(shade(kp, rect(-3.6, -3.25, 1.3, 0.35, 0.12), '#2d2f45', d=0.03), fill(rect(-3.6, -3.25, 0.3, 0.2, 0.04), '#ffd23f', sw=0.03))
    L.layer('keeper', 35, kp)

    s1 = Doc()
    s1.add(sparkle(-0.4, -3.8, 0.25), sparkle(4.4, -5.5, 0.25))
    L.layer('note_read', 38, s1)
    s2 = Doc()
    x, y = stone_at(*TARGET)
    s2.add(sparkle(x - 1.0, y + 0.7, 0.3), sparkle(x + 1.0, y + 0.5, 0.3), sparkle(x, y - 0.9, 0.25))
    L.layer('found', 40, s2)

    L.stage(erase=['sand_on_note'], valid=[[(0.3, -4.9), (1.2, -4.95), (2.25, -4.8), (3.05, -4.8), (3.75, -5.0), (2.25, -5.3)]],
            solution=zigzag(-0.2, 4.2, (-4.55, -5.1, -5.55)), enabled=['note_read'])
    x, y = stone_at(*TARGET)
    nb = [stone_at(*p) for p in ((2, 2), (4, 2), (3, 1), (2, 1), (4, 1))]
    L.stage(erase=['stones', 'stone_target'], hint=['stone_target'], valid=[[(x - 0.4, y + 0.15), (x + 0.4, y + 0.15), (x, y - 0.2)]],
            invalid=[[p] for p in nb], solution=[(x - 0.65, y + 0.2), (x + 0.65, y + 0.2), (x + 0.5, y - 0.25), (x - 0.5, y - 0.25)],
            points_parent='note_read', enabled=['found'])
    return L


SIGN_R, SIGN_IN = 2.2, 1.75
BALL_SIGN, DOG_SIGN = (-2.6, 2.6), (2.6, 2.6)


def sign_ring(doc, cx, cy):
    ring = (f'<path fill-rule="evenodd" d="M{f(cx - SIGN_R)} {f(cy)} A{SIGN_R} {SIGN_R} 0 1 0 {f(cx + SIGN_R)} {f(cy)} '
            f'A{SIGN_R} {SIGN_R} 0 1 0 {f(cx - SIGN_R)} {f(cy)} Z M{f(cx - SIGN_IN)} {f(cy)} A{SIGN_IN} {SIGN_IN} 0 1 1 {f(cx + SIGN_IN)} {f(cy)} '
            f'A{SIGN_IN} {SIGN_IN} 0 1 1 {f(cx - SIGN_IN)} {f(cy)} Z"/>')
    return shade(doc, ring, '#e8394a', d=0.06)


def sign_slash(doc, cx, cy):
    a = math.radians(135)
    ux, uy = math.cos(a), math.sin(a)
    ends = [(cx + ux * SIGN_IN * 0.99, cy + uy * SIGN_IN * 0.99), (cx - ux * SIGN_IN * 0.99, cy - uy * SIGN_IN * 0.99)]
    return line(ends, INK, 0.56) + line(ends, '#e8394a', 0.42)


def slash_point(cx, cy, r):
    a = math.radians(135)
    return (cx + math.cos(a) * r, cy + math.sin(a) * r)


def level96():
    L = Level(96, 'level_park_sign', 1096, 'Let the children play ball!', pop='players')
    bg = Doc()
    bg.add(sky(bg, '#8fd6ff', '#effaff'))
    bg.add(union(bg, cloud_shapes(-3.0, 7.0, 2.4, 1.0, seed=96, n=3), '#ffffff', rim='#d4e7f7'))
    for x in (-4.6, 4.4):
        bg.add(shade(bg, rect(x, -0.4, 0.5, 3.0), '#8a5a2b', d=0.05))
        bg.add(union(bg, circle(x, 1.8, 1.3) + circle(x - 0.8, 1.1, 0.9) + circle(x + 0.8, 1.2, 0.9), '#4caf50', d=0.15))
    bg.add(shade(bg, path('M-5.6 -1.6 Q0 -1.0 5.6 -1.6 L5.6 -9.8 L-5.6 -9.8 Z'), '#7ccc5c', d=0.12))
    bg.add(line([(-3.6, -6.4), (-3.6, -3.8), (-1.6, -3.8)], '#ffffff', 0.1), line([(3.6, -6.4), (3.6, -3.8), (1.6, -3.8)], '#ffffff', 0.1))
    bg.add(grass_tufts([-4.8, -2.3, 0.4, 2.9, 4.9], -2.3))
    for sx, sy in (BALL_SIGN, DOG_SIGN):
        bg.add(shade(bg, rect(sx, -0.5, 0.3, 3.4), '#8a9ab5', d=0.04))
    L.layer('background', 0, bg, full=True)

    plates = Doc()
    for sx, sy in (BALL_SIGN, DOG_SIGN):
        plates.add(shade(plates, circle(sx, sy, SIGN_R + 0.05), '#ffffff', d=0.08, rim='#dde3ee'))
    L.layer('sign_plates', 5, plates)

    rg, sl, dg = Doc(), Doc(), Doc()
    rg.add(sign_ring(rg, *BALL_SIGN))
    sl.add(sign_slash(sl, *BALL_SIGN))
    dg.add(sign_ring(dg, *DOG_SIGN), sign_slash(dg, *DOG_SIGN))
    L.layer('ball_ring', 10, rg, erasable=True)
    L.layer('ball_slash', 11, sl, erasable=True)
    L.layer('dog_sign', 12, dg, erasable=True)

    ic = Doc()
    bx, by = BALL_SIGN
    ic.add(shade(ic, circle(bx, by, 0.62), '#ffffff', d=0.05, rim='#dde3ee'))
    ic.add(fill(poly([(bx + 0.22 * math.cos(math.radians(90 + 72 * k)), by + 0.22 * math.sin(math.radians(90 + 72 * k))) for k in range(5)]), INK, outline=False))
    for k in range(5):
        a = math.radians(90 + 72 * k)
        ic.add(line([(bx + 0.22 * math.cos(a), by + 0.22 * math.sin(a)), (bx + 0.6 * math.cos(a), by + 0.6 * math.sin(a))], INK, 0.06))
    dx, dy = DOG_SIGN
    ic.add(fill(ellipse(dx, dy - 0.1, 0.75, 0.38) + circle(dx - 0.75, dy + 0.35, 0.35) + ellipse(dx - 1.0, dy + 0.25, 0.25, 0.12) +
                rect(dx - 0.5, dy - 0.6, 0.16, 0.6) + rect(dx + 0.5, dy - 0.6, 0.16, 0.6) + ellipse(dx - 0.62, dy + 0.62, 0.1, 0.22, -20), INK, outline=False))
    ic.add(line([(dx + 0.7, dy), (dx + 1.05, dy + 0.4)], INK, 0.12))
    L.layer('sign_icons', 15, ic)

    kd = Doc()
    kd.add(person(kd, -2.2, -3.6, 0.7, '#b9784a', '#2b2238', '#e8394a', 'sad', hair_style='short'))
    kd.add(person(kd, 0.2, -3.9, 0.66, '#f7d2b4', '#e8a040', '#4f7fe0', 'sad', hair_style='long'))
    kd.add(shade(kd, circle(1.7, -5.4, 0.5), '#ffffff', d=0.05, rim='#dde3ee'))
    kd.add(fill(circle(1.7, -5.4, 0.17), INK, outline=False))
    for k in range(5):
        a = math.radians(90 + 72 * k)
        kd.add(line([(1.7 + 0.17 * math.cos(a), -5.4 + 0.17 * math.sin(a)), (1.7 + 0.48 * math.cos(a), -5.4 + 0.48 * math.sin(a))], INK, 0.05))
    kd.add(critter(kd, 3.8, -4.4, 0.6, 'dog', '#c98b4e', '#f7dcb8', 'sleep', body=True))
    L.layer('players', 30, kd)

    hs = Doc()
    hs.add(person(hs, -2.2, -3.6, 0.7, '#b9784a', '#2b2238', '#e8394a', 'open', hair_style='short'))
    hs.add(person(hs, 0.2, -3.9, 0.66, '#f7d2b4', '#e8a040', '#4f7fe0', 'happy', hair_style='long'))
    for x, y, r in ((-4.0, 0.2, .3), (-0.9, 4.6, .3), (-1.0, -2.0, .3), (1.6, -3.0, .3)):
        hs.add(sparkle(x, y, r))
    L.layer('play_time', 40, hs)

    valid = [slash_point(bx, by, r) for r in (-1.0, -0.78, 0.78, 1.0)]
    ring = [(bx + 1.97 * math.cos(math.radians(a)), by + 1.97 * math.sin(math.radians(a))) for a in (135, -45, 45, -135, 90, 0)]
    dog = [slash_point(dx, dy, r) for r in (-1.0, 0.0, 1.0)] + [(dx + 1.97 * math.cos(math.radians(a)), dy + 1.97 * math.sin(math.radians(a))) for a in (180, 90)]
    L.stage(erase=['ball_ring', 'ball_slash', 'dog_sign'], hint=['ball_slash'], valid=[valid], invalid=[ring, dog],
            solution=[slash_point(bx, by, -1.04), slash_point(bx, by, 1.04)], enabled=['play_time'])
    return L


def fan_rig(pivot, amplitude, period):
    px, py = pivot
    return {
        'kind': 'skinnedSprite',
        'note': 'A folding fan held at its handle: one bone at the handle swings it to and fro.',
        'mesh': {'grid': [4, 4], 'over': 'the sprite rectangle, rows bottom to top'},
        'bones': [{'name': 'handle', 'parent': None, 'x': px, 'y': py, 'rotation': 0}],
        'weights': 'every vertex follows the handle bone',
        'animations': {'flutter': {'loop': True, 'duration': period, 'curve': 'sine', 'tracks': {
            'handle': [{'t': 0.0, 'rotation': 0}, {'t': period / 4, 'rotation': amplitude}, {'t': period / 2, 'rotation': 0},
                       {'t': 3 * period / 4, 'rotation': -amplitude}, {'t': period, 'rotation': 0}]}}},
        'defaultAnimation': 'flutter'}


LADY = (-1.6, 1.7, 0.95)
FAN_PIVOT = (-1.6, -0.1)


def level97():
    L = Level(97, 'level_ventriloquist', 1097, 'Who is really singing?', pop='singer')
    bg = Doc()
    bg.add(full_rect('#b5533c'))
    for j in range(26):
        for i in range(8):
            x = -5.4 + i * 1.5 + (0.75 if j % 2 else 0)
            bg.add(fill(rect(x, -9.4 + j * 0.75, 1.38, 0.62, 0.05), '#a4472f', outline=False))
    bg.add(fill(ellipse(-0.2, 0.8, 4.8, 6.5), bg.rgrad('#fff2b0', '#fff2b0', 0.45, 0.0), outline=False))
    bg.add(wood_floor(bg, -3.4, '#6a4124'))
    for x in (-4.4, 4.4):
        bg.add(shade(bg, rect(x, 5.8, 1.2, 0.8, 0.2), '#2d2f45', d=0.05), fill(circle(x, 5.55, 0.3), '#fff6b0', sw=0.05))
    L.layer('background', 0, bg, full=True)

    sg = Doc()
    x, y, s = LADY
    sg.add(shade(sg, rect(x, -2.6, 1.6, 0.3, 0.1), '#c98b4e', d=0.03))
    for sx in (-0.6, 0.6):
        sg.add(line([(x + sx, -2.6), (x + sx * 1.2, -3.9)], INK, 0.2), line([(x + sx, -2.6), (x + sx * 1.2, -3.9)], '#a0683a', 0.12))
    sg.add(shade(sg, path(f'M{f(x - 1.2)} -2.5 Q{f(x)} -1.8 {f(x + 1.2)} -2.5 L{f(x + 0.9)} 0.0 L{f(x - 0.9)} 0.0 Z'), '#2f8f7a', d=0.1))
    sg.add(person(sg, x, y, s, '#f7d2b4', '#5a2a8a', '#2f8f7a', 'open', hair_style='long'))
    sg.add(shade(sg, circle(x + 0.7, y + 1.0, 0.22), '#ffd23f', d=0.03))
    L.layer('singer', 10, sg)

    dm = Doc()
    dx, dy = 1.7, 0.6
    dm.add(shade(dm, rect(dx, -1.3, 1.3, 1.6, 0.3), '#e8394a', d=0.06))
    for sx in (-0.35, 0.35):
        dm.add(line([(dx + sx, -2.0), (dx + sx - 0.3, -3.1)], INK, 0.22), line([(dx + sx, -2.0), (dx + sx - 0.3, -3.1)], '#2d2f45', 0.14))
    dm.add(shade(dm, circle(dx, dy, 0.8), '#e6b884', d=0.06))
    dm.add(shade(dm, path(f'M{f(dx - 0.8)} {f(dy + 0.1)} Q{f(dx)} {f(dy + 1.35)} {f(dx + 0.8)} {f(dy + 0.1)} Q{f(dx)} {f(dy + 0.65)} {f(dx - 0.8)} {f(dy + 0.1)} Z'), '#8a5a2b', d=0.04))
    dm.add(eye(dx - 0.3, dy + 0.15, 0.7), eye(dx + 0.3, dy + 0.15, 0.7))
    dm.add(fill(circle(dx - 0.5, dy - 0.2, 0.14), '#ff8fa3', outline=False, opacity=0.8), fill(circle(dx + 0.5, dy - 0.2, 0.14), '#ff8fa3', outline=False, opacity=0.8))
    dm.add(line([(dx - 0.3, dy - 0.75), (dx - 0.3, dy - 0.35)], INK, 0.05), line([(dx + 0.3, dy - 0.75), (dx + 0.3, dy - 0.35)], INK, 0.05))
    dm.add(shade(dm, rect(dx, -0.35, 0.9, 0.3, 0.1), '#ffd23f', d=0.03))
    L.layer('dummy', 12, dm)

    sc = Doc()
    sc.add(shade(sc, path(f'M{f(dx - 0.85)} {f(dy - 0.05)} Q{f(dx)} {f(dy + 0.2)} {f(dx + 0.85)} {f(dy - 0.05)} L{f(dx + 0.75)} {f(dy - 0.85)} Q{f(dx)} {f(dy - 1.05)} {f(dx - 0.75)} {f(dy - 0.85)} Z'), '#4f7fe0', d=0.06))
    for k in (-0.4, 0.0, 0.4):
        sc.add(line([(dx + k - 0.1, dy - 0.05), (dx + k + 0.1, dy - 0.9)], '#8fb8ff', 0.08))
    L.layer('dummy_scarf', 20, sc, erasable=True)

    fn = Doc()
    px, py = FAN_PIVOT
    r = 1.7
    blade = path(f'M{f(px)} {f(py)} L{f(px + r * math.cos(math.radians(30)))} {f(py + r * math.sin(math.radians(30)))} '
                 f'A{r} {r} 0 0 1 {f(px + r * math.cos(math.radians(150)))} {f(py + r * math.sin(math.radians(150)))} Z')
    fn.add(shade(fn, blade, '#ff8fb8', d=0.08))
    for k in range(1, 8):
        a = math.radians(30 + k * 120 / 8)
        fn.add(line([(px, py), (px + r * math.cos(a), py + r * math.sin(a))], '#e86a9a', 0.06))
    fn.add(fill(path(f'M{f(px + 1.4 * math.cos(math.radians(30)))} {f(py + 1.4 * math.sin(math.radians(30)))} A1.4 1.4 0 0 1 '
                     f'{f(px + 1.4 * math.cos(math.radians(150)))} {f(py + 1.4 * math.sin(math.radians(150)))}'), 'none', sw=0.05))
    fn.add(shade(fn, circle(px, py, 0.16), '#ffd23f', d=0.02), shade(fn, circle(px + 0.1, py - 0.2, 0.2), '#f7d2b4', d=0.03))
    L.layer('fan', 22, fn, erasable=True, mask='skin', rig=fan_rig(FAN_PIVOT, 7, 1.6))

    nb = Doc()
    nb.add(shade(nb, ellipse(1.4, 4.9, 2.0, 1.1), '#ffffff', d=0.08, rim='#dde3ee'))
    nb.add(fill(path('M0.2 4.2 Q-0.3 3.2 -0.75 2.25 Q0.0 3.1 0.8 4.0 Z'), '#ffffff', sw=SW))
    nb.add(fill(ellipse(1.4, 4.9, 1.85, 0.95), '#ffffff', outline=False))
    for nx, ny in ((0.7, 4.7), (1.5, 5.1), (2.3, 4.6)):
        nb.add(fill(ellipse(nx, ny, 0.2, 0.15, -20), INK, outline=False), line([(nx + 0.18, ny + 0.05), (nx + 0.18, ny + 0.75)], INK, 0.07))
    nb.add(line([(0.88, 5.45), (1.68, 5.85)], INK, 0.1))
    L.layer('song', 30, nb)

    hs = Doc()
    for hx, hy, hr in ((-3.4, 2.8, .35), (-3.0, 0.2, .3), (0.0, 2.4, .3)):
        hs.add(sparkle(hx, hy, hr))
    L.layer('applause', 40, hs)

    L.stage(erase=['dummy_scarf', 'fan'], hint=['fan'],
            valid=[[(x - 0.35, 1.25), (x + 0.35, 1.25), (x, 1.35), (x - 0.6, 0.75), (x + 0.6, 0.75), (x, 0.7)]],
            invalid=[[(dx - 0.4, dy - 0.45), (dx, dy - 0.5), (dx + 0.4, dy - 0.45)]],
            solution=zigzag(x - 1.1, x + 1.1, (1.3, 0.75)), enabled=['applause'])
    return L


SHEETS = [(-2.7, 3.1), (0.0, 3.1), (2.7, 3.1), (-2.7, -0.4), (0.0, -0.4), (2.7, -0.4)]
ODD = 5
TUNE = (-0.64, 0.32, -0.16, 0.16)      # note heights on the staff of the tune everyone plays
WRONG = (-0.64, -0.16, 0.32, 0.16)     # the odd sheet: the second and third notes swapped


def music_sheet(doc, x, y, tune):
    out = shade(doc, rect(x, y, 2.45, 2.2, 0.06), '#fffaf0', d=0.06, rim='#e6dcc6')
    for k in range(5):
        yy = y - 0.64 + k * 0.32
        out += line([(x - 1.08, yy), (x + 1.08, yy)], '#8a8fa6', 0.035)
    out += line([(x - 1.08, y - 0.64), (x - 1.08, y + 0.64)], INK, 0.05)
    for i, h in enumerate(tune):
        nx = x - 0.62 + i * 0.5
        out += fill(ellipse(nx, y + h, 0.19, 0.14, -20), INK, outline=False)
        out += line([(nx + 0.17, y + h + 0.02), (nx + 0.17, y + h + 0.5)], INK, 0.06)
    return out


def level98():
    L = Level(98, 'level_band_sheet', 1098, "Take the sheet unlike the conductor's!", pop='right_sheet')
    bg = Doc()
    bg.add(sky(bg, '#9fe0ff', '#eafaff'))
    bg.add(hills(bg, -3.0, '#7ccc5c', amp=0.2, seed=98, n=4))
    bg.add(shade(bg, path('M-5.0 6.0 L0 8.4 L5.0 6.0 Z'), '#4caf50', d=0.12))
    bg.add(shade(bg, rect(0, 5.8, 10.4, 0.45, 0.08), '#ffffff', d=0.05, rim='#dde3ee'))
    for x in (-4.7, 4.7):
        bg.add(shade(bg, rect(x, 1.6, 0.4, 8.4), '#ffffff', d=0.05, rim='#dde3ee'))
    bg.add(shade(bg, rect(0, -3.4, 10.8, 0.7, 0.05), '#c98b4e', d=0.05))
    bg.add(line([(-4.7, -2.6), (4.7, -2.6)], INK, 0.08))
    for k in range(10):
        bg.add(line([(-4.5 + k * 1.0, -2.6), (-4.5 + k * 1.0, -3.1)], INK, 0.06))
    L.layer('background', 0, bg, full=True)

    st = Doc()
    for x, y in SHEETS:
        st.add(line([(x, y - 0.9), (x, y - 1.55)], INK, 0.1))
        st.add(shade(st, rect(x, y - 0.95, 2.4, 0.16, 0.04), '#2d2f45', d=0.02))
    L.layer('stands', 5, st)

    rs = Doc()
    rs.add(music_sheet(rs, *SHEETS[ODD], TUNE))
    L.layer('right_sheet', 8, rs)

    sh, od = Doc(), Doc()
    for i, (x, y) in enumerate(SHEETS):
        if i == ODD:
            od.add(music_sheet(od, x, y, WRONG))
        else:
            sh.add(music_sheet(sh, x, y, TUNE))
    L.layer('sheets', 20, sh, erasable=True)
    L.layer('odd_sheet', 21, od, erasable=True)


    cd = Doc()
    cd.add(person(cd, -3.4, -4.6, 0.7, '#f7d2b4', '#c0c0cc', '#2d2f45', 'oh', hair_style='short'))
    cd.add(line([(-2.7, -5.4), (-1.9, -4.3)], INK, 0.08), fill(circle(-1.85, -4.2, 0.08), '#ffffff', sw=0.03))
    cd.add(music_sheet(cd, 1.0, -5.0, TUNE).replace('#fffaf0', '#fff2c8'))
    cd.add(shade(cd, rect(1.0, -6.1, 3.6, 0.2, 0.05), '#2d2f45', d=0.02))
    L.layer('conductor', 30, cd)

    hs = Doc()
    x, y = SHEETS[ODD]
    for hx, hy, hr in ((x - 1.2, y + 1.1, .3), (x + 1.2, y - 1.0, .3), (-4.0, 4.6, .3)):
        hs.add(sparkle(hx, hy, hr))
    L.layer('in_tune', 40, hs)

    nb = [SHEETS[i] for i in (2, 4)]
    others = [SHEETS[i] for i in (0, 1, 3)]
    L.stage(erase=['sheets', 'odd_sheet'], hint=['odd_sheet'],
            valid=[row_points((x - 0.7, x, x + 0.7), y + 0.5) + row_points((x - 0.7, x, x + 0.7), y - 0.5)],
            invalid=[[(px, py + 0.3), (px - 0.6, py - 0.3), (px + 0.6, py - 0.3)] for px, py in nb] + [[p for p in others]],
            solution=zigzag(x - 0.95, x + 0.95, (y + 0.65, y + 0.1, y - 0.5)), enabled=['in_tune'])
    return L
