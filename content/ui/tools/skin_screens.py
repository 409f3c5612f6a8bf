"""The game scene's skin and gift screens, for make_scene.py: the eraser collection, the unlock
banner, the daily reward track, the quick eraser picker over the play screen and the level
reward popup. Each function returns scene objects; ids are local to Game.json.
"""
import json
import os

from make_scene import (BOTTOM, BOTTOM_LEFT, CENTER, COMMON, INK, TOP, WHITE, dialog_button, label, localized, obj,
                        panel, pill, rt, stretch)

HERE = os.path.dirname(os.path.abspath(__file__))
SKINS = 'ui/skins/'
CARD = [0.91, 0.88, 0.98, 1]
PURPLE = [0.36, 0.27, 0.58, 1]
GREEN = [0.27, 0.72, 0.35, 1]
DIM = [0.08, 0.05, 0.14, 0.72]


def img(sprite, raycast=True, **kw):
    c = {'type': 'Image'}
    if sprite:
        c['sprite'] = sprite if '/' in sprite else SKINS + sprite
    if not raycast:
        c['raycastTarget'] = False
    c.update(kw)
    return c


def catalogue():
    with open(os.path.join(HERE, '..', '..', 'erasers', 'eraser_pool.json')) as f:
        return json.load(f)['eraserProperties']


def caption(text, size, color=INK, cid=None, key=None):
    comps = [stretch(), label(text, size, color, cid=cid)]
    if key is not None:
        comps.append(localized(key))
    return comps


# ---- eraser collection -----------------------------------------------------------------------

# Full-screen screens keep their controls above the bottom advertisement banner (about 160 canvas
# units high).


def eraser_view():
    buttons = []
    for i, _ in enumerate(catalogue()):
        r, c = divmod(i, 3)
        n = 'eraserButton%d' % i
        buttons.append(obj('Skin%d' % i, [
            rt(CENTER, [-320 + 320 * c, 560 - 330 * r], [290, 310]),
            img('slot_normal.png', id='eraserSlot%d' % i),
            {'type': 'Button', 'id': 'eraserClick%d' % i},
            {'type': 'ButtonEraser', 'id': n, 'thisButton': 'eraserClick%d' % i, 'imgButton': 'eraserSlot%d' % i,
             'eraserImg': 'eraserPicture%d' % i, 'txtLevel': 'eraserCaption%d' % i,
             'objCurrent': 'eraserCurrent%d' % i, 'objAds': 'eraserAds%d' % i,
             'currentSprite': SKINS + 'slot_current.png', 'normalprite': SKINS + 'slot_normal.png',
             'colorNormal': [1, 1, 1, 1], 'colorDisable': [0.62, 0.6, 0.68, 1]}], [
            obj('Picture', [rt(CENTER, [0, 34], [180, 180]), img(None, raycast=False, preserveAspect=True,
                                                                 id='eraserPicture%d' % i)]),
            # Two lines where a language's caption is long.
            obj('Caption', [rt(BOTTOM, [0, 52], [236, 86]),
                            dict(label('', 28, INK, cid='eraserCaption%d' % i), wrap=True), localized('')]),
            obj('Current', [rt([1, 1], [-34, -34], [70, 70]), img('marker_current.png', raycast=False)],
                oid='eraserCurrent%d' % i, scale=[0, 0, 1]),
            obj('Ads', [rt([0, 1], [44, -34], [80, 58]), img('ad_tag.png', raycast=False)], oid='eraserAds%d' % i,
                active=False),
        ]))
    return obj('EraserCollection', [stretch(), img(None, color=CARD), {'type': 'CanvasGroup', 'id': 'eraserGroup'},
                                    {'type': 'ErasersView', 'id': 'eraserView',
                                     'listErasers': ['eraserButton%d' % i for i in range(len(buttons))],
                                     'btnBack': 'eraserBack', 'canvasGroup': 'eraserGroup',
                                     'eraserPropertyPool': 'erasers/eraser_pool.json'}], [
        obj('Title', [rt(TOP, [0, -150], [900, 100]), label('Erasers', 72, INK), localized('erasers')]),
        *buttons,
        pill('Back', [380, 120], [0, -720], PURPLE, {'type': 'Button', 'id': 'eraserBack'}, 'back', oid='eraserBackButton'),
    ], oid='eraserCollection', active=False)


# ---- the unlock banner -----------------------------------------------------------------------

SPARKLE_COLORS = [[1, 0.95, 0.55, 1], [1, 1, 1, 1], [1, 0.75, 0.9, 1]]
FIREWORK_COLORS = [[1, 0.36, 0.45, 1], [1, 0.82, 0.25, 1], [0.27, 0.79, 0.35, 1], [0.24, 0.71, 1, 1],
                   [0.71, 0.42, 1, 1]]


