#!/usr/bin/env python3
"""Writes tutorial.json, the tutorial hands of levels 1 and 2, from the tutorial paths the level
designs draw along their solutions (content/levels/design/levels.json, "tutorialPath" of a
stage, world units). Run from anywhere; rerun when a design's path changes."""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGNS = os.path.join(HERE, '..', 'levels', 'design', 'levels.json')
OUT = os.path.join(HERE, 'tutorial.json')

SPEED = 4.0          # world units per second along the path
MIN_DURATION = 1.0   # seconds: short paths still read as a stroke
EASE_IN_OUT_SINE = 3  # Ease::InOutSine
HAND_ORDER = 500     # above every level layer


def tutorial_path(designs, index):
    for level in designs:
        if level.get('index') != index:
            continue
        for stage in level.get('stages', []):
            path = stage.get('tutorialPath')
            if path:
                return path
    sys.exit(f'{DESIGNS}: level {index} has no tutorialPath')


def hand_level(index, path):
    if len(path) < 2:
        sys.exit(f'{DESIGNS}: the tutorialPath of level {index} needs at least two points')
    length = sum(math.dist(a, b) for a, b in zip(path, path[1:]))
    duration = round(max(MIN_DURATION, length / SPEED), 2)
    start = path[0]
    return {
        'name': f'TutorialLevel{index}',
        'id': f'tutorial{index}',
        'active': False,
        'components': [{'type': 'TutorialLevel', 'tweenPath': f'hand{index}',
                        'handObject': f'hand{index}', 'handRenderer': f'hand{index}'}],
        'children': [{
            'name': 'Hand',
            'id': f'hand{index}',
            'active': False,
            # The hand waits at the first point and travels through the others.
            'position': [start[0], start[1], 0],
            'components': [
                {'type': 'SpriteRenderer', 'sprite': 'tutorial/hand_sprite.json', 'color': [1, 1, 1, 0],
                 'sortingOrder': HAND_ORDER},
                {'type': 'TweenPath', 'waypoints': [[p[0], p[1], 0] for p in path[1:]],
                 'duration': duration, 'ease': EASE_IN_OUT_SINE},
            ],
        }],
    }


def compact(text):
    """Puts lists of numbers (points, colours) on one line."""
    return re.sub(r'\[\s*(-?[\d.]+(?:,\s*-?[\d.]+)*)\s*\]',
                  lambda m: '[' + ', '.join(v.strip() for v in m.group(1).split(',')) + ']', text)


def main():
    with open(DESIGNS, encoding='utf-8') as fh:
        designs = json.load(fh)
    tree = {
        'name': 'TutorialController',
        'active': False,
        'components': [{'type': 'TutorialController', 'tutorialLevel1': 'tutorial1',
                        'tutorialLevel2': 'tutorial2'}],
        'children': [hand_level(i, tutorial_path(designs, i)) for i in (1, 2)],
    }
    with open(OUT, 'w', encoding='utf-8') as fh:
        fh.write(compact(json.dumps(tree, indent=1)) + '\n')
    print(f'wrote {os.path.relpath(OUT)}')


if __name__ == '__main__':
    main()
