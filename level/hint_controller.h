#pragma once
// The bought hint: the layers that must go pulse (their alpha loops from opaque to clear) until
// the player touches the screen; on a press they fade back to their own colours.
#include <unordered_map>
#include <vector>

#include "platform/core/animation_curve.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/render_scene.h"
#include "platform/render/skeletal.h"

namespace qv {

class RendererMask;

class HintController : public Component {
  QV_COMPONENT(HintController)
 public:
  // authored
  AnimationCurve animationCurve = AnimationCurve::Linear(0, 0, 1, 1);  // one pulse cycle
  float duration = 1.5f;                                               // seconds per cycle

  // run-time
  std::vector<Ref<SpriteRenderer>> spriteRenderers;
  std::vector<Ref<SkeletonAnimation>> skeletonAnimations;
  TweenHandle mainTween;  // the looping pulse
  TweenHandle stopTween;  // the fade back after a press
  float alpha = 1;
  std::unordered_map<int, Color> colorDictionary;  // instance id -> colour when the hint began

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("animationCurve", animationCurve);
    v("duration", duration);
  }

  void SetTargets(const std::vector<Ref<RendererMask>>& rendererMasks);
  void PlayAnimation();
  void StopAnimation();
  void ClearTargets();

  void OnDestroy() override;

 private:
  void OnTweenUpdate();
  Color Remembered(int id) const;
};

}  // namespace qv
