#!/usr/bin/env python3
"""Writes the level templates, pools, subscenes and the index table from design/levels.json.

Outputs (all generated; edit the design or this script, never the outputs):
  content/levels/templates/level_NN.json       one template per level
  content/levels/templates/rigs/*.json         skeleton data, skinned sprite and animator assets
  content/levels/pools/SubLevelPool_N.json     ten templates per pool
  content/levels/pools/LevelCollection.json    every template (authoring tools)
  content/levels/pools/LevelPoolFragment.json  how the collection is cut into pools
  content/levels/LevelIndexData.json           level number -> (subscene, index in its pool)
  content/scenes/LevelSubscene_N.json          one active SubLevelPoolController each
  content/materials/*.json                     the erasing materials
Usage: make_templates.py   (re-runnable; stdlib only)
"""
import json
import math
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
CONTENT = os.path.join(ROOT, 'content')
DESIGN = os.path.join(CONTENT, 'levels', 'design', 'levels.json')
PER_POOL = 10

MATERIALS = {
    'SpriteErasable': 'Quorvel/SpriteErasable',
    'SkeletonErasable': 'Quorvel/SkeletonErasable',
    'SpriteSkinErasable': 'Quorvel/SpriteSkinErasable',
    'UVSpaceMask': 'Quorvel/UVSpaceMask',
    'Brush': 'Quorvel/BrushStamp',
}
LAYER_MATERIAL = {
    'sprite': 'materials/SpriteErasable.json',
    'skeleton': 'materials/SkeletonErasable.json',
    'skin': 'materials/SpriteSkinErasable.json',
}
MASK_TYPE = {'sprite': 'SpriteRendererMask', 'skeleton': 'SkeletonAnimationMask', 'skin': 'SpriteSkinMask'}


class DesignError(Exception):
    pass


def rel(path):
    """Design paths are from the repository root; content refers to paths inside content/."""
    p = path.replace('\\', '/')
    if not p.startswith('content/'):
        raise DesignError(f'{path}: not inside content/')
    return p[len('content/'):]


def r4(v):
    return round(float(v), 4)


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(obj, indent=1) + '\n'
    # Number lists (positions, points) on one line each.
    text = re.sub(r'\[\s*(-?[\d.eE+-]+(?:,\s*-?[\d.eE+-]+)*)\s*\]',
                  lambda m: '[' + ', '.join(x.strip() for x in m.group(1).split(',')) + ']', text)
    old = None
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    if old != text:
        with open(path, 'w') as f:
            f.write(text)


def ident(name):
    return name.replace(' ', '_')


# ---- rigs --------------------------------------------------------------------------------------

def sine_samples(keys, field, default, step=0.1):
    """Keys with sine easing between design keys, sampled so linear playback stays smooth."""
    out = []
    for a, b in zip(keys, keys[1:]):
        va, vb = a.get(field, default), b.get(field, default)
        n = max(1, int(round((b['t'] - a['t']) / step)))
        for i in range(n):
            f = i / n
            e = 0.5 - 0.5 * math.cos(math.pi * f)
            out.append((a['t'] + (b['t'] - a['t']) * f, va + (vb - va) * e))
    last = keys[-1]
    out.append((last['t'], last.get(field, default)))
    return out


