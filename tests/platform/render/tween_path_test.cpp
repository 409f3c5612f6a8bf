#include <gtest/gtest.h>

#include "platform/render/tween_path.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct TweenPathTest : qv::test::ProcessFixture {
  Engine engine;
  ~TweenPathTest() override { Tweens().KillAll(); }
  void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(TweenPathTest, AuthoredPathAppendsToASequenceAndDiesWithItsObject) {
  auto* go = engine.CreateGameObject("hand");
  go->transform().localPosition = Vec3(1, 1, 0);
  auto* path = go->AddComponent<TweenPath>();
  LoadContext ctx;
  ReadFields(*path, Json::parse(R"({"waypoints": [[3, 1, 0], [3, 3]], "duration": 2, "ease": 0,
                                   "relative": false, "loops": 1})"),
             ctx);
  int done = 0;
  float alpha = 0;
  TweenHandle move = path->CreateTween();
  auto seq = Tweens().Sequence();
  seq.Append(Tweens().To<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.5f))
      .Append(move)
      .OnComplete([&] { ++done; });
  Frames(4, 0.25);  // 0.5 s fade, then 0.5 s along the 4-unit path
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_NEAR(glm::length(go->transform().position() - Vec3(2, 1, 0)), 0, 1e-5f);
  Frames(4, 0.25);
  EXPECT_NEAR(glm::length(go->transform().position() - Vec3(3, 2, 0)), 0, 1e-5f);

  // The object goes mid-path: its motion stops without touching it, the sequence plays on.
  engine.Destroy(go);
  Frames(1, 0.25);
  EXPECT_FALSE(move.IsActive());
  EXPECT_TRUE(seq.IsActive());
  Frames(1, 0.25);
  EXPECT_EQ(done, 1);

  // A path component left alone with a target already gone is killed silently.
  auto* other = engine.CreateGameObject("other");
  auto* p2 = other->AddComponent<TweenPath>();
  p2->waypoints = {{5, 0, 0}};
  TweenHandle h = p2->CreateTween();
  engine.Destroy(other);
  Frames(2, 0.25);
  EXPECT_FALSE(h.IsActive());
}

}  // namespace
}  // namespace qv
