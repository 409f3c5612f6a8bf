#!/usr/bin/env python3
"""Writes content/scenes/SettingsPanel.json: the stand-alone settings panel (SettingsManager) in
a scene of its own, with its animator controller content/ui/settings/settings_panel_animator.json.
A settings button toggles a card with the sound, music and vibration switches and a close button.
Usage: make_settings_scene.py"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_scene as h  # noqa: E402

SCENES = os.path.join(HERE, '..', '..', 'scenes')
ANIMATOR = 'ui/settings/settings_panel_animator.json'


def animator():
    def scale(name, a, b):
        return {'name': name, 'length': 0.25, 'loop': False, 'tracks': [
            {'path': '', 'property': 'scale', 'keys': [{'time': 0, 'value': [a, a, 1]}, {'time': 0.25, 'value': [b, b, 1]}]}]}
    return {'type': 'AnimatorController', 'parameters': [], 'layers': [{
        'name': 'Base', 'defaultState': 'Hidden',
        'states': [{'name': 'Hidden', 'length': 1, 'loop': True, 'tracks': [
            {'path': '', 'property': 'scale', 'keys': [{'time': 0, 'value': [0, 0, 1]}]}]},
            scale('ShowSettings', 0, 1), scale('HideSettings', 1, 0)],
        'transitions': []}]}


def switch(name, pos, sprite, image_id, method):
    return h.obj(name, [h.rt(h.CENTER, pos, [170, 170]), h.image(sprite, id=image_id),
                        h.dialog_button('settings', method)])


def scene():
    panel = h.obj('Panel', h.panel([760, 520], (0, 120)) + [{'type': 'Animator', 'id': 'settingsAnim',
                                                               'controller': ANIMATOR}], [
        h.obj('Title', [h.rt(h.TOP, [0, -70], [700, 80]), h.label('Settings', 56, h.INK), h.localized('settings')]),
        switch('Sound', [-220, 10], 'sound_on.png', 'btSound', 'ClickSound'),
        switch('Music', [0, 10], 'music_on.png', 'btMusic', 'ClickMusic'),
        switch('Vibrate', [220, 10], 'vibration_on.png', 'btVibrate', 'ClickVibrate'),
        h.pill('Close', [320, 100], [0, -185], [0.36, 0.27, 0.58, 1], h.dialog_button('settings', 'CloseSettings'),
               'close'),
    ])
    audio = [h.obj('SoundAudio', [{'type': 'AudioSource', 'id': 'soundAudio'}]),
             h.obj('SoundDrag', [{'type': 'AudioSource', 'id': 'soundDrag', 'clip': 'sounds/erase_loop.wav',
                                  'loop': True}]),
             h.obj('MusicAudio', [{'type': 'AudioSource', 'id': 'musicAudio', 'clip': 'sounds/bgm.wav', 'loop': True,
                                   'playOnAwake': True, 'volume': 0.6}])]
    manager = {'type': 'SettingsManager', 'id': 'settings', '_settingsAnim': 'settingsAnim',
               '_btRemoveAds': None, '_btVibrate': 'btVibrate', '_btSound': 'btSound', '_btMusic': 'btMusic'}
    for key, sprite in (('Vibrate', 'vibration'), ('Sound', 'sound'), ('Music', 'music')):
        manager['_spr%sOn' % key] = h.ART + sprite + '_on.png'
        manager['_spr%sOff' % key] = h.ART + sprite + '_off.png'
    manager.update({'_audioClickBt': 'sounds/button.wav', '_dragWrong': 'sounds/erase_failed.wav',
                    '_levelComplete': 'sounds/erase_complete.wav', '_btNext': 'sounds/claim_reward.wav',
                    '_drag': 'sounds/erase_loop.wav', '_soundAudio': 'soundAudio', '_soundDrag': 'soundDrag',
                    '_musicAudio': 'musicAudio'})
    canvas = h.obj('Canvas', [
        {'type': 'RectTransform'}, {'type': 'Canvas', 'sortingOrder': 0},
        {'type': 'CanvasScaler', 'uiScaleMode': 1, 'referenceResolution': [1080, 1920], 'matchWidthOrHeight': 1},
        {'type': 'CanvasAspectFit'}, manager], [
        h.obj('Background', [h.stretch(), h.image(None, color=[0.96, 0.94, 1, 1])]),
        h.obj('SettingsButton', [h.rt(h.TOP_LEFT, [90, -95], [120, 120]), h.image('settings.png'),
                                 h.dialog_button('settings', 'ClickSettings')]),
        panel,
    ])
    camera = h.obj('Main Camera', [{'type': 'Camera', 'orthographicSize': 9.6, 'backgroundColor': [0.96, 0.94, 1, 1]}],
                   tag='MainCamera', position=[0, 0, -10])
    return {'objects': [camera, canvas] + audio}


def main():
    os.makedirs(os.path.join(HERE, '..', 'settings'), exist_ok=True)
    for path, data in ((os.path.join(SCENES, 'SettingsPanel.json'), scene()),
                       (os.path.join(HERE, '..', '..', ANIMATOR), animator())):
        with open(path, 'w') as f:
            json.dump(data, f, indent=1, ensure_ascii=False)
            f.write('\n')
        print('wrote', os.path.normpath(path))


if __name__ == '__main__':
    main()