def skeleton_rig(level, layer):
    """The ghost: bones converted to parent space, the picture cut into three overlapping strips
    (hem, body, head) bound to their bones. The runtime draws quads per slot."""
    rig = layer['rig']
    bones = rig['bones']
    ox, oy = layer['x'], layer['y']  # the layer object sits at the picture centre
    world = {}
    out_bones = []
    for b in bones:
        wx, wy, wr = b['x'] - ox, b['y'] - oy, b.get('rotation', 0)
        world[b['name']] = (wx, wy, wr)
        entry = {'name': b['name']}
        if b.get('parent'):
            px, py, pr = world[b['parent']]
            dx, dy = wx - px, wy - py
            c, s = math.cos(math.radians(-pr)), math.sin(math.radians(-pr))
            entry.update(parent=b['parent'], x=r4(dx * c - dy * s), y=r4(dx * s + dy * c), rotation=r4(wr - pr))
        else:
            entry.update(x=r4(wx), y=r4(wy), rotation=r4(wr))
        out_bones.append(entry)
    w, h = layer['width'], layer['height']
    bottom, top = -h / 2, h / 2
    cuts = [('hem', bottom, world['body'][1]), ('body', world['body'][1], world['head'][1]), ('head', world['head'][1], top)]
    overlap = 0.12
    slots = []
    for bone, y0, y1 in cuts:
        y0e, y1e = max(bottom, y0 - overlap), min(top, y1 + overlap)
        cx, cy = 0.0, (y0e + y1e) / 2
        bx, by, br = world[bone]
        dx, dy = cx - bx, cy - by
        c, s = math.cos(math.radians(-br)), math.sin(math.radians(-br))
        slots.append({'name': bone, 'bone': bone, 'x': r4(dx * c - dy * s), 'y': r4(dx * s + dy * c),
                      'rotation': r4(-br), 'width': r4(w), 'height': r4(y1e - y0e),
                      'uv': [0, r4((y0e - bottom) / h), 1, r4((y1e - bottom) / h)]})
    anims = {}
    for name, a in rig['animations'].items():
        tracks = {}
        for bone, keys in a['tracks'].items():
            t = {}
            if any('rotation' in k for k in keys):
                t['rotate'] = [[r4(tt), r4(v)] for tt, v in sine_samples(keys, 'rotation', 0)]
            if any('y' in k or 'x' in k for k in keys):
                xs = sine_samples(keys, 'x', 0)
                ys = sine_samples(keys, 'y', 0)
                t['translate'] = [[r4(tt), r4(x), r4(y)] for (tt, x), (_, y) in zip(xs, ys)]
            tracks[bone] = t
        anims[name] = {'duration': a['duration'], 'bones': tracks}
    return {'texture': rel(layer['png']), 'bones': out_bones, 'slots': slots, 'animations': anims}


def skin_rig(level, layer):
    """The jelly: bone objects under the layer, weights by height between enclosing bones, the
    sprite as a grid, and an animator controller moving the bones."""
    rig = layer['rig']
    cols, rows = rig['mesh']['grid']
    ox, oy = layer['x'], layer['y']
    bones = rig['bones']
    world = {b['name']: (b['x'] - ox, b['y'] - oy) for b in bones}
    heights = [world[b['name']][1] for b in bones]
    h = layer['height']
    weights = []
    for r in range(rows + 1):
        for c in range(cols + 1):
            y = -h / 2 + h * r / rows
            if y <= heights[0]:
                w = {'boneIndex0': 0, 'weight0': 1.0}
            elif y >= heights[-1]:
                w = {'boneIndex0': len(bones) - 1, 'weight0': 1.0}
            else:
                k = max(i for i in range(len(bones) - 1) if heights[i] <= y)
                f = (y - heights[k]) / (heights[k + 1] - heights[k])
                w = {'boneIndex0': k, 'weight0': r4(1 - f), 'boneIndex1': k + 1, 'weight1': r4(f)}
            weights.append(w)
    # Bone objects: a chain of children, positions relative to the parent bone.
    paths, objs, local = {}, {}, {}
    for b in bones:
        wx, wy = world[b['name']]
        if b.get('parent'):
            px, py = world[b['parent']]
            local[b['name']] = (wx - px, wy - py)
            paths[b['name']] = paths[b['parent']] + '/' + b['name']
        else:
            local[b['name']] = (wx, wy)
            paths[b['name']] = b['name']
    states = []
    for name, a in rig['animations'].items():
        tracks = []
        for bone, keys in a['tracks'].items():
            lx, ly = local[bone]
            if any('rotation' in k for k in keys):
                tracks.append({'path': paths[bone], 'property': 'rotation',
                               'keys': [{'time': r4(t), 'value': [0, 0, r4(v)]} for t, v in sine_samples(keys, 'rotation', 0)]})
            if any('scaleX' in k or 'scaleY' in k for k in keys):
                sx = sine_samples(keys, 'scaleX', 1)
                sy = sine_samples(keys, 'scaleY', 1)
                tracks.append({'path': paths[bone], 'property': 'scale',
                               'keys': [{'time': r4(t), 'value': [r4(x), r4(y), 1]} for (t, x), (_, y) in zip(sx, sy)]})
            if any('x' in k or 'y' in k for k in keys):
                xs = sine_samples(keys, 'x', 0)
                ys = sine_samples(keys, 'y', 0)
                tracks.append({'path': paths[bone], 'property': 'position',
                               'keys': [{'time': r4(t), 'value': [r4(lx + x), r4(ly + y), 0]} for (t, x), (_, y) in zip(xs, ys)]})
        states.append({'name': name, 'length': a['duration'], 'loop': a.get('loop', True), 'tracks': tracks})
    controller = {'type': 'AnimatorController', 'parameters': [],
                  'layers': [{'name': 'Base', 'defaultState': rig.get('defaultAnimation', states[0]['name']), 'states': states}]}
    sprite = {'texture': rel(layer['png']), 'pixelsPerUnit': layer['pixelsPerUnit'], 'pivot': [0.5, 0.5], 'grid': [cols, rows]}
    return bones, local, weights, sprite, controller


