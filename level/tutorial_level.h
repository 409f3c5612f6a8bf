#pragma once
// One tutorial hand: it fades in, travels the authored stroke that solves the level, fades out,
// and does it again until stopped. A stop pauses the loop; the next play restarts it.
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/render_scene.h"
#include "platform/render/tween_path.h"

namespace qv {

class TutorialLevel : public Component {
  QV_COMPONENT(TutorialLevel)
 public:
  // authored
  Ref<TweenPath> tweenPath;  // on the hand: the stroke it travels
  Ref<GameObject> handObject;
  Ref<SpriteRenderer> handRenderer;

  // run-time
  bool stopped = false;  // stopped at least once
  SequenceHandle tween;

  static constexpr float kFadeInDelay = 0.4f;
  static constexpr float kFadeTime = 0.35f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("tweenPath", tweenPath);
    v("handObject", handObject);
    v("handRenderer", handRenderer);
  }

  void PlayAnimation();
  void StopAnimation();
  void OnDestroy() override;

 private:
  void Build();
};

}  // namespace qv
