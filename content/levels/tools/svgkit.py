"""Drawing helpers for the level art.

Everything is drawn in world units with y up (the game camera: x -5.4..5.4, y -9.6..9.6),
100 pixels per unit. One house style: bold dark outlines, flat colours, a darker rim at the
bottom right and a soft gloss at the top left.
"""
import math
import random

INK = '#2b2238'
SW = 0.08          # outline width in world units (8 px)
PPU = 100
SCREEN_W, SCREEN_H = 1080, 1920


def f(v):
    return f'{v:.3f}'.rstrip('0').rstrip('.') if isinstance(v, float) else str(v)


def hex2rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(r, g, b):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = hex2rgb(a), hex2rgb(b)
    return rgb2hex(*[ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def dark(c, t=0.22):
    return mix(c, '#1d1030', t)


def light(c, t=0.35):
    return mix(c, '#ffffff', t)


class Doc:
    """One SVG layer under construction."""
    _counter = 0

    def __init__(self):
        self.defs = []
        self.parts = []

    def uid(self, p='d'):
        Doc._counter += 1
        return f'{p}{Doc._counter}'

    def add(self, *svg):
        self.parts.extend(svg)
        return self

    def clip(self, shapes):
        i = self.uid('c')
        self.defs.append(f'<clipPath id="{i}" clipPathUnits="userSpaceOnUse">{shapes}</clipPath>')
        return i

    def holes(self, shapes):
        """A mask that cuts the given shapes out of whatever uses it."""
        i = self.uid('m')
        self.defs.append(f'<mask id="{i}" maskUnits="userSpaceOnUse" x="-6" y="-10" width="12" height="20">'
                         f'<rect x="-6" y="-10" width="12" height="20" fill="#fff"/><g fill="#000">{shapes}</g></mask>')
        return f'url(#{i})'

    def vgrad(self, top, bottom, stops=None):
        i = self.uid('g')
        st = stops or [(0, top), (1, bottom)]
        s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in st)
        self.defs.append(f'<linearGradient id="{i}" x1="0" y1="1" x2="0" y2="0">{s}</linearGradient>')
        return f'url(#{i})'

    def rgrad(self, inner, outer, inner_op=1.0, outer_op=0.0):
        i = self.uid('r')
        self.defs.append(f'<radialGradient id="{i}"><stop offset="0" stop-color="{inner}" stop-opacity="{inner_op}"/>'
                         f'<stop offset="1" stop-color="{outer}" stop-opacity="{outer_op}"/></radialGradient>')
        return f'url(#{i})'

    def svg(self, view=None):
        """view = (x0, y0, w, h) in screen pixels; default the whole screen."""
        vx, vy, vw, vh = view or (0, 0, SCREEN_W, SCREEN_H)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{vw}" height="{vh}" '
                f'viewBox="{vx} {vy} {vw} {vh}">\n<defs>{"".join(self.defs)}</defs>\n'
                f'<g transform="matrix({PPU} 0 0 {-PPU} {SCREEN_W / 2:g} {SCREEN_H / 2:g})" '
                f'stroke-linejoin="round" stroke-linecap="round">\n' + '\n'.join(self.parts) + '\n</g>\n</svg>\n')


# ---- geometry (no paint) -------------------------------------------------------------
def circle(x, y, r):
    return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}"/>'


def ellipse(x, y, rx, ry, rot=0):
    t = f' transform="rotate({f(rot)} {f(x)} {f(y)})"' if rot else ''
    return f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}"{t}/>'


def rect(cx, cy, w, h, r=0, rot=0):
    t = f' transform="rotate({f(rot)} {f(cx)} {f(cy)})"' if rot else ''
    return (f'<rect x="{f(cx - w / 2)}" y="{f(cy - h / 2)}" width="{f(w)}" height="{f(h)}" '
            f'rx="{f(r)}"{t}/>')


def poly(pts, closed=True):
    d = 'M' + ' L'.join(f'{f(x)} {f(y)}' for x, y in pts) + (' Z' if closed else '')
    return f'<path d="{d}"/>'


