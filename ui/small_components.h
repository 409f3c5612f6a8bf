#pragma once
// Small components that authored screens and level content put on their objects: a spin, a
// follower, a re-parenting, queued skeletal animations, a random phase for copies of one
// animation, a delayed event, a frame-rate label and a key binding. Each acts on its own object.
#include <random>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/render/animation.h"
#include "platform/core/engine.h"
#include "platform/render/skeletal.h"
#include "platform/ui/ui.h"

namespace qv {

// Spins its object about the vertical axis at 100 degrees a second, from the world angles it
// had when first activated; the angle grows without wrapping.
class Rotate : public Component {
  QV_COMPONENT(Rotate)
 public:
  Vec3 angle{0};
  static constexpr float kDegreesPerSecond = 100;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("angle", angle);
  }
  void Start() override;
  void Update() override;
};

enum class Space : int32_t { World = 0, Self = 1 };

// Copies another transform's position (and, if asked, rotation) every frame, each read and
// written in the chosen space.
class FollowPosition : public Component {
  QV_COMPONENT(FollowPosition)
 public:
  Ref<GameObject> target;  // its transform
  bool followPosition = true;
  bool followRotation = false;
  Space targetSpace = Space::World;
  Space sourceSpace = Space::World;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("target", target);
    v("followPosition", followPosition);
    v("followRotation", followRotation);
    v("targetSpace", targetSpace);
    v("sourceSpace", sourceSpace);
  }
  void Update() override;
};

// Makes `parent` the parent of `child` at every enabling (or when Execute is called).
class ParentAttaching : public Component {
  QV_COMPONENT(ParentAttaching)
 public:
  Ref<GameObject> parent;  // its transform; none makes the child a root
  Ref<GameObject> child;
  bool keepWorldTransformation = true;
  bool executeOnEnable = true;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("parent", parent);
    v("child", child);
    v("keepWorldTransformation", keepWorldTransformation);
    v("executeOnEnable", executeOnEnable);
  }
  void OnEnable() override;
  void Execute();
};

struct AnimationQueueElement {
  int trackIndex = 0;
  std::string animationName;
  bool loop = false;
  float delayTime = 0;
  void Reflect(FieldVisitor& v) {
    v("trackIndex", trackIndex);
    v("animationName", animationName);
    v("loop", loop);
    v("delayTime", delayTime);
  }
};

// Queues its list of animations on a skeletal animation once, when first activated.
class SkeletonAnimationQueuing : public Component {
  QV_COMPONENT(SkeletonAnimationQueuing)
 public:
  Ref<SkeletonAnimation> skeletonAnimation;
  std::vector<AnimationQueueElement> queueData;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("skeletonAnimation", skeletonAnimation);
    v("queueData", queueData);
  }
  void Start() override;
};

// Restarts the state layer 0 of `animator` plays at a random point, so copies of one animation
// do not move in step.
class AnimationClipRandomRange : public Component {
  QV_COMPONENT(AnimationClipRandomRange)
 public:
  Ref<Animator> animator;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("animator", animator);
  }
  void Start() override;
  // Where the next start falls in [0, 1]; tests pin it.
  static void Seed(unsigned seed) { Rng().seed(seed); }

 private:
  static std::mt19937& Rng();
};

// Invokes TriggerEvent `delay` seconds after its object is first activated.
class Trigger : public Component {
  QV_COMPONENT(Trigger)
 public:
  float delay = 0;
  AuthoredEvent TriggerEvent;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("delay", delay);
    v("TriggerEvent", TriggerEvent);
  }
  void Start() override;

 private:
  Routine Fire();
};

// Shows the frames per second of the last frame (its whole part) in a text label.
class FPSDispalyer : public Component {
  QV_COMPONENT(FPSDispalyer)
 public:
  Ref<Text> text;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("text", text);
  }
  void Update() override;
  // The label for a frame of `frameTime` seconds; empty for a frame of no time, whose rate is
  // not a number.
  static std::string Label(float frameTime);
};

// Raises its event when a key goes down: the desktop's Escape (the phone's back key) and the like.
class KeyBinding : public Component {
  QV_COMPONENT(KeyBinding)
 public:
  KeyCode key = KeyCode::Escape;
  AuthoredEvent onPressed;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("key", key);
    v("onPressed", onPressed);
  }
  void Update() override {
    if (Input::GetKeyDown(key)) onPressed.Invoke();
  }
};

}  // namespace qv
