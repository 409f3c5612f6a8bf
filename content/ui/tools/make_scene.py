#!/usr/bin/env python3
"""Writes content/scenes/Game.json: the game scene with the main screen over the puzzle.

Layout for a phone held upright, 1080 x 1920 reference, matched by height so the bands above and
below the puzzle keep their size on wider screens, and by width on taller ones (CanvasAspectFit) so
they never run off the sides. The puzzle (world x -5.2..5.2, y -6.6..6.6 under
the 9.6 orthographic camera) takes screen rows 300..1620; the main screen stays in the top 290
and the bottom 270 rows. Usage: make_scene.py
"""
import json
import os
import sys

import scene_rest

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'scenes', 'Game.json')
ART = 'ui/main/'
BOLD = 'text/fonts/noto_sans_bold.json'
INK = [0.169, 0.133, 0.22, 1]
WHITE = [1, 1, 1, 1]
MIDDLE_CENTER = 4

TOP_LEFT, TOP, TOP_RIGHT = [0, 1], [0.5, 1], [1, 1]
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = [0, 0], [0.5, 0], [1, 0]
CENTER = [0.5, 0.5]


def rt(anchor, pos, size, pivot=None, anchor_max=None):
    c = {'type': 'RectTransform', 'anchorMin': anchor, 'anchorMax': anchor_max or anchor,
         'anchoredPosition': pos, 'sizeDelta': size}
    if pivot:
        c['pivot'] = pivot
    return c


def stretch():
    return rt([0, 0], [0, 0], [0, 0], anchor_max=[1, 1])


def image(sprite=None, color=None, raycast=True, **kw):
    c = {'type': 'Image'}
    if sprite:
        c['sprite'] = ART + sprite
    if color:
        c['color'] = color
    if not raycast:
        c['raycastTarget'] = False
    c.update(kw)
    return c


def sliced(sprite, border, **kw):
    return image(sprite, imageType=1, border=border, **kw)


def button(method, **arg):
    call = {'target': 'canvas', 'method': method}
    call.update(arg)
    return {'type': 'Button', 'onClick': [call]}


def dialog_button(target, method, **arg):
    call = {'target': target, 'method': method}
    call.update(arg)
    return {'type': 'Button', 'onClick': [call]}


def code_button():
    """Bound by the main screen on its first activation."""
    return {'type': 'Button'}


def label(text='', size=42, color=INK, cid=None, font=BOLD):
    c = {'type': 'Text', 'text': text, 'fontSize': size, 'color': color, 'alignment': MIDDLE_CENTER,
         'wrap': False}
    if font:
        c['font'] = font
    if cid:
        c['id'] = cid
    return c


def localized(key, cid=None, postfix=''):
    c = {'type': 'TextLocalize', 'key': key}
    if postfix:
        c['postFix'] = postfix
    if cid:
        c['id'] = cid
    return c


def fit_labels(button_comps, children):
    """A button's labels shrink to fit it in every language, kept off its rounded ends."""
    size = next((c['sizeDelta'] for c in button_comps if c.get('type') == 'RectTransform'
                 and c.get('anchorMin') == c.get('anchorMax') and 'sizeDelta' in c), None)
    pad = min(28, max(14, round(size[0] * 0.1))) if size else 16

    def walk(o):
        comps = o.get('components', [])
        if any(c.get('type') == 'Button' for c in comps):
            return  # a button of its own fits its own labels
        for c in comps:
            if c.get('type') == 'RectTransform' and c.get('sizeDelta') == [0, 0] and c.get('anchorMin') == [0, 0] \
                    and c.get('anchorMax') == [1, 1] and any(t.get('type') == 'Text' for t in comps):
                c['sizeDelta'] = [-2 * pad, 0]
            if c.get('type') == 'Text' and 'bestFit' not in c:
                c['bestFit'] = True
                c['minFontSize'] = max(12, round(c.get('fontSize', 40) * 0.5))
        for child in o.get('children', []):
            walk(child)

    for child in children or []:
        walk(child)


def obj(name, comps, children=None, oid=None, active=True, **kw):
    if any(c.get('type') == 'Button' for c in comps):
        comps = comps + [{'type': 'ScaleButtonAnimation'}]  # every button gives under the finger
        fit_labels(comps, children)
    o = {'name': name}
    if oid:
        o['id'] = oid
    if not active:
        o['active'] = False
    o.update(kw)
    o['components'] = comps
    if children:
        o['children'] = children
    return o


