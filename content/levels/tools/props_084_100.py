"""Shared drawing helpers of levels 84-100: people, digits, arrows, stage curtains and boards."""
import math
from svgkit import *

SKINS = ('#f7d2b4', '#e0a67a', '#b9784a', '#8a5633')


def person(doc, x, y, s, skin='#f7d2b4', hair='#5a3a24', shirt='#4f7fe0', mood='happy', body=True,
           hair_style='short', arms=True):
    """A cartoon person: head of radius s at (x, y), shoulders and arms below when body is set."""
    out = ''
    if body:
        by = y - 1.45 * s
        torso = path(f'M{f(x - 0.95 * s)} {f(by - 0.9 * s)} Q{f(x - 1.0 * s)} {f(by + 0.55 * s)} {f(x)} {f(by + 0.6 * s)} '
                     f'Q{f(x + 1.0 * s)} {f(by + 0.55 * s)} {f(x + 0.95 * s)} {f(by - 0.9 * s)} Z')
        out += shade(doc, torso, shirt, d=0.1 * s)
        if arms:
            for sx in (-1, 1):
                out += shade(doc, ellipse(x + sx * 0.95 * s, by - 0.3 * s, 0.24 * s, 0.55 * s, sx * 12), shirt, d=0.05 * s)
                out += shade(doc, circle(x + sx * 1.02 * s, by - 0.85 * s, 0.2 * s), skin, d=0.04 * s)
        out += shade(doc, rect(x, by + 0.62 * s, 0.4 * s, 0.3 * s, 0.05 * s), skin, d=0.03 * s)
    if hair_style == 'long':
        out += shade(doc, path(f'M{f(x - 1.05 * s)} {f(y - 0.9 * s)} Q{f(x - 1.25 * s)} {f(y + 1.0 * s)} {f(x)} {f(y + 1.1 * s)} '
                               f'Q{f(x + 1.25 * s)} {f(y + 1.0 * s)} {f(x + 1.05 * s)} {f(y - 0.9 * s)} Z'), hair, d=0.08 * s)
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.95 * s, y, 0.16 * s, 0.22 * s), skin, d=0.03 * s)
    out += shade(doc, circle(x, y, s), skin, d=0.1 * s)
    if hair_style in ('short', 'long'):
        out += shade(doc, path(f'M{f(x - 1.0 * s)} {f(y + 0.15 * s)} Q{f(x - 1.05 * s)} {f(y + 1.15 * s)} {f(x)} {f(y + 1.08 * s)} '
                               f'Q{f(x + 1.05 * s)} {f(y + 1.15 * s)} {f(x + 1.0 * s)} {f(y + 0.15 * s)} '
                               f'Q{f(x + 0.6 * s)} {f(y + 0.75 * s)} {f(x - 0.2 * s)} {f(y + 0.55 * s)} '
                               f'Q{f(x - 0.7 * s)} {f(y + 0.5 * s)} {f(x - 1.0 * s)} {f(y + 0.15 * s)} Z'), hair, d=0.06 * s)
    elif hair_style == 'bun':
        out += shade(doc, circle(x, y + 1.05 * s, 0.35 * s), hair, d=0.04 * s)
        out += shade(doc, path(f'M{f(x - 1.0 * s)} {f(y + 0.2 * s)} Q{f(x)} {f(y + 1.5 * s)} {f(x + 1.0 * s)} {f(y + 0.2 * s)} '
                               f'Q{f(x)} {f(y + 0.7 * s)} {f(x - 1.0 * s)} {f(y + 0.2 * s)} Z'), hair, d=0.05 * s)
    out += gloss(x - 0.45 * s, y + 0.45 * s, 0.2 * s, 0.1 * s, op=0.35)
    out += face(x, y - 0.1 * s, s, mood, cheeks='#ff9d8a')
    out += fill(ellipse(x, y - 0.2 * s, 0.09 * s, 0.07 * s), dark(skin, 0.25), outline=False)
    return out


def top_hat(doc, x, y, s, col='#2d2f45', band='#e8394a'):
    """A top hat standing on (x, y), brim width about 2.2 s."""
    out = shade(doc, rect(x, y + 0.8 * s, 1.4 * s, 1.5 * s, 0.08 * s), col, d=0.1 * s)
    out += fill(rect(x, y + 0.3 * s, 1.4 * s, 0.3 * s), band, sw=SW * 0.7)
    out += shade(doc, ellipse(x, y + 0.08 * s, 1.1 * s, 0.22 * s), col, d=0.05 * s)
    return out