def popup_unlock():
    fx = {'type': 'UiParticleEffect', 'id': 'unlockSparkles', 'sprite': SKINS + 'sparkle.png',
          'colors': SPARKLE_COLORS, 'count': 28, 'bursts': 1, 'lifetime': {'min': 0.7, 'max': 1.2},
          'speed': {'min': 380, 'max': 760}, 'size': {'min': 36, 'max': 70}, 'gravity': 240, 'drag': 1.8,
          'randomSeed': 5}
    fireworks = {'type': 'UiParticleEffect', 'id': 'unlockFirework', 'sprite': SKINS + 'spark.png',
                 'colors': FIREWORK_COLORS, 'count': 30, 'bursts': 5, 'burstInterval': 0.28, 'area': [820, 700],
                 'lifetime': {'min': 0.8, 'max': 1.3}, 'speed': {'min': 260, 'max': 520},
                 'size': {'min': 26, 'max': 46}, 'gravity': 420, 'drag': 1.2, 'randomSeed': 9}
    return obj('UnlockBanner', [stretch(), img(None, color=DIM), {'type': 'CanvasGroup', 'id': 'unlockGroup'},
                                {'type': 'PopupUnlockEraser', 'id': 'popupUnlockEraser', 'canvasGroup': 'unlockGroup',
                                 'bannerUnlock': 'unlockRibbon', 'imgEraser': 'unlockPicture',
                                 'btnClaim': 'unlockClaim', 'fxUnlock': 'unlockSparkles',
                                 'firework': 'unlockFirework'}], [
        obj('Fireworks', [rt(CENTER, [0, 250], [10, 10]), fireworks]),
        obj('Shine', [rt(CENTER, [0, 150], [760, 760]), img('shine.png', raycast=False)]),
        obj('Picture', [rt(CENTER, [0, 150], [190, 190]), img(None, raycast=False, preserveAspect=True,
                                                              id='unlockPicture')]),
        obj('Sparkles', [rt(CENTER, [0, 150], [10, 10]), fx]),
        obj('Ribbon', [{'type': 'RectTransform', 'id': 'unlockRibbon', 'anchorMin': CENTER, 'anchorMax': CENTER,
                        'anchoredPosition': [0, -290], 'sizeDelta': [880, 110]}, img('ribbon.png', raycast=False)],
            [obj('Text', [rt([0, 0], [0, 6], [-200, 0], anchor_max=[1, 1]), label('New eraser unlocked!', 38, WHITE),
                          localized('new_eraser')])], scale=[0, 1, 0]),
        pill('Claim', [420, 130], [0, -560], GREEN, {'type': 'Button', 'id': 'unlockClaim'}, 'claim', text_size=52,
             oid='unlockClaimButton'),
    ], oid='unlockBanner', active=False)


# ---- the daily reward track ------------------------------------------------------------------

ROW = 250          # content units per day
DAYS = 7