def smooth_d(pts, closed=True, tension=1.0):
    n = len(pts)
    if n < 3:
        return 'M' + ' L'.join(f'{f(x)} {f(y)}' for x, y in pts)
    d = f'M{f(pts[0][0])} {f(pts[0][1])}'
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += f' C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}'
    return d + (' Z' if closed else '')


def smooth(pts, closed=True):
    return f'<path d="{smooth_d(pts, closed)}"/>'


def blob_pts(cx, cy, rx, ry, n=10, jit=0.12, seed=1, rot=0):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n + rot
        k = 1 + rnd.uniform(-jit, jit)
        out.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return out


def blob(cx, cy, rx, ry, n=10, jit=0.12, seed=1, rot=0):
    return smooth(blob_pts(cx, cy, rx, ry, n, jit, seed, rot))


def star_pts(cx, cy, r1, r2, n=5, rot=90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180 * i / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def path(d):
    return f'<path d="{d}"/>'


# ---- paint ---------------------------------------------------------------------------
def fill(shapes, color, outline=True, sw=SW, opacity=None):
    s = f' stroke="{INK}" stroke-width="{f(sw)}"' if outline else ' stroke="none"'
    o = f' opacity="{f(opacity)}"' if opacity is not None else ''
    return f'<g fill="{color}"{s}{o}>{shapes}</g>'


def line(pts, color=INK, width=SW, smooth_it=False, opacity=None):
    d = smooth_d(pts, closed=False) if smooth_it else 'M' + ' L'.join(f'{f(x)} {f(y)}' for x, y in pts)
    o = f' opacity="{f(opacity)}"' if opacity is not None else ''
    return f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}"{o}/>'


def gloss(x, y, rx, ry, rot=-30, op=0.55):
    return fill(ellipse(x, y, rx, ry, rot), '#ffffff', outline=False, opacity=op)


def shade(doc, shapes, color, d=0.12, outline=True, sw=SW, rim=None):
    """Flat fill with a darker rim on the bottom right, then the outline."""
    cid = doc.clip(shapes)
    rimc = rim or dark(color)
    out = (f'<g clip-path="url(#{cid})"><g fill="{rimc}" stroke="none">{shapes}</g>'
           f'<g fill="{color}" stroke="none" transform="translate({f(-d)} {f(d)})">{shapes}</g></g>')
    if outline:
        out += f'<g fill="none" stroke="{INK}" stroke-width="{f(sw)}">{shapes}</g>'
    return out


def union(doc, shapes, color, d=0.14, rim=None, sw=SW):
    """Several overlapping shapes painted as one outlined silhouette."""
    cid = doc.clip(shapes)
    rimc = rim or dark(color)
    return (f'<g fill="{INK}" stroke="{INK}" stroke-width="{f(2 * sw)}">{shapes}</g>'
            f'<g clip-path="url(#{cid})"><g fill="{rimc}" stroke="none">{shapes}</g>'
            f'<g fill="{color}" stroke="none" transform="translate({f(-d)} {f(d)})">{shapes}</g></g>')


def sparkle(x, y, r, color='#fff6b0'):
    return fill(poly(star_pts(x, y, r, r * 0.32, 4, 90)), color, sw=SW * 0.6)


# ---- characters ------------------------------------------------------------------------
def eye(x, y, s, look=(0, 0)):
    return (fill(ellipse(x, y, 0.13 * s, 0.17 * s), INK, outline=False) +
            fill(circle(x - 0.04 * s + look[0] * s * 0.03, y + 0.06 * s + look[1] * s * 0.03, 0.05 * s),
                 '#ffffff', outline=False))


