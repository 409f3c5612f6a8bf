"""Levels 81-83: the robot's sums, a unicorn under butterflies, the spell from the book."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from props_066_083 import own_ids, cheer, grid_points, in_ellipse, arc_points, speckles, glyph_text


# ---- 81: open the crates the robot's sums ask for ------------------------------------------
CRATES = (-3.75, -1.25, 1.25, 3.75)
TAGS = ('2', '4', '1', '3')
CRATE_Y = -1.9
SUM_1, SUM_2 = '2+1', '5-1'


def factory(doc):
    out = full_rect('#8fa3c0')
    for i in range(6):
        out += fill(rect(-5.4 + i * 2.2, 0, 0.08, 19.2), '#7f93b0', outline=False)
    for y in (7.4, 6.8):
        out += shade(doc, rect(0, y, 10.8, 0.28), '#6a6e80', d=0.03)
    out += shade(doc, rect(-4.6, 3.5, 0.35, 8.0), '#6a6e80', d=0.04) + shade(doc, rect(4.6, 3.0, 0.35, 7.0), '#6a6e80', d=0.04)
    for x, y in ((-4.6, 1.0), (4.6, 1.5)):
        out += shade(doc, circle(x, y, 0.35), '#e8394a', d=0.03) + fill(circle(x, y, 0.15), '#ffd23f', sw=0.03)
    out += shade(doc, rect(0, -6.8, 10.8, 5.4), '#4a4e5e', d=0.0) + line([(-5.4, -4.1), (5.4, -4.1)], INK, SW)
    out += shade(doc, rect(0, -3.25, 10.8, 0.55, 0.1), '#3a3d58', d=0.05)
    for k in range(12):
        out += shade(doc, circle(-5.0 + k * 0.9, -3.25, 0.2), '#9aa0b8', d=0.02)
    for x in (-4.0, 0.0, 4.0):
        out += shade(doc, poly([(x - 0.9, -4.1), (x - 0.6, -3.55), (x + 0.6, -3.55), (x + 0.9, -4.1)]), '#6a6e80', d=0.03)
    return out


def crate(doc, x):
    out = shade(doc, rect(x, CRATE_Y, 2.1, 2.0, 0.08), '#c98b4e', d=0.12, rim='#a0683a')
    for yy in (CRATE_Y + 0.5, CRATE_Y - 0.5):
        out += line([(x - 1.0, yy), (x + 1.0, yy)], '#a0683a', 0.06)
    out += line([(x - 0.95, CRATE_Y + 0.95), (x + 0.95, CRATE_Y - 0.95)], '#a0683a', 0.1)
    for sx in (-1, 1):
        for sy in (-1, 1):
            out += fill(circle(x + sx * 0.85, CRATE_Y + sy * 0.82, 0.06), '#6a4124', outline=False)
    return out


@own_ids
def level81():
    L = Level(81, 'level_robot_sums', 1081, 'Open the crates the robot asks for!', pop='spare_parts')
    bg = Doc()
    bg.add(factory(bg))
    L.layer('background', 0, bg, full=True)

    pa = Doc()
    for i, x in enumerate(CRATES):
        pa.add(fill(rect(x, CRATE_Y, 1.9, 1.8, 0.05), '#5a3a24', sw=SW * 0.8))
    bx = CRATES[TAGS.index('3')]
    pa.add(shade(pa, rect(bx, CRATE_Y - 0.1, 0.9, 1.3, 0.12), '#62d26f', d=0.06), shade(pa, rect(bx, CRATE_Y + 0.65, 0.4, 0.2, 0.04), '#c9ccd9', d=0.02))
    pa.add(fill(poly([(bx + 0.05, CRATE_Y + 0.35), (bx - 0.22, CRATE_Y - 0.12), (bx, CRATE_Y - 0.12), (bx - 0.08, CRATE_Y - 0.5), (bx + 0.22, CRATE_Y + 0.02), (bx, CRATE_Y + 0.02)]), '#ffd23f', sw=0.04))
    wx = CRATES[TAGS.index('4')]
    pa.add(shade(pa, circle(wx, CRATE_Y, 0.72), '#3a3d58', d=0.08), shade(pa, circle(wx, CRATE_Y, 0.36), '#c9ccd9', d=0.04), fill(circle(wx, CRATE_Y, 0.1), INK, outline=False))
    dx = CRATES[TAGS.index('1')]
    pa.add(shade(pa, ellipse(dx + 0.05, CRATE_Y - 0.35, 0.55, 0.38), '#ffd23f', d=0.05), shade(pa, circle(dx - 0.2, CRATE_Y + 0.2, 0.32), '#ffd23f', d=0.04),
           fill(poly([(dx - 0.5, CRATE_Y + 0.2), (dx - 0.75, CRATE_Y + 0.12), (dx - 0.5, CRATE_Y + 0.04)]), '#ff8a2b', sw=0.03), eye(dx - 0.25, CRATE_Y + 0.28, 0.35))
    sx_ = CRATES[TAGS.index('2')]
    for k in range(4):
        pa.add(line([(sx_ - 0.4, CRATE_Y - 0.6 + k * 0.35), (sx_ + 0.4, CRATE_Y - 0.45 + k * 0.35)], '#c9ccd9', 0.12))
    L.layer('spare_parts', 5, pa)

    for i, x in enumerate(CRATES):
        d = Doc()
        d.add(crate(d, x))
        L.layer(f'crate_{TAGS[i]}', 20 + i, d, erasable=True)

    tg = Doc()
    for i, x in enumerate(CRATES):
        tg.add(line([(x - 0.3, CRATE_Y + 1.0), (x, CRATE_Y + 1.45), (x + 0.3, CRATE_Y + 1.0)], INK, 0.05))
        tg.add(shade(tg, rect(x, CRATE_Y + 1.5, 0.8, 0.8, 0.12), '#fff6dc', d=0.04))
        tg.add(glyph_text(TAGS[i], x, CRATE_Y + 1.5, 0.55, INK))
    L.layer('tags', 30, tg)

    rb = Doc()
    rx, ry = 0.0, 3.6
    rb.add(line([(rx, ry + 1.6), (rx, ry + 2.3)], INK, 0.1), shade(rb, circle(rx, ry + 2.4, 0.18), '#ffd23f', d=0.02))
    for sx in (-1, 1):
        arm = [(rx + sx * 1.5, ry - 0.3), (rx + sx * 2.3, ry - 0.9), (rx + sx * 2.5, ry - 1.6)]
        rb.add(line(arm, INK, 0.36, True), line(arm, '#ff9a4a', 0.22, True))
        rb.add(f'<g fill="none" stroke="{INK}" stroke-width="0.26">{path(f"M{f(rx + sx * 2.3)} {f(ry - 1.95)} A0.3 0.3 0 1 1 {f(rx + sx * 2.75)} {f(ry - 1.6)}")}</g>')
    rb.add(shade(rb, rect(rx, ry - 1.55, 1.4, 0.5, 0.2), '#ff9a4a', d=0.04))
    rb.add(shade(rb, ellipse(rx, ry - 2.1, 1.1, 0.3), '#6a6e80', d=0.03))
    rb.add(fill(ellipse(rx, ry - 2.5, 0.9, 0.35), '#7ff5ff', outline=False, opacity=0.45))
    rb.add(shade(rb, rect(rx, ry, 3.0, 3.1, 0.5), '#ffb36b', d=0.14, rim='#e08a3a'))
    rb.add(fill(rect(rx, ry + 0.3, 2.4, 1.6, 0.25), '#1d1a30', sw=SW))
    rb.add(fill(circle(rx - 0.8, ry - 1.0, 0.18), '#62d26f', sw=0.04), fill(circle(rx - 0.3, ry - 1.0, 0.18), '#e8394a', sw=0.04))
    rb.add(gloss(rx - 1.0, ry + 1.2, 0.3, 0.1))
    L.layer('robot_helper', 35, rb)

    s1, s2 = Doc(), Doc()
    for d, text in ((s1, SUM_1), (s2, SUM_2)):
        d.add(glyph_text(text + '=?', rx, ry + 0.3, 0.62, '#7ff5ff', gap=0.18))
    L.layer('screen_first', 36, s1)
    L.layer('screen_next', 36, s2)

    cheer(L, 'cheer', [(-2.6, 4.6, .35), (2.6, 4.8, .4)], [(-3.0, 2.6, .3), (3.1, 2.4, .25), (0, 5.9, .22)])

    def inside(x):
        return row_points((x - 0.45, x + 0.45), CRATE_Y + 0.55) + row_points((x - 0.5, x, x + 0.5), CRATE_Y) + row_points((x - 0.45, x + 0.45), CRATE_Y - 0.55)

    def guard(x):
        return [(x, CRATE_Y + 0.4), (x - 0.45, CRATE_Y - 0.2), (x + 0.45, CRATE_Y - 0.2), (x, CRATE_Y - 0.6)]

    crates = [f'crate_{t}' for t in TAGS]
    first, second = CRATES[TAGS.index('3')], CRATES[TAGS.index('4')]
    L.stage(erase=crates, hint=['crate_3'], valid=[inside(first)],
            invalid=[guard(x) for i, x in enumerate(CRATES) if TAGS[i] != '3'],
            solution=zigzag(first - 0.95, first + 0.95, (CRATE_Y + 0.55, CRATE_Y, CRATE_Y - 0.55)),
            enabled=['screen_next'], disabled=['screen_first'])
    L.stage(erase=['crate_1', 'crate_2', 'crate_4'], hint=['crate_4'], valid=[inside(second)],
            invalid=[guard(x) for i, x in enumerate(CRATES) if TAGS[i] in '12'],
            solution=zigzag(second - 0.95, second + 0.95, (CRATE_Y + 0.55, CRATE_Y, CRATE_Y - 0.55)),
            points_parent='screen_next', enabled=['cheer'])
    return L


# ---- 82: wash the unicorn round the resting butterflies ------------------------------------
BUTTERFLIES = ((-0.35, 1.0, '#ff5c8f'), (0.95, -0.45, '#4fb6ff'), (-1.05, -1.75, '#ffd23f'))


def meadow(doc):
    out = sky(doc, '#ffc8e6', '#fff4e0')
    for k, c in enumerate(('#ff6b6b', '#ffb13b', '#ffe45c', '#62d26f', '#4fb6ff', '#9b7bff')):
        r = 6.4 - k * 0.35
        out += f'<g fill="none" stroke="{c}" stroke-width="0.36" opacity="0.75"><path d="M{f(-r)} 2.4 A{f(r)} {f(r * 0.8)} 0 0 1 {f(r)} 2.4"/></g>'
    out += hills(doc, -2.6, '#9ad66a', amp=0.4, seed=82)
    rnd = random.Random(82)
    for i in range(10):
        out += flower(doc, rnd.uniform(-5.0, 5.0), rnd.uniform(-8.6, -4.2), rnd.uniform(0.16, 0.26), ['#ffffff', '#ff8fb5', '#ffe45c'][i % 3])
    return out


def butterfly(doc, x, y, col):
    out = ''
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.26, y + 0.12, 0.26, 0.2, sx * 25), col, d=0.03)
        out += shade(doc, ellipse(x + sx * 0.2, y - 0.14, 0.17, 0.13, sx * -20), light(col, 0.2), d=0.02)
    out += fill(ellipse(x, y, 0.06, 0.24), INK, outline=False)
    out += line([(x - 0.03, y + 0.22), (x - 0.12, y + 0.4)], INK, 0.03) + line([(x + 0.03, y + 0.22), (x + 0.12, y + 0.4)], INK, 0.03)
    return out


@own_ids
def level82():
    L = Level(82, 'level_unicorn_butterflies', 1082, 'Wash the unicorn, let the butterflies rest!', pop='unicorn')
    bg = Doc()
    bg.add(meadow(bg))
    L.layer('background', 0, bg, full=True)

    un = Doc()
    wh, rim = '#ffffff', '#e0d6f0'
    for lx in (-1.35, -0.6, 0.75, 1.45):
        un.add(shade(un, rect(lx, -2.6, 0.45, 1.6, 0.15), wh, d=0.05, rim=rim), shade(un, rect(lx, -3.35, 0.5, 0.3, 0.08), '#c9a0e0', d=0.02))
    tail = [(2.0, -0.6), (2.7, -0.9), (2.8, -1.7), (2.5, -2.3)]
    un.add(line(tail, INK, 0.62, True), line(tail, '#ff8fb5', 0.46, True), line(tail, '#9b7bff', 0.16, True))
    un.add(shade(un, ellipse(0.1, -1.1, 2.1, 1.15), wh, d=0.14, rim=rim))
    un.add(shade(un, path('M-1.4 -0.5 Q-1.7 0.9 -1.45 1.7 L-0.55 1.6 Q-0.6 0.6 -0.2 -0.3 Z'), wh, d=0.08, rim=rim))
    un.add(shade(un, ellipse(-1.65, 1.95, 0.95, 0.7, -20), wh, d=0.1, rim=rim))
    un.add(shade(un, ellipse(-2.4, 1.65, 0.45, 0.38, -20), '#ffe8f0', d=0.04))
    un.add(fill(circle(-2.55, 1.62, 0.06), INK, outline=False))
    un.add(shade(un, poly([(-1.55, 2.55), (-1.35, 3.8), (-1.15, 2.5)]), '#ffd23f', d=0.04))
    for k in range(3):
        un.add(line([(-1.5 + k * 0.04, 2.8 + k * 0.3), (-1.22 + k * 0.02, 2.9 + k * 0.3)], '#e0a020', 0.04))
    un.add(shade(un, poly([(-1.05, 2.45), (-0.75, 2.95), (-0.85, 2.3)]), wh, d=0.03, rim=rim))
    mane = [(-1.0, 2.55), (-0.55, 2.1), (-0.45, 1.2), (-0.25, 0.3)]
    un.add(line(mane, INK, 0.55, True), line(mane, '#9b7bff', 0.4, True), line(mane, '#ff8fb5', 0.14, True))
    un.add(eye(-1.75, 2.05, 0.7))
    un.add(fill(ellipse(-2.05, 1.75, 0.16, 0.08), '#ff9db0', outline=False, opacity=0.8))
    un.add(gloss(0.6, -0.3, 0.5, 0.14, rot=-5))
    L.layer('unicorn', 10, un)

    md = Doc()
    # the mud follows the unicorn's shape, with splashes and drips at its edges
    mud_shape = (ellipse(0.1, -1.1, 2.3, 1.3) + ellipse(-1.0, 0.55, 0.8, 1.45, -12) +
                 ellipse(-1.65, 1.95, 1.1, 0.85, -20) + ellipse(-2.4, 1.65, 0.6, 0.5, -20) + circle(1.6, -0.25, 0.45) +
                 circle(-0.9, -2.15, 0.4) + circle(0.9, -2.2, 0.42) + circle(1.5, -2.1, 0.42) + ellipse(-0.2, -2.3, 0.5, 0.25))
    for x, y in ((-2.0, -1.8), (0.0, -2.45), (1.9, -1.9), (-0.85, 0.9)):
        mud_shape += ellipse(x, y - 0.25, 0.14, 0.32)
    md.add(union(md, mud_shape, '#7d6b4f', d=0.16, rim='#5e4f38'))
    md.add(speckles(821, 24, -2.4, 2.0, -2.4, 2.4, ['#5e4f38', '#9a8866'], 0.06, 0.15))
    for x, y, r in ((-3.3, -0.4, 0.16), (2.6, 0.6, 0.12), (-2.9, 2.9, 0.1), (2.4, -2.9, 0.14)):
        md.add(fill(circle(x, y, r), '#7d6b4f', sw=0.04))
    md.add(gloss(-2.0, 2.5, 0.3, 0.1), gloss(-0.6, -0.3, 0.3, 0.1))
    L.layer('mud', 20, md, erasable=True)

    bf = Doc()
    for x, y, c in BUTTERFLIES:
        bf.add(butterfly(bf, x, y, c))
    L.layer('butterflies', 25, bf, erasable=True)

    cheer(L, 'cheer', [(-3.3, 3.2, .35), (2.4, 1.6, .35), (3.4, -0.2, .3)], [(-3.2, 0.4, .3), (1.8, 2.8, .25)])

    route = [(-2.6, 1.7), (-2.3, 1.7), (-1.75, 2.25), (-1.55, 1.5), (-1.6, 0.6), (-1.2, 0.15), (-0.4, 0.05), (-0.25, -0.3),
             (-0.35, -0.75), (0.5, -1.6), (1.6, -1.35), (1.95, -1.75), (1.6, -2.2), (0.3, -2.45), (-0.35, -2.6)]
    valid = [route[i] for i in (1, 2, 3, 4, 6, 8, 9, 10, 12, 13)]
    L.stage(erase=['mud', 'butterflies'], hint=['mud'], valid=[valid],
            invalid=[[(x, y), (x - 0.25, y + 0.1), (x + 0.25, y + 0.1)] for x, y, c in BUTTERFLIES],
            solution=route,
            enabled=['cheer'])
    return L


# ---- 83: read the spell, open the right jars, see what the cauldron brews -------------------
JARS = (-4.0, -2.0, 0.0, 2.0, 4.0)
JAR_Y = 0.6
LABELS = ('mushroom', 'snail', 'feather', 'bone', 'star')
RECIPE = ('feather', 'mushroom', 'star')


def icon(doc, kind, x, y, s):
    if kind == 'mushroom':
        return (shade(doc, rect(x, y - 0.25 * s, 0.3 * s, 0.5 * s, 0.1 * s), '#fff6dc', d=0.02) +
                shade(doc, path(f'M{f(x - 0.5 * s)} {f(y - 0.05 * s)} Q{f(x)} {f(y + 0.75 * s)} {f(x + 0.5 * s)} {f(y - 0.05 * s)} Z'), '#e8394a', d=0.03) +
                fill(circle(x - 0.2 * s, y + 0.12 * s, 0.07 * s), '#ffffff', outline=False) + fill(circle(x + 0.15 * s, y + 0.22 * s, 0.07 * s), '#ffffff', outline=False))
    if kind == 'feather':
        spine = [(x - 0.35 * s, y - 0.45 * s), (x, y), (x + 0.3 * s, y + 0.5 * s)]
        vane = path(f'M{f(x - 0.25 * s)} {f(y - 0.3 * s)} Q{f(x - 0.35 * s)} {f(y + 0.3 * s)} {f(x + 0.3 * s)} {f(y + 0.5 * s)} '
                    f'Q{f(x + 0.35 * s)} {f(y - 0.15 * s)} {f(x - 0.25 * s)} {f(y - 0.3 * s)} Z')
        return shade(doc, vane, '#4fb6ff', d=0.03) + line(spine, INK, 0.05 * s + 0.02, True)
    if kind == 'star':
        return shade(doc, poly(star_pts(x, y, 0.48 * s, 0.2 * s, 5, 90)), '#ffd23f', d=0.03)
    if kind == 'snail':
        spiral = [(x + 0.35 * s * math.cos(a) * (1 - a / 14), y + 0.05 * s + 0.35 * s * math.sin(a) * (1 - a / 14)) for a in [i * 0.5 for i in range(20)]]
        return (shade(doc, ellipse(x, y - 0.35 * s, 0.5 * s, 0.12 * s), '#c9a06a', d=0.02) +
                shade(doc, circle(x, y + 0.05 * s, 0.38 * s), '#e8925a', d=0.03) + line(spiral, INK, 0.04 * s + 0.01, True))
    # bone
    return (line([(x - 0.35 * s, y - 0.2 * s), (x + 0.35 * s, y + 0.2 * s)], INK, 0.22 * s + 0.04) +
            line([(x - 0.35 * s, y - 0.2 * s), (x + 0.35 * s, y + 0.2 * s)], '#fff6dc', 0.22 * s) +
            ''.join(shade(doc, circle(x + ox * s, y + oy * s, 0.13 * s), '#fff6dc', d=0.01)
                    for ox, oy in ((-0.42, -0.1), (-0.3, -0.32), (0.42, 0.1), (0.3, 0.32))))


def library(doc):
    out = full_rect('#8a5a3a')
    for i in range(11):
        out += fill(rect(-5.4 + i * 1.0, 0, 0.06, 19.2), '#7a4f32', outline=False)
    rnd = random.Random(83)
    for y in (7.6, 6.3):
        out += shade(doc, rect(0, y - 0.6, 10.8, 0.18), '#5a3a24', d=0.03)
        x = -5.3
        while x < 5.3:
            w = rnd.uniform(0.25, 0.45)
            h = rnd.uniform(0.7, 1.05)
            out += shade(doc, rect(x + w / 2, y - 0.5 + h / 2, w, h, 0.04), ['#e8394a', '#4fb6ff', '#62d26f', '#ffd23f', '#9b7bff'][rnd.randrange(5)], d=0.02)
            x += w + 0.04
    out += shade(doc, rect(0, -7.0, 10.8, 5.6), '#5a3a2a', d=0.0) + line([(-5.4, -4.2), (5.4, -4.2)], INK, SW)
    out += shade(doc, rect(0, JAR_Y - 0.85, 10.2, 0.3, 0.08), '#5a3a24', d=0.04)
    return out


@own_ids
def level83():
    L = Level(83, 'level_spell_phoenix', 1083, 'Brew the spell from the book!', pop='phoenix')
    bg = Doc()
    bg.add(library(bg))
    L.layer('background', 0, bg, full=True)

    bk = Doc()
    by = 3.6
    bk.add(shade(bk, path(f'M-3.6 {f(by - 1.45)} L-3.5 {f(by + 1.35)} Q-1.8 {f(by + 1.65)} 0 {f(by + 1.3)} Q1.8 {f(by + 1.65)} 3.5 {f(by + 1.35)} '
                          f'L3.6 {f(by - 1.45)} Q1.8 {f(by - 1.15)} 0 {f(by - 1.5)} Q-1.8 {f(by - 1.15)} -3.6 {f(by - 1.45)} Z'), '#7b4fd6', d=0.08))
    bk.add(shade(bk, path(f'M-3.35 {f(by - 1.25)} L-3.3 {f(by + 1.2)} Q-1.7 {f(by + 1.45)} 0 {f(by + 1.1)} L0 {f(by - 1.3)} Q-1.7 {f(by - 0.95)} -3.35 {f(by - 1.25)} Z'), '#fff6dc', d=0.06, rim='#e8dcb8'))
    bk.add(shade(bk, path(f'M3.35 {f(by - 1.25)} L3.3 {f(by + 1.2)} Q1.7 {f(by + 1.45)} 0 {f(by + 1.1)} L0 {f(by - 1.3)} Q1.7 {f(by - 0.95)} 3.35 {f(by - 1.25)} Z'), '#fff6dc', d=0.06, rim='#e8dcb8'))
    for k in range(4):
        bk.add(line([(-2.9, by + 0.7 - k * 0.45), (-0.5, by + 0.75 - k * 0.45)], '#c9b98a', 0.07))
    L.layer('spell_book', 5, bk)

    rc = Doc()
    xs = (0.65, 1.65, 2.65)
    for i, kind in enumerate(RECIPE):
        rc.add(icon(rc, kind, xs[i], by + 0.35, 0.75))
    for px in (1.15, 2.15):
        rc.add(glyph_text('+', px, by + 0.35, 0.35, INK))
    rc.add(line([(1.1, by - 0.55), (2.0, by - 0.55)], INK, 0.07), fill(poly([(2.0, by - 0.42), (2.25, by - 0.55), (2.0, by - 0.68)]), INK, outline=False))
    rc.add(shade(rc, path(f'M0.75 {f(by - 0.35)} Q0.7 {f(by - 0.85)} 1.0 {f(by - 0.85)} L0.4 {f(by - 0.85)}'), '#3a3a4a', d=0.01))
    rc.add(shade(rc, path(f'M0.35 {f(by - 0.38)} Q0.35 {f(by - 0.9)} 0.62 {f(by - 0.9)} Q0.9 {f(by - 0.9)} 0.9 {f(by - 0.38)} Z'), '#3a3a4a', d=0.02))
    rc.add(sparkle(2.6, by - 0.55, 0.22))
    L.layer('recipe', 6, rc)

    ds = Doc()
    ds.add(union(ds, blob(1.7, by + 0.05, 1.75, 1.25, 11, 0.08, 831), '#b9ab90', d=0.14, rim='#9a8c70', sw=0.05))
    ds.add(speckles(832, 18, 0.3, 3.1, by - 0.9, by + 1.0, ['#9a8c70', '#d0c4aa'], 0.04, 0.1))
    L.layer('page_dust', 20, ds, erasable=True)

    jr = Doc()
    for i, x in enumerate(JARS):
        jr.add(shade(jr, path(f'M{f(x - 0.3)} {f(JAR_Y + 0.95)} L{f(x - 0.3)} {f(JAR_Y + 0.55)} Q{f(x - 0.7)} {f(JAR_Y + 0.4)} {f(x - 0.7)} {f(JAR_Y - 0.1)} '
                              f'L{f(x - 0.7)} {f(JAR_Y - 0.55)} Q{f(x)} {f(JAR_Y - 0.75)} {f(x + 0.7)} {f(JAR_Y - 0.55)} L{f(x + 0.7)} {f(JAR_Y - 0.1)} '
                              f'Q{f(x + 0.7)} {f(JAR_Y + 0.4)} {f(x + 0.3)} {f(JAR_Y + 0.55)} L{f(x + 0.3)} {f(JAR_Y + 0.95)} Z'), '#bfe9ff', d=0.1, rim='#8fcfee'))
        jr.add(shade(jr, rect(x, JAR_Y - 0.05, 1.0, 0.8, 0.1), '#fff6dc', d=0.04))
        jr.add(icon(jr, LABELS[i], x, JAR_Y - 0.05, 0.62))
        jr.add(gloss(x - 0.45, JAR_Y + 0.3, 0.08, 0.22, rot=0, op=0.5))
    L.layer('jars', 10, jr)

    corks = {}
    for i, x in enumerate(JARS):
        d = Doc()
        d.add(shade(d, path(f'M{f(x - 0.36)} {f(JAR_Y + 0.9)} L{f(x - 0.3)} {f(JAR_Y + 1.35)} L{f(x + 0.3)} {f(JAR_Y + 1.35)} L{f(x + 0.36)} {f(JAR_Y + 0.9)} Z'), '#d9a066', d=0.04))
        d.add(fill(circle(x - 0.1, JAR_Y + 1.15, 0.05), '#b07a45', outline=False), fill(circle(x + 0.12, JAR_Y + 1.05, 0.04), '#b07a45', outline=False))
        name = f'cork_{LABELS[i]}'
        corks[LABELS[i]] = (name, x)
        L.layer(name, 22 + i, d, erasable=True)

    ca = Doc()
    cy = -3.0
    ca.add(fill(ellipse(0, cy - 1.1, 1.8, 0.35), '#ff8a2b', outline=False, opacity=0.6))
    for fx in (-0.7, 0, 0.7):
        ca.add(fill(path(f'M{f(fx)} {f(cy - 0.4)} Q{f(fx - 0.35)} {f(cy - 0.85)} {f(fx - 0.2)} {f(cy - 1.2)} L{f(fx + 0.2)} {f(cy - 1.2)} Q{f(fx + 0.35)} {f(cy - 0.85)} {f(fx)} {f(cy - 0.4)} Z'), '#ff8a2b', sw=0.05))
    ca.add(shade(ca, path(f'M-1.8 {f(cy + 1.0)} Q-2.0 {f(cy - 0.8)} 0 {f(cy - 0.95)} Q2.0 {f(cy - 0.8)} 1.8 {f(cy + 1.0)} Z'), '#3a3a4a', d=0.12))
    ca.add(shade(ca, ellipse(0, cy + 1.0, 1.95, 0.32), '#4a4a5e', d=0.04), fill(ellipse(0, cy + 1.0, 1.65, 0.2), '#9b7bff', sw=0.05))
    L.layer('cauldron', 12, ca)

    ph = Doc()
    px, py = 0.0, -0.9
    for sx in (-1, 1):
        ph.add(shade(ph, path(f'M{f(px + sx * 0.45)} {f(py - 0.1)} Q{f(px + sx * 1.3)} {f(py + 0.4)} {f(px + sx * 1.25)} {f(py - 0.6)} Q{f(px + sx * 0.8)} {f(py - 0.4)} {f(px + sx * 0.5)} {f(py - 0.7)} Z'), '#ff8a2b', d=0.05))
    ph.add(shade(ph, ellipse(px, py - 0.55, 0.6, 0.75), '#ff6a3a', d=0.07))
    ph.add(shade(ph, circle(px, py + 0.45, 0.5), '#ff6a3a', d=0.06))
    for k, (fx, fy) in enumerate(((-0.2, 1.05), (0.05, 1.2), (0.28, 1.0))):
        ph.add(shade(ph, path(f'M{f(px + fx - 0.08)} {f(py + 0.85)} Q{f(px + fx - 0.1)} {f(py + fy + 0.1)} {f(px + fx + 0.05)} {f(py + fy + 0.15)} Q{f(px + fx + 0.06)} {f(py + fy - 0.1)} {f(px + fx + 0.1)} {f(py + 0.85)} Z'), '#ffd23f', d=0.02))
    ph.add(eye(px - 0.18, py + 0.55, 0.45), eye(px + 0.18, py + 0.55, 0.45))
    ph.add(fill(poly([(px - 0.1, py + 0.35), (px + 0.1, py + 0.35), (px, py + 0.15)]), '#ffd23f', sw=0.03))
    ph.add(fill(ellipse(px, py - 0.7, 0.35, 0.45), '#ffd23f', outline=False, opacity=0.8))
    L.layer('phoenix', 11, ph)

    br = Doc()
    br.add(union(br, circle(0, -0.2, 1.2) + circle(-1.0, -1.0, 0.85) + circle(1.0, -1.0, 0.85) + circle(-0.6, 0.7, 0.7) + circle(0.7, 0.6, 0.75) +
                 ellipse(0, -1.75, 1.7, 0.45), '#c9a8ff', d=0.14, rim='#a07ee0'))
    for x, y, r in ((-0.5, 0.2, 0.12), (0.6, -0.6, 0.1), (-1.0, -0.9, 0.09), (0.9, 0.7, 0.08)):
        br.add(fill(circle(x, y, r), '#f0e4ff', sw=0.03))
    br.add(gloss(-0.7, 0.9, 0.3, 0.12))
    L.layer('magic_smoke', 30, br, erasable=True)

    po = Doc()
    for name, x in (corks[k] for k in RECIPE):
        po.add(sparkle(x, JAR_Y + 1.4, 0.25))
        po.add(line([(x, JAR_Y + 1.0), (x * 0.35, JAR_Y - 1.2), (x * 0.1, -1.7)], '#9b7bff', 0.08, True, opacity=0.7))
    L.layer('poured', 35, po)

    rd = Doc()
    for x, y, r in ((-3.7, by + 0.2, 0.3), (3.9, by + 1.0, 0.3), (-0.2, by - 1.7, 0.25)):
        rd.add(sparkle(x, y, r))
    L.layer('read', 36, rd)

    cheer(L, 'cheer', [(-2.2, -1.4, .35), (2.2, -1.0, .35)], [(-1.9, 0.2, .3), (1.9, 0.5, .25), (0.0, 1.2, .22)])

    cork_names = [corks[k][0] for k in LABELS]
    L.stage(erase=['page_dust'] + cork_names, hint=['page_dust'],
            valid=[row_points((0.7, 1.7, 2.7), by + 0.55) + row_points((0.7, 1.7, 2.7), by - 0.1) + row_points((1.2, 2.2), by - 0.65)],
            invalid=[[(x, JAR_Y + 1.12) for x in JARS]],
            solution=zigzag(0.1, 3.3, (by + 0.55, by - 0.1, by - 0.65)), enabled=['read'])
    ys = JAR_Y + 1.12
    over = JAR_Y + 2.35
    L.stage(erase=cork_names, hint=[corks[k][0] for k in RECIPE],
            valid=[[(corks[k][1] - 0.15, ys), (corks[k][1] + 0.15, ys)] for k in RECIPE],
            invalid=[[(corks[k][1], ys), (corks[k][1], JAR_Y + 0.95)] for k in LABELS if k not in RECIPE],
            solution=[(JARS[0] - 0.4, ys), (JARS[0] + 0.2, ys), (JARS[0] + 0.2, over), (JARS[2] - 0.2, over), (JARS[2] - 0.2, ys), (JARS[2] + 0.2, ys),
                      (JARS[2] + 0.2, over), (JARS[4] - 0.2, over), (JARS[4] - 0.2, ys), (JARS[4] + 0.4, ys)],
            points_parent='read', enabled=['poured', 'magic_smoke', 'phoenix'])
    L.stage(erase=['magic_smoke'],
            valid=[row_points((-0.3, 0.3), 0.2) + row_points((-0.8, 0.0, 0.8), -0.6) + row_points((-0.5, 0.5), -1.35)],
            solution=zigzag(-1.5, 1.5, (0.2, -0.6, -1.35)), points_parent='poured', enabled=['cheer'])
    return L
