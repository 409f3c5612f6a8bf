#!/usr/bin/env python3
"""Draws the event track's level icons (a summer set), the icon of a level not reached yet and
the two button frames, in the house style, to content/ui/event/*.png. Usage: make_event_icons.py
(needs librsvg2-bin). Icons are 160 x 160 pixels, drawn in units of 100 px around the centre."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'levels', 'tools'))
sys.path.insert(0, HERE)
from svgkit import INK, Doc, circle, ellipse, rect, poly, star_pts, fill, line, gloss, shade, dark, light  # noqa: E402
import make_ui  # noqa: E402

make_ui.OUT = os.path.join(HERE, '..', 'event')


def sun(d):
    for i in range(10):
        a = math.radians(i * 36)
        d.add(line([(math.cos(a) * 0.42, math.sin(a) * 0.42), (math.cos(a) * 0.6, math.sin(a) * 0.6)], '#ff9f1c', 0.1))
    d.add(shade(d, circle(0, 0, 0.36), '#ffd23f'))
    d.add(gloss(-0.12, 0.14, 0.12, 0.06))


def ice_cream(d):
    d.add(shade(d, poly([(-0.26, 0.05), (0.26, 0.05), (0, -0.62)]), '#e8a657'))
    d.add(line([(-0.14, -0.05), (0.08, -0.35)], dark('#e8a657'), 0.04))
    d.add(shade(d, circle(0, 0.2, 0.3), '#ff8fb1'))
    d.add(shade(d, circle(0.04, 0.46, 0.06), '#e63946'))
    d.add(gloss(-0.1, 0.3, 0.1, 0.05))


def beach_ball(d):
    d.add(shade(d, circle(0, 0, 0.55), '#ffffff'))
    for i, c in enumerate(['#e63946', '#3a86ff', '#ffd23f']):
        a = math.radians(90 + i * 120)
        pts = [(0, 0)] + [(math.cos(a + t) * 0.51, math.sin(a + t) * 0.51) for t in (-0.5, -0.25, 0, 0.25, 0.5)]
        d.add(fill(poly(pts), c, outline=False))
    d.add(fill(circle(0, 0, 0.55), 'none'))
    d.add(fill(circle(0, 0, 0.1), '#ffffff'))
    d.add(gloss(-0.22, 0.26, 0.14, 0.07))


def palm(d):
    d.add(fill(ellipse(0, -0.55, 0.55, 0.1), '#f2d08a'))
    d.add(line([(0.05, -0.52), (0.0, -0.1), (-0.08, 0.3)], '#8d5a2b', 0.14))
    for a in (20, 70, 120, 160, 200):
        r = math.radians(a)
        tip = (-0.08 + math.cos(r) * 0.52, 0.3 + math.sin(r) * 0.3 - 0.05)
        d.add(fill(poly([(-0.08, 0.32), ((-0.08 + tip[0]) / 2, (0.32 + tip[1]) / 2 + 0.1), tip,
                         ((-0.08 + tip[0]) / 2, (0.32 + tip[1]) / 2 - 0.02)]), '#3fae49'))


def shell(d):
    pts = [(-0.5, -0.1)] + [(math.cos(math.radians(a)) * 0.5, -0.1 + math.sin(math.radians(a)) * 0.55)
                            for a in range(180, -1, -15)] + [(0.5, -0.1), (0.15, -0.45), (-0.15, -0.45)]
    d.add(shade(d, poly(pts), '#ffb4a2'))
    for x in (-0.3, -0.1, 0.1, 0.3):
        d.add(line([(x * 0.4, -0.42), (x * 1.3, 0.3 - abs(x) * 0.4)], dark('#ffb4a2'), 0.04))


def watermelon(d):
    d.add(shade(d, '<path d="M -0.6 0.05 A 0.6 0.6 0 0 0 0.6 0.05 Z"/>', '#3fae49'))
    d.add(fill('<path d="M -0.5 0.05 A 0.5 0.5 0 0 0 0.5 0.05 Z"/>', '#ff5d73', outline=False))
    for x, y in ((-0.25, -0.12), (0, -0.25), (0.25, -0.12), (-0.1, -0.08), (0.12, -0.06)):
        d.add(fill(ellipse(x, y, 0.03, 0.05), INK, outline=False))


def sunglasses(d):
    for x in (-0.28, 0.28):
        d.add(shade(d, rect(x, 0, 0.44, 0.32, 0.12), '#2b2238', rim='#1a1424'))
        d.add(gloss(x - 0.08, 0.06, 0.08, 0.04, op=0.6))
    d.add(line([(-0.06, 0.05), (0.06, 0.05)], INK, 0.08))
    d.add(line([(-0.5, 0.08), (-0.62, 0.2)], INK, 0.08))
    d.add(line([(0.5, 0.08), (0.62, 0.2)], INK, 0.08))


def starfish(d):
    d.add(shade(d, poly(star_pts(0, 0, 0.6, 0.26, 5, 90)), '#ff9f1c'))
    for a in range(90, 450, 72):
        r = math.radians(a)
        d.add(fill(circle(math.cos(r) * 0.3, math.sin(r) * 0.3, 0.035), light('#ff9f1c', 0.6), outline=False))


def kite(d):
    d.add(shade(d, poly([(0, 0.6), (0.36, 0.1), (0, -0.3), (-0.36, 0.1)]), '#3a86ff'))
    d.add(fill(poly([(0, 0.6), (0.36, 0.1), (0, 0.1)]), '#ffd23f', outline=False))
    d.add(fill(poly([(0, 0.6), (0.36, 0.1), (0, -0.3), (-0.36, 0.1)]), 'none'))
    d.add(line([(0, -0.3), (0.1, -0.45), (-0.05, -0.55), (0.08, -0.66)], INK, 0.04))


def lemonade(d):
    d.add(shade(d, poly([(-0.3, 0.4), (0.3, 0.4), (0.22, -0.55), (-0.22, -0.55)]), '#fff3a8'))
    d.add(line([(0.1, 0.3), (0.25, 0.7)], '#e63946', 0.07))
    d.add(shade(d, circle(-0.22, 0.42, 0.16), '#ffd23f'))
    d.add(gloss(-0.12, 0.0, 0.05, 0.2, rot=0, op=0.6))


def boat(d):
    d.add(line([(0, -0.2), (0, 0.6)], INK, 0.06))
    d.add(shade(d, poly([(0.04, 0.55), (0.42, -0.1), (0.04, -0.1)]), '#ffffff'))
    d.add(shade(d, poly([(-0.04, 0.45), (-0.04, -0.1), (-0.34, -0.1)]), '#ff5d73'))
    d.add(shade(d, poly([(-0.55, -0.2), (0.55, -0.2), (0.35, -0.48), (-0.35, -0.48)]), '#8d5a2b'))
    d.add(line([(-0.65, -0.58), (-0.35, -0.52), (0, -0.58), (0.35, -0.52), (0.65, -0.58)], '#3a86ff', 0.07))


def hibiscus(d):
    for i in range(5):
        a = math.radians(90 + i * 72)
        d.add(shade(d, ellipse(math.cos(a) * 0.3, math.sin(a) * 0.3, 0.26, 0.2, rot=math.degrees(a)), '#ff5d8f'))
    d.add(shade(d, circle(0, 0, 0.13), '#ffd23f'))


ICONS = [sun, ice_cream, beach_ball, palm, shell, watermelon, sunglasses, starfish, kite, lemonade, boat, hibiscus]


def unknown(d):
    d.add(shade(d, circle(0, 0, 0.52), '#cfc8dc'))
    d.add(make_ui.text(0, 0.02, '?', 0.78, '#ffffff', sw=0.08))


def frame(d, color):
    d.add(shade(d, rect(0, 0, 1.8, 2.0, 0.32), color, d=0.08))
    d.add(gloss(-0.45, 0.7, 0.35, 0.1, rot=0, op=0.45))


def main():
    for i, draw in enumerate(ICONS):
        d = Doc()
        draw(d)
        make_ui.render('event_%d' % (i + 1), d, 160, 160)
    d = Doc()
    unknown(d)
    make_ui.render('event_unknown', d, 160, 160)
    for name, color in (('frame_unlocked', '#ffffff'), ('frame_unknown', '#b9b2c8')):
        d = Doc()
        frame(d, color)
        make_ui.render(name, d, 192, 208)
    print('wrote', len(ICONS) + 3, 'pictures to', os.path.normpath(make_ui.OUT))


if __name__ == '__main__':
    main()
