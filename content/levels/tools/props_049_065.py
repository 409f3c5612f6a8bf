"""Drawing helpers shared by levels 49-65 (town and home): rooms, street fronts, people and
hand-drawn digits (art is not translated, so signs carry numbers, arrows and pictures)."""
import math
import random
from svgkit import *

SKIN = '#ffd9b8'

# Digits as strokes in a box 0..1 x 0..1 (x right, y up); 'S' marks a smoothed stroke.
_DIGITS = {
    '0': [('S', [(0.5, 1), (0.9, 0.75), (0.9, 0.25), (0.5, 0), (0.1, 0.25), (0.1, 0.75), (0.5, 1)])],
    '1': [('L', [(0.25, 0.78), (0.55, 1), (0.55, 0)]), ('L', [(0.25, 0), (0.85, 0)])],
    '2': [('S', [(0.1, 0.72), (0.5, 1), (0.88, 0.72), (0.6, 0.38), (0.1, 0)]), ('L', [(0.1, 0), (0.9, 0)])],
    '3': [('S', [(0.12, 0.85), (0.5, 1), (0.85, 0.78), (0.45, 0.55)]), ('S', [(0.45, 0.55), (0.9, 0.28), (0.5, 0), (0.1, 0.14)])],
    '4': [('L', [(0.68, 0), (0.68, 1), (0.05, 0.32), (0.95, 0.32)])],
    '5': [('L', [(0.85, 1), (0.22, 1), (0.15, 0.55)]), ('S', [(0.15, 0.55), (0.6, 0.62), (0.9, 0.3), (0.5, 0), (0.1, 0.12)])],
    '6': [('S', [(0.8, 0.95), (0.4, 0.9), (0.12, 0.45), (0.3, 0.02), (0.75, 0.05), (0.88, 0.35), (0.5, 0.58), (0.13, 0.4)])],
    '7': [('L', [(0.1, 1), (0.9, 1), (0.35, 0)])],
    '8': [('S', [(0.5, 0.55), (0.15, 0.78), (0.5, 1), (0.85, 0.78), (0.5, 0.55), (0.1, 0.27), (0.5, 0), (0.9, 0.27), (0.5, 0.55)])],
    '9': [('S', [(0.87, 0.6), (0.5, 0.42), (0.12, 0.62), (0.25, 0.95), (0.7, 0.98), (0.88, 0.55), (0.6, 0.1), (0.2, 0.05)])],
    ':': [('L', [(0.5, 0.72), (0.5, 0.72)]), ('L', [(0.5, 0.28), (0.5, 0.28)])],
}


def digits(text, x, y, h, color=INK, width=None, gap=0.18):
    """`text` (digits and ':') centred at (x, y), `h` tall, as rounded strokes."""
    w = h * 0.6
    wid = width or max(0.07, h * 0.16)
    adv = [w * (0.35 if ch == ':' else 1.0) for ch in text]
    total = sum(adv) + gap * h * (len(text) - 1)
    cx = x - total / 2
    out = ''
    for ch, a in zip(text, adv):
        for kind, pts in _DIGITS[ch]:
            p = [(cx + (px - 0.5) * w + a / 2, y - h / 2 + py * h) for px, py in pts]
            out += line(p, color, wid, smooth_it=(kind == 'S'))
        cx += a + gap * h
    return out


def arrow(x, y, length, color='#ffffff', rot=0, width=0.16):
    """A right-pointing arrow centred at (x, y), turned by `rot` degrees."""
    a, b = (x - length / 2, y), (x + length / 2, y)
    head = length * 0.32
    s = line([a, b], color, width) + line([(b[0] - head, y + head * 0.8), b, (b[0] - head, y - head * 0.8)], color, width)
    return f'<g transform="rotate({f(rot)} {f(x)} {f(y)})">{s}</g>' if rot else s


