"""Parts of the game scene kept apart from make_scene.py: the camera fit, the frame-rate label,
and the screens and services added with them. make_scene.py calls these and passes its helpers."""


def camera_setup():
    """The original shape of the fit (35 at 9:21, 25 at 3:4) on the game's scale: 9:16, the
    reference screen, keeps the 9.6 the levels are drawn for."""
    return {'type': 'CameraSetup', 'minCameraRatio': [9, 21], 'maxCameraOrthoSize': 10.9,
            'maxCameraRatio': [3, 4], 'minCameraOrthoSize': 7.78}


def fps_label(h):
    """Shown by the game's --fps option."""
    return h.obj('FpsLabel', [h.rt(h.TOP_LEFT, [120, -188], [200, 50]), h.label('', 30, h.INK, cid='fpsText'),
                              {'type': 'FPSDispalyer', 'text': 'fpsText'}], active=False)


def quit_dialog(h):
    """The quit question; Escape (the phone's back key) opens it and answers No to it."""
    dim = h.obj('Dim', [h.stretch(), h.image(None, color=[0, 0, 0, 0], id='quitDim')])
    card = h.obj('Card', h.panel([860, 500]), [
        h.obj('Question', [h.rt(h.CENTER, [0, 80], [760, 200]), dict(h.label('', 50, h.INK), wrap=True),
                           h.localized('quit_question')]),
        h.pill('No', [300, 110], [-170, -150], [0.6, 0.56, 0.68, 1], h.dialog_button('quitDialog', 'NoButtonPress'), 'no'),
        h.pill('Yes', [300, 110], [170, -150], [0.86, 0.33, 0.38, 1], h.dialog_button('quitDialog', 'YesButtonPress'),
               'yes'),
    ])
    popup = h.obj('QuitPopup', [h.stretch(), {'type': 'CanvasGroup', 'id': 'quitGroup'},
                                {'type': 'QuitGameController', 'id': 'quitDialog', 'canvasGroup': 'quitGroup',
                                 'bgImage': 'quitDim'}], [dim, card], oid='quitPopup', active=False)
    back = h.obj('BackKey', [{'type': 'KeyBinding', 'key': 1,
                              'onPressed': [{'target': 'quitDialog', 'method': 'BackKey'}]}])
    return [popup, back]


def canvas_children(h):
    """Added at the end of the canvas, over everything else."""
    return [store_notice(h)] + quit_dialog(h) + [fps_label(h)]


def services(h):
    """Once-per-launch device services of the game scene."""
    return [h.obj('NotificationController', [{'type': 'NotificationController'}]),
            h.obj('SessionCounter', [{'type': 'SessionCounter', 'minEngageDuration': 10, 'duration': 1800}])]


# No purchase exists on the desktop: the remove-ads button is authored hidden.
REMOVE_ADS_SHOWN = False

EVENT = 'ui/event/'
EVENT_LEVELS = 12


def event_level_select(h):
    """The event track's levels, 3 a row; icons from make_event_icons.py."""
    per_row, box_w, box_h, pad_h, pad_v = 3, 240, 264, 60, 56
    buttons = []
    for i in range(EVENT_LEVELS):
        n = i + 1
        r, c = divmod(i, per_row)
        x = (c - (per_row - 1) / 2) * (box_w + pad_h)
        y = 560 - r * (box_h + pad_v)
        buttons.append(h.obj('EventLevel%d' % n, [
            h.rt(h.CENTER, [x, y], [box_w, box_h]),
            {'type': 'Image', 'id': 'eventFace%d' % n, 'sprite': EVENT + 'frame_unlocked.png'},
            {'type': 'EventLevelViewButton', 'id': 'eventButton%d' % n, 'text': 'eventText%d' % n,
             'btnImage': 'eventFace%d' % n, 'image': 'eventIcon%d' % n, 'level': n},
            h.dialog_button('eventButton%d' % n, 'ButtonPressed')], [
            h.obj('Icon', [h.rt(h.CENTER, [0, 26], [160, 160]),
                           {'type': 'Image', 'id': 'eventIcon%d' % n, 'sprite': EVENT + 'event_%d.png' % n,
                            'raycastTarget': False}]),
            h.obj('Number', [h.rt(h.BOTTOM, [0, 42], [200, 60]), h.label(str(n), 44, h.INK, cid='eventText%d' % n)]),
        ]))
    return h.obj('EventLevelSelect', [
        h.stretch(), h.image(None, color=[1, 0.95, 0.82, 1]), {'type': 'CanvasGroup', 'id': 'eventSelectGroup'},
        {'type': 'EventLevelViewController', 'id': 'eventView', 'canvasGroup': 'eventSelectGroup',
         'selectedColor': [1, 0.7490196, 0.9137255, 1],
         'levelViewButtons': ['eventButton%d' % (i + 1) for i in range(EVENT_LEVELS)],
         'iconSprites': [EVENT + 'event_%d.png' % (i + 1) for i in range(EVENT_LEVELS)],
         'spriteLevelUnknown': EVENT + 'event_unknown.png',
         'spriteButtonLevelUnknown': EVENT + 'frame_unknown.png',
         'spriteButtonLevelUnlocked': EVENT + 'frame_unlocked.png'}], [
        h.obj('Title', [h.rt(h.TOP, [0, -110], [900, 90]), h.label('Event', 60, h.INK), h.localized('event')]),
        *buttons,
        h.above_banner(h.pill('Close', [380, 110], [0, -860], [0.36, 0.27, 0.58, 1], h.dialog_button('eventView', 'Close'),
                              'close')),
    ], oid='eventLevelSelect', active=False)


def event_button(h):
    """Opens the event select from the main screen, right of the level ribbon."""
    return h.obj('EventButton', [h.rt(h.TOP_RIGHT, [-150, -188], [260, 72]),
                                 h.sliced('level_ribbon.png', [40, 40, 40, 40], color=[1, 0.78, 0.3, 1]),
                                 h.button('ShowEventLevelPopup')], [
        h.obj('Icon', [h.rt([0, 0.5], [36, 0], [64, 64]), {'type': 'Image', 'sprite': EVENT + 'event_1.png',
                                                             'raycastTarget': False}]),
        h.obj('Text', [h.rt([0, 0], [34, 0], [-76, 0], anchor_max=[1, 1]), h.label('Event', 32, h.WHITE),
                       h.localized('event')]),
    ])


def store_notice(h):
    """The desktop's stand-in for the store app: the page it would open, for a few seconds."""
    return h.obj('StoreNotice', [h.rt(h.BOTTOM, [0, 330], [980, 170]), {'type': 'CanvasGroup', 'id': 'storeNoticeGroup',
                                                                         'blocksRaycasts': False},
                                 {'type': 'StoreNotice', 'canvasGroup': 'storeNoticeGroup', 'urlText': 'storeUrl'}], [
        h.obj('Card', [h.stretch(), {'type': 'Image', 'sprite': h.COMMON + 'rounded.png', 'imageType': 1,
                                     'border': [40, 40, 40, 40], 'color': [0.17, 0.13, 0.22, 0.92],
                                     'raycastTarget': False}]),
        h.obj('Line', [h.rt(h.TOP, [0, -45], [940, 60]), h.label('', 36, h.WHITE), h.localized('store_notice')]),
        h.obj('Url', [h.rt(h.BOTTOM, [0, 45], [940, 56]), dict(h.label('', 30, [1, 0.85, 0.5, 1], cid='storeUrl'),
                                                             wrap=True)]),
    ])
