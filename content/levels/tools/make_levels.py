#!/usr/bin/env python3
"""Writes the level art sources (SVG) and the design file; then run ../art/render.sh."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import levelkit
import levels_01
import levels_02
import levels_03
import levels_04
import levels_05
import levels_06
import levels_07

LEVELS = []
for mod in (levels_01, levels_02, levels_03, levels_04, levels_05, levels_06, levels_07):
    LEVELS += [getattr(mod, n)() for n in sorted(dir(mod)) if n.startswith('level') and n[5:].isdigit()]
LEVELS.sort(key=lambda l: l.index)


def main():
    only = set(int(a) for a in sys.argv[1:])
    from common_art import common_docs
    records = levelkit.build([l for l in LEVELS if not only or l.index in only], common_docs())
    path = os.path.join(levelkit.ROOT, 'content', 'levels', 'design', 'levels.json')
    if only and os.path.exists(path):
        with open(path) as fh:
            old = {r['index']: r for r in json.load(fh)}
        for r in records:
            old[r['index']] = r
        records = [old[k] for k in sorted(old)]
    with open(path, 'w') as fh:
        json.dump(records, fh, indent=1)
        fh.write('\n')
    print(f'{len(records)} levels written to {path}')


if __name__ == '__main__':
    main()