# Seven segments: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
SEGMENTS = {
    'a': ((-0.5, 1.0), (0.5, 1.0)), 'b': ((0.5, 1.0), (0.5, 0.0)), 'c': ((0.5, 0.0), (0.5, -1.0)),
    'd': ((0.5, -1.0), (-0.5, -1.0)), 'e': ((-0.5, -1.0), (-0.5, 0.0)), 'f': ((-0.5, 0.0), (-0.5, 1.0)),
    'g': ((-0.5, 0.0), (0.5, 0.0)),
}
DIGIT_SEGMENTS = {'0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc', '5': 'afgcd',
                  '6': 'afgedc', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg'}


def segment_shape(x, y, s, seg, thick=0.28):
    """One bar of a seven-segment digit of half height s centred at (x, y), with pointed ends."""
    (ax, ay), (bx, by) = SEGMENTS[seg]
    ax, ay, bx, by = x + ax * s, y + ay * s, x + bx * s, y + by * s
    t = thick * s / 2
    g = 0.08 * s
    if ay == by:
        lo, hi = min(ax, bx), max(ax, bx)
        return poly([(lo + g, ay), (lo + g + t, ay + t), (hi - g - t, ay + t), (hi - g, ay), (hi - g - t, ay - t), (lo + g + t, ay - t)])
    lo, hi = min(ay, by), max(ay, by)
    return poly([(ax, hi - g), (ax + t, hi - g - t), (ax + t, lo + g + t), (ax, lo + g), (ax - t, lo + g + t), (ax - t, hi - g - t)])


def segment_mid(x, y, s, seg):
    (ax, ay), (bx, by) = SEGMENTS[seg]
    return (x + (ax + bx) / 2 * s, y + (ay + by) / 2 * s)


def segment_points(x, y, s, seg, n=3):
    """n points along a segment, inside its bar."""
    (ax, ay), (bx, by) = SEGMENTS[seg]
    out = []
    for i in range(n):
        t = 0.25 + 0.5 * i / max(1, n - 1)
        out.append((x + (ax + (bx - ax) * t) * s, y + (ay + (by - ay) * t) * s))
    return out


def digit(x, y, s, d, col, sw=SW * 0.7):
    return fill(''.join(segment_shape(x, y, s, g) for g in DIGIT_SEGMENTS[d]), col, sw=sw)


# Hand-drawn numerals as strokes in a 1 x 2 box centred at the origin (x -0.5..0.5, y -1..1).
GLYPHS = {
    '0': [[(0, 1), (0.45, 0.6), (0.45, -0.6), (0, -1), (-0.45, -0.6), (-0.45, 0.6), (0, 1)]],
    '1': [[(-0.25, 0.6), (0.05, 1.0), (0.05, -1.0)], [(-0.3, -1.0), (0.4, -1.0)]],
    '2': [[(-0.45, 0.55), (-0.1, 0.98), (0.35, 0.85), (0.42, 0.35), (-0.45, -1.0), (0.48, -1.0)]],
    '3': [[(-0.42, 0.75), (0.0, 1.0), (0.4, 0.7), (0.3, 0.2), (-0.1, 0.05), (0.35, -0.15), (0.42, -0.7), (0.0, -1.0), (-0.45, -0.75)]],
    '4': [[(0.2, -1.0), (0.2, 1.0), (-0.48, -0.35), (0.5, -0.35)]],
    '5': [[(0.42, 1.0), (-0.35, 1.0), (-0.42, 0.1), (0.1, 0.2), (0.45, -0.25), (0.35, -0.85), (-0.05, -1.0), (-0.45, -0.8)]],
    '6': [[(0.35, 0.95), (-0.2, 0.7), (-0.45, 0.0), (-0.4, -0.75), (0.0, -1.0), (0.4, -0.7), (0.38, -0.2), (0.0, 0.02), (-0.42, -0.2)]],
    '7': [[(-0.45, 1.0), (0.48, 1.0), (-0.05, -1.0)]],
    '8': [[(0, 0.05), (-0.38, 0.5), (0, 1.0), (0.38, 0.5), (0, 0.05), (-0.42, -0.5), (0, -1.0), (0.42, -0.5), (0, 0.05)]],
    '9': [[(0.42, 0.2), (0.0, -0.02), (-0.38, 0.2), (-0.35, 0.75), (0.0, 1.0), (0.4, 0.75), (0.42, 0.2), (0.3, -0.5), (-0.3, -0.95)]],
}


def glyph(x, y, s, ch, col=INK, width=None):
    """A hand-drawn numeral of half height s at (x, y), outlined in ink."""
    w = width or 0.22 * s
    out = ''
    for stroke in GLYPHS[ch]:
        pts = [(x + px * s, y + py * s) for px, py in stroke]
        smooth_it = ch in '023568 9' and len(pts) > 3
        out += line(pts, INK, w + 0.07, smooth_it) + line(pts, col, w, smooth_it)
    return out


def arrow(x, y, length, angle, col, width=0.18):
    """A thick arrow from (x, y) pointing at `angle` degrees, outlined in ink."""
    a = math.radians(angle)
    ex, ey = x + math.cos(a) * length, y + math.sin(a) * length
    hx, hy = x + math.cos(a) * (length - width * 1.6), y + math.sin(a) * (length - width * 1.6)
    nx, ny = -math.sin(a), math.cos(a)
    head = poly([(ex, ey), (hx + nx * width * 1.5, hy + ny * width * 1.5), (hx - nx * width * 1.5, hy - ny * width * 1.5)])
    shaft = [(x, y), (hx, hy)]
    return (line(shaft, INK, width + 0.1) + fill(head, col, sw=0.06) + line(shaft, col, width))


def stage_curtains(doc, col='#c2263e', top=9.6, bottom=-9.6):
    """Theatre drapes at both sides and a pelmet over the top."""
    out = ''
    for sx in (-1, 1):
        pts = [(sx * 5.6, top), (sx * 3.6, top), (sx * 3.9, 2.0), (sx * 4.5, -1.0), (sx * 4.2, bottom), (sx * 5.6, bottom)]
        out += shade(doc, smooth(pts), col, d=0.2)
        for k in range(3):
            xx = sx * (4.0 + k * 0.45)
            out += line([(xx, top - 0.5), (xx + sx * 0.15, 0.0), (xx + sx * 0.1, bottom + 0.5)], dark(col, 0.3), 0.07, True)
        out += shade(doc, ellipse(sx * 4.3, 1.2, 0.7, 0.22, sx * -20), '#ffd23f', d=0.04)
    pel = ''.join(circle(-4.8 + i * 1.2, 6.7, 0.75) for i in range(9)) + rect(0, 7.9, 10.8, 2.4)
    out += union(doc, pel, col, d=0.16)
    out += line([(-5.4, 6.9), (5.4, 6.9)], '#ffd23f', 0.1)
    return out


def wood_floor(doc, y_top, col='#c98b4e', bottom=-9.6):
    out = shade(doc, rect(0, (y_top + bottom) / 2, 10.8, y_top - bottom), col, d=0.0)
    y = y_top - 0.8
    while y > bottom:
        out += line([(-5.4, y), (5.4, y)], dark(col, 0.18), 0.06)
        y -= 0.8
    out += line([(-5.4, y_top), (5.4, y_top)], INK, SW)
    return out


def striped_wall(doc, a, b, w=0.9):
    out = full_rect(a)
    for i in range(14):
        out += fill(rect(-5.4 + i * w * 1.0 + w / 4, 0, w / 2.2, 19.2), b, outline=False)
    return out


def cloth(doc, x, y, w, h, col, seed=1):
    """A draped cloth over something w wide and h tall whose base is at y."""
    d = (f'M{f(x - w / 2 - 0.15)} {f(y)} Q{f(x - w / 2)} {f(y + h * 0.9)} {f(x - w * 0.2)} {f(y + h)} '
         f'Q{f(x)} {f(y + h * 1.06)} {f(x + w * 0.2)} {f(y + h)} Q{f(x + w / 2)} {f(y + h * 0.9)} {f(x + w / 2 + 0.15)} {f(y)} '
         f'Q{f(x + w * 0.25)} {f(y + 0.15)} {f(x)} {f(y - 0.05)} Q{f(x - w * 0.25)} {f(y + 0.15)} {f(x - w / 2 - 0.15)} {f(y)} Z')
    out = shade(doc, path(d), col, d=0.14)
    for k in (-0.22, 0.05, 0.28):
        out += line([(x + k * w, y + h * 0.85), (x + k * w * 1.25, y + 0.15)], dark(col, 0.25), 0.07, True)
    out += gloss(x - w * 0.25, y + h * 0.75, w * 0.1, h * 0.12, rot=-15, op=0.35)
    return out
