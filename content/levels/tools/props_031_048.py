"""Outdoor props shared by levels 31-48: trees, bushes, hills, farm animals, signs."""
import math
import random
import functools
from svgkit import *


def own_ids(level_fn):
    """Picture ids (clips, gradients) are numbered by one counter over every module: hand the count
    back after drawing, so adding these levels does not renumber the pictures of the others."""
    @functools.wraps(level_fn)
    def draw():
        start = Doc._counter
        try:
            return level_fn()
        finally:
            Doc._counter = start
    return draw


def pine(doc, x, y, h, col='#3f9b5a', snow=False):
    """A pine of height h standing at (x, y)."""
    out = shade(doc, rect(x, y + h * 0.08, h * 0.12, h * 0.2), '#8a5a2b', d=0.03)
    for i, (w, yb) in enumerate(((0.62, 0.14), (0.5, 0.42), (0.36, 0.66))):
        tri = poly([(x - h * w / 2, y + h * yb), (x + h * w / 2, y + h * yb), (x, y + h * (yb + 0.38))])
        out += shade(doc, tri, col, d=h * 0.03)
        if snow:
            cap = poly([(x - h * w / 5, y + h * (yb + 0.23)), (x + h * w / 5, y + h * (yb + 0.23)), (x, y + h * (yb + 0.38))])
            out += fill(cap, '#ffffff', sw=SW * 0.6)
    return out


def round_tree(doc, x, y, h, col='#4caf50', trunk='#8a5a2b', seed=1):
    """A leafy tree of height h standing at (x, y)."""
    out = shade(doc, rect(x, y + h * 0.22, h * 0.14, h * 0.45, h * 0.02), trunk, d=0.04)
    r = h * 0.3
    crown = circle(x, y + h * 0.68, r) + circle(x - r * 0.8, y + h * 0.55, r * 0.7) + circle(x + r * 0.8, y + h * 0.56, r * 0.72)
    out += union(doc, crown, col, d=h * 0.04)
    out += gloss(x - r * 0.45, y + h * 0.82, r * 0.3, r * 0.14)
    return out


def bush_shapes(x, y, w, h, seed=1):
    rnd = random.Random(seed)
    out = ellipse(x, y + h * 0.3, w * 0.5, h * 0.3)
    for i in range(5):
        t = i / 4
        r = h * (0.28 + 0.2 * math.sin(math.pi * t)) * rnd.uniform(0.9, 1.1)
        out += circle(x - w * 0.36 + w * 0.72 * t, y + h * 0.25 + r * 0.8, r)
    return out


def bush(doc, x, y, w, h, col='#3f9b3f', seed=1, berries=None):
    """A bush of about w x h whose base sits at (x, y)."""
    out = union(doc, bush_shapes(x, y, w, h, seed), col, d=h * 0.06)
    rnd = random.Random(seed + 7)
    for i in range(6):
        lx, ly = x + rnd.uniform(-w * 0.35, w * 0.35), y + rnd.uniform(h * 0.25, h * 0.8)
        out += line([(lx - 0.12, ly - 0.05), (lx, ly + 0.06), (lx + 0.12, ly - 0.04)], dark(col, 0.3), 0.05, True)
    for bx, by in berries or ():
        out += fill(circle(bx, by, 0.13), '#e8233a', sw=SW * 0.6) + gloss(bx - 0.04, by + 0.04, 0.04, 0.025)
    return out


def meadow(doc, top='#8fd6ff', bottom='#e6f7ff', ground='#8fd46a', horizon=-2.6, seed=3):
    out = sky(doc, top, bottom)
    out += hills(doc, horizon + 0.8, light(ground, 0.25), amp=0.35, seed=seed, n=4, d=0.1)
    out += hills(doc, horizon, ground, amp=0.25, seed=seed + 1, n=3, d=0.16)
    return out


def mountains(doc, y, col='#7b8fd6', snow='#ffffff', seed=5):
    rnd = random.Random(seed)
    out = ''
    for i, x in enumerate((-4.2, -1.0, 2.6, 5.4)):
        hgt = rnd.uniform(3.0, 4.4)
        w = rnd.uniform(2.6, 3.4)
        out += shade(doc, poly([(x - w, y), (x, y + hgt), (x + w, y)]), col if i % 2 else dark(col, 0.08), d=0.16)
        out += fill(poly([(x - w * 0.28, y + hgt * 0.72), (x - w * 0.12, y + hgt * 0.66), (x, y + hgt * 0.74),
                          (x + w * 0.14, y + hgt * 0.64), (x + w * 0.28, y + hgt * 0.72), (x, y + hgt)]), snow, sw=SW * 0.7)
    return out