def room(doc, wall, floor, floor_y=-3.6, stripe=None, boards=True):
    """A wall and a wooden floor meeting at `floor_y`, with a skirting board."""
    out = full_rect(wall)
    if stripe:
        for i in range(8):
            out += fill(rect(-4.8 + i * 1.4, 0, 0.45, 19.2), stripe, outline=False)
    out += shade(doc, rect(0, (floor_y - 9.6) / 2, 10.8, floor_y + 9.6), floor, d=0.0)
    if boards:
        for i in range(7):
            out += line([(-5.4 + i * 1.8, floor_y), (-5.4 + i * 1.8, -9.6)], dark(floor, .2), 0.05)
    out += shade(doc, rect(0, floor_y + 0.12, 10.8, 0.26), light(floor, 0.25), d=0.04)
    return out


def window(doc, x, y, w, h, sky_top='#7fd0ff', sky_bottom='#dff4ff', frame='#ffffff', night=False):
    out = shade(doc, rect(x, y, w + 0.36, h + 0.36, 0.1), frame, d=0.08, rim=dark(frame, 0.15))
    out += fill(rect(x, y, w, h), doc.vgrad(sky_bottom, sky_top), sw=SW * 0.8)
    if night:
        out += fill(circle(x + w * 0.25, y + h * 0.25, min(w, h) * 0.12), '#fff3c4', outline=False)
    out += line([(x, y - h / 2), (x, y + h / 2)], frame, 0.14) + line([(x - w / 2, y), (x + w / 2, y)], frame, 0.14)
    return out


def brick_wall(doc, color='#d9764f', mortar='#c25f3c', y0=-9.6, y1=9.6):
    out = fill(rect(0, (y0 + y1) / 2, 10.8, y1 - y0), color, outline=False)
    j = 0
    y = y0
    while y < y1:
        out += line([(-5.4, y), (5.4, y)], mortar, 0.05)
        off = 0.45 if j % 2 else 0
        x = -5.4 + off
        while x < 5.4:
            out += line([(x, y), (x, y + 0.45)], mortar, 0.05)
            x += 0.9
        y += 0.45
        j += 1
    return out


def pavement(doc, y, color='#b9b4c7', kerb='#8f8aa3'):
    out = shade(doc, rect(0, (y - 9.6) / 2, 10.8, y + 9.6), color, d=0.0)
    for i in range(7):
        out += line([(-5.4 + i * 1.8, y), (-5.4 + i * 1.8 - 0.6, -9.6)], dark(color, 0.12), 0.05)
    out += shade(doc, rect(0, y - 0.1, 10.8, 0.22), kerb, d=0.03)
    return out


def awning(doc, y, colors=('#e8394a', '#ffffff'), x0=-5.4, x1=5.4, n=9):
    out = ''
    w = (x1 - x0) / n
    for i in range(n):
        cx = x0 + w * (i + 0.5)
        out += shade(doc, path(f'M{f(cx - w / 2)} {f(y + 0.9)} L{f(cx + w / 2)} {f(y + 0.9)} L{f(cx + w / 2)} {f(y)} '
                               f'Q{f(cx)} {f(y - 0.45)} {f(cx - w / 2)} {f(y)} Z'), colors[i % 2], d=0.06)
    return out


