#!/usr/bin/env python3
"""Draws the art of the eraser collection, the unlock banner, the daily reward track, the quick
eraser picker and the level reward popup in the main screen's house style, into
content/ui/skins/*.png (rsvg-convert, Debian: librsvg2-bin). Usage: make_skins_art.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_ui  # noqa: E402
from make_ui import (INK, Doc, circle, rect, poly, star_pts, fill, line, gloss, shade, dark, light,  # noqa: E402
                     icon_bulb, icon_skip, icon_eraser, icon_gift, text)

make_ui.OUT = os.path.join(HERE, '..', 'skins')
render = make_ui.render


def panel(name, w, h, color, r, rim=None, sw=0.08):
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, w / 100 - 0.1, h / 100 - 0.1, r), color, d=0.06, rim=rim, sw=sw))
    render(name, doc, w, h)


def slot_panels():
    """Skin button backgrounds: any skin, and the one in use (warm and glowing)."""
    panel('slot_normal', 220, 220, '#ffffff', 0.3, rim='#ddd5ee')
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 2.1, 2.1, 0.3), '#fff2b8', d=0.06, rim='#f3c65a', sw=0.1))
    doc.add(fill(rect(0, 0, 1.84, 1.84, 0.22), 'none', sw=0.04))
    render('slot_current', doc, 220, 220)


def marker_current():
    doc = Doc()
    doc.add(shade(doc, circle(0, 0, 0.3), '#45c95a', d=0.04, sw=0.06))
    doc.add(line([(-0.13, 0.0), (-0.03, -0.11), (0.15, 0.11)], '#ffffff', 0.08))
    render('marker_current', doc, 70, 70)


def lock():
    doc = Doc()
    doc.add(f'<path d="M-0.16 0 L-0.16 0.14 A0.16 0.16 0 0 1 0.16 0.14 L0.16 0" fill="none" stroke="{INK}" '
            f'stroke-width="0.14"/>')
    doc.add(f'<path d="M-0.16 0 L-0.16 0.14 A0.16 0.16 0 0 1 0.16 0.14 L0.16 0" fill="none" stroke="#c9ced8" '
            f'stroke-width="0.06"/>')
    doc.add(shade(doc, rect(0, -0.12, 0.5, 0.38, 0.07), '#ffc83d', d=0.04, sw=0.06))
    doc.add(fill(circle(0, -0.1, 0.05), INK, outline=False))
    render('lock', doc, 70, 70)


def done():
    doc = Doc()
    doc.add(shade(doc, circle(0, 0, 0.3), '#45c95a', d=0.04, sw=0.06))
    doc.add(line([(-0.14, 0.0), (-0.04, -0.12), (0.16, 0.12)], '#ffffff', 0.09))
    render('done', doc, 70, 70)


def ribbon():
    """The banner's ribbon: a wide band with folded tails."""
    doc = Doc()
    for sx in (-1, 1):
        tail = poly([(sx * 3.3, 0.32), (sx * 4.3, 0.32), (sx * 3.95, -0.02), (sx * 4.3, -0.36), (sx * 3.3, -0.36)])
        doc.add(shade(doc, tail, '#d9475c', d=0.05))
    doc.add(shade(doc, rect(0, 0.06, 7.0, 0.76, 0.1), '#ff5d73', d=0.08))
    doc.add(gloss(-2.6, 0.3, 0.7, 0.1, rot=0, op=0.45))
    render('ribbon', doc, 880, 110)


def shine():
    """Soft rays behind the unlocked skin."""
    doc = Doc()
    g = doc.rgrad('#fff6c2', '#fff6c2', 0.95, 0.0)
    rays = ''.join(f'<polygon points="0,0 {3.2 * math.cos(math.radians(a - 7)):.3f},{3.2 * math.sin(math.radians(a - 7)):.3f} '
                   f'{3.2 * math.cos(math.radians(a + 7)):.3f},{3.2 * math.sin(math.radians(a + 7)):.3f}"/>'
                   for a in range(0, 360, 30))
    doc.add(f'<g fill="{g}" stroke="none">{rays}<circle cx="0" cy="0" r="1.5"/></g>')
    render('shine', doc, 640, 640)


def sparkle_sprite():
    doc = Doc()
    doc.add(fill(poly(star_pts(0, 0, 0.3, 0.09, 4, 90)), '#ffffff', outline=False))
    render('sparkle', doc, 64, 64)