def fades():
    """On a child of a button whose image alone is faded: FollowGraphicAlpha drives it."""
    return {'type': 'CanvasGroup', 'blocksRaycasts': False}


def badge(oid, text_id, active=False):
    """A red dot with a count, at the top right of its button."""
    return obj('Badge', [rt([1, 1], [-22, -22], [60, 60]), image('badge.png', raycast=False), fades()],
               [obj('Count', [stretch(), label('0', 30, WHITE, cid=text_id)])] if text_id else None,
               oid=oid, active=active)


def ad_marker(oid):
    return obj('AdMarker', [rt([1, 1], [-26, -22], [70, 50]), image('ad_marker.png', raycast=False), fades()], oid=oid,
               active=False)


COMMON = 'ui/common/'
# Each language under its own name, in the font that draws it.
# Each name in its own script, every one in the bold face of its font.
LANGUAGES = [(1, 'English', BOLD), (2, 'Tiếng Việt', BOLD), (3, 'Français', BOLD),
             (4, '日本語', 'text/fonts/noto_sans_cjk_jp_bold.json'), (5, '한국어', 'text/fonts/noto_sans_cjk_kr_bold.json'),
             (6, '中文', 'text/fonts/noto_sans_cjk_sc_bold.json'), (7, 'Nederlands', BOLD), (8, 'Deutsch', BOLD),
             (9, 'Italiano', BOLD), (10, 'Português', BOLD), (11, 'Русский', BOLD), (12, 'Español', BOLD),
             (13, 'Bahasa Indonesia', BOLD)]


CARD = [0.91, 0.88, 0.98, 1]


def panel(size, pos=(0, 0)):
    """A light lilac card, centred; white entries stand out on it."""
    return [rt(CENTER, list(pos), list(size)),
            {'type': 'Image', 'sprite': COMMON + 'rounded.png', 'imageType': 1, 'border': [40, 40, 40, 40],
             'color': CARD}]


def above_banner(o):
    """A control low on a full screen: raised above the bottom banner while one shows."""
    o['components'].append({'type': 'BannerInset'})
    return o


def pill(name, size, pos, color, method_comp, key, text_size=44, text_color=WHITE, oid=None):
    return obj(name, [rt(CENTER, list(pos), list(size)),
                      {'type': 'Image', 'sprite': COMMON + 'rounded.png', 'imageType': 1, 'border': [40, 40, 40, 40],
                       'color': color}, method_comp],
               [obj('Text', [stretch(), label(key, text_size, text_color), localized(key)])], oid=oid)