def face(x, y, s, mood='happy', cheeks='#ff8fa3', eyes_dy=0.08, gap=0.38):
    """Eyes, cheeks and mouth of a round cartoon face of radius s centred at (x, y)."""
    out = ''
    ey = y + eyes_dy * s
    if mood == 'sleep':
        for sx in (-1, 1):
            out += line([(x + sx * gap * s - 0.12 * s, ey), (x + sx * gap * s, ey - 0.07 * s),
                         (x + sx * gap * s + 0.12 * s, ey)], INK, 0.06 * s + 0.02, smooth_it=True)
    elif mood == 'x':
        for sx in (-1, 1):
            cx = x + sx * gap * s
            out += line([(cx - .1 * s, ey - .1 * s), (cx + .1 * s, ey + .1 * s)], INK, .06 * s + .02)
            out += line([(cx - .1 * s, ey + .1 * s), (cx + .1 * s, ey - .1 * s)], INK, .06 * s + .02)
    else:
        out += eye(x - gap * s, ey, s) + eye(x + gap * s, ey, s)
    if cheeks:
        out += fill(ellipse(x - 0.62 * s, y - 0.18 * s, 0.15 * s, 0.09 * s), cheeks, outline=False, opacity=0.7)
        out += fill(ellipse(x + 0.62 * s, y - 0.18 * s, 0.15 * s, 0.09 * s), cheeks, outline=False, opacity=0.7)
    my = y - 0.22 * s
    if mood in ('happy', 'sleep'):
        out += line([(x - 0.16 * s, my + 0.03 * s), (x - 0.08 * s, my - 0.06 * s), (x, my),
                     (x + 0.08 * s, my - 0.06 * s), (x + 0.16 * s, my + 0.03 * s)], INK, 0.05 * s + 0.02, True)
    elif mood == 'open':
        out += fill(path(f'M{f(x - .17 * s)} {f(my + .02 * s)} Q{f(x)} {f(my - .32 * s)} {f(x + .17 * s)} {f(my + .02 * s)} Z'),
                    '#c2375a', sw=0.05 * s + 0.02)
    elif mood == 'oh':
        out += fill(ellipse(x, my - 0.04 * s, 0.08 * s, 0.1 * s), '#c2375a', sw=0.04 * s + 0.02)
    elif mood in ('sad', 'x'):
        out += line([(x - 0.15 * s, my - 0.08 * s), (x, my + 0.02 * s), (x + 0.15 * s, my - 0.08 * s)],
                    INK, 0.05 * s + 0.02, True)
    return out


