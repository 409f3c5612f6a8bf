/*
 * Steps an engine at a fixed 1/60 s and checks how many particles are alive, how far they fall,
 * how a parent acts on its child and what a rendered frame shows. Each test gets a system from
 * Make, sets its fields, starts it with Play or Emit and, apart from the drawing test, advances it
 * with Frames before reading the result.
 */
#include <gtest/gtest.h>

#include "platform/render/particles.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct ParticlesTest : qv::test::ProcessFixture {
  Engine engine;
  ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
    auto* ps = engine.CreateGameObject(name, parent)->AddComponent<ParticleSystem>();
    // Equal limits fix the lifetime at 1 s, so the counts below are exact.
    ps->startLifetime = {1, 1};
    return ps;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

TEST_F(ParticlesTest, BurstsEmitOnTimeAndParticlesDieAtTheirLifetime) {
  ParticleSystem* ps = Make("confetti");
  ps->bursts = {{0, 40}, {0.5f, 10}};
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 40);
  // 31 frames are about 0.517 s, just past the burst at 0.5 s: 40 + 10.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 50);
  Frames(35);  // the first burst is past its 1 s
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticlesTest, GravityPullsDownAndRateEmitsEvenly) {
  ParticleSystem* ps = Make("rain");
  ps->startSpeed = {0, 0};
  ps->emissionRate = 60;
  ps->duration = 10;
  ps->Play();
  Frames(30);
  // One particle a frame, and none is 1 s old yet.
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_LT(ps->bounds().Min().y, -0.5f);
}

TEST_F(ParticlesTest, StopAndClearReachChildSystems) {
  ParticleSystem* parent = Make("parent");
  ParticleSystem* child = Make("child", &parent->transform());
  parent->emissionRate = child->emissionRate = 120;
  parent->duration = child->duration = 5;
  parent->Play();
  Frames(10);
  EXPECT_TRUE(child->isPlaying());
  EXPECT_GT(child->particleCount(), 0);
  parent->Stop();
  parent->Clear();
  EXPECT_FALSE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 0);
  // Steps on after Clear, since a system still emitting would fill up again.
  Frames(10);
  EXPECT_EQ(parent->particleCount(), 0);
}

TEST_F(ParticlesTest, ParticlesDrawInTheFrame) {
  auto* cam = engine.CreateGameObject("cam")->AddComponent<Camera>();
  cam->transform().localPosition = {0, 0, -10};
  cam->backgroundColor = colors::Black;
  ParticleSystem* ps = Make("dots");
  // Without speed, gravity, spin or flutter the particle stays over the centre pixel and clear of
  // the corner.
  ps->startSpeed = {0, 0};
  ps->gravity = 0;
  ps->startSize = {2, 2};
  ps->startRotation = {0, 0};
  ps->angularVelocity = {0, 0};
  ps->flutter = false;
  ps->startColors = {Color(1, 0, 0, 1)};
  ps->Emit(1);
  auto& fr = FrameRenderer::Get();
  fr.SetSize(108, 192);
  fr.Render(cam);
  Color centre = fr.frame()->GetPixel(54, 96);
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_LT(fr.frame()->GetPixel(2, 2).r, 0.1f);
}

}  // namespace
}  // namespace qv