def dialogs():
    dim = obj('Dim', [stretch(), image(None, color=[0, 0, 0, 0])])
    entries = []
    for i, (lang, name, font) in enumerate(LANGUAGES):
        col, row = i % 2, i // 2
        x = -215 + 430 * col if i < 12 else 0
        y = 400 - 118 * row
        entries.append(obj('Lang_' + str(lang), [
            rt(CENTER, [x, y], [400, 100]),
            {'type': 'Image', 'sprite': COMMON + 'rounded.png', 'imageType': 1, 'border': [40, 40, 40, 40]},
            {'type': 'LanguageSelection', 'id': 'lang%d' % lang, 'language': lang},
            dialog_button('languageDialog', 'SelectLanguage', intArgument=i)],
            [obj('Text', [stretch(), label(name, 40, INK, font=font)])]))
    language = obj('LanguagePopup', [stretch(), {'type': 'CanvasGroup', 'id': 'languageGroup'},
                                     {'type': 'LanguageController', 'id': 'languageDialog',
                                      'canvasGroup': 'languageGroup', 'bgImage': 'languageDim',
                                      'selections': ['lang%d' % lang for lang, _, _ in LANGUAGES]}], [
        dict(dim, components=[stretch(), image(None, color=[0, 0, 0, 0], id='languageDim')]),
        obj('Card', panel([920, 1260], (0, 10)), [
            obj('Title', [rt(TOP, [0, -70], [800, 80]), label('Language', 56, INK), localized('language')]),
            *entries,
            pill('Close', [380, 110], [0, -545], [0.36, 0.27, 0.58, 1], dialog_button('languageDialog', 'Close'),
                 'close'),
        ]),
    ], oid='languagePopup', active=False)
    warning = obj('WarningPopup', [stretch(), {'type': 'CanvasGroup', 'id': 'warningGroup'},
                                   {'type': 'WarningController', 'id': 'warningDialog', 'canvasGroup': 'warningGroup',
                                    'bgImage': 'warningDim'}], [
        dict(dim, components=[stretch(), image(None, color=[0, 0, 0, 0], id='warningDim')]),
        obj('Card', panel([860, 500]), [
            obj('Message', [rt(CENTER, [0, 70], [740, 240]),
                            dict(label('', 46, INK), wrap=True), localized('no_ad')]),
            pill('Ok', [320, 110], [0, -150], [0.27, 0.72, 0.35, 1], dialog_button('warningDialog', 'CloseButtonPress'),
                 'ok'),
        ]),
    ], oid='warningPopup', active=False)
    stars = [obj('Star%d' % n, [rt(CENTER, [-240 + 120 * (n - 1), -10], [110, 110]), image('star_on.png', id='star%d' % n),
                                dialog_button('ratingDialog', 'SelectStar', intArgument=n)]) for n in range(1, 6)]
    rating = obj('RatingPopup', [stretch(), {'type': 'CanvasGroup', 'id': 'ratingGroup'},
                                 {'type': 'RatingController', 'id': 'ratingDialog', 'canvasGroup': 'ratingGroup',
                                  'bgImage': 'ratingDim', 'isStarRate': True,
                                  'starImages': ['star%d' % n for n in range(1, 6)],
                                  'imageStarNormal': ART + 'star_off.png', 'imageStarSelected': ART + 'star_on.png'}], [
        dict(dim, components=[stretch(), image(None, color=[0, 0, 0, 0], id='ratingDim')]),
        obj('Card', panel([860, 640]), [
            obj('Title', [rt(TOP, [0, -70], [780, 80]), label('Rate Us', 56, INK), localized('rate_us')]),
            obj('Prompt', [rt(TOP, [0, -180], [760, 130]), dict(label('', 42, INK), wrap=True),
                           localized('rate_prompt')]),
            *stars,
            pill('Later', [300, 110], [-170, -220], [0.6, 0.56, 0.68, 1], dialog_button('ratingDialog', 'No'), 'later'),
            pill('Submit', [300, 110], [170, -220], [0.27, 0.72, 0.35, 1], dialog_button('ratingDialog', 'Submit'),
                 'submit'),
        ]),
    ], oid='ratingPopup', active=False)
    return [rating, language, warning]


def level_designs():
    """The design number of every level of the level table, in play order: the preview files
    of `quorvel-levels thumbs` are named by it."""
    def load(rel):
        with open(os.path.join(HERE, '..', '..', rel)) as f:
            return json.load(f)

    def design_of(o):
        if isinstance(o, dict):
            if 'designId' in o:
                return o['designId']
            o = list(o.values())
        if isinstance(o, list):
            for v in o:
                found = design_of(v)
                if found is not None:
                    return found
        return None

    table = load('levels/LevelIndexData.json')
    pools = {}
    designs = []
    for sub, idx in zip(table['subsceneIndices'], table['subIndices']):
        if sub not in pools:
            # While a range of levels is still being authored its pool may be short or absent.
            path = os.path.join(HERE, '..', '..', 'levels/pools/SubLevelPool_%d.json' % sub)
            pools[sub] = load('levels/pools/SubLevelPool_%d.json' % sub)['levelPrefabs_1'] if os.path.exists(path) else []
        template = pools[sub][idx] if idx < len(pools[sub]) else None
        designs.append(design_of(load(template)) if template else None)
    # A number without its level plays the stand-in, the first level: show that level's preview.
    return [d if d is not None else designs[0] for d in designs]


def level_tick(n):
    """The tick on a won level's box, in its top-right corner (shown by the screen)."""
    return obj('Tick', [rt(TOP_RIGHT, [-30, -34], [84, 70]),
                        {'type': 'Image', 'id': 'levelTick%d' % n, 'sprite': 'levels/art/common/tick.png',
                         'raycastTarget': False}], active=False)


def folding_marks():
    """Past the last authored level: the 'Replay' tag left of the level label and the note,
    shown once, that every puzzle has been seen."""
    return [
        obj('ReplayTag', [rt(TOP, [-300, -188], [230, 50]), sliced('task_panel.png', [45, 45, 45, 45], raycast=False)],
            [obj('Text', [stretch(), label('Replay', 28, INK), localized('replay_tag')])],
            oid='replayTag', active=False),
        obj('AllPuzzlesSeen', [rt(TOP, [0, -380], [940, 120]),
                               sliced('task_panel.png', [45, 45, 45, 45], raycast=False)],
            [obj('Text', [rt([0, 0], [0, 0], [-40, 0], anchor_max=[1, 1]), label('You have seen every puzzle', 44, INK),
                          localized('all_puzzles_seen')])],
            oid='noteAllPuzzles', active=False),
    ]


