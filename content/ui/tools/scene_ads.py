"""The advertisement and connectivity parts of the game scene, kept apart from make_scene.py.

- bottom_bar(children): the main screen's bottom controls in one full-screen group that the
  banner inset lifts above the banner strip while a banner shows;
- internet_popup(): the no-connection popup with its retry button (the connectivity checker),
  a strip under the task line that leaves the puzzle playable;
- consent(): the consent flow, placed before the consent gate so the gate sees its decision.
"""
from make_scene import obj, stretch, rt, label, localized, pill, dialog_button, WHITE, INK, COMMON, TOP


def bottom_bar(children):
    return obj('BottomBar', [stretch(), {'type': 'BannerInset'}], children)


def internet_popup():
    # A strip under the task line: the level's task and the top buttons stay readable.
    panel = obj('Panel', [rt(TOP, [0, -392], [1040, 168]),
                          {'type': 'Image', 'sprite': COMMON + 'rounded.png', 'imageType': 1,
                           'border': [40, 40, 40, 40], 'color': [1, 1, 1, 1]}], [
        obj('Title', [rt([0.5, 0.5], [-140, 32], [700, 60]), dict(label('', 42, INK), bestFit=True, minFontSize=24),
                      localized('no_internet')]),
        obj('Body', [rt([0.5, 0.5], [-140, -34], [700, 50]), dict(label('', 30, INK), bestFit=True, minFontSize=18),
                     localized('no_internet_body')]),
        pill('Retry', [280, 96], [360, 0], [0.27, 0.72, 0.35, 1], dialog_button('netChecker', 'Retry'), 'retry',
             text_size=40),
    ], oid='netPanel')
    panel['components'][0]['id'] = 'netPanelRect'
    popup = obj('Popup', [stretch()], [
        # The game stays playable under it: only the panel takes presses.
        obj('Dim', [stretch(), {'type': 'Image', 'color': [0, 0, 0, 0.25], 'raycastTarget': False}]),
        panel,
    ], oid='netPopup', active=False)
    return obj('InternetChecker', [
        stretch(), {'type': 'CanvasGroup', 'id': 'netGroup'},
        {'type': 'InternetConnectionManager', 'id': 'netChecker', 'popup': 'netPopup', 'rectTransform': 'netPanelRect',
         'canvasGroup': 'netGroup'},
    ], [popup], oid='internetChecker')


def consent():
    return obj('CMPFlow', [{'type': 'CMPFlow'}])
