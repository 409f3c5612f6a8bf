#include <gtest/gtest.h>

#include "level/tutorial_controller.h"
#include "platform/core/input.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// The controller with two tutorial hands, as the game scene holds it: each hand travels from
// where it stands (0, 0) along a 4-unit path in 1 s at constant speed.
struct TutorialTest : qv::test::ProcessFixture {
  Engine engine;
  InputSystem input{engine};
  InputInjector finger{input};
  GameObject* root = engine.CreateGameObject("Tutorial");
  TutorialController* controller = root->AddComponent<TutorialController>();
  TutorialLevel* level1 = MakeTutorial("TutorialLevel1");
  TutorialLevel* level2 = MakeTutorial("TutorialLevel2");

  TutorialTest() {
    controller->tutorialLevel1 = level1;
    controller->tutorialLevel2 = level2;
  }
  TutorialLevel* MakeTutorial(const char* name) {
    GameObject* go = engine.CreateGameObject(name, &root->transform());
    GameObject* hand = engine.CreateGameObject("Hand", &go->transform());
    auto* path = hand->AddComponent<TweenPath>();
    path->waypoints = {{2, 0, 0}, {2, 2, 0}};
    path->duration = 1;
    path->ease = Ease::Linear;
    auto* t = go->AddComponent<TutorialLevel>();
    t->tweenPath = path;
    t->handObject = hand;
    t->handRenderer = hand->AddComponent<SpriteRenderer>();
    hand->SetActive(false);
    go->SetActive(false);
    return t;
  }
  GameObject* hand(TutorialLevel* t) { return t->handObject.get(); }
  float alpha(TutorialLevel* t) { return t->handRenderer->color.a; }
  Vec3 where(TutorialLevel* t) { return hand(t)->transform().position(); }
  void Step(double dt) { engine.Step(dt); }
};

void ExpectAt(Vec3 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST_F(TutorialTest, HandFadesInTravelsThePathFadesOutAndLoops) {
  controller->PlayTutorialAtLevel(1);
  EXPECT_TRUE(level1->gameObject()->activeSelf());
  EXPECT_TRUE(hand(level1)->activeSelf());
  EXPECT_FALSE(level2->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(alpha(level1), 0.0f);
  for (int loop = 0; loop < 2; ++loop) {
    SCOPED_TRACE(loop);
    Step(0.39);
    EXPECT_FLOAT_EQ(alpha(level1), 0.0f) << "still in the 0.4 s delay";
    ExpectAt(where(level1), {0, 0});
    Step(0.36);  // 0.75: faded in, the path begins
    EXPECT_NEAR(alpha(level1), 1.0f, 1e-5f);
    ExpectAt(where(level1), {0, 0});
    Step(0.5);
    ExpectAt(where(level1), {2, 0});
    Step(0.5);  // 1.75: the end of the path
    ExpectAt(where(level1), {2, 2});
    EXPECT_FLOAT_EQ(alpha(level1), 1.0f);
    Step(0.35);  // 2.1: faded out; the next loop starts invisible at the path's start
    EXPECT_NEAR(alpha(level1), 0.0f, 1e-5f);
  }
}

TEST_F(TutorialTest, TouchHidesTheHandAndLiftRestartsFromInvisibleWithTheDelay) {
  controller->PlayTutorialAtLevel(2);
  Step(1.25);  // mid-path, opaque
  ExpectAt(where(level2), {2, 0});

  finger.Down({300, 900});
  Step(0.1);
  EXPECT_FALSE(hand(level2)->activeSelf()) << "hidden in the frame the touch began";
  EXPECT_TRUE(level2->stopped);
  finger.Move({400, 900});
  Step(0.5);
  Step(0.5);  // moving and resting fingers change nothing
  EXPECT_FALSE(hand(level2)->activeSelf());

  finger.Up({400, 900});
  Step(0.1);  // the lift: played again, and this frame already counts
  EXPECT_TRUE(hand(level2)->activeSelf());
  EXPECT_FLOAT_EQ(alpha(level2), 0.0f);
  ExpectAt(where(level2), {0, 0});
  Step(0.29);  // 0.39 since the lift
  EXPECT_FLOAT_EQ(alpha(level2), 0.0f);
  Step(0.36);  // 0.75
  EXPECT_NEAR(alpha(level2), 1.0f, 1e-5f);
  Step(0.5);
  ExpectAt(where(level2), {2, 0});

  // A second touch and lift behave the same (the built loop is restarted, not rebuilt).
  finger.Down({10, 10});
  Step(0.2);
  finger.Up({10, 10});
  Step(0.2);
  EXPECT_FLOAT_EQ(alpha(level2), 0.0f);
  Step(0.55);
  EXPECT_NEAR(alpha(level2), 1.0f, 1e-5f);
}

TEST_F(TutorialTest, OtherLevelsKeepTheCurrentTutorialAndStopEndsIt) {
  controller->PlayTutorialAtLevel(3);  // nothing played before: nothing to show
  EXPECT_FALSE(controller->currentTutorial);
  EXPECT_FALSE(level1->gameObject()->activeSelf());
  EXPECT_FALSE(level2->gameObject()->activeSelf());

  controller->PlayTutorialAtLevel(1);
  Step(1.0);
  controller->PlayTutorialAtLevel(7);  // keeps level 1's hand and plays it again
  EXPECT_EQ(controller->currentTutorial.get(), level1);

  controller->StopAnimation();
  EXPECT_FALSE(controller->currentTutorial);
  EXPECT_FALSE(level1->gameObject()->activeSelf());
  EXPECT_FALSE(hand(level1)->activeSelf());
  const Vec3 at = where(level1);
  Step(0.5);
  EXPECT_EQ(where(level1), at) << "the loop is paused";
  finger.Down({5, 5});
  Step(0.1);
  finger.Up({5, 5});
  Step(0.1);
  EXPECT_FALSE(hand(level1)->activeSelf()) << "touches do nothing without a tutorial";

  controller->PlayTutorialAtLevel(1);  // level 1 again (a reload): from the start
  EXPECT_TRUE(hand(level1)->activeSelf());
  Step(0.39);
  EXPECT_FLOAT_EQ(alpha(level1), 0.0f);
  ExpectAt(where(level1), {0, 0});
}

TEST_F(TutorialTest, LiftOfAFingerHeldFromBeforeStartsTheHandOverFromThePathStart) {
  finger.Down({300, 900});
  Step(0.1);  // the finger was down before the tutorial began
  controller->PlayTutorialAtLevel(1);
  Step(1.25);
  ExpectAt(where(level1), {2, 0});
  finger.Up({300, 900});
  Step(0.1);
  EXPECT_FLOAT_EQ(alpha(level1), 0.0f);
  ExpectAt(where(level1), {0, 0});
  Step(1.15);  // 1.25 since the lift: the same half-way point as before
  ExpectAt(where(level1), {2, 0});
}

}  // namespace
}  // namespace qv