def fence(doc, y, col='#f4e3c1', x0=-5.6, x1=5.6, step=1.0):
    out = ''
    for k in (0.45, 1.05):
        out += shade(doc, rect((x0 + x1) / 2, y + k, x1 - x0, 0.18), col, d=0.03)
    x = x0 + 0.3
    while x < x1:
        out += shade(doc, path(f'M{f(x - 0.17)} {f(y)} L{f(x - 0.17)} {f(y + 1.3)} L{f(x)} {f(y + 1.5)} '
                               f'L{f(x + 0.17)} {f(y + 1.3)} L{f(x + 0.17)} {f(y)} Z'), col, d=0.04)
        x += step
    return out


def flower_row(doc, pts, cols=('#ff6f91', '#ffd23f', '#b36bff', '#ffffff')):
    out = ''
    for i, (x, y, r) in enumerate(pts):
        out += line([(x, y - r * 2.2), (x, y)], '#3f9b3f', 0.06)
        out += flower(doc, x, y, r, cols[i % len(cols)], '#ffd23f' if cols[i % len(cols)] != '#ffd23f' else '#ff9a1f')
    return out


def sheep_wool(doc, x, y, s=1.0, seed=1):
    """The woolly body of a sheep centred at (x, y)."""
    rnd = random.Random(seed)
    shapes = ellipse(x, y, 1.05 * s, 0.72 * s)
    for i in range(9):
        a = 2 * math.pi * i / 9
        shapes += circle(x + math.cos(a) * 0.9 * s, y + math.sin(a) * 0.58 * s, 0.34 * s * rnd.uniform(0.9, 1.1))
    out = union(doc, shapes, '#fbfbf6', d=0.1 * s, rim='#d9d9e6')
    for i in range(5):
        cx, cy = x + rnd.uniform(-0.6, 0.6) * s, y + rnd.uniform(-0.35, 0.35) * s
        out += line([(cx - 0.12 * s, cy), (cx, cy + 0.1 * s), (cx + 0.12 * s, cy)], '#d9d9e6', 0.05, True)
    return out


def sheep_head(doc, x, y, s=1.0, mood='happy'):
    out = ''
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.42 * s, y + 0.12 * s, 0.26 * s, 0.12 * s, sx * -20), '#4a4058', d=0.03)
    out += shade(doc, ellipse(x, y, 0.38 * s, 0.46 * s), '#4a4058', d=0.05)
    out += fill(circle(x, y + 0.42 * s, 0.22 * s) + circle(x - 0.16 * s, y + 0.36 * s, 0.16 * s) + circle(x + 0.16 * s, y + 0.36 * s, 0.16 * s),
                '#fbfbf6', sw=SW * 0.6)
    out += eye(x - 0.15 * s, y + 0.02 * s, 0.55 * s) + eye(x + 0.15 * s, y + 0.02 * s, 0.55 * s)
    out += fill(ellipse(x - 0.06 * s, y - 0.28 * s, 0.04 * s, 0.03 * s) + ellipse(x + 0.06 * s, y - 0.28 * s, 0.04 * s, 0.03 * s), '#2b2238', outline=False)
    return out


def sheep_legs(doc, x, y, s=1.0, col='#4a4058', claws=False):
    out = ''
    for lx in (-0.55, -0.2, 0.25, 0.6):
        out += shade(doc, rect(x + lx * s, y - 0.72 * s, 0.18 * s, 0.7 * s, 0.06 * s), col, d=0.03)
        if claws:
            for cx in (-0.06, 0.06):
                out += fill(poly([(x + (lx + cx) * s - 0.04, y - 1.07 * s), (x + (lx + cx) * s + 0.04, y - 1.07 * s),
                                  (x + (lx + cx) * s, y - 1.2 * s)]), '#ffffff', sw=0.03)
    return out