def level_select():
    """The grid of the main track's levels, laid out as the screen computes it (4 a row): one
    button per level of the level table, with the level's preview and its number."""
    box_w, box_h, pad_h, pad_v, per_row, width = 216, 366, 36, 44, 4, 1080
    thumb_w, thumb_h = 192, 342
    edge = (width - box_w * per_row - pad_h * (per_row - 1)) / 2
    buttons = []
    designs = level_designs()
    for i, design in enumerate(designs):
        n = i + 1
        r, c = divmod(i, per_row)
        x = edge + c * (box_w + pad_h) + box_w / 2 - width / 2
        y = -(pad_v + r * (box_h + pad_v) + box_h / 2)
        buttons.append(obj('Level%d' % n, [
            dict(rt(TOP, [x, y], [box_w, box_h]), id='levelRect%d' % n),
            {'type': 'Image', 'id': 'levelFace%d' % n, 'sprite': COMMON + 'rounded.png', 'imageType': 1,
             'border': [40, 40, 40, 40]},
            {'type': 'LevelViewButton', 'id': 'levelButton%d' % n, 'text': 'levelText%d' % n,
             'btnImage': 'levelFace%d' % n, 'image': 'levelThumb%d' % n, 'tick': 'levelTick%d' % n,
             'rectTransform': 'levelRect%d' % n, 'level': n,
             'thumbnail': 'levels/thumbs/%d.png' % design},
            dialog_button('levelButton%d' % n, 'ButtonPressed')],
            [obj('Preview', [rt(CENTER, [0, 0], [thumb_w, thumb_h]),
                             {'type': 'Image', 'id': 'levelThumb%d' % n, 'color': [0.85, 0.82, 0.93, 1],
                              'raycastTarget': False}]),
             obj('Number', [rt(BOTTOM, [0, 30], [120, 64]),
                            {'type': 'Image', 'sprite': COMMON + 'rounded.png', 'imageType': 1,
                             'border': [40, 40, 40, 40], 'raycastTarget': False, 'color': [1, 1, 1, 0.92]}],
                 [obj('Text', [stretch(), label(str(n), 44, INK, cid='levelText%d' % n)])]),
             level_tick(n)]))
    return obj('LevelSelect', [stretch(), image(None, color=CARD), {'type': 'CanvasGroup', 'id': 'levelSelectGroup'},
                               {'type': 'LevelViewController', 'id': 'levelView',
                                'levelMetaData': 'levels/LevelIndexData.json',
                                'levelViewButtons': ['levelButton%d' % (i + 1) for i in range(len(designs))],
                                'contentRectTransform': 'levelContent', 'canvasGroup': 'levelSelectGroup',
                                'box_w': box_w, 'box_h': box_h, 'pad_h': pad_h, 'pad_v': pad_v,
                                'levelPerRow': per_row}], [
        obj('Title', [rt(TOP, [0, -110], [900, 90]), label('Select Level', 60, INK), localized('level_select')]),
        # From under the title down to above the close button, raised over a banner.
        obj('Viewport', [rt([0, 0], [0, 55], [0, -550], anchor_max=[1, 1]), {'type': 'RectMask2D'},
                         image(None, color=[1, 1, 1, 0]),
                         # A wheel notch moves half a row.
                         {'type': 'ScrollRect', 'content': 'levelContent', 'scrollSensitivity': (box_h + pad_v) / 2}], [
            obj('Content', [{'type': 'RectTransform', 'id': 'levelContent', 'anchorMin': [0.5, 1],
                             'anchorMax': [0.5, 1], 'pivot': [0.5, 1], 'anchoredPosition': [0, 0],
                             'sizeDelta': [width, 1200]}], buttons)]),
        above_banner(pill('Close', [380, 110], [0, -860], [0.36, 0.27, 0.58, 1], dialog_button('levelView', 'Close'),
                          'close')),
    ], oid='levelSelect', active=False)


