#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween.h"

namespace qv {
namespace {

struct Fixture : ::testing::Test {
  TweenManager tweens;
  float value = 0;
  TweenHandle FloatTo(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  // Steps `frames` frames of `dt` game time (and the same real time).
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
  }
};

TEST_F(Fixture, Smoke) {
  auto t = FloatTo(1, 1).SetEase(Ease::Linear);
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Run(2, 0.25f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace qv
