"""Level description objects and the SVG -> cropped SVG pipeline."""
import json
import os
import subprocess
import tempfile

from pngio import read_png, alpha_bbox
import svgkit as K

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
ART = os.path.join(ROOT, 'content', 'levels', 'art')
REL_ART = 'content/levels/art'


class Layer:
    def __init__(self, name, order, doc, erasable=False, mask=None, full=False, rig=None):
        self.name, self.order, self.doc = name, order, doc
        self.erasable = erasable
        self.mask = mask or ('sprite' if erasable else None)
        self.full = full
        self.rig = rig          # skeleton / skin description, if any
        self.png_name = name    # several layers may share one picture


class Level:
    def __init__(self, index, key, design_id, description, pop=None):
        self.index, self.key, self.design_id, self.description = index, key, design_id, description
        self.pop = pop  # the revealed subject's layer, which bounces at the win (optional)
        self.layers, self.stages = [], []

    def layer(self, name, order, doc, **kw):
        lay = Layer(name, order, doc, **kw)
        self.layers.append(lay)
        return lay

    def same_picture(self, name, order, of, **kw):
        """A second layer showing the picture of an earlier one (e.g. a still copy swapped for an
        erasable one when a stage completes)."""
        src = next(l for l in self.layers if l.name == of)
        lay = Layer(name, order, src.doc, **kw)
        lay.png_name = src.png_name
        self.layers.append(lay)
        return lay

    def stage(self, erase, valid, solution, hint=None, invalid=(), enabled=(), disabled=(),
              points_parent=None, tutorial=None):
        self.stages.append(dict(erase=list(erase), hint=list(hint or erase), valid=[list(g) for g in valid],
                                invalid=[list(g) for g in invalid], enabled=list(enabled),
                                disabled=list(disabled), solution=list(solution),
                                points_parent=points_parent, tutorial=tutorial))


def rsvg(svg_path, png_path, zoom=None):
    cmd = ['rsvg-convert']
    if zoom:
        cmd += ['-z', str(zoom)]
    subprocess.run(cmd + [svg_path, '-o', png_path], check=True)


def crop_box(doc, tmpdir):
    """Tight pixel box (x, y, w, h) of a layer's content, found on a quarter-size render."""
    full = os.path.join(tmpdir, 'full.svg')
    png = os.path.join(tmpdir, 'full.png')
    with open(full, 'w') as fh:
        fh.write(doc.svg())
    rsvg(full, png, zoom=0.25)
    box = alpha_bbox(read_png(png), threshold=0)
    if box is None:
        raise ValueError('empty layer')
    pad = 6
    x0 = max(0, box[0] * 4 - pad)
    y0 = max(0, box[1] * 4 - pad)
    x1 = min(K.SCREEN_W, box[2] * 4 + pad)
    y1 = min(K.SCREEN_H, box[3] * 4 + pad)
    return x0, y0, x1 - x0, y1 - y0


def r3(v):
    return round(v, 3)


def build(levels, common_docs):
    """Writes the cropped SVG sources and returns the design records."""
    src_root = os.path.join(ART, 'src')
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, doc in common_docs.items():
            d = os.path.join(src_root, 'common')
            os.makedirs(d, exist_ok=True)
            box = crop_box(doc, tmp)
            with open(os.path.join(d, name + '.svg'), 'w') as fh:
                fh.write(doc.svg(box))
        for lv in levels:
            folder = f'level_{lv.index:02d}'
            d = os.path.join(src_root, folder)
            os.makedirs(d, exist_ok=True)
            for fn in os.listdir(d):
                os.remove(os.path.join(d, fn))
            boxes = {}
            for lay in lv.layers:
                if lay.png_name in boxes:
                    continue
                box = (0, 0, K.SCREEN_W, K.SCREEN_H) if lay.full else crop_box(lay.doc, tmp)
                boxes[lay.png_name] = box
                with open(os.path.join(d, lay.png_name + '.svg'), 'w') as fh:
                    fh.write(lay.doc.svg(box))
            enabled_somewhere = {n for s in lv.stages for n in s['enabled']}
            layers = []
            for lay in sorted(lv.layers, key=lambda l: l.order):
                x, y, w, h = boxes[lay.png_name]
                rec = {
                    'name': lay.name,
                    'png': f'{REL_ART}/{folder}/{lay.png_name}.png',
                    'x': r3((x + w / 2) / K.PPU - K.SCREEN_W / 2 / K.PPU),
                    'y': r3(K.SCREEN_H / 2 / K.PPU - (y + h / 2) / K.PPU),
                    'width': r3(w / K.PPU), 'height': r3(h / K.PPU),
                    'pixelsPerUnit': K.PPU,
                    'order': lay.order,
                    'activeAtStart': lay.name not in enabled_somewhere,
                    'erasable': lay.erasable,
                }
                if lay.erasable:
                    rec['mask'] = lay.mask
                if lay.rig:
                    rec['rig'] = lay.rig
                layers.append(rec)
            stages = []
            for i, s in enumerate(lv.stages):
                st = {
                    'erasable': s['erase'],
                    'hintLayers': s['hint'],
                    'pointsParent': s['points_parent'],
                    'valid': [[[r3(x), r3(y)] for x, y in g] for g in s['valid']],
                    'invalid': [[[r3(x), r3(y)] for x, y in g] for g in s['invalid']],
                    'objectEnabled': s['enabled'],
                    'objectDisabled': s['disabled'],
                    'solution': [[r3(x), r3(y)] for x, y in s['solution']],
                }
                if s['tutorial']:
                    st['tutorialPath'] = [[r3(x), r3(y)] for x, y in s['tutorial']]
                stages.append(st)
            rec = {'index': lv.index, 'designId': lv.design_id, 'name': lv.key,
                   'description': lv.description, 'layers': layers, 'stages': stages}
            if lv.pop:
                if lv.pop not in {l['name'] for l in layers}:
                    raise ValueError(f'level {lv.index}: pop names no layer: {lv.pop}')
                rec['pop'] = lv.pop
            out.append(rec)
    return out


def zigzag(x0, x1, rows):
    """A back-and-forth finger path over the given row heights."""
    pts = []
    for i, y in enumerate(rows):
        a, b = (x0, x1) if i % 2 == 0 else (x1, x0)
        pts += [(a, y), (b, y)]
    return pts


def vzigzag(y0, y1, cols):
    pts = []
    for i, x in enumerate(cols):
        a, b = (y0, y1) if i % 2 == 0 else (y1, y0)
        pts += [(x, a), (x, b)]
    return pts


def row_points(xs, y):
    return [(x, y) for x in xs]


class Place:
    """Puts art drawn round a local origin at a spot in the world, scaled, and maps the art's
    points the same way, so a figure and its check points move together (two suspects, two
    mirrors: draw one, place it twice)."""

    def __init__(self, x, y, scale=1.0, origin=(0.0, 0.0)):
        self.x, self.y, self.scale, self.origin = x, y, scale, origin

    def svg(self, art):
        ox, oy = self.origin
        t = f'translate({K.f(float(self.x))} {K.f(float(self.y))}) scale({K.f(float(self.scale))})'
        if ox or oy:
            t += f' translate({K.f(float(-ox))} {K.f(float(-oy))})'
        return f'<g transform="{t}">{art}</g>'


    def pt(self, x, y):
        return self.x + self.scale * (x - self.origin[0]), self.y + self.scale * (y - self.origin[1])

    def pts(self, points):
        return [self.pt(x, y) for x, y in points]
