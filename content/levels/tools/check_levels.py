#!/usr/bin/env python3
"""Checks the level design geometrically and draws the contact sheet.

For every stage: the finger path is replayed as the game does (1/60 s frames, finger at a fixed
speed, the eraser following with exponential smoothing of rate 15/s, a pause at the end); every
valid point must come within the point radius of the eraser path, every invalid point must stay
well clear of it, and every valid point must sit on an opaque pixel of a hint layer.
Usage: check_levels.py [--sheets docs/levels_sheet] [--sheet FILE] [--preview DIR] [level numbers...]
--sheets PREFIX draws one contact sheet per 25 levels (PREFIX_1.png for 1-25, PREFIX_2.png for
26-50, ...), for every group that holds a level; --sheet FILE draws all levels on one sheet.
"""
import base64
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from pngio import read_png, alpha_at

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
DESIGN = os.path.join(ROOT, 'content', 'levels', 'design', 'levels.json')
# The judged radius of the skin every player owns, as the game reads it (measured from its stamp
# by content/erasers/tools/make_erasers.py).
with open(os.path.join(ROOT, 'content', 'erasers', 'eraser_0.json')) as _fh:
    POINT_RADIUS = json.load(_fh)['detectPointRadius']
BRUSH_RADIUS = 0.5        # visible brush
NEAR_MARGIN = 0.35        # room for a wobbling hand between the visible brush and an invalid point
INVALID_CLEARANCE = 0.9
FINGER_SPEEDS = (3.0, 6.0, 9.0)   # world units per second
MASKS = ('sprite', 'skeleton', 'skin')


def seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    vx, vy = p[0] - a[0], p[1] - a[1]
    L2 = dx * dx + dy * dy
    c = vx * dx + vy * dy
    if c > 0:
        if c > L2:
            vx, vy = p[0] - b[0], p[1] - b[1]
        else:
            vx, vy = vx - dx * c / L2, vy - dy * c / L2
    return math.hypot(vx, vy)