def daily_view():
    items = []
    for i in range(DAYS):
        n = 'dailyItem%d' % i
        items.append(obj('Day%d' % (i + 1), [
            rt([0.5, 0], [60, ROW * (i + 0.5)], [820, ROW - 20]),
            {'type': 'ItemDailyReward', 'id': n, 'txtDay': 'dailyDayText%d' % i, 'itemDay': 'dailyDayBox%d' % i,
             'iconCheck': 'dailyMark%d' % i, 'iconReward': 'dailyIcon%d' % i, 'btnItem': 'dailyButton%d' % i,
             'normalDay': SKINS + 'day_normal.png', 'receivedDay': SKINS + 'day_received.png',
             'iconDone': SKINS + 'done.png', 'iconLock': SKINS + 'lock.png', 'boxToday': SKINS + 'box_today.png',
             'boxAnotherDay': SKINS + 'box_another_day.png', 'colorToday': [1, 1, 1, 1],
             'colorAnotherDay': [0.7, 0.68, 0.76, 1]}], [
            obj('DayBox', [rt(CENTER, [-230, 0], [230, 100]), img('day_normal.png', raycast=False, id='dailyDayBox%d' % i)],
                [obj('Text', [stretch(), label('Day %d' % (i + 1), 40, INK, cid='dailyDayText%d' % i)])]),
            obj('Gift', [rt(CENTER, [170, 0], [320, 220]), img('box_another_day.png', id='dailyFace%d' % i),
                         {'type': 'Button', 'id': 'dailyButton%d' % i, 'interactable': False}], [
                obj('Icon', [rt(CENTER, [0, 0], [170, 170]), img(None, raycast=False, preserveAspect=True,
                                                                 id='dailyIcon%d' % i)]),
                obj('Mark', [rt([1, 1], [-30, -30], [70, 70]), img('lock.png', raycast=False, id='dailyMark%d' % i)]),
            ]),
        ]))
    track = obj('Track', [rt([0.5, 0], [-400, 0], [44, ROW * DAYS], pivot=[0.5, 0]), img('bar_track.png', raycast=False,
                                                                                         imageType=1,
                                                                                         border=[20, 20, 20, 20])], [
        obj('Progress', [rt([0.5, 0], [0, 0], [44, 0], pivot=[0.5, 0]),
                         img('bar_progress.png', raycast=False, imageType=1, border=[20, 20, 20, 20],
                             id='dailyProgress')])])
    return obj('DailyReward', [stretch(), img(None, color=CARD), {'type': 'CanvasGroup', 'id': 'dailyGroup'},
                               {'type': 'DailyRewardView', 'id': 'dailyRewardView', 'data': 'daily/daily_reward_data.json',
                                'canvasGroup': 'dailyGroup', 'scroll': 'dailyScroll',
                                'itemsDailyReward': ['dailyItem%d' % i for i in range(DAYS)],
                                'progress': 'dailyProgress', 'maxProgress': ROW * DAYS, 'btnBack': 'dailyBack',
                                'eraserPropertyPool': 'erasers/eraser_pool.json'}], [
        obj('Gift', [rt(TOP, [-330, -150], [130, 130]), img('gift.png', raycast=False)]),
        # Clear of the gift on its left however long the language's title is.
        obj('Title', [rt(TOP, [40, -150], [580, 100]), dict(label('Daily Reward', 68, INK), bestFit=True, minFontSize=36),
                      localized('daily_reward')]),
        obj('Viewport', [rt([0, 0], [0, 110], [0, -700], anchor_max=[1, 1]), {'type': 'RectMask2D'},
                         img(None, color=[1, 1, 1, 0]),
                         {'type': 'ScrollRect', 'id': 'dailyScroll', 'content': 'dailyContent', 'horizontal': False}], [
            obj('Content', [{'type': 'RectTransform', 'id': 'dailyContent', 'anchorMin': [0.5, 0],
                             'anchorMax': [0.5, 0], 'pivot': [0.5, 0], 'anchoredPosition': [0, 0],
                             'sizeDelta': [1000, ROW * DAYS]}], [track] + items)]),
        pill('Back', [380, 120], [0, -720], PURPLE, {'type': 'Button', 'id': 'dailyBack'}, 'back', oid='dailyBackButton'),
    ], oid='dailyReward', active=False)


# ---- the quick picker ------------------------------------------------------------------------

QUICK_SKINS = ['eraser_0', 'eraser_1', 'eraser_2', 'eraser_6', 'eraser_7']


def quick_button():
    """On the play screen, beside the eraser button."""
    return obj('QuickEraserButton', [rt(BOTTOM_LEFT, [300, 150], [130, 130]), img('quick_eraser.png'),
                                     dialog_button('canvas', 'SetEraserPopupVisible', boolArgument=True)],
               oid='quickEraserButton')


def eraser_popup():
    views = []
    for i, skin in enumerate(QUICK_SKINS):
        views.append(obj('Skin%d' % i, [
            rt(CENTER, [-360 + 180 * i, -20], [160, 160]),
            {'type': 'EraserSelectionView', 'id': 'quickView%d' % i, 'eraserProperty': 'erasers/%s.json' % skin,
             'buttonUnlock': 'quickUnlock%d' % i, 'layoutImage': 'quickFrame%d' % i}], [
            obj('Frame', [stretch(), img('frame.png', id='quickFrame%d' % i),
                          {'type': 'Button', 'interactable': False,
                           'onClick': [{'target': 'eraserPopup', 'method': 'SelectButtonPressed', 'intArgument': i}]}],
                [obj('Picture', [rt(CENTER, [0, 0], [120, 120]),
                                 img('erasers/art/%s_display.json' % skin, raycast=False, preserveAspect=True)])]),
            obj('Unlock', [stretch(), img(None, color=[0.2, 0.16, 0.3, 0.55]),
                           {'type': 'Button', 'id': 'quickUnlock%d' % i,
                            'onClick': [{'target': 'eraserPopup', 'method': 'UnlockButtonPressed', 'intArgument': i}]}],
                [obj('Tag', [rt(CENTER, [0, 0], [96, 72]), img('ad_tag.png', raycast=False)])]),
        ]))
    return obj('QuickEraserPopup', [stretch(), {'type': 'CanvasGroup', 'id': 'quickGroup'},
                                    {'type': 'EraserPopup', 'id': 'eraserPopup', 'canvasGroup': 'quickGroup',
                                     'selections': ['quickView%d' % i for i in range(len(QUICK_SKINS))],
                                     'selectedColor': [1, 0.78, 0.25, 1], 'brushController': 'brush'}], [
        # A tap beside the picker closes it.
        obj('Outside', [stretch(), img(None, color=[0, 0, 0, 0.25]),
                        dialog_button('canvas', 'SetEraserPopupVisible', boolArgument=False)]),
        obj('Card', panel([960, 280], (0, -420)), views + [
            obj('Close', [rt([1, 1], [-10, -10], [90, 90]), img(COMMON + 'circle.png', color=PURPLE),
                          dialog_button('canvas', 'SetEraserPopupVisible', boolArgument=False)],
                [obj('X', caption('×', 60, WHITE))]),
        ]),
    ], oid='quickEraserPopup', active=False)


