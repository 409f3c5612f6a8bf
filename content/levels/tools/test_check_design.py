#!/usr/bin/env python3
"""Broken design tables fail check_design.py, each for the rule it breaks.

A sound fixture of thirty levels (kinds from the real DESIGN.md) passes; each case breaks one
thing and names the message it must produce.
"""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import check_design as C

HEADER = ['Level', 'Design id', 'Task line', 'Kind', 'Stages', 'Difficulty', 'Trick']
# Level n: kind, stages, difficulty, has invalid points. Seven reveals, spread three to a ten.
PLAN = {1: ('reveal', 1, 1, False), 2: ('reveal', 1, 1, False), 3: ('reveal', 1, 1, False),
        4: ('protect', 1, 2, True), 5: ('reveal', 2, 2, False)}
for n in range(6, 31):
    PLAN[n] = ('reveal', 1, 2, False) if n % 4 == 0 else ('wrong-target', 2 if n % 5 == 0 or n == 29 else 1, 3, n % 3 == 0)


def kinds_text():
    with open(C.DEFAULTS['design'], encoding='utf-8') as fh:
        md = fh.read()
    return md[:md.index('## Levels')]


def fixture():
    levels, rows, text = [], [], {}
    for n, (kind, stages, diff, inv) in PLAN.items():
        st = [{'invalid': [[[0, 0]]] if inv else [], 'valid': [[[0, 0]]]} for _ in range(stages)]
        levels.append({'index': n, 'designId': 1000 + n, 'stages': st, 'pop': 'thing_' + 'abcdefghijklmnopqrstuvwxyzABCD'[n - 1]})
        text[str(1000 + n)] = f'Task {n}!'
        rows.append([str(n), str(1000 + n), f'Task {n}!', f'`{kind}`', str(stages), str(diff), 'An idea.'])
    return levels, rows, text


def markdown(rows, heading='Levels 1-30', header=HEADER):
    lines = ['| ' + ' | '.join(header) + ' |', '|' + '---|' * len(header)]
    lines += ['| ' + ' | '.join(r) + ' |' for r in rows]
    return kinds_text() + f'## {heading}\n\n' + '\n'.join(lines) + '\n'


def row_of(rows, n):
    return next(r for r in rows if r[0] == str(n))


def set_cell(n, col, value):
    def f(levels, rows, text):
        row_of(rows, n)[HEADER.index(col)] = value
    return f


def set_kind(numbers, kind):
    def f(levels, rows, text):
        for n in numbers:
            row_of(rows, n)[3] = kind
    return f


def as_one_stage(levels, rows, text):
    for lv in levels:
        lv['stages'] = lv['stages'][:1]
    for r in rows:
        r[4] = '1'


def drop_constraints(levels, rows, text):
    for lv in levels:
        if lv['index'] <= 5:
            for s in lv['stages']:
                s['invalid'] = []


def same_pop(numbers, name):
    def f(levels, rows, text):
        for lv in levels:
            if lv['index'] in numbers:
                lv['pop'] = name
    return f


def remove_row(n):
    return lambda levels, rows, text: rows.remove(row_of(rows, n))


def duplicate_row(n):
    return lambda levels, rows, text: rows.append(list(row_of(rows, n)))


def extra_row(levels, rows, text):
    rows.append(['31', '1031', 'Task 31!', '`reveal`', '1', '2', 'More.'])


def change_text(levels, rows, text):
    text['1012'] = 'Another task!'


def level_stages(levels, rows, text):
    levels[8]['stages'].append(levels[8]['stages'][0])


CASES = [
    # (what breaks, mutation, a piece of the message it must give)
    ('a level without a row', remove_row(17), 'level 17 has 0 rows'),
    ('a level with two rows', duplicate_row(9), 'level 9 has 2 rows'),
    ('a row for a level that does not exist', extra_row, 'level 31: no such level'),
    ('a wrong design id', set_cell(6, 'Design id', '1060'), 'design id 1060, the level has 1006'),
    ('a task line that is not the text table\'s', change_text, 'the text table says "Another task!"'),
    ('a stage count the level does not have', level_stages, 'level 9: 1 stages, the level has 2'),
    ('a kind not in the list', set_kind([7], '`puzzle`'), 'kind "puzzle" is not in the list'),
    ('a difficulty above 5', set_cell(12, 'Difficulty', '6'), 'difficulty 6 is outside 1-5'),
    ('a difficulty of 0', set_cell(12, 'Difficulty', '0'), 'difficulty 0 is outside 1-5'),
    ('a number that is not one', set_cell(12, 'Stages', 'two'), 'must be whole numbers'),
    ('no trick sentence', set_cell(14, 'Trick', ''), 'no trick sentence'),
    ('four reveals in ten levels', set_kind([9], '`reveal`'), 'hold 4 reveals'),
    ('reveals right after the first five', set_kind([6, 7], '`reveal`'), 'levels 6-15 hold 4 reveals'),
    ('fewer than half tricks', set_kind(range(6, 31), '`protect`'), 'levels are tricks, at least half'),
    ('too few levels with stages', as_one_stage, '6 needed for 30 levels'),
    ('a hard teaching level', set_cell(3, 'Difficulty', '3'), 'level 3 teaches at difficulty 3'),
    ('no constraint taught', drop_constraints, 'teaches a constraint'),
    ('one subject revealed five times', same_pop({6, 9, 13, 21, 27}, 'astro_cat'), '"cat" is revealed by 5 levels'),
]


class DesignTableTest(unittest.TestCase):
    def test_sound_fixture_passes(self):
        levels, rows, text = fixture()
        self.assertEqual(C.check(markdown(rows), levels, text), [])

    def test_each_broken_fixture_fails_with_its_message(self):
        for what, breaks, message in CASES:
            with self.subTest(what):
                levels, rows, text = copy.deepcopy(fixture())
                breaks(levels, rows, text)
                errors = C.check(markdown(rows), levels, text)
                self.assertTrue(any(message in e for e in errors), f'{what}: {errors}')

    def test_table_with_other_columns_fails(self):
        levels, rows, text = fixture()
        md = markdown([r + ['cat'] for r in rows], header=HEADER + ['Subject'])
        self.assertTrue(any('columns' in e for e in C.check(md, levels, text)))

    def test_row_under_another_range_fails(self):
        levels, rows, text = fixture()
        errors = C.check(markdown(rows, heading='Levels 1-20'), levels, text)
        self.assertIn('DESIGN.md: level 25: listed under "Levels 1-20"', errors)

    def test_multi_stage_count_scales_with_the_levels_present(self):
        # Thirty levels need ceil(20 * 30 / 100) = 6 with stages: the fixture has exactly six.
        levels, rows, text = fixture()
        levels[29]['stages'] = levels[29]['stages'][:1]
        row_of(rows, 30)[4] = '1'
        self.assertIn('mix: 5 levels have two or three stages, 6 needed for 30 levels',
                      C.check(markdown(rows), levels, text))


if __name__ == '__main__':
    unittest.main()