# ---- templates ---------------------------------------------------------------------------------

def layer_object(level, layer, lid, rigs_out):
    name = layer['name']
    obj = {'name': name, 'id': lid, 'position': [r4(layer['x']), r4(layer['y']), 0], 'components': [], 'children': []}
    comps = obj['components']
    mask = layer.get('mask') if layer.get('erasable') else None
    if layer.get('erasable') and mask not in MASK_TYPE:
        raise DesignError(f"level {level['index']}: layer '{name}' is erasable without a mask variant")
    stem = f"level_{level['index']:02d}_{name}"
    if mask == 'skeleton':
        skel = f'levels/templates/rigs/{stem}_skeleton.json'
        rigs_out[skel] = skeleton_rig(level, layer)
        comps += [{'type': 'MeshFilter'},
                  {'type': 'MeshRenderer', 'id': lid + '_renderer', 'material': LAYER_MATERIAL['skeleton'],
                   'sortingOrder': layer['order']},
                  {'type': 'SkeletonAnimation', 'skeletonDataAsset': skel,
                   'animationName': layer['rig'].get('defaultAnimation', ''), 'loop': True},
                  {'type': 'SkeletonAnimationMask'}]
    elif mask == 'skin':
        bones, local, weights, sprite, controller = skin_rig(level, layer)
        sprite_path = f'levels/templates/rigs/{stem}_sprite.json'
        anim_path = f'levels/templates/rigs/{stem}_animator.json'
        rigs_out[sprite_path] = sprite
        rigs_out[anim_path] = controller
        bone_ids = {b['name']: f"{lid}_bone_{b['name']}" for b in bones}
        made = {}
        for b in bones:
            bo = {'name': b['name'], 'id': bone_ids[b['name']], 'position': [r4(local[b['name']][0]), r4(local[b['name']][1]), 0],
                  'children': []}
            made[b['name']] = bo
            (made[b['parent']]['children'] if b.get('parent') else obj['children']).append(bo)
        comps += [{'type': 'SpriteRenderer', 'id': lid + '_renderer', 'sprite': sprite_path,
                   'material': LAYER_MATERIAL['skin'], 'sortingOrder': layer['order']},
                  {'type': 'SpriteSkin', 'id': lid + '_skin', 'rootBone': bone_ids[bones[0]['name']],
                   'boneTransforms': [bone_ids[b['name']] for b in bones], 'boneWeights': weights},
                  {'type': 'Animator', 'controller': anim_path},
                  {'type': 'SpriteSkinMask', 'spriteSkin': lid + '_skin', 'spriteRenderer': lid + '_renderer',
                   'material': LAYER_MATERIAL['skin']}]
    else:
        sr = {'type': 'SpriteRenderer', 'id': lid + '_renderer', 'sprite': rel(layer['png']), 'sortingOrder': layer['order']}
        if mask:
            sr['material'] = LAYER_MATERIAL['sprite']
        comps.append(sr)
        if mask:
            comps.append({'type': 'SpriteRendererMask'})
    return obj


def point_objects(stage_no, stage, origin):
    out = []
    for kind, valid in (('valid', True), ('invalid', False)):
        for i, group in enumerate(stage[kind]):
            out.append({'name': f'Stage{stage_no}_{"Valid" if valid else "Invalid"}_{i + 1}',
                        'components': [{'type': 'PointCollection', 'isStatic': True, 'valid': valid,
                                        'points': [[r4(p[0] - origin[0]), r4(p[1] - origin[1])] for p in group]}]})
    return out


