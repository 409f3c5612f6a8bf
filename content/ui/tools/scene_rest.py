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
