#!/usr/bin/env python3
"""Draws the main screen's art in the house style of the levels (bold dark outlines, flat strong
colours, a darker rim at the bottom right, a soft gloss at the top left) and renders it to
content/ui/main/*.png with rsvg-convert.

Units are those of the level art: 1 unit = 100 px, y up, origin at the image centre, so an
outline of 0.08 is the levels' 8 px line. Usage: make_ui.py  (needs librsvg2-bin)
"""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'levels', 'tools'))
from svgkit import (INK, SW, Doc, circle, ellipse, rect, poly, smooth, star_pts, path, fill, line,  # noqa: E402
                    gloss, shade, dark, light, mix, cloud_shapes, blob)

OUT = os.path.join(HERE, '..', 'main')


def render(name, doc, w, h):
    """Writes OUT/name.png, w x h pixels, from a doc drawn around the centre."""
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
           f'<defs>{"".join(doc.defs)}</defs>'
           f'<g transform="matrix(100 0 0 -100 {w / 2:g} {h / 2:g})" stroke-linejoin="round" '
           f'stroke-linecap="round">' + ''.join(doc.parts) + '</g></svg>')
    with tempfile.NamedTemporaryFile('w', suffix='.svg', delete=False) as f:
        f.write(svg)
        tmp = f.name
    try:
        subprocess.run(['rsvg-convert', tmp, '-o', os.path.join(OUT, name + '.png')], check=True)
    finally:
        os.unlink(tmp)


def text(x, y, s, size, color='#ffffff', weight='bold', anchor='middle', sw=0.1):
    """A word drawn with the house outline (y up: the glyphs are flipped back)."""
    return (f'<g transform="translate({x} {y}) scale(1 -1)"><text x="0" y="0" font-family="Noto Sans" '
            f'font-weight="{weight}" font-size="{size}" text-anchor="{anchor}" dominant-baseline="central" '
            f'fill="{color}" stroke="{INK}" stroke-width="{sw}" paint-order="stroke" '
            f'stroke-linejoin="round">{s}</text></g>')


# ---- round buttons --------------------------------------------------------------------------

def disc(doc, r, color):
    doc.add(shade(doc, circle(0, 0, r), color, d=0.1 * r / 0.7, sw=SW))
    doc.add(gloss(-0.32 * r, 0.42 * r, 0.34 * r, 0.14 * r, rot=30, op=0.5))


def icon_bulb(doc, s):
    doc.add(shade(doc, circle(0, 0.1 * s, 0.34 * s), '#fff3a8', d=0.05 * s))
    doc.add(fill(rect(0, -0.32 * s, 0.3 * s, 0.16 * s, 0.04 * s), '#9aa7b8'))
    doc.add(fill(rect(0, -0.44 * s, 0.2 * s, 0.08 * s, 0.04 * s), '#6f7c8e'))
    doc.add(line([(-0.1 * s, -0.08 * s), (0, 0.08 * s), (0.1 * s, -0.08 * s)], '#e0a800', 0.05 * s))
    for a in (30, 90, 150):
        x, y = math.cos(math.radians(a)), math.sin(math.radians(a))
        doc.add(line([(x * 0.46 * s, 0.1 * s + y * 0.46 * s), (x * 0.58 * s, 0.1 * s + y * 0.58 * s)], '#ffffff', 0.06 * s))


def icon_skip(doc, s):
    for dx in (-0.2, 0.12):
        pts = [(dx * s - 0.16 * s, 0.26 * s), (dx * s + 0.2 * s, 0), (dx * s - 0.16 * s, -0.26 * s)]
        doc.add(fill(poly(pts), '#ffffff'))
    doc.add(fill(rect(0.38 * s, 0, 0.09 * s, 0.52 * s, 0.03 * s), '#ffffff'))


def icon_eraser(doc, s):
    body = rect(0, 0, 0.76 * s, 0.36 * s, 0.08 * s, rot=30)
    doc.add(shade(doc, body, '#ff8fb1', d=0.05 * s))
    doc.add(fill(rect(0.17 * s, 0.1 * s, 0.3 * s, 0.36 * s, 0.06 * s, rot=30), '#6ec6ff'))
    doc.add(fill(body, 'none'))
    for i, (x, y) in enumerate([(-0.34, -0.34), (-0.18, -0.42), (-0.45, -0.2)]):
        doc.add(fill(circle(x * s, y * s, 0.035 * s), '#ffe1ec', sw=0.03 * s))