def canvas():
    top_row = -95
    members = []
    for i, (name, oid) in enumerate([('Sound', 'sfxParent'), ('Music', 'bgmParent'), ('Vibration', 'vibration'),
                                     ('Language', 'languageParent')]):
        pos = [215 + 120 * i, top_row]
        if name == 'Sound':
            m = obj(name, [rt(TOP_LEFT, pos, [110, 110]), button('ButtonPressSFX')],
                    [obj('On', [stretch(), image('sound_on.png')], oid='sfxOn'),
                     obj('Off', [stretch(), image('sound_off.png')], oid='sfxOff', active=False)], oid=oid)
        elif name == 'Music':
            m = obj(name, [rt(TOP_LEFT, pos, [110, 110]), button('ButtonPressMusic')],
                    [obj('On', [stretch(), image('music_on.png')], oid='bgmOn'),
                     obj('Off', [stretch(), image('music_off.png')], oid='bgmOff', active=False)], oid=oid)
        elif name == 'Vibration':
            m = obj(name, [rt(TOP_LEFT, pos, [110, 110]), image('vibration_on.png', id='vibrationImage'),
                           button('OnClickVibration')], oid=oid)
        else:
            m = obj(name, [rt(TOP_LEFT, pos, [110, 110]), image('language.png'), button('ShowLanguagePopup')], oid=oid)
        m['active'] = False
        m['scale'] = [0, 0, 1]
        members.append(m)

    top = [
        obj('DailyRewardButton', [rt(TOP_LEFT, [215, top_row], [120, 120]), image('daily_reward.png'), code_button()],
            [badge('notiDailyReward', None)], oid='btnDailyReward'),
        *members,
        obj('SettingButton', [rt(TOP_LEFT, [90, top_row], [120, 120]), image('settings.png'),
                              button('ButtonPressedSetting')], oid='settingButton'),
        obj('CrossPromo1', [rt(TOP_RIGHT, [-325, top_row], [110, 110]), image('promo_1.png'),
                            button('OpenCrossPromo', intArgument=0)]),
        obj('CrossPromo2', [rt(TOP_RIGHT, [-205, top_row], [110, 110]), image('promo_2.png'),
                            button('OpenCrossPromo', intArgument=1)]),
        obj('RemoveAdsButton', [rt(TOP_RIGHT, [-85, top_row], [120, 120]), image('remove_ads.png', id='removeAdsImage'),
                                button('ButtonPressedRemovedAds')], oid='buttonRemoveAds',
            active=scene_rest.REMOVE_ADS_SHOWN),
        # The level ribbon opens the level select.
        obj('LevelLabel', [rt(TOP, [0, -188], [360, 64]), sliced('level_ribbon.png', [40, 40, 40, 40]),
                           button('ShowLevelPopup')],
            [obj('Text', [stretch(), label('Level', 42, WHITE, cid='textLevel'), localized('level')])]),
        scene_rest.event_button(sys.modules[__name__]),
        obj('TaskLine', [rt(TOP, [0, -260], [1020, 76]), sliced('task_panel.png', [45, 45, 45, 45])],
            [obj('Text', [rt([0, 0], [0, 0], [-40, 0], anchor_max=[1, 1]), label('', 46, INK, cid='textDesc'),
                          localized('')])]),
    ]

    bottom_row = 150
    bottom = [
        obj('EraserButton', [rt(BOTTOM_LEFT, [120, bottom_row], [170, 170]), image('eraser.png'), code_button(),
                             {'type': 'EraserButtonAnim', 'targetScale': [1.08, 1.08], 'duration': 0.7,
                              'loopInterval': 2.3, 'delayTime': 1.5,
                              'curve': {'keys': [{'time': 0, 'value': 0}, {'time': 0.5, 'value': 1},
                                                 {'time': 1, 'value': 0}]}}],
            [badge('notiUnlockEraser', None)], oid='btnEraser'),
        obj('HintButton', [rt(BOTTOM_RIGHT, [-310, bottom_row], [170, 170]), image('hint.png', id='hintImage'),
                           button('ButtonPressedHint'), {'type': 'FollowGraphicAlpha'}],
            [badge('notiHint', 'txtHint'), ad_marker('objAdsHint')], oid='buttonHint'),
        obj('SkipButton', [rt(BOTTOM_RIGHT, [-120, bottom_row], [170, 170]), image('skip.png'), code_button()],
            [badge('notiSkip', 'txtSkip'), ad_marker('objAdsSkip')], oid='btnSkip'),
        obj('NextButton', [rt(BOTTOM, [0, 165], [420, 150]), image('next.png', id='nextImage'), button('ButtonPressNext'),
                           {'type': 'FollowGraphicAlpha'}],
            [obj('Text', [rt([0, 0], [-45, 4], [-130, 0], anchor_max=[1, 1]), label('Next', 60, WHITE), localized('next'),
                          fades()])],
            oid='buttonNext', active=False),
        obj('LevelField', [rt(BOTTOM, [-85, 46], [200, 62]), sliced('input_panel.png', [30, 30, 30, 30]),
                           {'type': 'InputField', 'id': 'inputField', 'textComponent': 'fieldText',
                            'placeholder': 'fieldPlaceholder', 'characterLimit': 6}],
            [obj('Placeholder', [stretch(), label('Level', 30, [0.6, 0.56, 0.68, 1], cid='fieldPlaceholder'),
                                 localized('level')]),
             obj('Text', [stretch(), label('', 32, INK, cid='fieldText')])]),
        obj('GoButton', [rt(BOTTOM, [100, 46], [160, 62]), sliced('go.png', [30, 30, 30, 30]), button('GoToLevel')],
            [obj('Text', [stretch(), label('Go', 30, WHITE), localized('go')])]),
    ]

    # The top band moves down by the notch or status bar; the puzzle and the bottom row stay.
    top_bar = obj('TopBar', [{'type': 'RectTransform', 'id': 'topBarRect', 'anchorMin': [0, 1], 'anchorMax': [1, 1],
                              'pivot': [0.5, 1], 'anchoredPosition': [0, 0], 'sizeDelta': [0, 300]},
                             {'type': 'AvoidSafeArea', 'rectTransformCanvas': 'canvasRect',
                              'rectTransformTarget': 'topBarRect', 'updateSize': False, 'updatePosition': True}],
                  top)

    overlays = [
        obj('LevelCover', [stretch(), image(None, color=[0.96, 0.94, 1, 0], id='imageLoading')], oid='cover',
            active=False),
        obj('StartLoading', [stretch(), {'type': 'CanvasGroup', 'id': 'loadingGroup'}], [
            # Covers the screen at any aspect without stretching the picture.
            obj('Background', [rt(CENTER, [0, 0], [1080, 1920]), image('loading_background.png', id='loadingBackground'),
                               {'type': 'ImageFitScreen', 'canvas': 'canvasComponent', 'image': 'loadingBackground'}]),
            obj('Logo', [rt(CENTER, [0, 430], [720, 240]), image('logo.png', raycast=False)]),
            obj('Mascot', [rt(CENTER, [0, 120], [420, 260]), image('mascot.png', raycast=False),
                           {'type': 'TweenScale', 'subject': 'mascot', 'scale': [1.06, 1.06, 1], 'duration': 0.8,
                            'loop': -1, 'loopType': 1, 'playOnAwake': True,
                            'curve': {'keys': [{'time': 0, 'value': 0}, {'time': 1, 'value': 1}]}}],
                oid='mascot'),
            obj('BarFrame', [rt(CENTER, [0, -260], [720, 66]), image('bar_frame.png', raycast=False)], [
                obj('BarFill', [rt(CENTER, [0, 0], [690, 44]),
                                image('bar_fill.png', raycast=False, imageType=3, fillMethod=0, fillOrigin=0,
                                      fillAmount=0, id='imageLoadingBar')])]),
            obj('LoadingText', [rt(CENTER, [0, -350], [700, 60]), label('Loading...', 44, INK), localized('loading')]),
            obj('Version', [rt(BOTTOM, [0, 70], [700, 50]), label('Version', 30, INK),
                            localized('version', cid='txtVersion')]),
        ], oid='loadingStart'),
        # Over both loading screens while a level's files are fetched (the browser build).
        obj('DownloadProgress', [stretch(), {'type': 'DownloadProgress', 'mainScreen': 'canvas', 'panel': 'downloadPanel',
                                             'bar': 'downloadBar', 'label': 'downloadLabel'}], [
            # Between the start screen's mascot and its bar, clear of the background's clouds.
            obj('Panel', [rt(CENTER, [0, -120], [720, 150])], [
                obj('Label', [rt(CENTER, [0, 35], [720, 56]), label('Downloading levels', 36, INK),
                              localized('level_download', cid='downloadLabel')]),
                obj('BarFrame', [rt(CENTER, [0, -30], [600, 55]), image('bar_frame.png', raycast=False)], [
                    obj('BarFill', [rt(CENTER, [0, 0], [575, 37]),
                                    image('bar_fill.png', raycast=False, imageType=3, fillMethod=0, fillOrigin=0,
                                          fillAmount=0, id='downloadBar')])]),
            ], oid='downloadPanel', active=False),
        ]),
    ]

    controller = {
        'type': 'CanvasController', 'id': 'canvas',
        'gdprManager': 'gdpr',
        'canvasGroupLoadingStart': 'loadingGroup',
        'imageLoadingBar': 'imageLoadingBar',
        'imageLoading': 'imageLoading',
        'txtVersion': 'txtVersion',
        'textDesc': 'textDesc',
        'textLevel': 'textLevel',
        'settingButton': 'settingButton',
        'btnEraser': 'btnEraser',
        'buttonNext': 'nextImage',
        'buttonHint': 'hintImage',
        'quickEraserButton': 'quickEraserButton',
        'buttonRemoveAds': 'removeAdsImage',
        'vibration': 'vibration',
        'vibrationImage': 'vibrationImage',
        'vibrationActive': ART + 'vibration_on.png',
        'vibrationDeactive': ART + 'vibration_off.png',
        'sfxParent': 'sfxParent',
        'sfxEnabledButton': 'sfxOn',
        'sfxDisabledButton': 'sfxOff',
        'bgmParent': 'bgmParent',
        'bgmEnabledButton': 'bgmOn',
        'bgmDisabledButton': 'bgmOff',
        'languageParent': 'languageParent',
        'eraserView': None,
        'popupUnlockEraser': None,
        'notiUnlockEraser': 'notiUnlockEraser',
        'notiSkip': 'notiSkip',
        'txtSkip': 'txtSkip',
        'objAdsSkip': 'objAdsSkip',
        'btnSkip': 'btnSkip',
        'btnDailyReward': 'btnDailyReward',
        'dailyRewardView': None,
        'notiDailyRerward': 'notiDailyReward',
        'notiHint': 'notiHint',
        'objAdsHint': 'objAdsHint',
        'txtHint': 'txtHint',
        # The rating offer stops the level transition until the player answers it.
        'ratingController': 'ratingDialog',
        'warningController': 'warningDialog',
        'languageController': 'languageDialog',
        'levelViewController': 'levelView',
        'eventLevelViewController': 'eventView',
        'inputField': 'inputField',
        'eraserPopup': None,
        'crossPromo': 'config/cross_promo.json',
        'levelMark': 'tutorial/level_tick.json',
        'stageMark': 'tutorial/stage_tick.json',
        'markAnchor': 'marks',
        'replayTag': 'replayTag',
        'noteAllPuzzles': 'noteAllPuzzles',
    }
    import skin_screens
    controller.update(skin_screens.CONTROLLER_REFS)
    return obj('Canvas', [
        {'type': 'RectTransform', 'id': 'canvasRect'},
        {'type': 'Canvas', 'sortingOrder': 0, 'id': 'canvasComponent'},
        {'type': 'CanvasScaler', 'uiScaleMode': 1, 'referenceResolution': [1080, 1920], 'matchWidthOrHeight': 1},
        {'type': 'CanvasAspectFit'},
        controller,
    ], [top_bar] + folding_marks() + [scene_ads.bottom_bar(bottom + skin_screens.play_screen())]
        + skin_screens.screens() + [level_select(), scene_rest.event_level_select(sys.modules[__name__])] + dialogs() + [scene_ads.internet_popup()]
        + skin_screens.banners() + overlays + scene_rest.canvas_children(sys.modules[__name__]), oid='canvasObject')