def critter(doc, x, y, s, kind='cat', col='#f4a340', muzzle='#fff1dc', mood='happy',
            body=True, tilt=0, inner_ear='#ff9db0'):
    """A friendly animal: head of radius s at (x, y), optional sitting body below."""
    out = ''
    bc = col
    if body:
        by = y - 1.25 * s
        out += shade(doc, ellipse(x, by, 0.85 * s, 0.75 * s), bc, d=0.1 * s)
        out += fill(ellipse(x, by - 0.1 * s, 0.5 * s, 0.5 * s), muzzle, sw=SW * 0.7)
        for sx in (-1, 1):
            out += shade(doc, ellipse(x + sx * 0.45 * s, by - 0.62 * s, 0.28 * s, 0.17 * s), bc, d=0.05 * s)
    ears = ''
    if kind in ('cat', 'fox'):
        k = 1.25 if kind == 'fox' else 1.0
        for sx in (-1, 1):
            pts = [(x + sx * 0.25 * s, y + 0.7 * s), (x + sx * 0.8 * s, y + 0.55 * s * k + 0.2 * s),
                   (x + sx * 0.75 * s, y + 1.1 * s * k)]
            ears += shade(doc, poly(pts), col, d=0.06 * s)
            ip = [(x + sx * 0.38 * s, y + 0.72 * s), (x + sx * 0.68 * s, y + 0.66 * s * k + 0.12 * s),
                  (x + sx * 0.68 * s, y + 0.95 * s * k)]
            ears += fill(poly(ip), inner_ear if kind == 'cat' else '#3a2a3a', outline=False)
    elif kind in ('dog', 'puppy'):
        for sx in (-1, 1):
            ears += shade(doc, ellipse(x + sx * 0.92 * s, y + 0.05 * s, 0.28 * s, 0.62 * s, sx * -18),
                          dark(col, 0.3), d=0.06 * s)
    elif kind == 'bunny':
        for sx in (-1, 1):
            ears += shade(doc, ellipse(x + sx * 0.38 * s, y + 1.35 * s, 0.22 * s, 0.75 * s, sx * -8), col, d=0.06 * s)
            ears += fill(ellipse(x + sx * 0.38 * s, y + 1.35 * s, 0.1 * s, 0.55 * s, sx * -8), inner_ear, outline=False)
    elif kind in ('bear', 'mouse', 'panda'):
        er = 0.45 if kind == 'mouse' else 0.3
        for sx in (-1, 1):
            ec = INK if kind == 'panda' else col
            ears += shade(doc, circle(x + sx * 0.72 * s, y + 0.72 * s, er * s), ec, d=0.05 * s)
            if kind != 'panda':
                ears += fill(circle(x + sx * 0.72 * s, y + 0.72 * s, er * 0.55 * s), inner_ear, outline=False)
    elif kind == 'owl':
        for sx in (-1, 1):
            ears += shade(doc, poly([(x + sx * 0.3 * s, y + 0.85 * s), (x + sx * 0.85 * s, y + 0.6 * s),
                                     (x + sx * 0.8 * s, y + 1.15 * s)]), col, d=0.05 * s)
    elif kind == 'chick':
        ears += fill(path(f'M{f(x)} {f(y + .95 * s)} q{f(-.1 * s)} {f(.35 * s)} {f(-.3 * s)} {f(.3 * s)} '
                          f'M{f(x)} {f(y + .95 * s)} q{f(.12 * s)} {f(.3 * s)} {f(.3 * s)} {f(.32 * s)}'), 'none')
    head = circle(x, y, s)
    out += ears + shade(doc, head, col, d=0.1 * s)
    if kind == 'fox':
        out += fill(path(f'M{f(x - .95 * s)} {f(y - .25 * s)} Q{f(x - .5 * s)} {f(y + .25 * s)} {f(x)} {f(y - .1 * s)} '
                         f'Q{f(x + .5 * s)} {f(y + .25 * s)} {f(x + .95 * s)} {f(y - .25 * s)} '
                         f'Q{f(x)} {f(y - 1.05 * s)} {f(x - .95 * s)} {f(y - .25 * s)} Z'), muzzle, outline=False)
    elif kind == 'panda':
        for sx in (-1, 1):
            out += fill(ellipse(x + sx * 0.38 * s, y + 0.05 * s, 0.24 * s, 0.3 * s, sx * 20), INK, outline=False)
    elif kind == 'owl':
        for sx in (-1, 1):
            out += fill(circle(x + sx * 0.38 * s, y + 0.1 * s, 0.33 * s), '#fff6dc', sw=SW * 0.7)
    elif kind != 'chick':
        out += fill(ellipse(x, y - 0.3 * s, 0.42 * s, 0.3 * s), muzzle, outline=False)
    out += gloss(x - 0.45 * s, y + 0.5 * s, 0.22 * s, 0.12 * s)
    out += face(x, y, s, mood, eyes_dy=0.1 if kind != 'owl' else 0.1)
    if kind in ('chick', 'owl'):
        out += fill(poly([(x - 0.14 * s, y - 0.05 * s), (x + 0.14 * s, y - 0.05 * s), (x, y - 0.3 * s)]),
                    '#ff9a1f', sw=SW * 0.7)
    elif kind != 'panda':
        out += fill(ellipse(x, y - 0.12 * s, 0.12 * s, 0.08 * s), INK, outline=False)
    if kind in ('cat', 'fox'):
        for sy in (-0.18, -0.3):
            out += line([(x - 0.55 * s, y + sy * s), (x - 0.95 * s, y + (sy - 0.04) * s)], INK, 0.025 + 0.02 * s)
            out += line([(x + 0.55 * s, y + sy * s), (x + 0.95 * s, y + (sy - 0.04) * s)], INK, 0.025 + 0.02 * s)
    if tilt:
        out = f'<g transform="rotate({f(tilt)} {f(x)} {f(y)})">{out}</g>'
    return out


# ---- scenery ---------------------------------------------------------------------------
def full_rect(color):
    return fill(rect(0, 0, 10.8, 19.2), color, outline=False)


def sky(doc, top, bottom):
    return fill(rect(0, 0, 10.8, 19.2), doc.vgrad(top, bottom), outline=False)


