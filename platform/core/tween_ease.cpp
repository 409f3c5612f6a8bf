/*
 * Turns a tween's progress into an eased value. Easing::Evaluate is the entry: with Ease::Curve it
 * samples the animation curve, and for other eases it passes progress to EaseValue, which picks a
 * formula by enum value. Nothing here keeps state. Back and elastic eases can leave the range 0 to
 * 1 on the way, so a caller that clamps the result flattens them.
 */
#include <cmath>
#include <numbers>

#include "platform/core/tween.h"

namespace qv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  // Four parabolas that meet at 1: the first ends at t = 1/2.75, where 7.5625 * t * t is 1, and
  // the next ones dip to 0.75, 0.9375 and 0.984375. The constants belong together, so changing one
  // opens a jump at a join.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude a and period p.
float ElasticShift(float a, float p) {
  // The shift makes a * sin(shift * 2 * pi / p) equal 1, so the wave meets the end value. asin(1 /
  // a) is undefined for an amplitude below 1, which counts as 1 instead; there asin also gives p /
  // 4.
  return a < 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a);
}

}  // namespace

float EaseValue(Ease ease, float t, float s, float period) {
  // These exits pin both ends; without them InExpo would start at 2^-10, about 0.001, and InCirc
  // would take the root of a negative number past 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
    // Dips below 0 before rising: s = 1 and t = 0.25 give 0.03125 - 0.0625 = -0.03125.
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float c = s * 1.525f;
      return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: {
      const float p = period > 0 ? period : 0.3f;
      const float a = s < 1 ? 1 : s;
      const float sh = ElasticShift(s, p);
      const float u = t - 1;
      return -(a * std::pow(2.0f, 10 * u) * std::sin((u - sh) * 2 * kPi / p));
    }
    case Ease::OutElastic: {
      const float p = period > 0 ? period : 0.3f;
      const float a = s < 1 ? 1 : s;
      const float sh = ElasticShift(s, p);
      return a * std::pow(2.0f, -10 * t) * std::sin((t - sh) * 2 * kPi / p) + 1;
    }
    case Ease::InOutElastic: {
      const float p = period > 0 ? period : 0.45f;
      const float a = s < 1 ? 1 : s;
      const float sh = ElasticShift(s, p);
      const float u = 2 * t - 1;
      if (u < 0) return -0.5f * (a * std::pow(2.0f, 10 * u) * std::sin((u - sh) * 2 * kPi / p));
      return a * std::pow(2.0f, -10 * u) * std::sin((u - sh) * 2 * kPi / p) * 0.5f + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Curve: return t;  // the curve itself is evaluated by the tween
  }
  return t;
}

namespace detail {

float Easing::Evaluate(float u) const {
  if (ease == Ease::Curve) {
    // The curve's time axis is stretched over the tween: progress 1 is its last key.
    if (!curve || curve->Empty()) return u;
    // With keys from 2 to 6 seconds, u = 0.25 samples at 3. The curve's values need not start at 0
    // or end at 1.
    const float start = curve->StartTime(), end = curve->EndTime();
    return curve->Evaluate(start + (end - start) * u);
  }
  return EaseValue(ease, u, overshoot, period);
}

}  // namespace detail
}  // namespace qv