def person(doc, x, y, s=1.0, shirt='#4fa3ff', hair='#5a3a2a', mood='happy', skin=SKIN, cap=None, legs=True):
    """A friendly townsperson: head of radius 0.62*s at (x, y), body below."""
    out = ''
    hr = 0.62 * s
    if legs:
        for sx in (-1, 1):
            out += shade(doc, rect(x + sx * 0.3 * s, y - 2.05 * s, 0.42 * s, 0.9 * s, 0.15 * s), '#3a3d58', d=0.04)
    out += shade(doc, path(f'M{f(x - 0.75 * s)} {f(y - 1.75 * s)} L{f(x - 0.62 * s)} {f(y - 0.6 * s)} '
                           f'Q{f(x)} {f(y - 0.35 * s)} {f(x + 0.62 * s)} {f(y - 0.6 * s)} L{f(x + 0.75 * s)} {f(y - 1.75 * s)} Z'),
                 shirt, d=0.08 * s)
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.82 * s, y - 1.15 * s, 0.2 * s, 0.5 * s, sx * -12), shirt, d=0.04 * s)
        out += shade(doc, circle(x + sx * 0.88 * s, y - 1.62 * s, 0.17 * s), skin, d=0.03 * s)
    out += shade(doc, circle(x, y, hr), skin, d=0.08 * s)
    if hair:
        out += fill(path(f'M{f(x - hr)} {f(y + 0.1 * s)} Q{f(x - hr)} {f(y + hr * 1.15)} {f(x)} {f(y + hr * 1.05)} '
                         f'Q{f(x + hr)} {f(y + hr * 1.15)} {f(x + hr)} {f(y + 0.1 * s)} Q{f(x + 0.3 * s)} {f(y + 0.42 * s)} '
                         f'{f(x - 0.2 * s)} {f(y + 0.35 * s)} Q{f(x - 0.5 * s)} {f(y + 0.3 * s)} {f(x - hr)} {f(y + 0.1 * s)} Z'),
                    hair, sw=SW * 0.8)
    if cap:
        out += shade(doc, path(f'M{f(x - hr * 1.02)} {f(y + 0.25 * s)} Q{f(x)} {f(y + hr * 1.5)} {f(x + hr * 1.02)} {f(y + 0.25 * s)} Z'), cap, d=0.04)
        out += shade(doc, rect(x + 0.35 * s, y + 0.27 * s, 0.8 * s, 0.14 * s, 0.06 * s), cap, d=0.02)
    out += face(x, y - 0.05 * s, hr, mood)
    return out


def teddy(doc, x, y, s=1.0, col='#c98b4e'):
    return critter(doc, x, y, s, 'bear', col, '#f3d6a8', 'happy', inner_ear='#f3d6a8')


def cloth(doc, pts_fn_args, color, seed=1):
    """A draped cloth lump: a rounded dome with folds."""
    x, y, w, h = pts_fn_args
    shape = path(f'M{f(x - w / 2)} {f(y)} Q{f(x - w / 2)} {f(y + h)} {f(x)} {f(y + h)} Q{f(x + w / 2)} {f(y + h)} '
                 f'{f(x + w / 2)} {f(y)} Q{f(x + w / 4)} {f(y - 0.18)} {f(x)} {f(y)} Q{f(x - w / 4)} {f(y - 0.18)} {f(x - w / 2)} {f(y)} Z')
    out = shade(doc, shape, color, d=0.16)
    rnd = random.Random(seed)
    for i in range(3):
        fx = x - w * 0.3 + w * 0.3 * i + rnd.uniform(-0.1, 0.1)
        out += line([(fx, y + 0.05), (fx + rnd.uniform(-0.15, 0.15), y + h * 0.6)], dark(color, 0.3), 0.05, True)
    out += gloss(x - w * 0.22, y + h * 0.72, w * 0.12, h * 0.07)
    return out


def cloud_layer(doc, cx, cy, w, h, color='#8a93ad', seed=3, n=5):
    return union(doc, cloud_shapes(cx, cy, w, h, seed=seed, n=n), color, d=0.16, rim=dark(color, 0.2))


def sun(doc, x, y, r):
    out = ''
    for a in range(0, 360, 30):
        rr = math.radians(a)
        out += line([(x + math.cos(rr) * r * 1.2, y + math.sin(rr) * r * 1.2), (x + math.cos(rr) * r * 1.55, y + math.sin(rr) * r * 1.55)],
                    '#ffb13b', 0.14)
    out += shade(doc, circle(x, y, r), '#ffd23f', d=0.08)
    out += face(x, y, r * 0.8, 'happy')
    return out