def spark_sprite():
    doc = Doc()
    g = doc.rgrad('#ffffff', '#ffffff', 1.0, 0.0)
    doc.add(f'<circle cx="0" cy="0" r="0.3" fill="{g}"/>')
    doc.add(fill(circle(0, 0, 0.12), '#ffffff', outline=False))
    render('spark', doc, 64, 64)


def day_boxes():
    panel('day_normal', 200, 90, '#e8e3f3', 0.3, rim='#cfc6e3')
    panel('day_received', 200, 90, '#ffd23f', 0.3)
    panel('box_today', 300, 220, '#ffffff', 0.3, rim='#ffe08a', sw=0.1)
    panel('box_another_day', 300, 220, '#f1eef8', 0.3, rim='#ddd5ee')


def bars():
    panel('bar_track', 44, 200, '#e3ddef', 0.18, rim='#cfc6e3')
    panel('bar_progress', 44, 200, '#45c95a', 0.18)


def gift_icon(name, draw, count):
    doc = Doc()
    draw(doc, 1.7)
    if count:
        doc.add(text(0.62, -0.62, f'x{count}', 0.5, color='#ffffff', sw=0.12))
    render(name, doc, 200, 200)


def hint_icon(doc, s):
    doc.add(shade(doc, circle(0, 0, 0.5 * s), '#ffb02e', d=0.06 * s))
    icon_bulb(doc, s)


def skip_icon(doc, s):
    doc.add(shade(doc, circle(0, 0, 0.5 * s), '#4f8fe0', d=0.06 * s))
    icon_skip(doc, s)


def quick_button():
    """The play screen's control that opens the quick picker: three skins on a teal disc."""
    doc = Doc()
    doc.add(shade(doc, circle(0, 0, 0.62), '#2fc6a6', d=0.08))
    doc.add(gloss(-0.22, 0.3, 0.22, 0.09, rot=30, op=0.5))
    heart = ('<path d="M0 -0.4 C-0.18 -0.28 -0.27 -0.18 -0.27 -0.09 C-0.27 0.0 -0.19 0.05 -0.12 0.05 '
             'C-0.06 0.05 -0.02 0.01 0 -0.03 C0.02 0.01 0.06 0.05 0.12 0.05 C0.19 0.05 0.27 0.0 0.27 -0.09 '
             'C0.27 -0.18 0.18 -0.28 0 -0.4 Z"/>')
    doc.add(fill(heart, '#ff5d73', sw=0.05))
    doc.add(fill(poly(star_pts(-0.22, 0.2, 0.2, 0.09, 5, 90)), '#ffd23f', sw=0.05))
    doc.add(fill(circle(0.22, 0.2, 0.15), '#6ec6ff', sw=0.05))
    render('quick_eraser', doc, 140, 140)


def pills():
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 4.6, 1.3, 0.6), '#45c95a', d=0.08))
    doc.add(gloss(-1.4, 0.36, 0.8, 0.12, rot=0, op=0.45))
    render('pill_green', doc, 480, 140)
    doc = Doc()
    doc.add(shade(doc, rect(0, 0, 1.1, 0.8, 0.16), '#ffffff', d=0.04, rim='#ddd5ee'))
    doc.add(text(0, 0.0, 'AD', 0.4, color='#ff4a5a', sw=0.0))
    render('ad_tag', doc, 120, 90)


def frame():
    panel('frame', 180, 180, '#ffffff', 0.28, rim='#ddd5ee', sw=0.1)


def gift_heading():
    doc = Doc()
    icon_gift(doc, 1.5)
    render('gift', doc, 160, 160)


def main():
    os.makedirs(make_ui.OUT, exist_ok=True)
    slot_panels()
    marker_current()
    lock()
    done()
    ribbon()
    shine()
    sparkle_sprite()
    spark_sprite()
    day_boxes()
    bars()
    for n in (1, 2, 3):
        gift_icon(f'gift_hint_{n}', hint_icon, n)
        gift_icon(f'gift_skip_{n}', skip_icon, n)
    quick_button()
    pills()
    frame()
    gift_heading()
    print('skin screen art written to', os.path.normpath(make_ui.OUT))


if __name__ == '__main__':
    main()
