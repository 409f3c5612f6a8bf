/*
 * Gives authored objects small, separate behaviours that share no state with one another. Some act
 * once, in Start or on enabling, and others work again in each Update. Where a reference is unset
 * they do nothing, in some cases after a warning, except that an unset parent in ParentAttaching
 * is a valid choice.
 */
#include "ui/small_components.h"

#include <cmath>

#include "platform/core/log.h"

namespace qv {

QV_REGISTER_COMPONENT(Rotate)
QV_REGISTER_COMPONENT(FollowPosition)
QV_REGISTER_COMPONENT(ParentAttaching)
QV_REGISTER_OPERATION(ParentAttaching, Execute)
QV_REGISTER_COMPONENT(SkeletonAnimationQueuing)
QV_REGISTER_COMPONENT(AnimationClipRandomRange)
QV_REGISTER_COMPONENT(Trigger)
QV_REGISTER_COMPONENT(FPSDispalyer)
QV_REGISTER_COMPONENT(KeyBinding)

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
  // A frame of 0.02 seconds adds 2 degrees. The stored angle is written back whole, so turns made
  // by other code are overwritten each frame.
  angle.y += Time::deltaTime() * kDegreesPerSecond;
  transform().SetEulerAngles(angle);
}

void FollowPosition::Update() {
  GameObject* go = target.get();
  if (!go) return;
  Transform* from = &go->transform();
  Transform& self = transform();
  if (followPosition) {
    // The two spaces are independent: with Self for the target and World for the source, the
    // target's local numbers become this object's world position.
    const Vec3 p = targetSpace == Space::Self ? from->localPosition : from->position();
    if (sourceSpace == Space::Self) self.localPosition = p;
    else self.SetPosition(p);
  }
  if (followRotation) {
    const Vec3 r = targetSpace == Space::Self ? from->localEulerAngles : from->eulerAngles();
    if (sourceSpace == Space::Self) self.localEulerAngles = r;
    else self.SetEulerAngles(r);
  }
}

void ParentAttaching::OnEnable() {
  if (executeOnEnable) Execute();
}

void ParentAttaching::Execute() {
  GameObject* c = child.get();
  if (!c) {
    log::Warning("ParentAttaching on '{}' has no child to attach", name());
    return;
  }
  GameObject* p = parent.get();
  c->transform().SetParent(p ? &p->transform() : nullptr, keepWorldTransformation);
}

void SkeletonAnimationQueuing::Start() {
  SkeletonAnimation* anim = skeletonAnimation.get();
  if (!anim || !anim->valid()) {
    log::Warning("SkeletonAnimationQueuing on '{}' has no skeletal animation", name());
    return;
  }
  // Entries are added in list order, so those sharing a track play one after another.
  for (const AnimationQueueElement& e : queueData)
    anim->state().AddAnimation(e.trackIndex, e.animationName, e.loop, e.delayTime);
}

std::mt19937& AnimationClipRandomRange::Rng() {
  // One generator serves every instance, so copies starting together draw different values.
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

void AnimationClipRandomRange::Start() {
  Animator* a = animator.get();
  if (!a) return;
  const std::string state = a->CurrentState(0);
  if (state.empty()) return;
  // The draw is a share of the state's length: 0.25 starts it a quarter of the way in.
  a->Play(state, 0, std::uniform_real_distribution<float>(0, 1)(Rng()));
}

void Trigger::Start() { StartRoutine(Fire()); }

Routine Trigger::Fire() {
  // The wait runs in a routine, so Start returns at once.
  co_await WaitForSeconds(delay);
  TriggerEvent.Invoke();
}

std::string FPSDispalyer::Label(float frameTime) {
  // Written as a negated test so that a NaN time is refused along with zero and negative ones.
  if (!(frameTime > 0)) return {};
  // The cast drops the fraction: 0.016 seconds is 62.5 frames a second and shows "62".
  return std::to_string(static_cast<long long>(1.0f / frameTime));
}

void FPSDispalyer::Update() {
  if (Text* t = text.get()) t->text = Label(Time::deltaTime());
}

}  // namespace qv
