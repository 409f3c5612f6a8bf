#pragma once
// Tick marks of the completion artwork: they pop in (large and faint to full size and opaque)
// when their object is first shown. The stage tick fades out again; the level tick stays.
#include "platform/core/animation_curve.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"

namespace qv {

class CheckMark : public Component {
  QV_COMPONENT(CheckMark)
 public:
  Ref<SpriteRenderer> spriteRenderer;
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);  // easing of the scale-down
  float startScale = 1.5f;
  float duration = 0.35f;  // seconds of the scale-down

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("spriteRenderer", spriteRenderer);
    v("curve", curve);
    v("startScale", startScale);
    v("duration", duration);
  }

  void Start() override { PlayAnimation(); }
  virtual void PlayAnimation();
};

class CheckMarkStage : public CheckMark {
  QV_COMPONENT(CheckMarkStage)
 public:
  void PlayAnimation() override;
};

}  // namespace qv
