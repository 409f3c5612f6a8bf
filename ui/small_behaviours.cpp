/*
 * Animates the scale of buttons and copies a graphic's alpha to its children. Press feedback moves
 * between two tweens, each handler killing the other's before starting its own, while the eraser
 * pulse is one endless sequence. The alpha follower uses a frame hook instead of a tween, added on
 * enabling and removed on disabling.
 */
#include "ui/small_behaviours.h"

#include "platform/render/object_tweens.h"

namespace qv {

QV_REGISTER_COMPONENT(ScaleButtonAnimation)
QV_REGISTER_COMPONENT(EraserButtonAnim)
QV_REGISTER_COMPONENT(FollowGraphicAlpha)

TweenHandle ScaleButtonAnimation::ScaleTo(float scale) {
  Transform& t = transform();
  // Tagged with this component, not the transform: code that animates the control's scale
  // (the settings group) kills its own tweens without stopping the press feedback, and back.
  return Tweens()
      .To<Vec3>([&t] { return t.localScale; }, [&t](Vec3 v) { t.localScale = v; }, Vec3(scale, scale, scale), kDuration)
      .SetTarget(this)
      .SetLink(tw::Alive(*this));
}

void ScaleButtonAnimation::OnPointerDown(const PointerEventData&) {
  // A grow tween still running would write the same scale as the new shrink tween, so it is
  // stopped first.
  if (!scaleUpTween.Empty()) {
    if (scaleUpTween.IsActive()) scaleUpTween.Kill();
    scaleUpTween.Reset();
  }
  shrunk_ = true;
  scaleDownTween = ScaleTo(kPressedScale);
}

void ScaleButtonAnimation::OnPointerUp(const PointerEventData&) {
  if (!scaleDownTween.Empty()) {
    if (scaleDownTween.IsActive()) scaleDownTween.Kill();
    scaleDownTween.Reset();
  }
  Ref<ScaleButtonAnimation> self(this);
  // The flag clears only once growth completes, so a control hidden halfway back still counts as
  // shrunk. The Ref covers a component destroyed before then.
  scaleUpTween = ScaleTo(1).OnComplete([self] {
    if (ScaleButtonAnimation* s = self.get()) s->shrunk_ = false;
  });
}

void ScaleButtonAnimation::OnDisable() {
  scaleDownTween.Kill();
  scaleUpTween.Kill();
  scaleDownTween.Reset();
  scaleUpTween.Reset();
  // Only a control that is pressed or still growing is reset; otherwise a scale set by other code
  // is kept.
  if (shrunk_) transform().localScale = Vec3(1, 1, 1);
  shrunk_ = false;
}

void EraserButtonAnim::PlayAnim() {
  // A second call replaces the running pulse, so two loops never compete for the scale.
  if (tween.IsActive()) tween.Kill();
  Transform& t = transform();
  TweenHandle pulse = Tweens()
                          .To<Vec3>([&t] { return t.localScale; }, [&t](Vec3 v) { t.localScale = v; },
                                    Vec3(targetScale.x, targetScale.y, 1), duration)
                          .SetEase(curve);
  tween = Tweens().Sequence();
  // One cycle lasts duration + loopInterval: 2 seconds with the defaults.
  tween.Append(pulse).AppendInterval(loopInterval);
  tween.SetLoops(-1, LoopType::Restart).SetDelay(delayTime).SetTarget(this).SetLink(tw::Alive(*this));
}

void FollowGraphicAlpha::OnEnable() {
  if (hook_ < 0) {
    Ref<FollowGraphicAlpha> self(this);
    hook_ = Engine::Get().AddFrameHook(FramePhase::PostRoutines, [self] {
      if (FollowGraphicAlpha* f = self.get()) f->Apply();
    });
  }
  // Applied at once as well, so the children match without waiting for the next hook.
  Apply();
}

void FollowGraphicAlpha::OnDisable() {
  // OnDestroy comes through here too, possibly after the engine has gone. Resetting the id makes a
  // second call harmless and lets OnEnable add a new hook.
  if (hook_ >= 0 && Engine::Exists()) Engine::Get().RemoveFrameHook(hook_);
  hook_ = -1;
}

void FollowGraphicAlpha::Apply() {
  Graphic* own = source.get();
  if (!own) own = GetComponent<Graphic>();
  if (!own) return;
  const float alpha = own->color.a;
  for (Transform* child : transform().children())
    if (CanvasGroup* group = child->gameObject()->GetComponent<CanvasGroup>()) group->alpha = alpha;
}

}  // namespace qv
