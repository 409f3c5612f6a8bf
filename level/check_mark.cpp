/*
 * Animates a tick's scale and opacity with separate tweens, tied to the life of the components
 * they use; the stage variant adds a delayed fade-out to the base animation.
 */
#include "level/check_mark.h"

#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/render/tween_path.h"

namespace qv {

QV_REGISTER_COMPONENT(CheckMark)
QV_REGISTER_COMPONENT(CheckMarkStage)

namespace {
void FadeTo(Component& owner, SpriteRenderer* sr, float alpha, float seconds, float delay) {
  Tweens()
      .ToAlpha([sr] { return sr->color; }, [sr](Color c) { sr->color = c; }, alpha, seconds)
      .SetDelay(delay)
      .SetLink(AliveWhile(*sr))
      .SetTarget(&owner);
}
}  // namespace

void CheckMark::PlayAnimation() {
  Transform* t = &transform();
  t->localScale = Vec3(startScale);
  if (SpriteRenderer* sr = spriteRenderer.get()) {
    sr->color = Color(1, 1, 1, 0.25f);
    FadeTo(*this, sr, 1.0f, duration * 0.75f, 0);
  } else {
    log::Warning("{} on '{}' has no sprite renderer; only the size animates", TypeName(), name());
  }
  Tweens()
      .To<Vec3>([t] { return t->localScale; }, [t](Vec3 s) { t->localScale = s; }, Vec3(1), duration)
      .SetEase(curve)
      .SetLink(AliveWhile(*this))
      .SetTarget(this);
}

void CheckMarkStage::PlayAnimation() {
  CheckMark::PlayAnimation();
  // With the default duration of 0.35 the fade-in ends at 0.2625 s, the tick stays opaque for 0.35
  // s, and the fade-out runs from 0.6125 s to 1.0125 s.
  if (SpriteRenderer* sr = spriteRenderer.get()) FadeTo(*this, sr, 0.0f, 0.4f, duration * 0.75f + 0.35f);
}

}  // namespace qv