def confetti():
    colors = [[1, 0.36, 0.45, 1], [1, 0.82, 0.25, 1], [0.27, 0.79, 0.35, 1], [0.24, 0.71, 1, 1],
              [0.71, 0.42, 1, 1], [1, 0.54, 0.24, 1], [1, 0.56, 0.69, 1], [0.18, 0.78, 0.65, 1],
              [1, 1, 1, 1]]

    def emitter(direction, seed):
        return {'type': 'ParticleSystem', 'sortingOrder': 950, 'duration': 2, 'looping': False,
                'playOnAwake': False, 'maxParticles': 260, 'randomSeed': seed,
                'startLifetime': {'min': 2.4, 'max': 3.4}, 'startSpeed': {'min': 7, 'max': 14},
                'startSize': {'min': 0.16, 'max': 0.3}, 'startRotation': {'min': 0, 'max': 360},
                'angularVelocity': {'min': -540, 'max': 540}, 'startColors': colors, 'gravity': 7,
                'drag': 1.4, 'emissionRate': 0,
                'bursts': [{'time': 0, 'count': 70}, {'time': 0.18, 'count': 45}, {'time': 0.4, 'count': 30}],
                'coneDirection': direction, 'coneAngle': 22, 'shapeRadius': 0.25,
                'alphaOverLifetime': {'keys': [{'time': 0, 'value': 1}, {'time': 0.75, 'value': 1},
                                               {'time': 1, 'value': 0}]},
                'flutter': True}

    return obj('Confetti', [emitter(-35, 7)],
               [obj('RightCorner', [emitter(-145, 11)], position=[11.4, 0, 0])],
               oid='confetti', position=[-5.7, 9.9, 0])


