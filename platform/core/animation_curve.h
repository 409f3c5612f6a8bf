#pragma once
// Authored animation curves: keyframes with in/out tangents, evaluated piecewise as cubic
// Hermite segments (the usual game-engine curve). Used as tween easings and anywhere else a
// designer-drawn value over time is needed.
//
// Content form: {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1}, ...],
//                "preWrapMode": 0, "postWrapMode": 0}
#include <vector>

#include "platform/core/reflect.h"

namespace qv {

// How a curve continues before its first and after its last key.
enum class CurveWrap { Clamp = 0, Loop = 1, PingPong = 2 };
QV_ENUM_NAMES(CurveWrap, "Clamp", "Loop", "PingPong")

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per unit time)
  float outTangent = 0;  // slope leaving the key; an infinite tangent makes the segment a step

  void Reflect(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;  // kept sorted by time
  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);

  // Straight line, tangents equal to its slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: a smooth S.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // Value at `t`; 0 for a curve without keys, the key's value for a single key.
  float Evaluate(float t) const;

  // Inserts keeping the order; returns its index.
  int AddKey(const Keyframe& k);
  int AddKey(float time, float value);
  // Sorts keys by time (content may list them in any order).
  void Sort();

  bool Empty() const { return keys.empty(); }
  float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
  float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

  void Reflect(FieldVisitor& v) {
    v("keys", keys);
    v("preWrapMode", preWrapMode);
    v("postWrapMode", postWrapMode);
  }
};

}  // namespace qv
