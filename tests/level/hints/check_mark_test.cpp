#include <gtest/gtest.h>

#include "level/check_mark.h"

namespace qv {
namespace {

struct Sample {
  double dt;         // frame time leading to this sample
  float scale;       // expected uniform scale
  float levelAlpha;  // expected alpha of the level tick
  float stageAlpha;  // expected alpha of the stage tick
};

// Default duration 0.35: opaque at 0.2625, full size at 0.35, the stage tick fades from 0.6125
// (0.2625 + 0.35) for 0.4 s, gone at 1.0125 = 0.35 x 0.75 + 0.75.
const Sample kSamples[] = {
    {0.0, 1.5f, 0.25f, 0.25f},
    {0.175, 1.25f, 0.25f + 0.75f * 8 / 9, 0.25f + 0.75f * 8 / 9},  // half the scale, 2/3 of the out-quad fade
    {0.0875, 1.125f, 1.0f, 1.0f},
    {0.0875, 1.0f, 1.0f, 1.0f},
    {0.2625, 1.0f, 1.0f, 1.0f},    // 0.6125: the fade-out is about to begin
    {0.2, 1.0f, 1.0f, 0.25f},      // half-way through it
    {0.2, 1.0f, 1.0f, 0.0f},       // gone
    {1.0, 1.0f, 1.0f, 0.0f},
};

TEST(CheckMarkTest, TicksPopInWhenShownAndOnlyTheStageTickGoesAway) {
  Engine engine;
  auto make = [&](const char* name, bool stage) -> std::pair<GameObject*, SpriteRenderer*> {
    GameObject* go = engine.CreateGameObject(name);
    go->SetActive(false);
    auto* sr = go->AddComponent<SpriteRenderer>();
    CheckMark* m = stage ? go->AddComponent<CheckMarkStage>() : go->AddComponent<CheckMark>();
    m->spriteRenderer = sr;
    return {go, sr};
  };
  auto [level, levelSr] = make("tick", false);
  auto [stage, stageSr] = make("stage_tick", true);
  engine.Step(0.5);  // hidden: nothing runs
  EXPECT_FLOAT_EQ(levelSr->color.a, 1.0f);
  EXPECT_EQ(level->transform().localScale, Vec3(1));
  level->SetActive(true);
  stage->SetActive(true);
  double t = 0;
  for (const Sample& s : kSamples) {
    engine.Step(s.dt);
    t += s.dt;
    SCOPED_TRACE(testing::Message() << "t = " << t);
    EXPECT_NEAR(level->transform().localScale.x, s.scale, 1e-4f);
    EXPECT_NEAR(stage->transform().localScale.y, s.scale, 1e-4f);
    EXPECT_NEAR(levelSr->color.a, s.levelAlpha, 1e-4f);
    EXPECT_NEAR(stageSr->color.a, s.stageAlpha, 1e-4f);
  }
  EXPECT_FLOAT_EQ(stageSr->color.r, 1.0f);
}

TEST(CheckMarkTest, AuthoredCurveAndStartScaleShapeTheScaleDown) {
  Engine engine;
  GameObject* go = engine.CreateGameObject("tick");
  go->SetActive(false);
  auto* m = go->AddComponent<CheckMark>();
  m->spriteRenderer = go->AddComponent<SpriteRenderer>();
  m->startScale = 3.0f;
  m->duration = 1.0f;
  m->curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  go->SetActive(true);
  engine.Step(0.25);
  EXPECT_NEAR(go->transform().localScale.z, 3.0f - 2.0f * m->curve.Evaluate(0.25f), 1e-4f);
  engine.Step(0.75);
  EXPECT_EQ(go->transform().localScale, Vec3(1));
}

TEST(CheckMarkTest, MissingSpriteRendererStillScalesWithAWarning) {
  Engine engine;
  log::LogCapture logs;
  GameObject* go = engine.CreateGameObject("tick");
  go->AddComponent<CheckMarkStage>();
  engine.Step(0.35);
  EXPECT_EQ(go->transform().localScale, Vec3(1));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "no sprite renderer"));
}

}  // namespace
}  // namespace qv
