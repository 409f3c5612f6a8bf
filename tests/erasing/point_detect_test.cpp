#include <gtest/gtest.h>

#include "erasing/point_detect.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct PointDetectTest : qv::test::ProcessFixture {
  Engine engine;
  PointDetectManager* manager = engine.CreateGameObject("detector")->AddComponent<PointDetectManager>();

  // A collection on a new object at `at`, registered as it is created.
  PointCollection* Collection(std::vector<Vec2> pts, bool valid = true, bool isStatic = true, Vec3 at = Vec3(0)) {
    auto* go = engine.CreateGameObject("points");
    go->SetActive(false);
    go->transform().localPosition = at;
    auto* c = go->AddComponent<PointCollection>();
    c->points = std::move(pts);
    c->valid = valid;
    c->isStatic = isStatic;
    go->SetActive(true);
    return c;
  }
  std::pair<int, int> Results() {
    int v = -1, i = -1;
    manager->GetResults(v, i);
    return {v, i};
  }
};

TEST(Segment, DistanceTable) {
  struct Case {
    Vec2 s, e, p;
    float expected;
  };
  for (Case c : {Case{{0, 0}, {4, 0}, {2, 3}, 3},     // perpendicular foot
                 Case{{0, 0}, {4, 0}, {7, 4}, 5},     // beyond the end: to the end
                 Case{{0, 0}, {4, 0}, {-3, -4}, 5},   // before the start: to the start
                 Case{{1, 1}, {1, 1}, {4, 5}, 5},     // zero length: to the start, no division
                 Case{{0, 0}, {0, 2}, {0, 1}, 0}}) {  // on the segment
    EXPECT_FLOAT_EQ(Segment(c.s, c.e).GetDistance(c.p), c.expected) << c.p.x << "," << c.p.y;
  }
}

TEST_F(PointDetectTest, CheckTestsAreStrictAtTheRadiusAndMeasureToSegmentEnds) {
  // Circle of radius 0.5 at the origin: a point at exactly 0.5 stays covered.
  Collection({{0.5f, 0}, {0.25f, 0.25f}, {0, -0.5f}});
  manager->CheckCircle({0, 0}, 0.5f);
  EXPECT_EQ(Results(), std::make_pair(2, 0));
  // Segment (0,0)-(2,0), radius 1: (3, 0) is exactly 1 beyond the end, (2.5, 0.5) is 0.707.
  manager->Clear();
  Collection({{3, 0}, {2.5f, 0.5f}, {-1, 0}, {-0.5f, 0.75f}, {1, 1}, {1, 0.75f}});
  manager->CheckLine({0, 0}, {2, 0}, 1);
  auto& g = manager->pointGroups.at(0);
  EXPECT_EQ(g.removedData, (std::vector<bool>{false, true, false, true, false, true}));
  EXPECT_EQ(g.remainingCount, 3);
}

TEST_F(PointDetectTest, StaticPointsKeepCreationPlaceMovingOnesFollow) {
  auto* fixed = Collection({{0, 0}}, true, true, {5, 0, 0});
  auto* moving = Collection({{0, 0}}, true, false, {5, 0, 0});
  EXPECT_EQ(fixed->points[0], Vec2(5, 0)) << "static points are converted to world units once";
  EXPECT_EQ(moving->points[0], Vec2(0, 0));
  fixed->transform().localPosition = {9, 0, 0};
  moving->transform().localPosition = {9, 0, 0};
  manager->CheckCircle({9, 0}, 0.1f);
  EXPECT_EQ(manager->pointGroups[0].remainingCount, 1);
  EXPECT_EQ(manager->pointGroups[1].remainingCount, 0);
  manager->CheckCircle({5, 0}, 0.1f);
  EXPECT_EQ(manager->pointGroups[0].remainingCount, 0);
}

TEST_F(PointDetectTest, ResultsResetClearAndHintMode) {
  Collection({{0, 0}, {1, 0}});
  Collection({{3, 0}, {4, 0}}, false);
  Collection({});  // never takes part, counts nothing
  manager->CheckLine({0, 0}, {3, 0}, 0.2f);
  EXPECT_EQ(Results(), std::make_pair(0, 1));
  // Hint mode: invalid points are no longer uncovered, earlier ones still count.
  manager->DisableInvalidPoints(true);
  manager->CheckCircle({4, 0}, 0.5f);
  EXPECT_EQ(Results(), std::make_pair(0, 1));
  manager->ResetPoints();
  EXPECT_EQ(Results(), std::make_pair(2, 0));
  for (auto& g : manager->pointGroups) EXPECT_EQ(std::count(g.removedData.begin(), g.removedData.end(), true), 0);
  manager->Clear();
  EXPECT_EQ(Results(), std::make_pair(0, 0)) << "no groups: the stage succeeds";
  manager->CheckCircle({0, 0}, 10);
  EXPECT_TRUE(manager->pointGroups.empty());
}

TEST_F(PointDetectTest, DestroyedCollectionsAreSkippedButStillCounted) {
  auto* a = Collection({{0, 0}});
  auto* b = Collection({{0, 0}, {0.1f, 0}});
  engine.DestroyImmediate(a->gameObject());
  engine.DestroyImmediate(b);  // the component alone: its list is gone, the object lives
  manager->CheckCircle({0, 0}, 1);
  EXPECT_EQ(Results(), std::make_pair(3, 0)) << "teardown must Clear() the manager";
}

TEST_F(PointDetectTest, CurrentFindsTheLiveManager) {
  EXPECT_EQ(PointDetectManager::Current(), manager);
  engine.DestroyImmediate(manager->gameObject());
  EXPECT_EQ(PointDetectManager::Current(), nullptr);
  auto* other = engine.CreateGameObject("d2")->AddComponent<PointDetectManager>();
  EXPECT_EQ(PointDetectManager::Current(), other);
}

}  // namespace
}  // namespace qv