def path_dist(p, pts):
    if len(pts) == 1:
        return math.hypot(p[0] - pts[0][0], p[1] - pts[0][1])
    return min(seg_dist(p, pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def eraser_path(finger, speed, dt=1 / 60, rate=15.0):
    """Positions of the eraser while a finger runs along the path at the given speed."""
    cur = list(finger[0])
    out = [tuple(cur)]
    target = list(finger[0])
    seg, t = 0, 0.0
    step = speed * dt
    done_frames = 0
    while True:
        if seg < len(finger) - 1:
            a, b = finger[seg], finger[seg + 1]
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            t += step
            while seg < len(finger) - 1 and t >= L:
                t -= L
                seg += 1
                if seg < len(finger) - 1:
                    a, b = finger[seg], finger[seg + 1]
                    L = math.hypot(b[0] - a[0], b[1] - a[1])
            if seg < len(finger) - 1:
                target = [a[0] + (b[0] - a[0]) * t / L, a[1] + (b[1] - a[1]) * t / L]
            else:
                target = list(finger[-1])
        d = (target[0] - cur[0], target[1] - cur[1])
        if d[0] * d[0] + d[1] * d[1] <= 0.001:
            if seg >= len(finger) - 1:
                break
            continue
        k = min(1.0, rate * dt)
        cur = [cur[0] + d[0] * k, cur[1] + d[1] * k]
        out.append(tuple(cur))
        done_frames += 1
        if done_frames > 100000:
            break
    return out


class Checker:
    def __init__(self, levels):
        self.levels = levels
        self.errors = []
        self.images = {}

    def err(self, lv, stage, msg):
        self.errors.append(f'level {lv["index"]} stage {stage}: {msg}')

    def img(self, rel):
        if rel not in self.images:
            self.images[rel] = read_png(os.path.join(ROOT, rel))
        return self.images[rel]

    def opaque(self, layer, p):
        px = int(math.floor((p[0] - (layer['x'] - layer['width'] / 2)) * layer['pixelsPerUnit']))
        py = int(math.floor(((layer['y'] + layer['height'] / 2) - p[1]) * layer['pixelsPerUnit']))
        return alpha_at(self.img(layer['png']), px, py) >= 200

    def check(self):
        seen_ids, seen_names = set(), set()
        if len(self.levels) < 30:
            self.errors.append(f'only {len(self.levels)} levels')
        # A range of levels may land before the one below it, so numbers rise but may skip.
        last = 0
        for lv in self.levels:
            if lv['index'] <= last:
                self.err(lv, 0, f'index {lv["index"]} out of order')
            last = lv['index']
            for key, seen in (('designId', seen_ids), ('name', seen_names)):
                if lv[key] in seen:
                    self.err(lv, 0, f'{key} {lv[key]} used twice')
                seen.add(lv[key])
            self.check_level(lv)
        return self.errors

    def check_level(self, lv):
        layers = {l['name']: l for l in lv['layers']}
        if len(layers) != len(lv['layers']):
            self.err(lv, 0, 'layer names not unique')
        if len({l['png'] for l in lv['layers']}) < 3:
            self.err(lv, 0, 'fewer than three drawn layers')
        for l in lv['layers']:
            if not os.path.exists(os.path.join(ROOT, l['png'])):
                self.err(lv, 0, f'missing picture {l["png"]}')
            if l['erasable'] and l.get('mask') not in MASKS:
                self.err(lv, 0, f'layer {l["name"]} has mask variant {l.get("mask")}')
        active = {l['name']: l['activeAtStart'] for l in lv['layers']}
        if not lv['stages']:
            self.err(lv, 0, 'no stages')
        prev_enabled = None
        for k, st in enumerate(lv['stages'], 1):
            for name in st['erasable'] + st['objectEnabled'] + st['objectDisabled']:
                if name not in layers:
                    self.err(lv, k, f'unknown layer {name}')
            for name in st['erasable']:
                if name in layers and not layers[name]['erasable']:
                    self.err(lv, k, f'layer {name} is not erasable')
                if not active.get(name, False):
                    self.err(lv, k, f'erasable layer {name} is not shown when the stage starts')
            if len(set(st['hintLayers'])) != len(st['hintLayers']):
                self.err(lv, k, 'hint layer listed twice')
            for name in st['hintLayers']:
                if name not in st['erasable']:
                    self.err(lv, k, f'hint layer {name} is not among the erasable layers')
            if not st['hintLayers']:
                self.err(lv, k, 'no hint layer')
            parent = st['pointsParent']
            if k == 1 and parent is not None:
                self.err(lv, k, 'first stage points must hang under the level root')
            if k >= 2 and (parent not in (prev_enabled or [])):
                self.err(lv, k, f'points parent {parent} is not enabled by the previous stage')
            valid = [p for g in st['valid'] for p in g]
            invalid = [p for g in st['invalid'] for p in g]
            if not valid:
                self.err(lv, k, 'no valid point: an empty release would solve it')
            sol = st['solution']
            if len(sol) < 2:
                self.err(lv, k, 'solution has fewer than two points')
                continue
            for p in valid:
                d = path_dist(p, sol)
                if d > POINT_RADIUS - 0.05:
                    self.err(lv, k, f'valid point {p} is {d:.2f} from the finger path')
                if not any(self.opaque(layers[h], p) for h in st['hintLayers'] if h in layers):
                    self.err(lv, k, f'valid point {p} is not on an opaque pixel of a hint layer')
            for p in invalid:
                d = path_dist(p, sol)
                if d <= INVALID_CLEARANCE:
                    self.err(lv, k, f'invalid point {p} is only {d:.2f} from the finger path')
            for v in FINGER_SPEEDS:
                er = eraser_path(sol, v)
                miss = [p for p in valid if path_dist(p, er) >= POINT_RADIUS]
                hit = [p for p in invalid if path_dist(p, er) < BRUSH_RADIUS + NEAR_MARGIN]
                if miss:
                    self.err(lv, k, f'at finger speed {v} the eraser misses {miss}')
                if hit:
                    self.err(lv, k, f'at finger speed {v} the eraser comes near invalid {hit}')
            if 'tutorialPath' in st and len(st['tutorialPath']) < 2:
                self.err(lv, k, 'tutorial path too short')
            for name in st['objectDisabled']:
                active[name] = False
            for name in st['objectEnabled']:
                active[name] = True
            prev_enabled = st['objectEnabled']


# ---- pictures ---------------------------------------------------------------------------
def data_uri(path):
    with open(path, 'rb') as fh:
        return 'data:image/png;base64,' + base64.b64encode(fh.read()).decode()


def scene_svg(lv, upto_stage, ox, oy, scale, uri_cache, mid):
    """SVG group showing the level after `upto_stage` solved stages (0 = at start)."""
    active = {l['name']: l['activeAtStart'] for l in lv['layers']}
    strokes = {}
    for st in lv['stages'][:upto_stage]:
        er = eraser_path(st['solution'], 6.0)
        for name in st['erasable']:
            strokes.setdefault(name, []).append(er)
        for name in st['objectDisabled']:
            active[name] = False
        for name in st['objectEnabled']:
            active[name] = True
    out = [f'<g transform="translate({ox} {oy}) scale({scale})">',
           f'<clipPath id="{mid}clip"><rect width="1080" height="1920"/></clipPath><g clip-path="url(#{mid}clip)">',
           '<rect width="1080" height="1920" fill="#000"/>']
    for i, l in enumerate(sorted(lv['layers'], key=lambda l: l['order'])):
        if not active[l['name']]:
            continue
        path = os.path.join(ROOT, l['png'])
        if path not in uri_cache:
            uri_cache[path] = data_uri(path)
        x = (l['x'] - l['width'] / 2 + 5.4) * 100
        y = (9.6 - (l['y'] + l['height'] / 2)) * 100
        mask = ''
        if l['name'] in strokes:
            m = f'{mid}m{i}'
            ds = ' '.join('M' + ' L'.join(f'{(px + 5.4) * 100:.1f} {(9.6 - py) * 100:.1f}' for px, py in er)
                          for er in strokes[l['name']])
            out.append(f'<mask id="{m}" maskUnits="userSpaceOnUse" x="0" y="0" width="1080" height="1920">'
                       f'<rect width="1080" height="1920" fill="#fff"/><path d="{ds}" fill="none" stroke="#000" '
                       f'stroke-width="{BRUSH_RADIUS * 200}" stroke-linecap="round" stroke-linejoin="round"/></mask>')
            mask = f' mask="url(#{m})"'
        out.append(f'<image x="{x:.1f}" y="{y:.1f}" width="{l["width"] * 100:.1f}" height="{l["height"] * 100:.1f}" '
                   f'href="{uri_cache[path]}"{mask}/>')
    out.append('</g><rect width="1080" height="1920" fill="none" stroke="#444" stroke-width="6"/></g>')
    return '\n'.join(out)


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def draw_sheet(levels, out_png, scale=0.16, per_row=11):
    tw, th = 1080 * scale, 1920 * scale
    gap, label = 10, 34
    cells = []
    for lv in levels:
        cells.append((lv, len(lv['stages']) + 1))
    rows, row, used = [], [], 0
    for c in cells:
        if used + c[1] > per_row:
            rows.append(row)
            row, used = [], 0
        row.append(c)
        used += c[1]
    if row:
        rows.append(row)
    W = int(per_row * (tw + gap) + gap * 6 + 40)
    H = int(len(rows) * (th + label + 24) + 20)
    cache, parts = {}, []
    y = 10
    mid = 0
    for row in rows:
        x = 10
        for lv, n in row:
            parts.append(f'<text x="{x:.0f}" y="{y + 22:.0f}" font-family="DejaVu Sans" font-size="15" '
                         f'font-weight="bold" fill="#fff">{lv["index"]}. {esc(lv["description"])}</text>')
            for k in range(n):
                mid += 1
                parts.append(scene_svg(lv, k, x, y + label, scale, cache, f's{mid}'))
                x += tw + (gap // 2 if k < n - 1 else 0)
            x += gap * 3
        y += th + label + 24
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">'
           f'<rect width="{W}" height="{H}" fill="#1e1a26"/>' + '\n'.join(parts) + '</svg>')
    with tempfile.NamedTemporaryFile('w', suffix='.svg', delete=False) as fh:
        fh.write(svg)
    subprocess.run(['rsvg-convert', fh.name, '-o', out_png], check=True)
    os.unlink(fh.name)


SHEET_GROUP = 25   # levels per contact sheet


def draw_sheets(levels, prefix):
    """One sheet per group of 25 level numbers that holds any level; returns the files written."""
    groups = {}
    for lv in levels:
        groups.setdefault((lv['index'] - 1) // SHEET_GROUP + 1, []).append(lv)
    written = []
    for g in sorted(groups):
        out = f'{prefix}_{g}.png'
        draw_sheet(groups[g], out)
        written.append(out)
    return written


def main():
    args = sys.argv[1:]
    sheet = preview = sheets = None
    if '--sheets' in args:
        i = args.index('--sheets')
        sheets = args[i + 1]
        del args[i:i + 2]
    if '--sheet' in args:
        i = args.index('--sheet')
        sheet = args[i + 1]
        del args[i:i + 2]
    if '--preview' in args:
        i = args.index('--preview')
        preview = args[i + 1]
        del args[i:i + 2]
    with open(DESIGN) as fh:
        levels = json.load(fh)
    only = {int(a) for a in args}
    chosen = [l for l in levels if not only or l['index'] in only]
    ch = Checker(levels)
    if only:
        for lv in chosen:
            ch.check_level(lv)
        errors = ch.errors
    else:
        errors = ch.check()
    for e in errors:
        print(e)
    print(f'{len(chosen)} levels checked, {len(errors)} problems')
    if preview:
        os.makedirs(preview, exist_ok=True)
        for lv in chosen:
            draw_sheet([lv], os.path.join(preview, f'level_{lv["index"]:02d}.png'), scale=0.4, per_row=4)
    if sheet:
        draw_sheet(levels, sheet)
    if sheets:
        for out in draw_sheets(levels, sheets):
            print(f'contact sheet {out}')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
