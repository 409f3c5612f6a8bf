#pragma once
// The user-interface toolkit: rectangles laid out by anchors inside a canvas that scales with
// the screen, images, text labels, buttons, group alpha with input switches, a vertical scroll
// view and a text input field. Canvases draw over the world in the frame renderer and take
// presses before the play area does.
//
// Units. Canvas units are the authored layout units (a 1080 x 1920 reference screen): x right,
// y UP, every rectangle relative to its pivot. Screen positions are pixels of the rendered
// frame, origin top-left, y down (as input reports them). The canvas scaler turns one into the
// other: k = (W / rw)^(1 - m) x (H / rh)^m, canvas size = screen size / k.
//
// A rectangle's anchored position is the truth for where it sits; the layout writes the
// matching local position into the object's transform each frame (so world-space tweens of UI
// objects work), and a transform moved by someone else moves the anchored position with it.
//
// Input. Every root canvas is a raycaster of the input system (platform/input.h) ordered above
// the play area: the topmost raycast target under the finger, in drawing order, takes the press;
// a press on no UI falls through to the play-area surface. Buttons click when the finger is
// lifted over them; a scroll view that started dragging cancels the click.
//
//   {"name": "Play", "components": [
//      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [420, 140]},
//      {"type": "Image", "sprite": "ui/common/button.png", "imageType": 1, "border": [40, 40, 40, 40]},
//      {"type": "Button", "onClick": [{"target": "mainScreen", "method": "ButtonPressNext"}]}]}
//
// The toolkit in families: ui_events.h (the screen, authored presses), ui_layout.h (rectangles,
// canvases, groups), ui_graphics.h (images, labels), ui_controls.h (buttons, scroll, input).
#include "platform/core/tween.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_graphics.h"
#include "platform/ui/ui_layout.h"

namespace qv {

// ---- tweens of UI values ------------------------------------------------------------------------

// Each is tagged with the component (TweenManager::Kill(component)) and dies with it.
namespace UiTweens {
TweenHandle Fade(CanvasGroup& group, float endAlpha, float duration);
TweenHandle Fade(Graphic& graphic, float endAlpha, float duration);
TweenHandle ColorTo(Graphic& graphic, const Color& end, float duration);
TweenHandle FillAmount(Image& image, float end, float duration);
TweenHandle AnchorPos(RectTransform& rect, Vec2 end, float duration);
TweenHandle SizeDelta(RectTransform& rect, Vec2 end, float duration);
}  // namespace UiTweens

}  // namespace qv