def icon_gift(doc, s):
    doc.add(shade(doc, rect(0, -0.12 * s, 0.62 * s, 0.46 * s, 0.05 * s), '#ff5d73', d=0.05 * s))
    doc.add(shade(doc, rect(0, 0.16 * s, 0.72 * s, 0.18 * s, 0.05 * s), '#ff7a8c', d=0.04 * s))
    doc.add(fill(rect(0, -0.04 * s, 0.14 * s, 0.62 * s), '#ffd23f'))
    for sx in (-1, 1):
        doc.add(fill(ellipse(sx * 0.13 * s, 0.33 * s, 0.14 * s, 0.09 * s, rot=sx * 25), '#ffd23f'))


def icon_ads(doc, s):
    doc.add(fill(rect(0, 0, 0.72 * s, 0.46 * s, 0.09 * s), '#ffffff'))
    doc.add(text(0, 0.0, 'AD', 0.34 * s, color='#ff4a5a', sw=0.0))
    doc.add(line([(-0.36 * s, -0.36 * s), (0.36 * s, 0.36 * s)], INK, 0.16 * s))
    doc.add(line([(-0.36 * s, -0.36 * s), (0.36 * s, 0.36 * s)], '#ffd23f', 0.08 * s))


def gear_pts(r1, r2, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r1 if (i % 4) in (0, 1) else r2
        pts.append((r * math.cos(a + math.pi / (teeth * 4)), r * math.sin(a + math.pi / (teeth * 4))))
    return pts


def icon_gear(doc, s):
    doc.add(shade(doc, poly(gear_pts(0.44 * s, 0.33 * s)), '#f2f4f8', d=0.05 * s))
    doc.add(fill(circle(0, 0, 0.14 * s), '#5b6b86'))


def icon_speaker(doc, s, on):
    pts = [(-0.34, 0.12), (-0.16, 0.12), (0.06, 0.3), (0.06, -0.3), (-0.16, -0.12), (-0.34, -0.12)]
    doc.add(fill(poly([(x * s, y * s) for x, y in pts]), '#ffffff'))
    if on:
        for r in (0.2, 0.34):
            a0, a1 = math.radians(-45), math.radians(45)
            doc.add(f'<path d="M{0.06 * s + r * s * math.cos(a0):.3f} {r * s * math.sin(a0):.3f} '
                    f'A{r * s:.3f} {r * s:.3f} 0 0 1 {0.06 * s + r * s * math.cos(a1):.3f} {r * s * math.sin(a1):.3f}" '
                    f'fill="none" stroke="#ffffff" stroke-width="{0.07 * s:.3f}"/>')


def icon_note(doc, s):
    doc.add(fill(ellipse(-0.16 * s, -0.24 * s, 0.13 * s, 0.1 * s, rot=20), '#ffffff'))
    doc.add(fill(ellipse(0.2 * s, -0.16 * s, 0.13 * s, 0.1 * s, rot=20), '#ffffff'))
    doc.add(fill(poly([(-0.05 * s, -0.22 * s), (-0.05 * s, 0.32 * s), (0.31 * s, 0.4 * s), (0.31 * s, -0.14 * s),
                       (0.26 * s, -0.14 * s), (0.26 * s, 0.22 * s), (0.0, 0.16 * s), (0.0, -0.22 * s)]), '#ffffff'))


def icon_phone(doc, s, on):
    doc.add(fill(rect(0, 0, 0.34 * s, 0.6 * s, 0.07 * s), '#ffffff'))
    doc.add(fill(rect(0, 0.03 * s, 0.22 * s, 0.38 * s, 0.03 * s), '#5b6b86', outline=False))
    if on:
        for sx in (-1, 1):
            for k in (0.28, 0.38):
                doc.add(line([(sx * k * s, 0.14 * s), (sx * (k + 0.05) * s, 0.0), (sx * k * s, -0.14 * s)], '#ffffff',
                             0.05 * s))


def icon_globe(doc, s):
    doc.add(shade(doc, circle(0, 0, 0.36 * s), '#7fd6ff', d=0.05 * s))
    doc.add(fill(blob(-0.1 * s, 0.08 * s, 0.14 * s, 0.12 * s, seed=4), '#5ccf6a', sw=0.04 * s))
    doc.add(fill(blob(0.14 * s, -0.14 * s, 0.12 * s, 0.1 * s, seed=7), '#5ccf6a', sw=0.04 * s))
    doc.add(fill(ellipse(0, 0, 0.16 * s, 0.36 * s), 'none', sw=0.04 * s))
    doc.add(line([(-0.36 * s, 0), (0.36 * s, 0)], INK, 0.04 * s))


def slash(doc, s):
    doc.add(line([(-0.34 * s, 0.34 * s), (0.34 * s, -0.34 * s)], INK, 0.17 * s))
    doc.add(line([(-0.34 * s, 0.34 * s), (0.34 * s, -0.34 * s)], '#ff4a5a', 0.09 * s))


def round_button(name, px, color, icon, *args, off=False):
    r = px / 200 - 0.06
    doc = Doc()
    disc(doc, r, '#a9b1bd' if off else color)
    icon(doc, r * 1.25, *args)
    if off:
        slash(doc, r * 1.25)
    render(name, doc, px, px)


# ---- panels, bars, badges -------------------------------------------------------------------

def panel(name, w, h, color, r, rim=None):
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, w / 100 - 0.1, h / 100 - 0.1, r), color, d=0.06, rim=rim))
    render(name, doc, w, h)


