#!/usr/bin/env python3
"""Eraser skins: writes the SVG sources of every display sprite and brush stamp, renders them
to PNG with rsvg-convert (Debian: librsvg2-bin), and writes the eraser assets and the catalogue.

Run from anywhere: python3 content/erasers/tools/make_erasers.py
"""
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)                 # content/erasers
ART = os.path.join(ROOT, 'art')
SRC = os.path.join(ART, 'src')
REL = 'erasers'                              # content-relative folder

STAMP_PX = 128     # brush stamp, 100 px per world unit
STAMP_PPU = 100
CLEARED = 250      # a stamp value that hides the cover (the game's erasing/stamp_reach.h)

sys.path.insert(0, os.path.join(os.path.dirname(ROOT), 'levels', 'tools'))
from pngio import read_png  # noqa: E402
DISPLAY_PX = 256   # display sprite, 200 px per world unit: the same world size, sharper on buttons


def star(points, outer, inner, cx=50, cy=52, rot=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180 / points)
        pts.append(f'{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}')
    return f'<polygon points="{" ".join(pts)}"/>'


def polygon(n, r, cx=50, cy=50, rot=-90):
    pts = []
    for i in range(n):
        a = math.radians(rot + i * 360 / n)
        pts.append(f'{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}')
    return f'<polygon points="{" ".join(pts)}"/>'


# Shapes in a 100 x 100 box; each is SVG drawn with the current fill.
SHAPES = {
    'round': '<circle cx="50" cy="50" r="46"/>',
    'star': star(5, 48, 21),
    'heart': '<path d="M50 92 C22 72 4 54 4 34 C4 18 16 8 29 8 C39 8 46 14 50 22 '
             'C54 14 61 8 71 8 C84 8 96 18 96 34 C96 54 78 72 50 92 Z"/>',
    'leaf': '<path transform="rotate(45 50 50) translate(50 50) scale(0.98) translate(-50 -50)" d="M50 4 C74 16 102 46 50 96 C-2 46 26 16 50 4 Z"/>',
    'square': '<rect x="7" y="7" width="86" height="86" rx="14"/>',
    'cloud': '<circle cx="30" cy="58" r="22"/><circle cx="52" cy="42" r="28"/>'
             '<circle cx="74" cy="58" r="21"/><rect x="28" y="56" width="46" height="24"/>',
    'flower': ''.join(f'<circle cx="{50 + 27 * math.cos(math.radians(a - 90)):.2f}" '
                      f'cy="{50 + 27 * math.sin(math.radians(a - 90)):.2f}" r="21"/>' for a in range(0, 360, 72))
              + '<circle cx="50" cy="50" r="22"/>',
    'paw': '<ellipse cx="50" cy="66" rx="26" ry="22"/><ellipse cx="20" cy="42" rx="11" ry="14"/>'
           '<ellipse cx="38" cy="22" rx="11" ry="15"/><ellipse cx="62" cy="22" rx="11" ry="15"/>'
           '<ellipse cx="80" cy="42" rx="11" ry="14"/>',
    'moon': '<path d="M62 6 A46 46 0 1 0 94 72 A38 38 0 1 1 62 6 Z"/>',
    'hexagon': polygon(6, 47, rot=0),
    'diamond': '<polygon points="50,4 90,38 50,96 10,38"/>',
}

# Display art: shape, fill, outline and a detail drawn on top.
def display_svg(shape, fill, stroke, detail=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{DISPLAY_PX}" height="{DISPLAY_PX}" viewBox="-4 -4 108 108">'
            # The outline is drawn under the fill, so shapes built of several parts get one outline.
            f'<g fill="{stroke}" stroke="{stroke}" stroke-width="8" stroke-linejoin="round">{SHAPES[shape]}</g>'
            f'<g fill="{fill}">{SHAPES[shape]}</g>'
            f'{detail}'
            '<ellipse cx="34" cy="30" rx="10" ry="6" fill="#ffffff" opacity="0.55" transform="rotate(-30 34 30)"/>'
            '</svg>\n')


def stamp_svg(shape):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{STAMP_PX}" height="{STAMP_PX}" viewBox="0 0 100 100">'
            f'<g fill="#ffffff">{SHAPES[shape]}</g></svg>\n')


