/*
 * Loads the shipped tutorial prefabs into a live engine and compares them with the level design
 * file and with the behaviour players see. The first test plays each hand animation frame by frame
 * and checks that it visits the designed stroke points in order. The second instantiates both tick
 * templates and lets time pass, so that the different end states of the two marks show.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "level/check_mark.h"
#include "level/tutorial_controller.h"
#include "platform/core/content.h"

namespace qv {
namespace {

// The designed solution stroke of each tutorial level, as the level designs draw it.
std::vector<Vec2> DesignedPath(int index) {
  // The path is relative, so the test has to run from the directory that holds content/.
  std::ifstream in("content/levels/design/levels.json");
  Json designs = Json::parse(in);
  // The first stage with a tutorialPath in a matching level wins. When nothing matches, the result
  // is empty and the caller's size check reports it.
  for (const Json& level : designs)
    if (level.value("index", 0) == index)
      for (const Json& stage : level["stages"])
        if (stage.contains("tutorialPath")) {
          std::vector<Vec2> out;
          for (const Json& p : stage["tutorialPath"]) out.emplace_back(p[0].get<float>(), p[1].get<float>());
          return out;
        }
  return {};
}

TEST(TutorialContentTest, ShippedHandsFollowTheDesignedStrokesOfLevelsOneAndTwo) {
  Engine engine;
  GameObject* root = Instantiate(*Assets::Load<Prefab>("tutorial/tutorial.json"));
  auto* controller = root->GetComponent<TutorialController>();
  ASSERT_NE(controller, nullptr);
  root->SetActive(true);
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    TutorialLevel* t = (level == 1 ? controller->tutorialLevel1 : controller->tutorialLevel2).get();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->tweenPath && t->handObject && t->handRenderer);
    ASSERT_NE(t->handRenderer->sprite, nullptr);
    EXPECT_GT(t->handRenderer->sortingOrder, 100) << "above the level layers";
    const std::vector<Vec2> designed = DesignedPath(level);
    ASSERT_GE(designed.size(), 2u);

    controller->PlayTutorialAtLevel(level);
    GameObject* hand = t->handObject.get();
    EXPECT_NEAR(hand->transform().position().x, designed[0].x, 1e-4f);
    EXPECT_NEAR(hand->transform().position().y, designed[0].y, 1e-4f);
    // Through the fade-in and the whole path, sampling where the hand goes.
    const float end = TutorialLevel::kFadeInDelay + TutorialLevel::kFadeTime + t->tweenPath->duration;
    // Starts at 1 because the checks above already covered point 0.
    size_t reached = 1;
    for (float time = 0; time < end; time += 0.01f) {
      engine.Step(0.01);
      Vec2 at(hand->transform().position());
      // Only the next expected point is compared, so a path that visits the points out of order
      // never completes the count. A hand slower than about 10 units per second cannot jump over
      // the 0.05 radius in one 0.01 s step.
      if (reached < designed.size() && glm::distance(at, designed[reached]) < 0.05f) ++reached;
    }
    EXPECT_EQ(reached, designed.size()) << "passes every designed point in order";
    controller->StopAnimation();
  }
}

TEST(TutorialContentTest, TickTemplatesCarryTheirMarks) {
  Engine engine;
  GameObject* level = Instantiate(*Assets::Load<Prefab>("tutorial/level_tick.json"));
  GameObject* stage = Instantiate(*Assets::Load<Prefab>("tutorial/stage_tick.json"));
  auto* levelMark = level->GetComponent<CheckMark>();
  auto* stageMark = stage->GetComponent<CheckMarkStage>();
  ASSERT_TRUE(levelMark && stageMark);
  // A non-null CheckMark alone would not show that the level template carries the plain mark and
  // not the stage one.
  EXPECT_EQ(dynamic_cast<CheckMarkStage*>(levelMark), nullptr);
  ASSERT_TRUE(levelMark->spriteRenderer && levelMark->spriteRenderer->sprite);
  ASSERT_TRUE(stageMark->spriteRenderer && stageMark->spriteRenderer->sprite);
  // After 1.1 s the stage mark has faded out, while the level mark has to be fully opaque.
  engine.Step(1.1);
  EXPECT_FLOAT_EQ(levelMark->spriteRenderer->color.a, 1.0f);
  EXPECT_NEAR(stageMark->spriteRenderer->color.a, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace qv
