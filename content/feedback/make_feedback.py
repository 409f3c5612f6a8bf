#!/usr/bin/env python3
"""Stroke feedback sprites: the pulsing ring over a missed spot, a crumb of cover and the
sparkle shown when lifting is safe. White shapes, tinted by the game. Renders with rsvg-convert
(Debian: librsvg2-bin). Run from anywhere: python3 content/feedback/make_feedback.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, 'src')

SHAPES = {
    # 64 px at 100 px per unit: 0.64 units across.
    'spot_ring': (64, '<circle cx="32" cy="32" r="25" fill="none" stroke="#ffffff" stroke-width="7"/>'
                      '<circle cx="32" cy="32" r="6" fill="#ffffff"/>'),
    'crumb': (24, '<path d="M4 12 C3 6 9 2 14 4 C20 4 22 10 20 15 C17 21 8 22 5 17 Z" fill="#ffffff"/>'),
    'sparkle': (96, '<path d="M48 2 C52 36 60 44 94 48 C60 52 52 60 48 94 C44 60 36 52 2 48 C36 44 44 36 48 2 Z" '
                    'fill="#ffffff"/><circle cx="48" cy="48" r="8" fill="#ffffff"/>'),
}


def main():
    os.makedirs(SRC, exist_ok=True)
    for name, (px, body) in SHAPES.items():
        svg = os.path.join(SRC, name + '.svg')
        with open(svg, 'w') as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{px}" height="{px}" '
                    f'viewBox="0 0 {px} {px}">{body}</svg>\n')
        subprocess.run(['rsvg-convert', '-o', os.path.join(HERE, name + '.png'), svg], check=True)


if __name__ == '__main__':
    main()
