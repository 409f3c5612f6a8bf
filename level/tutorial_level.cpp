/*
 * Builds the hand's endless loop on the first play and afterwards only pauses and restarts it,
 * until OnDestroy kills it.
 */
#include "level/tutorial_level.h"

#include "platform/core/log.h"

namespace qv {

QV_REGISTER_COMPONENT(TutorialLevel)

void TutorialLevel::PlayAnimation() {
  SpriteRenderer* hand = handRenderer.get();
  // The loop opens with a delay, during which the hand must already be invisible.
  if (hand) hand->color = Color(1, 1, 1, 0);
  // Built once: the path starts where the hand stands when it is made, so a rebuilt loop would
  // begin wherever the hand had got to.
  if (tween.IsActive()) tween.Restart(true);
  else Build();
  if (GameObject* go = handObject.get()) go->SetActive(true);
}

void TutorialLevel::StopAnimation() {
  tween.Pause();
  stopped = true;
  if (GameObject* go = handObject.get()) go->SetActive(false);
}

void TutorialLevel::OnDestroy() { tween.Kill(); }

void TutorialLevel::Build() {
  tween.Kill();
  SpriteRenderer* hand = handRenderer.get();
  if (!hand) log::Warning("TutorialLevel on '{}' has no hand renderer; the hand is not faded", name());
  tween = Tweens().Sequence();
  auto fade = [&](float alpha, float delay) {
    if (!hand) {
      // Without a renderer, a pause of equal length keeps the timing: 0.4 + 0.35 = 0.75 seconds
      // before the path starts.
      tween.AppendInterval(delay + kFadeTime);
      return;
    }
    // The lambdas hold a raw pointer, so the link ties the tween to the renderer's lifetime.
    tween.Append(Tweens()
                     .ToAlpha([hand] { return hand->color; }, [hand](Color c) { hand->color = c; }, alpha, kFadeTime)
                     .SetDelay(delay)
                     .SetLink(AliveWhile(*hand)));
  };
  fade(1.0f, kFadeInDelay);
  if (TweenPath* path = tweenPath.get()) {
    tween.Append(path->CreateTween());
  } else {
    log::Warning("TutorialLevel on '{}' has no path; the hand stands still", name());
  }
  fade(0.0f, 0);
  // Minus one repeats without end.
  tween.SetLoops(-1, LoopType::Restart).SetLink(AliveWhile(*this)).SetTarget(this);
}

}  // namespace qv
