// The replayer drives the real stroke controller like a finger: evenly spaced positions, a rest
// until the eraser has caught up, then the lift; it learns the result without taking the
// completion event away from the game.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "tools/play_rig.h"

namespace qv::test {
namespace {

class ReplayerTest : public LevelContentFixture {
 protected:
  void SetUp() override {
    LevelContentFixture::SetUp();
    Write();
    rig = std::make_unique<PlayRig>();
    instance = rig->StartLevel(*Assets::Load<Prefab>("levels/level.json"));
    lc = instance->GetComponent<LevelController>();
    rig->StartStage(*lc, 0);
    rig->Step();
  }
  void TearDown() override {
    rig.reset();
    LevelContentFixture::TearDown();
  }
  SolutionStroke Stroke(std::vector<Vec2> pts) {
    SolutionStroke s;
    s.points = std::move(pts);
    return s;
  }

  Engine engine;
  std::unique_ptr<PlayRig> rig;
  GameObject* instance = nullptr;
  LevelController* lc = nullptr;
};

TEST(FingerSamples, EvenSpacingAlongThePathIncludingCorners) {
  Engine engine;
  Camera* cam = engine.CreateGameObject("cam")->AddComponent<Camera>();
  cam->transform().localPosition = Vec3(0, 0, -10);
  const std::vector<Vec2> path = {{0, 0}, {1, 0}, {1, 1}};
  const auto s = SolutionReplayer::FingerSamples(path, *cam, 6.0f, 1.0 / 60);  // 0.1 units a frame
  ASSERT_EQ(s.size(), 21u);
  EXPECT_NEAR(s[0].x, 540, 1e-3);
  EXPECT_NEAR(s[0].y, 960, 1e-3);
  EXPECT_NEAR(s[15].x, 640, 1e-2);  // (1, 0.5): 1.5 units walked, round the corner
  EXPECT_NEAR(s[15].y, 910, 1e-2);
  EXPECT_NEAR(s.back().x, 640, 1e-3);
  EXPECT_NEAR(s.back().y, 860, 1e-3);
  // A path that does not fill a whole step still ends on its last point.
  const std::vector<Vec2> shortPath = {{0, 0}, {0.25f, 0}};
  const auto t = SolutionReplayer::FingerSamples(shortPath, *cam, 6.0f, 1.0 / 60);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t[2].x, 560, 1e-3);
  EXPECT_NEAR(t[3].x, 565, 1e-3);
}

TEST_F(ReplayerTest, SolvesAStageAndTheGameStillHearsOfIt) {
  int heard = 0;
  rig->controller().StageCompletedEvent = [&] { ++heard; };
  const ReplayResult r = rig->Play(Stroke({{-0.8f, 0}, {0.8f, 0}}));
  EXPECT_TRUE(r.completed);
  EXPECT_TRUE(r.released);
  EXPECT_EQ(r.remainingValid, 0);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(rig->controller().IsCompleted());
  // The game's subscriber is back in place once the stroke is over.
  rig->controller().StageCompletedEvent();
  EXPECT_EQ(heard, 2);
  // The eraser had caught up with the finger before the lift.
  const Vec2 d = rig->controller().eraserPositionCurrent - Vec2(0.8f, 0);
  EXPECT_LT(glm::length(d), 0.04f);
  // 1.6 units at 6 units a second: about 16 moving frames, the rest, the lift.
  EXPECT_GT(r.frames, 17);
  EXPECT_LT(r.frames, 17 + 120);
}

TEST_F(ReplayerTest, ReportsWhatAFailedStrokeLeft) {
  bool heard = false;
  rig->controller().StageCompletedEvent = [&] { heard = true; };
  const ReplayResult r = rig->Play(Stroke({{-0.8f, 0}, {-0.2f, 0}}));
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(r.released);
  EXPECT_EQ(r.remainingValid, 1);  // (0.5, 0) is 0.7 from the stroke's end
  EXPECT_FALSE(heard);
  EXPECT_FALSE(rig->controller().IsCompleted());
  // A failed lift restores the points; the next stroke starts from scratch.
  int remaining = 0, removed = 0;
  rig->detector().GetResults(remaining, removed);
  EXPECT_EQ(remaining, 2);
}

TEST_F(ReplayerTest, FasterFingerMovesInFewerFrames) {
  ReplaySettings slow, fast;
  slow.fingerSpeed = 3;
  fast.fingerSpeed = 9;
  const ReplayResult a = rig->Play(Stroke({{-0.8f, 0}, {-0.7f, 0}, {-0.8f, 0.5f}}), slow);
  const ReplayResult b = rig->Play(Stroke({{-0.8f, 0}, {-0.7f, 0}, {-0.8f, 0.5f}}), fast);
  EXPECT_FALSE(a.completed);
  EXPECT_FALSE(b.completed);
  EXPECT_GT(a.frames, b.frames);
}

TEST_F(ReplayerTest, EmptySolutionPlaysNothing) {
  const ReplayResult r = rig->Play(Stroke({}));
  EXPECT_FALSE(r.completed);
  EXPECT_FALSE(r.released);
  EXPECT_EQ(r.frames, 0);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace qv::test
