#pragma once
// The authored path motion: a component holding waypoints drawn in the editor and the timing of
// the move. CreateTween() makes the motion of its own object as one tween, so that it can be
// played alone or appended to a sequence.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/tween.h"

namespace qv {

// Link predicate for SetLink: true while `o` has not been destroyed.
inline std::function<bool()> AliveWhile(const Object& o) {
  return [life = o.LifeToken()] { return !life.expired(); };
}

class TweenPath : public Component {
  QV_COMPONENT(TweenPath)
 public:
  // authored
  std::vector<Vec3> waypoints;  // world positions, or local ones when isLocal
  float duration = 1;
  PathType pathType = PathType::Linear;
  Ease ease = Ease::OutQuad;
  AnimationCurve easeCurve;  // used when ease is Curve
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;  // waypoints are offsets from where the object stands
  bool isLocal = false;   // move the local position instead of the world one
  bool autoPlay = false;  // play on the first frame

  // run-time
  TweenHandle tween;  // the tween made last

  // A new motion from the object's current position; it dies with this component.
  TweenHandle CreateTween();

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace qv