def make_template(level):
    n = level['index']
    layers = {l['name']: l for l in level['layers']}
    if len(layers) != len(level['layers']):
        raise DesignError(f'level {n}: layer names repeat')
    ids = {name: 'layer_' + ident(name) for name in layers}
    stages = level['stages']
    if not stages:
        raise DesignError(f'level {n}: no stages')

    # Which wrapper (if any) holds each layer: one inactive "StageK_Enabled" per stage that
    # enables layers; a "StageK_Disabled" only for several layers disabled together.
    holder = {}
    groups = {}  # group id -> dict(name, active, layers)
    enabled_ref, disabled_ref = [], []
    for k, st in enumerate(stages, 1):
        en = st['objectEnabled']
        if en:
            gid = f'stage{k}_enabled'
            for name in en:
                if name not in layers:
                    raise DesignError(f"level {n} stage {k}: objectEnabled names unknown layer '{name}'")
                if name in holder:
                    raise DesignError(f"level {n} stage {k}: layer '{name}' enabled by two stages")
                if layers[name]['activeAtStart']:
                    raise DesignError(f"level {n} stage {k}: enabled layer '{name}' is active at start")
                holder[name] = gid
            groups[gid] = {'name': f'Stage{k}_Enabled', 'active': False, 'layers': list(en)}
            enabled_ref.append(gid)
        else:
            enabled_ref.append(None)
    for k, st in enumerate(stages, 1):
        dis = st['objectDisabled']
        for name in dis:
            if name not in layers:
                raise DesignError(f"level {n} stage {k}: objectDisabled names unknown layer '{name}'")
        if not dis:
            disabled_ref.append(None)
        elif len(dis) == 1:
            disabled_ref.append(ids[dis[0]])
        else:
            same = [g for g, v in groups.items() if sorted(v['layers']) == sorted(dis)]
            if same:
                disabled_ref.append(same[0])
                continue
            if any(name in holder for name in dis):
                raise DesignError(f'level {n} stage {k}: objectDisabled layers are spread over other groups')
            gid = f'stage{k}_disabled'
            for name in dis:
                holder[name] = gid
            groups[gid] = {'name': f'Stage{k}_Disabled', 'active': True, 'layers': list(dis)}
            disabled_ref.append(gid)
    for name, l in layers.items():
        if not l['activeAtStart'] and name not in holder:
            raise DesignError(f"level {n}: layer '{name}' is inactive at start but no stage enables it")

    rigs = {}
    objs = {name: layer_object(level, l, ids[name], rigs) for name, l in layers.items()}

    # Check points: stage 1 under the root, later stages under the layer the previous stage enables.
    for k, st in enumerate(stages, 1):
        parent = st.get('pointsParent')
        if k == 1:
            if parent:
                raise DesignError(f'level {n} stage 1: points must hang under the level root')
            continue
        if not parent or parent not in layers:
            raise DesignError(f'level {n} stage {k}: pointsParent must name a layer')
        if parent not in (stages[k - 2]['objectEnabled'] or []):
            raise DesignError(f"level {n} stage {k}: pointsParent '{parent}' is not enabled by stage {k - 1}")
        l = layers[parent]
        objs[parent]['children'] += point_objects(k, st, (l['x'], l['y']))

    children = []
    emitted = set()
    for l in level['layers']:
        name = l['name']
        g = holder.get(name)
        if g is None:
            children.append(objs[name])
        elif g not in emitted:
            emitted.add(g)
            children.append({'name': groups[g]['name'], 'id': g, 'active': groups[g]['active'],
                             'components': [], 'children': [objs[ll['name']] for ll in level['layers'] if ll['name'] in groups[g]['layers']]})
    children += point_objects(1, stages[0], (0.0, 0.0))

    stage_recs, solutions = [], []
    for k, st in enumerate(stages, 1):
        for name in st['erasable'] + st['hintLayers']:
            if name not in layers:
                raise DesignError(f"level {n} stage {k}: unknown layer '{name}'")
            if not layers[name].get('erasable'):
                raise DesignError(f"level {n} stage {k}: layer '{name}' is not erasable")
        stage_recs.append({'rendererMasks': [ids[x] for x in st['erasable']],
                           'hintMasks': [ids[x] for x in st['hintLayers']],
                           'objectDisabled': disabled_ref[k - 1], 'objectEnabled': enabled_ref[k - 1]})
        sol = {'points': [[r4(p[0]), r4(p[1])] for p in st['solution']]}
        if st.get('tutorialPath'):
            sol['tutorialPath'] = [[r4(p[0]), r4(p[1])] for p in st['tutorialPath']]
        solutions.append(sol)

    controller = {'type': 'LevelController', 'description': level['description'],
                  'designId': int(level['designId']), 'stages': stage_recs}
    if level.get('pop'):
        if level['pop'] not in ids:
            raise DesignError(f"level {n}: pop names no layer: {level['pop']}")
        controller['popObject'] = ids[level['pop']]
    root = {'name': f"level_{n:02d}", 'id': 'root',
            'components': [controller,
                           {'type': 'LevelSolution', 'stages': solutions}],
            'children': children}
    return root, rigs


