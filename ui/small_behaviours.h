#pragma once
// Small behaviours the authored screens put on their controls: the press feedback of buttons and
// the pulse that draws the eye to the eraser button.
#include "platform/core/animation_curve.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"

namespace qv {

// Shrinks its control to 0.9 while a finger holds it and grows it back when the finger lifts.
class ScaleButtonAnimation : public Component, public IPointerDownHandler, public IPointerUpHandler {
  QV_COMPONENT(ScaleButtonAnimation)
 public:
  TweenHandle scaleDownTween;
  TweenHandle scaleUpTween;

  static constexpr float kPressedScale = 0.9f;
  static constexpr float kDuration = 0.2f;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  // A control hidden mid-press (the next button hides itself when pressed) comes back at full size.
  void OnDisable() override;

 private:
  TweenHandle ScaleTo(float scale);
  bool shrunk_ = false;  // pressed and not yet grown back
};

// Pulses its own transform forever: one scale tween towards targetScale (an authored curve that
// rises and falls brings it back), then a pause. z stays 1: a flat z would leave the control
// without an inverse for the pointer.
class EraserButtonAnim : public Component {
  QV_COMPONENT(EraserButtonAnim)
 public:
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  Vec2 targetScale{1, 1};
  float duration = 1;
  float loopInterval = 1;
  float delayTime = 1;
  SequenceHandle tween;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("curve", curve);
    v("targetScale", targetScale);
    v("duration", duration);
    v("loopInterval", loopInterval);
    v("delayTime", delayTime);
  }

  void Start() override { PlayAnim(); }
  void OnDestroy() override { tween.Kill(); }
  void PlayAnim();
};

// Fades what sits on a control with the control's own graphic: the label and badges of a button
// whose image alone is faded (the next and hint buttons) come and go with it. Each direct child
// that follows carries a CanvasGroup; its alpha is set after the frame's tweens, so it never lags
// the image.
class FollowGraphicAlpha : public Component {
  QV_COMPONENT(FollowGraphicAlpha)
 public:
  Ref<Graphic> source;  // the object's own Graphic when not set

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("source", source);
  }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }
  void Apply();

 private:
  int hook_ = -1;
};

}  // namespace qv
