/*
 * Pulses a hint's layers by driving one shared alpha over all of them. SetTargets gathers the
 * sprite and skeleton layers and remembers their colours, PlayAnimation loops the alpha from 1
 * down to 0, and OnTweenUpdate copies it onto the layers on tween updates. StopAnimation ends the
 * loop and starts a second tween that raises the same alpha to 1. Targets must be set before
 * playing, because the tweens reach only the gathered lists.
 */
#include "level/hint_controller.h"

#include "erasing/renderer_mask.h"
#include "platform/core/log.h"
#include "platform/render/tween_path.h"

namespace qv {

QV_REGISTER_COMPONENT(HintController)

namespace {
void KillIfActive(TweenHandle& t) {
  if (t.IsActive()) t.Kill();
}
}  // namespace

// Colours are recorded as they stand at this call, so it belongs before the pulse starts; a layer
// caught mid-pulse would be remembered half-faded.
void HintController::SetTargets(const std::vector<Ref<RendererMask>>& rendererMasks) {
  colorDictionary.clear();
  spriteRenderers.clear();
  skeletonAnimations.clear();
  for (size_t i = 0; i < rendererMasks.size(); ++i) {
    RendererMask* mask = rendererMasks[i].get();
    if (!mask) {
      log::Warning("HintController: hint layer {} is missing; skipped", i);
      continue;
    }
    GameObject* go = mask->gameObject();
    // A layer listed twice would overwrite the colour it must come back to; the level check
    // reports it, and here the repeat is only skipped so the rest of the hint still pulses.
    if (auto* sr = go->GetComponent<SpriteRenderer>()) {
      if (colorDictionary.contains(sr->GetInstanceID())) {
        log::Warning("HintController: hint layer '{}' is listed twice; skipped", go->name);
      } else {
        spriteRenderers.emplace_back(sr);
        colorDictionary.emplace(sr->GetInstanceID(), sr->color);
      }
    }
    if (auto* sa = go->GetComponent<SkeletonAnimation>()) {
      if (colorDictionary.contains(sa->GetInstanceID())) {
        log::Warning("HintController: hint layer '{}' is listed twice; skipped", go->name);
      } else {
        skeletonAnimations.emplace_back(sa);
        // A skeleton that is not valid yet has no colour to read, so opaque white is remembered
        // for it.
        colorDictionary.emplace(sa->GetInstanceID(), sa->valid() ? sa->skeleton().color : Color(1));
      }
    }
  }
}

void HintController::PlayAnimation() {
  KillIfActive(stopTween);
  // A restart replaces the running pulse rather than letting two loops fight over alpha.
  KillIfActive(mainTween);
  // The tween starts from the current alpha; without this reset, a restart after an interrupted
  // fade would loop from a half-clear value.
  alpha = 1;
  mainTween = Tweens()
                  .To<float>([this] { return alpha; }, [this](float a) { alpha = a; }, 0.0f, duration)
                  .SetEase(animationCurve)
                  .SetLoops(-1, LoopType::Restart)
                  .SetLink(AliveWhile(*this))
                  .SetTarget(this)
                  .OnUpdate([this] { OnTweenUpdate(); });
}

void HintController::StopAnimation() {
  for (auto& r : spriteRenderers)
    if (SpriteRenderer* sr = r.get()) sr->color = Remembered(sr->GetInstanceID());
  for (auto& r : skeletonAnimations)
    if (SkeletonAnimation* sa = r.get(); sa && sa->valid()) sa->skeleton().color = Remembered(sa->GetInstanceID());
  KillIfActive(mainTween);
  // The fade takes half a cycle at most, scaled by the alpha still missing: at alpha 0.2 and
  // duration 1.5 it lasts 0.8 * 1.5 / 2 = 0.6 seconds.
  stopTween = Tweens()
                  .To<float>([this] { return alpha; }, [this](float a) { alpha = a; }, 1.0f,
                             (1.0f - alpha) * duration / 2.0f)
                  .SetLink(AliveWhile(*this))
                  .SetTarget(this)
                  .OnUpdate([this] { OnTweenUpdate(); });
}

void HintController::ClearTargets() {
  spriteRenderers.clear();
  skeletonAnimations.clear();
}

void HintController::OnDestroy() {
  // Both tweens hold callbacks that capture this component, so neither may outlive it.
  KillIfActive(mainTween);
  KillIfActive(stopTween);
}

void HintController::OnTweenUpdate() {
  for (auto& r : spriteRenderers)
    if (SpriteRenderer* sr = r.get()) sr->color.a = alpha;
  for (auto& r : skeletonAnimations)
    if (SkeletonAnimation* sa = r.get(); sa && sa->valid()) sa->skeleton().color.a = alpha;
}

Color HintController::Remembered(int id) const {
  auto it = colorDictionary.find(id);
  return it == colorDictionary.end() ? Color(1) : it->second;
}

}  // namespace qv