def badge():
    doc = Doc()
    doc.add(shade(doc, circle(0, 0, 0.26), '#ff3d5a', d=0.04, sw=0.06))
    doc.add(gloss(-0.09, 0.1, 0.09, 0.04, op=0.6))
    render('badge', doc, 60, 60)


def ad_marker():
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 0.62, 0.4, 0.09), '#ffd23f', d=0.04, sw=0.06))
    pts = [(-0.1, 0.1), (0.14, 0), (-0.1, -0.1)]
    doc.add(fill(poly(pts), '#ff5d73', sw=0.04))
    render('ad_marker', doc, 70, 50)


def next_button():
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 4.0, 1.3, 0.6), '#45c95a', d=0.1))
    doc.add(gloss(-1.2, 0.34, 0.9, 0.12, rot=0, op=0.45))
    pts = [(1.28, 0.26), (1.62, 0), (1.28, -0.26)]
    doc.add(fill(poly(pts), '#ffffff'))
    render('next', doc, 420, 150)


def go_button():
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 1.3, 0.66, 0.3), '#45c95a', d=0.06, sw=0.06))
    render('go', doc, 140, 76)


def stars():
    """The rating dialog's star, chosen and not."""
    for name, color in (('star_on', '#ffd23f'), ('star_off', '#d9d4e6')):
        doc = Doc()
        doc.add(shade(doc, poly(star_pts(0, -0.03, 0.52, 0.24)), color, d=0.05, sw=0.07))
        if name == 'star_on':
            doc.add(gloss(-0.12, 0.14, 0.1, 0.05, rot=30, op=0.6))
        render(name, doc, 120, 120)


def bar():
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 7.0, 0.56, 0.28), '#ffffff', d=0.05, rim='#d9d4e6'))
    render('bar_frame', doc, 720, 66)
    doc = Doc()
    doc.add(fill(rect(0, 0, 6.8, 0.38, 0.19), '#ff9a3c', outline=False))
    doc.add(fill(rect(0, -0.08, 6.8, 0.18, 0.09), '#f07a1a', outline=False))
    doc.add(fill(rect(0, 0.09, 6.6, 0.08, 0.04), '#ffd0a0', outline=False))
    render('bar_fill', doc, 690, 44)


def eraser_mascot():
    doc = Doc()
    body = rect(0, 0, 2.6, 1.4, 0.3, rot=-12)
    doc.add(shade(doc, body, '#ff8fb1', d=0.14))
    doc.add(fill(rect(0.72, 0.14, 1.0, 1.4, 0.24, rot=-12), '#6ec6ff'))
    doc.add(fill(body, 'none'))
    doc.add(gloss(-0.7, 0.42, 0.42, 0.14, rot=-12))
    for x in (-0.62, -0.12):
        doc.add(fill(ellipse(x, 0.06, 0.1, 0.14), INK, outline=False))
        doc.add(fill(circle(x + 0.03, 0.11, 0.035), '#ffffff', outline=False))
    doc.add(line([(-0.52, -0.24), (-0.37, -0.32), (-0.22, -0.24)], INK, 0.07))
    for x in (-0.85, 0.1):
        doc.add(fill(ellipse(x, -0.18, 0.12, 0.07), '#ff5d8a', outline=False, opacity=0.6))
    for i, (x, y, r) in enumerate([(-1.6, -0.9, 0.09), (-1.3, -1.05, 0.07), (-1.85, -0.7, 0.06)]):
        doc.add(fill(circle(x, y, r), '#ffe1ec', sw=0.04))
    for x, y, r in [(1.55, 0.9, 0.16), (-1.6, 0.75, 0.11), (1.3, -0.85, 0.1)]:
        doc.add(fill(poly(star_pts(x, y, r, r * 0.35, 4, 90)), '#fff6b0', sw=0.04))
    render('mascot', doc, 420, 260)


