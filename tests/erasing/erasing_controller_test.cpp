#include "erasing_fixture.h"

namespace qv::test {
namespace {

class ErasingControllerTest : public ErasingScene {};

TEST_F(ErasingControllerTest, StrokeSamplingTable) {
  struct Case {
    double dt;
    Vec2 to;            // the finger, world units, from a press at the origin
    Vec2 expectedNew;   // where the eraser gets in the first stroke step
    int expectedStamps;  // stamps of that step
  };
  // 1/60 s at factor 15 covers 25 %: 0.25 of a 1-unit move = 6 steps of 0.04 and the end.
  // 1/15 s (factor 15 x dt = 1) or longer jumps to the finger: 0.5 = 12 steps and the end.
  // A move shorter than the spacing stamps only its end.
  for (Case c : {Case{1.0 / 60, {1, 0}, {0.25f, 0}, 7}, Case{1.0 / 15, {0.5f, 0}, {0.5f, 0}, 13},
                 Case{0.2, {0, -0.5f}, {0, -0.5f}, 13}, Case{1.0 / 15, {0.035f, 0}, {0.035f, 0}, 1}}) {
    controller->StartStage({});  // each case a fresh stage: no points, so every lift succeeds
    inject.Down(Screen({0, 0}));
    Frame(c.dt);
    ASSERT_EQ(LastStamps(), std::vector<Vec2>{Vec2(0, 0)}) << "the press stamps where it lands";
    inject.Move(Screen(c.to));
    Frame(c.dt);
    const std::vector<Vec2> stamps = LastStamps();
    EXPECT_NEAR(controller->eraserPositionCurrent.x, c.expectedNew.x, 1e-5f) << c.dt;
    EXPECT_NEAR(controller->eraserPositionCurrent.y, c.expectedNew.y, 1e-5f) << c.dt;
    ASSERT_EQ(static_cast<int>(stamps.size()), c.expectedStamps) << c.dt;
    const Vec2 dir = glm::normalize(c.to);
    for (int i = 0; i + 1 < c.expectedStamps; ++i) {
      EXPECT_NEAR(stamps[i].x, dir.x * 0.04f * (i + 1), 1e-5f);
      EXPECT_NEAR(stamps[i].y, dir.y * 0.04f * (i + 1), 1e-5f);
    }
    EXPECT_NEAR(glm::length(stamps.back() - c.expectedNew), 0, 1e-5f);
    EXPECT_EQ(Vec2(brush->transform().localPosition), controller->eraserPositionCurrent);
    inject.Up(Screen(c.to));
    Frame(c.dt);
  }
}

TEST_F(ErasingControllerTest, AHeldFingerStampsAndChecksNothing) {
  // A moving point group that slides under the resting eraser.
  GameObject* mover = engine.CreateGameObject("mover");
  mover->transform().localPosition = Vec3(3, 0, 0);
  Points({{0, 0}}, true, false, &mover->transform());
  inject.Down(Screen({0, 0}));
  Frame();
  inject.Move(Screen({0.02f, 0.02f}));  // |d|^2 = 0.0008: caught up already
  Frame();
  const uint64_t version = brush->brushMesh->version();
  const IntRect written = controller->brushRenderTexture->dirtyRect();
  mover->transform().localPosition = Vec3(0, 0, 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(brush->brushMesh->version(), version) << "no mesh rebuilt, nothing drawn";
  EXPECT_EQ(controller->brushRenderTexture->dirtyRect(), written);
  EXPECT_EQ(detector->pointGroups[0].remainingCount, 1) << "no point check while the finger rests";
  EXPECT_TRUE(brush->visible());
  inject.Up(Screen({0.02f, 0.02f}));
  Frame();
  EXPECT_FALSE(brush->visible());
}

TEST_F(ErasingControllerTest, FailedReleasesResetLayersAndPointsWithTheFailureSound) {
  SpriteRendererMask* layer = Layer("layer", {0, 0}, 4, Color(1, 0, 0, 1));
  controller->StartStage({Ref<RendererMask>(layer)});
  struct Case {
    const char* what;
    std::vector<Vec2> valid, invalid;
  };
  // Valid points left over; or every valid point uncovered but an invalid one touched.
  for (const Case& c : {Case{"valid left", {{0, 0}, {1.5f, 1.5f}}, {}},
                        Case{"invalid touched", {{0, 0}}, {{0.5f, 0}}}}) {
    detector->Clear();
    Points(c.valid, true);
    if (!c.invalid.empty()) Points(c.invalid, false);
    const int failedBefore = Playing(failClip);
    Stroke({{-0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}});
    EXPECT_EQ(Playing(failClip), failedBefore + 1) << c.what;
    EXPECT_EQ(Playing(successClip), 0) << c.what;
    EXPECT_EQ(NonZero(*layer->maskTexture()), 0) << c.what << ": the layer shows intact";
    for (auto& g : detector->pointGroups) EXPECT_EQ(g.remainingCount, g.PointCount()) << c.what;
    EXPECT_FALSE(controller->IsCompleted());
    EXPECT_EQ(completed, 0);
  }
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(downs, 2);
}

TEST_F(ErasingControllerTest, SuccessCompletesOnceAndLaterReleasesOnlyReportTheLift) {
  SpriteRendererMask* layer = Layer("layer", {0, 0}, 4, Color(1, 0, 0, 1));
  controller->StartStage({Ref<RendererMask>(layer)});
  Points({{-0.5f, 0}, {0.5f, 0}}, true);
  Stroke({{-0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}});
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(controller->IsCompleted());
  EXPECT_EQ(Playing(successClip), 1);
  EXPECT_TRUE(detector->pointGroups.empty()) << "cleared before the event";
  const int erased = NonZero(*layer->maskTexture());
  EXPECT_GT(erased, 0);
  // Completed: the eraser still moves and the lift is reported, but nothing is drawn or judged.
  Stroke({{1, 1}, {1.5f, 1}, {1.5f, 1}});
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(Playing(successClip) + Playing(failClip), 1);
  EXPECT_EQ(NonZero(*layer->maskTexture()), erased);
  // 1 -> 1.125 -> 1.21875 in two frames, one more quarter on the lift.
  EXPECT_NEAR(controller->eraserPositionCurrent.x, 1.2890625f, 1e-4f);
  // The next stage erases again.
  controller->StartStage({Ref<RendererMask>(layer)});
  EXPECT_FALSE(controller->IsCompleted());
  Stroke({{1, 1}, {1.5f, 1}});
  EXPECT_GT(NonZero(*layer->maskTexture()), 0);
}

TEST_F(ErasingControllerTest, TwoFingersRecentreAndEachReleaseJudges) {
  Points({{-1, 0}, {1, 0}}, true);
  inject.Down(Screen({-1, 0}), 0);
  Frame();
  inject.Down(Screen({1, 0}), 1);
  Frame();
  EXPECT_EQ(controller->pointerDownCount, 2);
  EXPECT_NEAR(glm::length(controller->eraserPositionCurrent - Vec2(1, 0)), 0, 1e-5f) << "a press re-centres on the new finger";
  EXPECT_EQ(detector->pointGroups[0].remainingCount, 0);
  // Dragging the second finger is followed while both are down.
  inject.Move(Screen({1, 1}), 1);
  Frame(0.1);
  EXPECT_NEAR(controller->eraserPositionCurrent.y, 1, 1e-5f);
  // Lifting the first finger judges: both valid points were uncovered, so the stage is solved.
  inject.Up(Screen({-1, 0}), 0);
  Frame();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(controller->pointerDownCount, 1);
  EXPECT_EQ(ups, 1);
  inject.Up(Screen({1, 1}), 1);
  Frame();
  EXPECT_EQ(controller->pointerDownCount, 0);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(completed, 1);
}

TEST_F(ErasingControllerTest, HintModeIgnoresInvalidPoints) {
  Points({{0, 0}}, true);
  Points({{0.5f, 0}}, false);
  controller->EnableHintMode(true);
  EXPECT_TRUE(detector->invalidPointsDisabled);
  Stroke({{0, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}});
  EXPECT_EQ(completed, 1);
  controller->EnableHintMode(false);
  EXPECT_FALSE(detector->invalidPointsDisabled);
}

TEST_F(ErasingControllerTest, AnEraserChangeBetweenStagesKeepsErasing) {
  SpriteRendererMask* first = Layer("first", {-1, 0}, 1.5f, Color(1, 0, 0, 1));
  SpriteRendererMask* second = Layer("second", {1, 0}, 1.5f, Color(0, 1, 0, 1));
  controller->StartStage({Ref<RendererMask>(first)});
  Stroke({{-1, 0}, {-1, 0.1f}});
  EXPECT_EQ(completed, 1);
  const RenderTexture* target = controller->brushRenderTexture.get();
  const Vec2* list = controller->drawPositions.data();
  // The player picks another skin after the first stage: the game controller applies it and
  // initialises again, and nothing else re-points the mask material.
  brush->SetProperty(Skin("eraser_3", 32, 2.0f, 0.3f));
  controller->Initialize();
  EXPECT_EQ(controller->brushRenderTexture.get(), target) << "the brush target is kept";
  EXPECT_EQ(controller->drawPositions.data(), list) << "the position list is kept";
  controller->StartStage({Ref<RendererMask>(second)});
  EXPECT_EQ(controller->uvSpaceMaskMaterial->GetTexture("_MainTex").get(), target);
  EXPECT_EQ(controller->brushMaterial->GetTexture("_MainTex"), brush->GetSprite()->texture());
  Stroke({{1, 0}, {1, 0.1f}});
  EXPECT_GT(NonZero(*second->maskTexture()), 0) << "the second stage erases with the new brush";
  EXPECT_EQ(completed, 2);
}

TEST_F(ErasingControllerTest, BrushTargetIsClearedWhereTheLastPassDrew) {
  inject.Down(Screen({-2, 3}));
  Frame();
  inject.Up(Screen({-2, 3}));
  Frame();
  inject.Down(Screen({1, -2}));
  Frame();
  // The target holds only the second press: compare with a target cleared in full.
  auto fresh = RenderTexture::Create(1024, 1024, 0, TextureFormat::R8);
  RenderTexture::SetActive(fresh);
  controller->brushMaterial->SetPass(0);
  Graphics::DrawMeshNow(*brush->brushMesh, Mat4(1));
  RenderTexture::SetActive(nullptr);
  const RenderTexture& t = *controller->brushRenderTexture;
  EXPECT_GT(NonZero(t), 0);
  EXPECT_EQ(PackedPixels(t), PackedPixels(*fresh));
  EXPECT_EQ(t.dirtyRect(), fresh->dirtyRect());
}

}  // namespace
}  // namespace qv::test