# ---- the level reward popup -----------------------------------------------------------------

def reward_popup():
    return obj('LevelReward', [stretch(), img(None, color=DIM), {'type': 'CanvasGroup', 'id': 'rewardGroup'},
                               {'type': 'RewardController', 'id': 'rewardController', 'canvasGroup': 'rewardGroup',
                                'loseItCanvasGroup': 'rewardLoseGroup', 'ribbonTransform': 'rewardRibbon',
                                'claimTransform': 'rewardClaimRect', 'eraserImage': 'rewardPicture',
                                'brushController': 'brush',
                                'claimTweenCurve': {'keys': [{'time': 0, 'value': 0}, {'time': 0.5, 'value': 1},
                                                             {'time': 1, 'value': 0}]}}], [
        obj('Card', panel([900, 1000], (0, 40)), [
            obj('Ribbon', [{'type': 'RectTransform', 'id': 'rewardRibbon', 'anchorMin': TOP, 'anchorMax': TOP,
                            'anchoredPosition': [0, 0], 'sizeDelta': [880, 110]}, img('ribbon.png', raycast=False)],
                [obj('Text', [rt([0, 0], [0, 6], [-200, 0], anchor_max=[1, 1]), label('A new eraser for you!', 38, WHITE),
                              localized('free_eraser')])]),
            obj('Shine', [rt(CENTER, [0, 90], [640, 640]), img('shine.png', raycast=False)]),
            obj('Picture', [rt(CENTER, [0, 90], [128, 128]), img(None, raycast=False, preserveAspect=True,
                                                                 id='rewardPicture')]),
            obj('Claim', [{'type': 'RectTransform', 'id': 'rewardClaimRect', 'anchorMin': CENTER, 'anchorMax': CENTER,
                           'anchoredPosition': [0, -280], 'sizeDelta': [480, 140]}, img('pill_green.png'),
                          dialog_button('rewardController', 'Claim')], [
                obj('Tag', [rt([0, 0.5], [80, 0], [96, 72]), img('ad_tag.png', raycast=False)]),
                obj('Text', [rt([0, 0], [50, 4], [-120, 0], anchor_max=[1, 1]), label('Claim', 54, WHITE),
                             localized('claim')]),
            ]),
            obj('NoThanks', [rt(CENTER, [0, -420], [420, 80]), {'type': 'CanvasGroup', 'id': 'rewardLoseGroup'},
                             img(None, color=[1, 1, 1, 0]), dialog_button('rewardController', 'Lose')],
                [obj('Text', caption('No, thanks', 40, [0.45, 0.41, 0.55, 1], key='no_thanks'))], active=False),
        ]),
    ], oid='levelRewardPopup', active=False)


def level_reward_host():
    return obj('LevelRewardHost', [{'type': 'LevelRewardHost', 'id': 'levelRewardHost',
                                    'rewardController': 'rewardController',
                                    'eraserPropertyPool': 'erasers/eraser_pool.json', 'levelInterval': 5}])


def play_screen():
    """Objects drawn with the play screen's bottom row."""
    return [quick_button()]


def screens():
    """Full-screen screens and popups, over the main screen and under its dialogs."""
    return [eraser_view(), daily_view(), eraser_popup(), reward_popup(), level_reward_host()]


def banners():
    """Over everything but the loading overlays: a banner can follow a gift claimed on a screen."""
    return [popup_unlock()]


# What the main screen's controller refers to in these screens.
CONTROLLER_REFS = {
    'eraserView': 'eraserView',
    'popupUnlockEraser': 'popupUnlockEraser',
    'dailyRewardView': 'dailyRewardView',
    'eraserPopup': 'eraserPopup',
    'levelReward': 'levelRewardHost',
}