def stroke_feedback():
    """Shake and flash of a touched protected object, the failed stroke's fade and missed
    spots, crumbs, the safe-to-lift sparkle and the leftover cover fading at a win."""
    return obj('StrokeFeedback', [{
        'type': 'StrokeFeedback', 'erasingController': 'erasing', 'spotSprite': 'feedback/spot_ring.png',
        'crumbSprite': 'feedback/crumb.png', 'sparkleSprite': 'feedback/sparkle.png'}], oid='feedback')


def scene():
    objects = [
        obj('Main Camera', [{'type': 'Camera', 'orthographicSize': 9.6, 'backgroundColor': [0.12, 0.12, 0.16, 1]},
                            scene_rest.camera_setup()],
            oid='camera', tag='MainCamera', position=[0, 0, -10]),
        {'template': 'text/localize_manager.json', 'id': 'localize'},
        {'template': 'sounds/audio_manager.json'},
        obj('RenderTextureCache', [{'type': 'RenderTextureCache'}]),
        obj('PointDetectManager', [{'type': 'PointDetectManager'}]),
        obj('Brush', [
            {'type': 'SpriteRenderer', 'id': 'brushStamp', 'enabled': False, 'sortingOrder': 900},
            {'type': 'EraseBrushController', 'eraserProperty': 'erasers/eraser_0.json', 'spriteRenderer': 'brushStamp'},
        ], [obj('Display', [{'type': 'SpriteRenderer', 'sortingOrder': 901}])], oid='brush'),
        obj('ErasingController', [
            {'type': 'PointerInputSurface'},
            {'type': 'ErasingController', 'camera': 'camera', 'uvSpaceMaskMaterial': 'materials/UVSpaceMask.json',
             'brushMaterial': 'materials/Brush.json', 'brushDragDistance': 0.04, 'brushController': 'brush',
             'interpolateFactor': 15},
        ], oid='erasing'),
        obj('HintController', [{'type': 'HintController'}], oid='hint'),
        {'template': 'tutorial/tutorial.json', 'id': 'tutorial'},
        # Loads the player record first and saves it on pause and quit.
        obj('SerializeEventHandler', [{'type': 'SerializeEventHandler'}]),
        obj('TrackerController', [{'type': 'TrackerController'}]),
        obj('RemoteConfigControl', [{'type': 'RemoteConfigControl'}]),
        obj('AdsManager', [{'type': 'AdsManager'}]),
        obj('AdsManagerAdmob', [{'type': 'AdsManagerAdmob'}]),
        scene_ads.consent(),
        obj('GDPRScript', [{'type': 'GDPRScript', 'id': 'gdpr', 'internetChecker': 'internetChecker'}]),
        *scene_rest.services(sys.modules[__name__]),
        confetti(),
        stroke_feedback(),
        # Beside the level label, in the band between the top buttons and the task line that no
        # level art uses.
        obj('CompletionMarks', [], oid='marks', position=[3.1, 7.74, 0], scale=[0.3, 0.3, 1]),
        canvas(),
        obj('GameController', [{
            'type': 'GameController',
            'levelIndexData': 'levels/LevelIndexData.json',
            'erasingController': 'erasing',
            'hintController': 'hint',
            'canvasController': 'canvas',
            'tutorialController': 'tutorial',
            'particleConfetti': 'confetti',
            'eraserPropertyPool': 'erasers/eraser_pool.json',
            'localizeManager': 'localize',
            'strokeFeedback': 'feedback',
        }]),
    ]
    return {'objects': objects}


def main():
    global scene_ads
    import scene_ads  # noqa: E402 (it builds on this module's helpers)
    with open(OUT, 'w') as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write('\n')
    print('wrote', os.path.normpath(OUT))


if __name__ == '__main__':
    main()
