"""Drawing helpers shared by levels 66-83 (adventure and fantasy)."""
import math
import random
from svgkit import *
from levels_02 import hearts


def cheer(L, name='cheer', hearts_at=(), sparkles_at=(), order=40):
    """The little celebration layer a stage switches on when it is solved."""
    d = Doc()
    if hearts_at:
        d.add(hearts(d, list(hearts_at)))
    for x, y, r in sparkles_at:
        d.add(sparkle(x, y, r))
    return L.layer(name, order, d)


def grid_points(x0, x1, y0, y1, step=0.4, keep=None):
    """Points on a grid over a box, kept where keep(x, y) holds (the subject's shape)."""
    pts = []
    nx = max(1, int(round((x1 - x0) / step)))
    ny = max(1, int(round((y1 - y0) / step)))
    for j in range(ny + 1):
        y = y1 - (y1 - y0) * j / ny
        for i in range(nx + 1):
            x = x0 + (x1 - x0) * i / nx
            if keep is None or keep(x, y):
                pts.append((x, y))
    return pts


def in_ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def arc_points(cx, cy, rx, ry, a0, a1, n):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def speckles(seed, n, x0, x1, y0, y1, cols, rmin=0.05, rmax=0.14):
    rnd = random.Random(seed)
    out = ''
    for i in range(n):
        out += fill(circle(rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(rmin, rmax)), cols[i % len(cols)],
                    outline=False)
    return out


def palm(doc, x, y, h=3.2, lean=0.6):
    """A palm tree standing at (x, y)."""
    trunk = [(x, y), (x + lean * 0.4, y + h * 0.5), (x + lean, y + h)]
    out = line(trunk, INK, 0.5, True) + line(trunk, '#b07a45', 0.34, True)
    for k in range(1, 5):
        t = k / 5
        px, py = x + lean * t * t, y + h * t
        out += line([(px - 0.17, py), (px + 0.17, py + 0.05)], '#8a5a2b', 0.05)
    tx, ty = x + lean, y + h
    for a, l in ((160, 1.7), (120, 1.5), (60, 1.5), (20, 1.7), (-20, 1.2), (200, 1.2)):
        r = math.radians(a)
        ex, ey = tx + math.cos(r) * l, ty + math.sin(r) * l * 0.6
        mx, my = tx + math.cos(r) * l * 0.5, ty + math.sin(r) * l * 0.6 + 0.35
        out += fill(path(f'M{f(tx)} {f(ty)} Q{f(mx)} {f(my + 0.3)} {f(ex)} {f(ey)} Q{f(mx)} {f(my - 0.15)} {f(tx)} {f(ty)} Z'),
                    '#3faf4f')
    for dx in (-0.15, 0.15):
        out += shade(doc, circle(tx + dx, ty - 0.2, 0.18), '#7a4f2a', d=0.03)
    return out


def torch(doc, x, y, s=1.0):
    """A wall torch with its glow."""
    out = fill(circle(x, y + 0.5 * s, 1.3 * s), doc.rgrad('#ffe38a', '#ffe38a', 0.45, 0.0), outline=False)
    out += shade(doc, poly([(x - 0.18 * s, y + 0.2 * s), (x + 0.18 * s, y + 0.2 * s), (x + 0.08 * s, y - 0.6 * s),
                            (x - 0.08 * s, y - 0.6 * s)]), '#7a4f2a', d=0.03)
    out += fill(path(f'M{f(x)} {f(y + 0.95 * s)} Q{f(x - 0.35 * s)} {f(y + 0.45 * s)} {f(x - 0.12 * s)} {f(y + 0.2 * s)} '
                     f'L{f(x + 0.12 * s)} {f(y + 0.2 * s)} Q{f(x + 0.35 * s)} {f(y + 0.45 * s)} {f(x)} {f(y + 0.95 * s)} Z'),
                '#ff8a2b', sw=0.05)
    out += fill(ellipse(x, y + 0.4 * s, 0.09 * s, 0.17 * s), '#ffe45c', outline=False)
    return out


def stone_wall(doc, base, top='#8d86a8', mortar='#6e6890', rows=14, seed=70):
    out = full_rect(base)
    rnd = random.Random(seed)
    for r in range(rows):
        y = 9.6 - r * 1.0 - 0.5
        off = 0.6 if r % 2 else 0.0
        for i in range(7):
            x = -5.4 + off + i * 1.7
            c = mix(base, top, rnd.uniform(0.0, 0.6))
            out += fill(rect(x, y, 1.6, 0.9, 0.12), c, outline=True, sw=0.05)
    return out


def own_ids(fn):
    """Draws a level with its own run of SVG ids, so adding these levels leaves the ids (and the
    generated files) of the modules that sort after them as they were."""
    def run():
        saved = Doc._counter
        Doc._counter = int(fn.__name__[5:]) * 10000
        try:
            return fn()
        finally:
            Doc._counter = saved
    run.__name__ = fn.__name__
    return run


# Hand-drawn digits and signs as strokes in a box 0.6 wide and 1 high (centre at 0, 0), so the
# numbers in the art do not depend on any font.
_GLYPHS = {
    '0': [[(0, 0.5), (-0.3, 0.3), (-0.3, -0.3), (0, -0.5), (0.3, -0.3), (0.3, 0.3), (0, 0.5)]],
    '1': [[(-0.15, 0.3), (0.05, 0.5), (0.05, -0.5)], [(-0.2, -0.5), (0.3, -0.5)]],
    '2': [[(-0.28, 0.28), (0, 0.5), (0.28, 0.3), (0.25, 0.05), (-0.3, -0.5), (0.3, -0.5)]],
    '3': [[(-0.28, 0.35), (0, 0.5), (0.27, 0.3), (0.2, 0.08), (-0.05, 0.02)], [(-0.05, 0.02), (0.25, -0.12), (0.28, -0.35), (0, -0.5), (-0.3, -0.35)]],
    '4': [[(0.15, -0.5), (0.15, 0.5), (-0.3, -0.15), (0.32, -0.15)]],
    '5': [[(0.28, 0.5), (-0.22, 0.5), (-0.26, 0.05), (0.05, 0.1), (0.28, -0.1), (0.25, -0.4), (0, -0.5), (-0.3, -0.38)]],
    '+': [[(-0.28, 0), (0.28, 0)], [(0, -0.28), (0, 0.28)]],
    '-': [[(-0.28, 0), (0.28, 0)]],
    '=': [[(-0.28, 0.14), (0.28, 0.14)], [(-0.28, -0.14), (0.28, -0.14)]],
    '?': [[(-0.25, 0.3), (0, 0.5), (0.25, 0.32), (0.2, 0.1), (0, -0.05), (0, -0.2)], [(0, -0.45), (0, -0.47)]],
}


def glyph_text(text, x, y, h, color, width=None, gap=0.25):
    """A line of digits and signs centred at (x, y), each h high, drawn as round strokes."""
    w = 0.6 * h
    step = w + gap * h
    x0 = x - (len(text) - 1) * step / 2
    out = ''
    for i, ch in enumerate(text):
        gx = x0 + i * step
        for stroke in _GLYPHS[ch]:
            out += line([(gx + px * h, y + py * h) for px, py in stroke], color, width or 0.13 * h)
    return out
