#!/usr/bin/env python3
"""Writes the level art sources (SVG) and the design file; then run ../art/render.sh."""
import glob
import importlib
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import levelkit

# Every levels_*.py module beside this file contributes its level<N>() functions, so a batch of
# levels is added by adding its module.
LEVELS = []
for path in sorted(glob.glob(os.path.join(os.path.dirname(__file__), 'levels_*.py'))):
    mod = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
    LEVELS += [getattr(mod, n)() for n in sorted(dir(mod)) if n.startswith('level') and n[5:].isdigit()]
LEVELS.sort(key=lambda l: l.index)
_numbers = [l.index for l in LEVELS]
if len(set(_numbers)) != len(_numbers):
    sys.exit(f'level numbers defined twice: {sorted(n for n in set(_numbers) if _numbers.count(n) > 1)}')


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