CLASSIC = ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 100 100">'
           '<g transform="rotate(-35 50 50)">'
           '<rect x="14" y="30" width="72" height="40" rx="9" fill="#f7a1b5" stroke="#b44d6a" stroke-width="3"/>'
           '<rect x="50" y="30" width="36" height="40" rx="0" fill="#4f8fe0" stroke="#2a5a9e" stroke-width="3"/>'
           '<rect x="76" y="30" width="10" height="40" rx="4" fill="#4f8fe0" stroke="#2a5a9e" stroke-width="3"/>'
           '<rect x="20" y="36" width="24" height="7" rx="3" fill="#ffffff" opacity="0.5"/>'
           '</g></svg>\n')

DONUT = ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="-4 -4 108 108">'
         '<circle cx="50" cy="50" r="46" fill="#e8b56d" stroke="#9c6a2c" stroke-width="4"/>'
         '<path d="M50 10 C74 8 92 26 90 50 C92 60 84 66 78 62 C70 70 60 64 56 72 C44 78 36 68 28 70 '
         'C18 70 8 60 12 48 C10 26 28 10 50 10 Z" fill="#ff8fc0"/>'
         '<circle cx="50" cy="50" r="15" fill="#fdf3e4" stroke="#9c6a2c" stroke-width="4"/>'
         + ''.join(f'<rect x="{x}" y="{y}" width="8" height="3" rx="1.5" fill="{c}" transform="rotate({r} {x} {y})"/>'
                   for x, y, c, r in [(30, 26, '#ffffff', 20), (62, 24, '#7ad3ff', -30), (72, 44, '#fff27a', 60),
                                      (24, 48, '#7affa0', -50), (40, 66, '#ffffff', 10), (60, 62, '#7ad3ff', 40)])
         + '</svg>\n')

SNOW = ''.join(f'<line x1="50" y1="50" x2="{50 + 34 * math.cos(math.radians(a)):.2f}" '
               f'y2="{50 + 34 * math.sin(math.radians(a)):.2f}" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'
               for a in range(0, 360, 60))

