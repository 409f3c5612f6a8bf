/*
 * Turns authored settings into running tweens. A concrete PlayTween checks that its subject still
 * exists, builds the raw tween and passes it through SubcribeEvents, which configures it and
 * stores the handle that OnDisable later kills. A sequence plays its child actions through the
 * same path and then configures the whole.
 */
#include "ui/tween_actions.h"

#include "platform/render/object_tweens.h"

namespace qv {

QV_REGISTER_COMPONENT(TweenColorSpriteRenderer)
QV_REGISTER_COMPONENT(TweenRotate)
QV_REGISTER_COMPONENT(TweenScale)
QV_REGISTER_COMPONENT(TweenTranslate)
QV_REGISTER_COMPONENT(TweenSequence)
QV_REGISTER_OPERATION(TweenAction, ForcePlayTween)

void TweenAction::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("playOnAwake", playOnAwake);
  v("curve", curve);
  v("duration", duration);
  v("delay", delay);
  v("loop", loop);
  v("loopType", loopType);
  v("useStartEvent", useStartEvent);
  v("StartEvent", StartEvent);
  v("usePlayEvent", usePlayEvent);
  v("PlayEvent", PlayEvent);
  v("useCompleteEvent", useCompleteEvent);
  v("CompleteEvent", CompleteEvent);
}

void TweenAction::Awake() {
  if (playOnAwake) PlayTween();
}

// Empty is tested first, so an action that has not played, or had nothing to animate, passes
// through without touching a tween.
void TweenAction::OnDisable() {
  if (!tween.Empty() && tween.IsActive()) tween.Kill();
  tween.Reset();
}

TweenHandle TweenAction::SubcribeEvents(TweenHandle t) {
  if (t.Empty()) return t;
  // The callbacks hold a Ref and look it up when they fire, so one that fires after this component
  // is gone invokes nothing.
  Ref<TweenAction> self(this);
  // The subject's own link stays: a tween outliving its subject would write to nothing.
  t.SetDelay(delay).SetEase(curve).SetLoops(loop, loopType);
  if (useStartEvent)
    t.OnStart([self] {
      if (TweenAction* a = self.get()) a->StartEvent.Invoke();
    });
  if (usePlayEvent)
    t.OnPlay([self] {
      if (TweenAction* a = self.get()) a->PlayEvent.Invoke();
    });
  if (useCompleteEvent)
    t.OnComplete([self] {
      if (TweenAction* a = self.get()) a->CompleteEvent.Invoke();
    });
  tween = t;
  return t;
}

TweenHandle TweenColorSpriteRenderer::PlayTween() {
  SpriteRenderer* r = subject.get();
  if (!r) return {};
  return SubcribeEvents(tw::Tint(*r, color, duration));
}

TweenHandle TweenRotate::PlayTween() {
  GameObject* s = subject.get();
  if (!s) return {};
  return SubcribeEvents(tw::Rotate(s->transform(), euler, duration));
}

TweenHandle TweenScale::PlayTween() {
  GameObject* s = subject.get();
  if (!s) return {};
  return SubcribeEvents(tw::Scale(s->transform(), scale, duration));
}

TweenHandle TweenTranslate::PlayTween() {
  GameObject* s = subject.get();
  GameObject* to = target.get();
  if (!s || !to) return {};
  // The end is where the target stands now; a target that moves later is not followed.
  return SubcribeEvents(tw::Move(s->transform(), to->transform().position(), duration));
}

// Children are appended in list order, each already carrying its own delay, easing, loops and
// events; this action's settings then apply to the whole. Entries that are gone or return an empty
// handle are skipped, so the rest close up without a gap.
TweenHandle TweenSequence::PlayTween() {
  if (tweenActions.empty()) return {};
  SequenceHandle seq = Tweens().Sequence();
  for (const Ref<TweenAction>& action : tweenActions)
    if (TweenAction* a = action.get()) {
      TweenHandle t = a->PlayTween();
      if (!t.Empty()) seq.Append(t);
    }
  return SubcribeEvents(seq);
}

}  // namespace qv