def main():
    with open(DESIGN) as f:
        design = json.load(f)
    design.sort(key=lambda l: l['index'])
    numbers = [l['index'] for l in design]
    if len(set(numbers)) != len(numbers) or (numbers and numbers[0] < 1):
        raise DesignError('levels must have distinct numbers from 1 up')
    # Ranges of levels are authored in batches, so the numbers may have gaps while a batch is
    # missing: every number keeps its place (level 84 is always entry 84 of the table and slot 3 of
    # pool 9); a missing level is a null entry, and a pool of only missing levels is not written.
    # The game plays its stand-in for a level it cannot find.
    count = numbers[-1] if numbers else 0
    for name, shader in MATERIALS.items():
        write_json(os.path.join(CONTENT, 'materials', name + '.json'), {'shader': shader})
    paths = [None] * count
    for level in design:
        tree, rigs = make_template(level)
        p = f"levels/templates/level_{level['index']:02d}.json"
        write_json(os.path.join(CONTENT, p), tree)
        for rp, obj in rigs.items():
            write_json(os.path.join(CONTENT, rp), obj)
        paths[level['index'] - 1] = p
    pools = [paths[i:i + PER_POOL] for i in range(0, len(paths), PER_POOL)]
    pool_paths = []
    for i, pool in enumerate(pools, 1):
        while pool and pool[-1] is None:
            pool = pool[:-1]
        if not pool:
            continue
        pp = f'levels/pools/SubLevelPool_{i}.json'
        write_json(os.path.join(CONTENT, pp), {'type': 'SubLevelPool', 'levelPrefabs_1': pool})
        write_json(os.path.join(CONTENT, 'scenes', f'LevelSubscene_{i}.json'),
                   {'objects': [{'name': 'SubLevelPoolController',
                                 'components': [{'type': 'SubLevelPoolController', 'subLevelPool': pp}]}]})
        pool_paths.append(pp)
    write_json(os.path.join(CONTENT, 'levels', 'LevelIndexData.json'),
               {'type': 'LevelIndexData',
                'subsceneIndices': [i // PER_POOL + 1 for i in range(len(paths))],
                'subIndices': [i % PER_POOL for i in range(len(paths))],
                'levelIconIndices_Config_1': list(range(len(paths)))})
    present = [p for p in paths if p]
    write_json(os.path.join(CONTENT, 'levels', 'pools', 'LevelCollection.json'),
               {'type': 'LevelCollection', 'levelPrefabs': paths, 'levelList': present})
    write_json(os.path.join(CONTENT, 'levels', 'pools', 'LevelPoolFragment.json'),
               {'type': 'LevelPoolFragment', 'levelCountPerSubPool': PER_POOL,
                'levelCollection_1': 'levels/pools/LevelCollection.json', 'levelCollection_2': None,
                'levelIndexData': 'levels/LevelIndexData.json', 'subLevelPools': pool_paths})
    print(f'{len(present)} templates, {len(pool_paths)} pools')


if __name__ == '__main__':
    try:
        main()
    except DesignError as e:
        print(f'make_templates: {e}', file=sys.stderr)
        sys.exit(1)
