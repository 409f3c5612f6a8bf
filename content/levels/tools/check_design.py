#!/usr/bin/env python3
"""Checks the design table (content/levels/DESIGN.md) against the level table and the mix rules.

Usage: check_design.py [--design DESIGN.md] [--levels levels.json] [--text localization.tsv]
Exit status 1 on any problem, each named on a line of its own.

The counts that only make sense for the whole game scale with the levels present, so a branch
that holds some of the levels checks them already: "at least twenty of 100 with two or three
stages" asks ceil(20 * n / 100) of n levels, "at least half tricks" half of the n present.
"""
import json
import math
import os
import re
import sys
from collections import Counter

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
DEFAULTS = {
    'design': os.path.join(ROOT, 'content', 'levels', 'DESIGN.md'),
    'levels': os.path.join(ROOT, 'content', 'levels', 'design', 'levels.json'),
    'text': os.path.join(ROOT, 'content', 'text', 'localization.tsv'),
}
COLUMNS = ['Level', 'Design id', 'Task line', 'Kind', 'Stages', 'Difficulty', 'Trick']
FULL_GAME = 100
MULTI_STAGE_IN_FULL_GAME = 20
TEACHING = 5              # the first levels teach; the reveal window starts after them
WINDOW, MAX_REVEALS = 10, 3
MAX_SAME_SUBJECT = 4


def cells(line):
    return [c.strip() for c in line.strip().strip('|').split('|')]


def tables(md):
    """(heading, header cells, rows) for every markdown table, rows as lists of cells."""
    out, heading, cur = [], '', None
    for ln in md.splitlines():
        if ln.startswith('#'):
            heading = ln.lstrip('#').strip()
        if ln.lstrip().startswith('|'):
            row = cells(ln)
            if cur is None:
                cur = (heading, row, [])
                out.append(cur)
            elif not all(re.fullmatch(r':?-+:?', c) for c in row):
                cur[2].append(row)
        else:
            cur = None
    return out


def read_kinds(md_tables):
    """Kind -> is it a trick, from the table whose first column is 'Kind'."""
    for _, head, rows in md_tables:
        if head and head[0] == 'Kind' and len(head) >= 2:
            return {r[0].strip('`'): r[1].lower().startswith('yes') for r in rows if r}
    return {}


def read_text(path):
    text = {}
    with open(path, encoding='utf-8') as fh:
        for ln in fh:
            parts = ln.rstrip('\n').split('\t')
            if len(parts) >= 2:
                text[parts[0]] = parts[1]
    return text


def subject(level):
    """The revealed subject: the last word of the layer that pops at the win ('astro_cat' is a cat)."""
    words = [w for w in re.split(r'[_\d]+', level.get('pop') or '') if w]
    return words[-1] if words else None