def hills(doc, y, color, amp=0.5, seed=1, n=5, d=0.18):
    rnd = random.Random(seed)
    pts = [(-5.6, -9.8)]
    for i in range(n + 1):
        xx = -5.6 + 11.2 * i / n
        pts.append((xx, y + rnd.uniform(-amp, amp)))
    pts.append((5.6, -9.8))
    shape = f'<path d="{smooth_d(pts[1:-1], closed=False)} L5.6 -9.8 L-5.6 -9.8 Z"/>'
    return shade(doc, shape, color, d=d)


def cloud_shapes(cx, cy, w, h, seed=3, n=5):
    """Overlapping circles of a puffy cloud of about w x h."""
    rnd = random.Random(seed)
    out = [ellipse(cx, cy - h * 0.12, w * 0.46, h * 0.32)]
    for i in range(n):
        t = i / (n - 1) if n > 1 else 0.5
        px = cx - w * 0.36 + w * 0.72 * t
        r = h * (0.3 + 0.22 * math.sin(math.pi * t)) * rnd.uniform(0.9, 1.1)
        py = cy - h * 0.18 + r * 0.75
        out.append(circle(px, py, r))
    return ''.join(out)


def grass_tufts(xs, y, color='#3f9b3f'):
    out = ''
    for x in xs:
        out += fill(poly([(x - .25, y), (x - .18, y + .32), (x - .08, y + .08), (x, y + .42), (x + .08, y + .08),
                          (x + .2, y + .3), (x + .25, y)]), color, sw=SW * 0.7)
    return out


def flower(doc, x, y, r, col='#ff6f91', center='#ffd23f'):
    out = ''
    for i in range(5):
        a = math.radians(90 + 72 * i)
        out += circle(x + math.cos(a) * r * 0.9, y + math.sin(a) * r * 0.9, r * 0.62)
    return union(doc, out, col, d=r * 0.15) + fill(circle(x, y, r * 0.5), center, sw=SW * 0.7)


# ---- more characters (own silhouettes, so they never read as the round-headed critters) ----
def fox(doc, x, y, s, col='#f0782a', mood='happy', tail=1):
    """A sitting fox: pointed face with white cheeks, black-tipped ears, a bushy white-tipped tail
    on side `tail` (+1 right, -1 left). Head centre (x, y), head half-width s."""
    out = ''
    tx = x + tail * 1.1 * s
    brush = path(f'M{f(x + tail * 0.5 * s)} {f(y - 1.9 * s)} Q{f(tx + tail * 1.3 * s)} {f(y - 2.2 * s)} '
                 f'{f(tx + tail * 0.9 * s)} {f(y - 0.5 * s)} Q{f(tx + tail * 0.2 * s)} {f(y - 1.0 * s)} {f(x + tail * 0.5 * s)} {f(y - 1.9 * s)} Z')
    out += shade(doc, brush, col, d=0.08 * s)
    cid = doc.clip(brush)
    out += f'<g clip-path="url(#{cid})">' + fill(circle(tx + tail * 0.95 * s, y - 0.45 * s, 0.42 * s), '#ffffff', outline=False) + '</g>'
    out += f'<g fill="none" stroke="{INK}" stroke-width="{f(SW)}">{brush}</g>'
    out += shade(doc, ellipse(x, y - 1.35 * s, 0.8 * s, 0.75 * s), col, d=0.1 * s)
    out += fill(ellipse(x, y - 1.45 * s, 0.45 * s, 0.55 * s), '#ffffff', sw=SW * 0.7)
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.4 * s, y - 2.05 * s, 0.26 * s, 0.16 * s), dark(col, 0.4), d=0.04 * s)
        ear = [(x + sx * 0.2 * s, y + 0.45 * s), (x + sx * 0.95 * s, y + 0.35 * s), (x + sx * 0.8 * s, y + 1.35 * s)]
        out += shade(doc, poly(ear), col, d=0.06 * s)
        tip = [(x + sx * 0.84 * s, y + 1.05 * s), (x + sx * 0.8 * s, y + 1.35 * s), (x + sx * 0.66 * s, y + 1.08 * s)]
        out += fill(poly(tip), INK, outline=False)
        out += fill(poly([(x + sx * 0.38 * s, y + 0.5 * s), (x + sx * 0.78 * s, y + 0.45 * s), (x + sx * 0.72 * s, y + 1.0 * s)]),
                    '#3a2a3a', outline=False)
    head = path(f'M{f(x - 1.05 * s)} {f(y + 0.35 * s)} Q{f(x)} {f(y + 0.95 * s)} {f(x + 1.05 * s)} {f(y + 0.35 * s)} '
                f'Q{f(x + 0.9 * s)} {f(y - 0.35 * s)} {f(x)} {f(y - 0.85 * s)} Q{f(x - 0.9 * s)} {f(y - 0.35 * s)} {f(x - 1.05 * s)} {f(y + 0.35 * s)} Z')
    out += shade(doc, head, col, d=0.1 * s)
    cheeks = path(f'M{f(x - 1.0 * s)} {f(y + 0.2 * s)} Q{f(x - 0.4 * s)} {f(y + 0.1 * s)} {f(x)} {f(y - 0.1 * s)} '
                  f'Q{f(x + 0.4 * s)} {f(y + 0.1 * s)} {f(x + 1.0 * s)} {f(y + 0.2 * s)} Q{f(x + 0.7 * s)} {f(y - 0.4 * s)} {f(x)} {f(y - 0.85 * s)} '
                  f'Q{f(x - 0.7 * s)} {f(y - 0.4 * s)} {f(x - 1.0 * s)} {f(y + 0.2 * s)} Z')
    out += fill(cheeks, '#ffffff', outline=False)
    out += f'<g fill="none" stroke="{INK}" stroke-width="{f(SW)}">{head}</g>'
    out += eye(x - 0.36 * s, y + 0.3 * s, 0.8 * s) + eye(x + 0.36 * s, y + 0.3 * s, 0.8 * s)
    out += fill(ellipse(x, y - 0.72 * s, 0.13 * s, 0.09 * s), INK, outline=False)
    if mood == 'happy':
        out += line([(x - 0.14 * s, y - 0.5 * s), (x, y - 0.6 * s), (x + 0.14 * s, y - 0.5 * s)], INK, 0.04 * s + 0.02, True)
    out += gloss(x - 0.45 * s, y + 0.55 * s, 0.2 * s, 0.1 * s)
    return out


