/*
 * Computes a value over time from keyframes: a time outside the keys is folded back in by the wrap
 * mode of that side, then a binary search finds the two keys around it and a cubic Hermite blend
 * joins them. The search relies on keys being in time order, which the constructor and AddKey
 * maintain; code that edits the public keys itself has to call Sort before Evaluate.
 */
#include "platform/core/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace qv {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope falls back to 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::Sort() {
  // Stable, so keys at the same time keep their given order, which decides the direction of the
  // jump between them.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(const Keyframe& k) {
  // Lands after existing keys of the same time: adding time 1 to keys at 0, 1 and 2 returns index
  // 2.
  auto it = std::upper_bound(keys.begin(), keys.end(), k.time, [](float t, const Keyframe& x) { return t < x.time; });
  it = keys.insert(it, k);
  return static_cast<int>(it - keys.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

namespace {

// Maps a time outside [start, end] back inside according to the wrap mode.
float WrapTime(float t, float start, float end, CurveWrap mode) {
  const float len = end - start;
  if (len <= 0) return start;
  switch (mode) {
    case CurveWrap::Clamp:
      return std::clamp(t, start, end);
    case CurveWrap::Loop: {
      float r = std::fmod(t - start, len);
      // fmod keeps the sign of its first argument: over keys from 1 to 3, t = 0.5 gives -0.5, then
      // 1.5, and returns 2.5.
      if (r < 0) r += len;
      return start + r;
    }
    case CurveWrap::PingPong: {
      float r = std::fmod(t - start, 2 * len);
      if (r < 0) r += 2 * len;
      // The second half of the doubled period runs backwards: over keys from 0 to 2, t = 3 gives r
      // = 3 and returns 1.
      return start + (r <= len ? r : 2 * len - r);
    }
  }
  return std::clamp(t, start, end);
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;  // stepped
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit time, so dt scales them to the segment. Halfway between values 0
  // and 1 with flat tangents this gives 0.5.
  return h00 * a.value + h10 * a.outTangent * dt + h01 * b.value + h11 * b.inTangent * dt;
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1) return keys.front().value;
  const float start = keys.front().time, end = keys.back().time;
  if (t < start) t = WrapTime(t, start, end, preWrapMode);
  else if (t > end) t = WrapTime(t, start, end, postWrapMode);
  // Exact key values at the ends, so an easing curve lands exactly on its target.
  if (t <= start) return keys.front().value;
  if (t >= end) return keys.back().value;
  // Finds the first key later than t, so the one before it is at or before t; where times repeat,
  // that is the last of them.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (t == a.time) return a.value;
  return Hermite(a, b, t);
}

}  // namespace qv