def check(md, levels, text):
    errors = []
    md_tables = tables(md)
    kinds = read_kinds(md_tables)
    if not kinds:
        return ['DESIGN.md: no kinds table (a table whose first column is "Kind")']
    rows = []
    for heading, head, body in md_tables:
        if not heading.startswith('Levels '):
            continue
        if head != COLUMNS:
            errors.append(f'DESIGN.md: table "{heading}": columns {head}, expected {COLUMNS}')
            continue
        m = re.fullmatch(r'Levels (\d+)-(\d+)', heading)
        lo, hi = (int(m.group(1)), int(m.group(2))) if m else (1, FULL_GAME)
        for r in body:
            if len(r) != len(COLUMNS):
                errors.append(f'DESIGN.md: table "{heading}": row {r} has {len(r)} cells')
                continue
            row = dict(zip(COLUMNS, r))
            row['Kind'] = row['Kind'].strip('`')
            row['section'] = (heading, lo, hi)
            rows.append(row)

    by_index = {lv['index']: lv for lv in levels}
    seen = Counter()
    good = {}
    for row in rows:
        where = f'DESIGN.md: level {row["Level"]}'
        try:
            n, did, stages, diff = (int(row[c]) for c in ('Level', 'Design id', 'Stages', 'Difficulty'))
        except ValueError:
            errors.append(f'{where}: Level, Design id, Stages and Difficulty must be whole numbers')
            continue
        seen[n] += 1
        heading, lo, hi = row['section']
        if not lo <= n <= hi:
            errors.append(f'{where}: listed under "{heading}"')
        lv = by_index.get(n)
        if lv is None:
            errors.append(f'{where}: no such level in design/levels.json')
            continue
        if did != lv['designId']:
            errors.append(f'{where}: design id {did}, the level has {lv["designId"]}')
        line = text.get(str(lv['designId']))
        if line is None:
            errors.append(f'{where}: no task line {lv["designId"]} in the text table')
        elif row['Task line'] != line:
            errors.append(f'{where}: task line "{row["Task line"]}", the text table says "{line}"')
        if stages != len(lv['stages']):
            errors.append(f'{where}: {stages} stages, the level has {len(lv["stages"])}')
        if row['Kind'] not in kinds:
            errors.append(f'{where}: kind "{row["Kind"]}" is not in the list of kinds')
        if not 1 <= diff <= 5:
            errors.append(f'{where}: difficulty {diff} is outside 1-5')
        if not row['Trick']:
            errors.append(f'{where}: no trick sentence')
        good[n] = dict(kind=row['Kind'], diff=diff, stages=len(lv['stages']),
                       invalid=any(s['invalid'] for s in lv['stages']))
    for n in sorted(by_index):
        if seen[n] != 1:
            errors.append(f'DESIGN.md: level {n} has {seen[n]} rows, expected one')
    if errors:
        return errors   # the mix rules read the rows, so they wait for a sound table
    return errors + mix_rules(good, kinds, levels)


def mix_rules(rows, kinds, levels):
    errors = []
    present = sorted(rows)
    n = len(present)
    after = [i for i in present if i > TEACHING]
    for start in after:
        window = [i for i in after if start <= i < start + WINDOW]
        reveals = [i for i in window if rows[i]['kind'] == 'reveal']
        if len(reveals) > MAX_REVEALS:
            errors.append(f'mix: levels {start}-{start + WINDOW - 1} hold {len(reveals)} reveals '
                          f'({", ".join(map(str, reveals))}), at most {MAX_REVEALS}')
    tricks = sum(1 for i in present if kinds[rows[i]['kind']])
    if 2 * tricks < n:
        errors.append(f'mix: {tricks} of {n} levels are tricks, at least half must be')
    multi = sum(1 for i in present if rows[i]['stages'] in (2, 3))
    need = math.ceil(MULTI_STAGE_IN_FULL_GAME * n / FULL_GAME)
    if multi < need:
        errors.append(f'mix: {multi} levels have two or three stages, {need} needed for {n} levels')
    first = [i for i in present if i <= TEACHING]
    for i in first:
        if rows[i]['diff'] > 2:
            errors.append(f'mix: level {i} teaches at difficulty {rows[i]["diff"]}, at most 2')
    if 1 in rows and (rows[1]['stages'] != 1 or rows[1]['invalid']):
        errors.append('mix: level 1 must be one stroke (one stage, nothing to spare)')
    if len(first) == TEACHING:
        if not any(rows[i]['invalid'] for i in first):
            errors.append(f'mix: none of the first {TEACHING} levels teaches a constraint (invalid points)')
        if not any(rows[i]['stages'] >= 2 for i in first):
            errors.append(f'mix: none of the first {TEACHING} levels teaches two stages')
    subjects = Counter(s for s in map(subject, levels) if s)
    for s, c in sorted(subjects.items()):
        if c > MAX_SAME_SUBJECT:
            errors.append(f'subjects: "{s}" is revealed by {c} levels, at most {MAX_SAME_SUBJECT}')
    return errors


def main(argv):
    paths = dict(DEFAULTS)
    args = list(argv)
    while args:
        a = args.pop(0)
        if a.startswith('--') and a[2:] in paths and args:
            paths[a[2:]] = args.pop(0)
        else:
            print(f'check_design.py: unknown argument {a}', file=sys.stderr)
            return 2
    with open(paths['design'], encoding='utf-8') as fh:
        md = fh.read()
    with open(paths['levels']) as fh:
        levels = json.load(fh)
    errors = check(md, levels, read_text(paths['text']))
    for e in errors:
        print(e)
    print(f'{len(levels)} levels, design table: {len(errors)} problems')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