def penguin(doc, x, y, s, col='#2d2f45', mood='happy'):
    """A standing penguin: one dark egg of a body with a white face and belly, orange beak and
    feet, flippers at the sides. (x, y) is the middle of the face; s about the face's radius."""
    out = ''
    for sx in (-1, 1):
        out += shade(doc, ellipse(x + sx * 0.35 * s, y - 2.55 * s, 0.32 * s, 0.14 * s), '#ff9a1f', d=0.03 * s)
        out += shade(doc, ellipse(x + sx * 1.05 * s, y - 1.25 * s, 0.25 * s, 0.7 * s, sx * -20), col, d=0.05 * s)
    out += shade(doc, ellipse(x, y - 1.0 * s, 1.05 * s, 1.65 * s), col, d=0.12 * s)
    out += fill(ellipse(x, y - 1.55 * s, 0.7 * s, 0.95 * s), '#ffffff', outline=False)
    out += fill(circle(x - 0.3 * s, y + 0.05 * s, 0.42 * s) + circle(x + 0.3 * s, y + 0.05 * s, 0.42 * s), '#ffffff', outline=False)
    out += eye(x - 0.3 * s, y + 0.12 * s, 0.7 * s) + eye(x + 0.3 * s, y + 0.12 * s, 0.7 * s)
    out += fill(poly([(x - 0.18 * s, y - 0.1 * s), (x + 0.18 * s, y - 0.1 * s), (x, y - 0.42 * s)]), '#ff9a1f', sw=SW * 0.6)
    out += fill(ellipse(x - 0.62 * s, y - 0.3 * s, 0.13 * s, 0.08 * s), '#ff8fa3', outline=False, opacity=0.7)
    out += fill(ellipse(x + 0.62 * s, y - 0.3 * s, 0.13 * s, 0.08 * s), '#ff8fa3', outline=False, opacity=0.7)
    out += gloss(x - 0.5 * s, y + 0.45 * s, 0.2 * s, 0.1 * s)
    return out