def judged_circle(png_path, scale):
    """The largest circle one stamp clears completely, as (radius, (dx, dy)) in world units,
    the offset from the finger with y up. The same measure as the game's MeasureStamp: bilinear
    sampling may mix in any texel within a diagonal, so the circle keeps that far from the
    first texel that does not clear; a centred circle within a texel of the largest wins."""
    w, h, ch, rows = read_png(png_path)
    chan = 3 if ch == 4 else (1 if ch == 2 else 0)
    val = [[rows[y][x * ch + chan] for x in range(w)] for y in range(h)]
    clear = [[v >= CLEARED for v in row] for row in val]
    edge = [(x + 0.5, y + 0.5) for y in range(h) for x in range(w) if not clear[y][x] and any(
        0 <= x + dx < w and 0 <= y + dy < h and clear[y + dy][x + dx] for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
    slack = math.sqrt(2)

    def free(cx, cy):
        d = min(cx, cy, w - cx, h - cy)
        for ex, ey in edge:
            d = min(d, math.hypot(ex - cx, ey - cy))
        return d - slack

    mid = (w / 2, h / 2)
    centred = free(*mid)
    # Coarse grid first, then every texel round the best few: the same answer as trying them all.
    coarse = sorted(((free(x + 0.5, y + 0.5), x, y) for y in range(0, h, 3) for x in range(0, w, 3) if clear[y][x]),
                    reverse=True)[:6]
    best, centre = centred, mid
    for _, x0, y0 in coarse:
        for y in range(max(0, y0 - 3), min(h, y0 + 4)):
            for x in range(max(0, x0 - 3), min(w, x0 + 4)):
                if clear[y][x]:
                    r = free(x + 0.5, y + 0.5)
                    if r > best:
                        best, centre = r, (x + 0.5, y + 0.5)
    if centred >= best - 1:
        best, centre = centred, mid
    unit = scale / STAMP_PPU
    return (max(best, 0) * unit,
            ((centre[0] - mid[0]) * unit, (mid[1] - centre[1]) * unit))


# id, display, stamp shape, scale, unlock type, quantity (the point radius is measured)
SKINS = [
    ('eraser_0', CLASSIC, 'round', 0.80, 'Level', 1),
    ('eraser_1', display_svg('star', '#ffd23f', '#c48a00'), 'star', 0.85, 'Level', 3),
    ('eraser_2', display_svg('heart', '#ff5470', '#b0233d'), 'heart', 0.80, 'Level', 6),
    ('eraser_3', display_svg('leaf', '#6cc551', '#3b7d2a',
                             '<path d="M22 78 L78 22" stroke="#3b7d2a" stroke-width="3" fill="none"/>'),
     'leaf', 0.75, 'Level', 10),
    ('eraser_4', display_svg('square', '#4fb3f6', '#1f6fa8',
                             '<rect x="22" y="22" width="56" height="56" rx="8" fill="none" stroke="#ffffff" '
                             'stroke-width="3" opacity="0.6"/>'),
     'square', 0.70, 'Level', 15),
    ('eraser_5', display_svg('cloud', '#f4f8ff', '#7c93b8'), 'cloud', 0.95, 'Level', 22),
    ('eraser_6', display_svg('flower', '#c792ea', '#7d4aa8', '<circle cx="50" cy="50" r="13" fill="#ffd23f"/>'),
     'flower', 0.85, 'Ads', 0),
    ('eraser_7', display_svg('paw', '#a8795a', '#5e3d26'), 'paw', 0.80, 'Ads', 0),
    ('eraser_8', display_svg('moon', '#ffe58a', '#b39227'), 'moon', 0.85, 'Ads', 0),
    ('eraser_9', display_svg('hexagon', '#8fd8ff', '#3a8fc2', SNOW), 'hexagon', 0.90, 'DailyReward', 0),
    ('eraser_10', DONUT, 'round', 0.90, 'DailyReward', 0),
    ('eraser_11', display_svg('diamond', '#5ff0d6', '#1e9c86',
                              '<polyline points="10,38 90,38" stroke="#1e9c86" stroke-width="3"/>'
                              '<polyline points="30,38 50,96 70,38" fill="none" stroke="#1e9c86" stroke-width="2"/>'),
     'diamond', 0.75, 'Level', 30),
]


def render(svg_path, png_path):
    subprocess.run(['rsvg-convert', '-o', png_path, svg_path], check=True)


def write(path, text):
    with open(path, 'w') as f:
        f.write(text)


def main():
    os.makedirs(SRC, exist_ok=True)
    pool = []
    for shape in sorted({s[2] for s in SKINS}):
        svg = os.path.join(SRC, f'stamp_{shape}.svg')
        write(svg, stamp_svg(shape))
        render(svg, os.path.join(ART, f'stamp_{shape}.png'))
    for eid, display, shape, scale, kind, qty in SKINS:
        svg = os.path.join(SRC, f'{eid}_display.svg')
        write(svg, display)
        render(svg, os.path.join(ART, f'{eid}_display.png'))
        write(os.path.join(ART, f'{eid}_display.json'),
              json.dumps({'texture': f'{REL}/art/{eid}_display.png', 'pixelsPerUnit': 200}, indent=2) + '\n')
        radius, offset = judged_circle(os.path.join(ART, f'stamp_{shape}.png'), scale)
        asset = {
            'type': 'EraserProperty',
            'id': eid,
            'unlock': {'unlockType': kind, 'quantity': qty},
            'spriteDisplay': f'{REL}/art/{eid}_display.json',
            'spriteMask': f'{REL}/art/stamp_{shape}.png',
            'scale': scale,
            'detectPointRadius': round(radius, 4),
            'detectPointOffset': [round(offset[0], 4), round(offset[1], 4)],
        }
        write(os.path.join(ROOT, f'{eid}.json'), json.dumps(asset, indent=2) + '\n')
        pool.append(f'{REL}/{eid}.json')
    write(os.path.join(ROOT, 'eraser_pool.json'),
          json.dumps({'type': 'EraserPropertyPool', 'eraserProperties': pool}, indent=2) + '\n')


if __name__ == '__main__':
    main()