def logo():
    doc = Doc()
    doc.add(text(0.03, -0.06, 'Quorvel', 1.5, color=INK, sw=0.0))
    doc.add(text(0, 0, 'Quorvel', 1.5, color='#ffd23f', sw=0.16))
    doc.add(f'<g clip-path="url(#{doc.clip(rect(0, 0.35, 6, 0.7))})">' + text(0, 0, 'Quorvel', 1.5, color='#fff3a8',
                                                                                 sw=0.0) + '</g>')
    render('logo', doc, 720, 240)


def loading_background():
    doc = Doc()
    g = doc.vgrad('#7fd0ff', '#ffd6e8', [(0, '#ffe0ec'), (0.55, '#bfe6ff'), (1, '#7fc8ff')])
    doc.add(f'<rect x="-5.4" y="-9.6" width="10.8" height="19.2" fill="{g}"/>')
    for cx, cy, w, h, seed in [(-3.2, 6.8, 2.6, 1.0, 3), (3.0, 5.2, 2.2, 0.85, 5), (-2.6, -4.6, 2.4, 0.9, 8),
                               (3.4, -6.8, 2.8, 1.0, 11)]:
        doc.add(fill(cloud_shapes(cx, cy, w, h, seed=seed), '#ffffff', sw=SW))
    for x, y, r, c in [(-4.2, 2.4, 0.22, '#ffd23f'), (4.3, 1.2, 0.18, '#ff8fb1'), (-3.8, -1.6, 0.16, '#6ec6ff'),
                       (3.9, -2.8, 0.2, '#ffd23f'), (0.4, 8.4, 0.16, '#ff8fb1'), (-0.6, -8.2, 0.18, '#ffffff')]:
        doc.add(fill(poly(star_pts(x, y, r, r * 0.35, 4, 90)), c, sw=0.05))
    hill = smooth([(-6, -9.7), (-6, -8.2), (-3, -7.6), (0, -8.3), (3, -7.5), (6, -8.1), (6, -9.7)], closed=True)
    doc.add(shade(doc, hill, '#7ed957', d=0.16))
    render('loading_background', doc, 1080, 1920)


def promo_icons():
    # Two other titles of ours: a block stacker and a colour-fill puzzle.
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 1.0, 1.0, 0.22), '#8a6cff', d=0.07, sw=0.07))
    for (x, y, c) in [(-0.2, -0.22, '#ffd23f'), (0.2, -0.22, '#ff5d73'), (0.0, 0.14, '#6ec6ff')]:
        doc.add(shade(doc, rect(x, y, 0.34, 0.3, 0.05), c, d=0.03, sw=0.05))
    doc.add(gloss(-0.26, 0.32, 0.2, 0.07, op=0.45))
    render('promo_1', doc, 110, 110)
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 1.0, 1.0, 0.22), '#2fc6a6', d=0.07, sw=0.07))
    doc.add(shade(doc, circle(-0.12, -0.06, 0.26), '#ff8a3c', d=0.03, sw=0.05))
    doc.add(shade(doc, circle(0.16, 0.14, 0.2), '#ffd23f', d=0.03, sw=0.05))
    doc.add(fill(poly(star_pts(0.22, -0.24, 0.12, 0.045, 4, 90)), '#ffffff', sw=0.04))
    doc.add(gloss(-0.26, 0.32, 0.2, 0.07, op=0.45))
    render('promo_2', doc, 110, 110)


def main():
    os.makedirs(OUT, exist_ok=True)
    round_button('hint', 170, '#ffb627', icon_bulb)
    round_button('skip', 170, '#ff7a3c', icon_skip)
    round_button('eraser', 170, '#b46cff', icon_eraser)
    round_button('daily_reward', 120, '#ffcf3f', icon_gift)
    round_button('remove_ads', 120, '#ff5d73', icon_ads)
    round_button('settings', 120, '#5b8def', icon_gear)
    round_button('sound_on', 110, '#3fb6ff', icon_speaker, True)
    round_button('sound_off', 110, '#3fb6ff', icon_speaker, False, off=True)
    round_button('music_on', 110, '#ff6fae', icon_note)
    round_button('music_off', 110, '#ff6fae', icon_note, off=True)
    round_button('vibration_on', 110, '#45c95a', icon_phone, True)
    round_button('vibration_off', 110, '#45c95a', icon_phone, False, off=True)
    round_button('language', 110, '#2fc6a6', icon_globe)
    panel('task_panel', 160, 100, '#ffffff', 0.3, rim='#e3ddef')
    panel('level_ribbon', 160, 80, '#ff7a3c', 0.3)
    panel('input_panel', 120, 76, '#ffffff', 0.2, rim='#e3ddef')
    badge()
    ad_marker()
    next_button()
    go_button()
    bar()
    stars()
    eraser_mascot()
    logo()
    loading_background()
    promo_icons()
    print('ui art written to', os.path.normpath(OUT))


if __name__ == '__main__':
    main()
