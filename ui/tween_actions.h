#pragma once
// Tween actions: components that authored screens configure to animate a colour, a rotation, a
// scale, a move, or a sequence of these, with optional events. Each creates its tween on
// PlayTween (on creation with playOnAwake, or from an authored event through ForcePlayTween) and
// kills it when its object is turned off.
#include <vector>

#include "platform/core/animation_curve.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"

namespace qv {

class TweenAction : public Component {
 public:
  bool playOnAwake = false;
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  float duration = 1;
  float delay = 0;
  int loop = 1;  // -1 repeats forever
  LoopType loopType = LoopType::Restart;
  bool useStartEvent = false;
  AuthoredEvent StartEvent;
  bool usePlayEvent = false;
  AuthoredEvent PlayEvent;
  bool useCompleteEvent = false;
  AuthoredEvent CompleteEvent;
  TweenHandle tween;  // the one created last

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;

  // Creates the tween, keeps it in `tween`, applies the common settings and returns it. An
  // action with nothing to animate returns an empty handle.
  virtual TweenHandle PlayTween() = 0;
  void ForcePlayTween() { PlayTween(); }

 protected:
  // Delay, easing, loops, then the enabled events, in that order.
  TweenHandle SubcribeEvents(TweenHandle t);
};

class TweenColorSpriteRenderer : public TweenAction {
  QV_COMPONENT(TweenColorSpriteRenderer)
 public:
  Ref<SpriteRenderer> subject;
  Color color{1, 1, 1, 1};
  void Reflect(FieldVisitor& v) override {
    TweenAction::Reflect(v);
    v("subject", subject);
    v("color", color);
  }
  TweenHandle PlayTween() override;
};

class TweenRotate : public TweenAction {
  QV_COMPONENT(TweenRotate)
 public:
  Ref<GameObject> subject;  // its transform
  Vec3 euler{0, 0, 0};
  void Reflect(FieldVisitor& v) override {
    TweenAction::Reflect(v);
    v("subject", subject);
    v("euler", euler);
  }
  TweenHandle PlayTween() override;
};

class TweenScale : public TweenAction {
  QV_COMPONENT(TweenScale)
 public:
  Ref<GameObject> subject;
  Vec3 scale{1, 1, 1};
  void Reflect(FieldVisitor& v) override {
    TweenAction::Reflect(v);
    v("subject", subject);
    v("scale", scale);
  }
  TweenHandle PlayTween() override;
};

class TweenTranslate : public TweenAction {
  QV_COMPONENT(TweenTranslate)
 public:
  Ref<GameObject> subject;
  Ref<GameObject> target;  // its world position, read when the tween is made
  void Reflect(FieldVisitor& v) override {
    TweenAction::Reflect(v);
    v("subject", subject);
    v("target", target);
  }
  TweenHandle PlayTween() override;
};

class TweenSequence : public TweenAction {
  QV_COMPONENT(TweenSequence)
 public:
  std::vector<Ref<TweenAction>> tweenActions;
  void Reflect(FieldVisitor& v) override {
    TweenAction::Reflect(v);
    v("tweenActions", tweenActions);
  }
  TweenHandle PlayTween() override;
};

}  // namespace qv