def wood_board(doc, x, y, w, h, col='#c98b4e', point=None):
    """A plank sign; point = 'right' or 'left' gives it an arrow tip."""
    if point == 'right':
        shape = poly([(x - w / 2, y - h / 2), (x + w / 2 - h * 0.4, y - h / 2), (x + w / 2, y),
                      (x + w / 2 - h * 0.4, y + h / 2), (x - w / 2, y + h / 2)])
    elif point == 'left':
        shape = poly([(x + w / 2, y - h / 2), (x - w / 2 + h * 0.4, y - h / 2), (x - w / 2, y),
                      (x - w / 2 + h * 0.4, y + h / 2), (x + w / 2, y + h / 2)])
    else:
        shape = rect(x, y, w, h, 0.1)
    out = shade(doc, shape, col, d=0.1)
    for k in (-0.25, 0.22):
        out += line([(x - w * 0.4, y + h * k), (x + w * 0.3, y + h * k)], dark(col, 0.18), 0.04)
    for nx in (x - w / 2 + 0.22, x + w / 2 - 0.22 - (h * 0.3 if point else 0)):
        out += fill(circle(nx, y + h * 0.32, 0.05), '#5a3f2a', outline=False)
    return out


def tent(doc, x, y, w, h, col='#ff8a3d'):
    out = shade(doc, poly([(x - w / 2, y), (x, y + h), (x + w / 2, y)]), col, d=0.1)
    out += fill(poly([(x - w * 0.14, y), (x, y + h * 0.62), (x + w * 0.14, y)]), dark(col, 0.45), sw=SW * 0.7)
    out += line([(x, y + h), (x, y + h + 0.25)], INK, 0.07)
    return out


def snowflake(x, y, r, col='#ffffff', kind=6, width=None):
    """A snowflake of radius r with `kind` arms, each arm with two side twigs."""
    w = width or max(0.06, r * 0.16)
    out = ''
    for i in range(kind):
        a = math.radians(90 + 360 * i / kind)
        ex, ey = x + math.cos(a) * r, y + math.sin(a) * r
        out += line([(x, y), (ex, ey)], INK, w + 0.06) + line([(x, y), (ex, ey)], col, w)
        mx, my = x + math.cos(a) * r * 0.6, y + math.sin(a) * r * 0.6
        for da in (-40, 40):
            b = a + math.radians(da)
            tx, ty = mx + math.cos(b) * r * 0.3, my + math.sin(b) * r * 0.3
            out += line([(mx, my), (tx, ty)], INK, w * 0.8 + 0.05) + line([(mx, my), (tx, ty)], col, w * 0.8)
    return out


def sparkles(pts):
    return ''.join(sparkle(x, y, r) for x, y, r in pts)


def wolf_head(doc, x, y, s=1.0, col='#8a8fa6', light_col='#e6e8f0'):
    """A wolf's head in profile, facing left; (x, y) is the middle of the skull."""
    out = ''
    ruff = [(x + 0.45 * s, y + 0.45 * s), (x + 0.75 * s, y + 0.2 * s), (x + 0.6 * s, y), (x + 0.8 * s, y - 0.25 * s),
            (x + 0.5 * s, y - 0.35 * s), (x + 0.55 * s, y - 0.65 * s), (x + 0.1 * s, y - 0.5 * s)]
    out += shade(doc, poly(ruff), dark(col, 0.12), d=0.04)
    for ex in (0.05, 0.38):
        out += shade(doc, poly([(x + (ex - 0.2) * s, y + 0.35 * s), (x + (ex + 0.02) * s, y + 1.1 * s), (x + (ex + 0.22) * s, y + 0.35 * s)]), col, d=0.04)
        out += fill(poly([(x + (ex - 0.1) * s, y + 0.42 * s), (x + (ex + 0.02) * s, y + 0.92 * s), (x + (ex + 0.12) * s, y + 0.42 * s)]), '#4a4058', outline=False)
    snout = path(f'M{f(x - 0.2 * s)} {f(y + 0.32 * s)} Q{f(x - 0.6 * s)} {f(y + 0.2 * s)} {f(x - 1.1 * s)} {f(y + 0.02 * s)} '
                 f'Q{f(x - 1.2 * s)} {f(y - 0.22 * s)} {f(x - 1.0 * s)} {f(y - 0.3 * s)} L{f(x - 0.25 * s)} {f(y - 0.42 * s)} Z')
    out += union(doc, circle(x, y, 0.55 * s) + snout, col, d=0.06 * s)
    out += fill(path(f'M{f(x - 1.0 * s)} {f(y - 0.3 * s)} L{f(x - 0.25 * s)} {f(y - 0.42 * s)} Q{f(x + 0.1 * s)} {f(y - 0.5 * s)} {f(x + 0.3 * s)} {f(y - 0.3 * s)} '
                     f'Q{f(x)} {f(y - 0.1 * s)} {f(x - 0.6 * s)} {f(y - 0.12 * s)} Z'), light_col, outline=False)
    out += fill(ellipse(x - 1.1 * s, y + 0.0 * s, 0.13 * s, 0.11 * s), INK, outline=False)
    out += line([(x - 1.0 * s, y - 0.22 * s), (x - 0.5 * s, y - 0.26 * s)], INK, 0.04 + 0.02 * s)
    out += fill(poly([(x - 0.75 * s, y - 0.24 * s), (x - 0.65 * s, y - 0.24 * s), (x - 0.7 * s, y - 0.38 * s)]), '#ffffff', sw=0.025)
    out += fill(ellipse(x - 0.28 * s, y + 0.12 * s, 0.1 * s, 0.12 * s), '#ffd23f', sw=0.03)
    out += fill(circle(x - 0.3 * s, y + 0.11 * s, 0.05 * s), INK, outline=False)
    out += line([(x - 0.45 * s, y + 0.3 * s), (x - 0.15 * s, y + 0.22 * s)], INK, 0.05)
    return out


def hanging_bat(doc, x, y, s=1.0, col='#a08ad0', wing='#7f68b8'):
    """A bat asleep upside down, wrapped in its wings; (x, y) is the middle of its body and the
    feet hook onto something at y + s."""
    out = ''
    for fx in (-0.15, 0.15):
        out += line([(x + fx * s, y + 0.55 * s), (x + fx * s, y + 0.95 * s), (x + (fx + 0.1) * s, y + 1.02 * s)], INK, 0.07 * s + 0.02, True)
    wrap = path(f'M{f(x - 0.2 * s)} {f(y + 0.75 * s)} Q{f(x - 0.95 * s)} {f(y + 0.6 * s)} {f(x - 0.8 * s)} {f(y - 0.35 * s)} '
                f'Q{f(x - 0.6 * s)} {f(y - 0.2 * s)} {f(x - 0.5 * s)} {f(y - 0.45 * s)} Q{f(x - 0.3 * s)} {f(y - 0.3 * s)} {f(x)} {f(y - 0.5 * s)} '
                f'Q{f(x + 0.3 * s)} {f(y - 0.3 * s)} {f(x + 0.5 * s)} {f(y - 0.45 * s)} Q{f(x + 0.6 * s)} {f(y - 0.2 * s)} {f(x + 0.8 * s)} {f(y - 0.35 * s)} '
                f'Q{f(x + 0.95 * s)} {f(y + 0.6 * s)} {f(x + 0.2 * s)} {f(y + 0.75 * s)} Z')
    out += shade(doc, wrap, wing, d=0.06 * s)
    for k in (-0.45, 0.45):
        out += line([(x + k * s * 0.4, y + 0.6 * s), (x + k * s, y - 0.3 * s)], dark(wing, 0.25), 0.04)
    hx, hy = x, y - 0.75 * s
    for sx in (-1, 1):
        out += shade(doc, poly([(hx + sx * 0.12 * s, hy - 0.3 * s), (hx + sx * 0.45 * s, hy - 0.75 * s), (hx + sx * 0.42 * s, hy - 0.1 * s)]), col, d=0.03)
    out += shade(doc, circle(hx, hy, 0.38 * s), col, d=0.05)
    for sx in (-1, 1):
        out += line([(hx + sx * 0.22 * s, hy + 0.05 * s), (hx + sx * 0.14 * s, hy + 0.1 * s), (hx + sx * 0.06 * s, hy + 0.05 * s)], INK, 0.04 + 0.01 * s, True)
    out += fill(ellipse(hx, hy - 0.12 * s, 0.07 * s, 0.05 * s), '#c2375a', sw=0.03)
    out += fill(ellipse(hx - 0.24 * s, hy - 0.06 * s, 0.07 * s, 0.04 * s) + ellipse(hx + 0.24 * s, hy - 0.06 * s, 0.07 * s, 0.04 * s), '#ff8fa3', outline=False, opacity=0.7)
    return out
