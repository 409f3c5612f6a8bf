/*
 * Builds a small animator controller from JSON, attaches it to a root object with one child and
 * steps the engine at 60 frames a second. Parameters set on the animator choose the state in a
 * later frame, and that state's tracks then write to the transforms and active flags the tests
 * read. The last test needs no engine: it feeds faulty controllers to the same two loading steps.
 */
#include <gtest/gtest.h>

#include "platform/render/animation.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

std::shared_ptr<AnimatorController> MakeController() {
  Json j = Json::parse(R"({
    "parameters": [{"name": "isWin", "kind": "bool"}, {"name": "poke", "kind": "trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle",
      "states": [
        {"name": "Idle", "length": 1, "loop": true, "tracks": [
          {"path": "flag", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]}]},
        {"name": "Win", "length": 0.5, "tracks": [
          {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 1]}]},
          {"path": "flag", "property": "active", "step": true, "keys": [{"time": 0, "value": [0]}]}]},
        {"name": "Poked", "length": 0.25, "tracks": []}],
      "transitions": [
        {"from": "Any", "to": "Win", "conditions": [{"parameter": "isWin", "value": true}]},
        {"from": "Idle", "to": "Poked", "conditions": [{"parameter": "poke"}]},
        {"from": "Poked", "to": "Idle", "hasExitTime": true}]}]})");
  auto c = std::make_shared<AnimatorController>();
  LoadContext ctx;
  ReadFields(*c, j, ctx);
  c->assetPath = "test";
  // Must follow ReadFields: it checks the states, transitions and properties just read and throws
  // a ContentError for unknown ones.
  c->OnLoaded();
  return c;
}

struct AnimatorTest : qv::test::ProcessFixture {
  // Declared first, because the initialisers of `root` and `flag` call it.
  Engine engine;
  GameObject* root = engine.CreateGameObject("root");
  GameObject* flag = engine.CreateGameObject("flag", &root->transform());
  Animator* anim = nullptr;
  void SetUp() override {
    // Waking is held back so that the animator already has its controller when it wakes.
    engine.SuspendAwake();
    anim = root->AddComponent<Animator>();
    anim->controller = MakeController();
    engine.ResumeAwake(root);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
};

TEST_F(AnimatorTest, TracksInterpolateAndLoop) {
  // 30 frames are 0.5 s, half of the track from 0 to 2.
  Frames(30);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_NEAR(flag->transform().localPosition.x, 1.0f, 1e-4);
  // 105 frames are 1.75 s, which wraps to 0.75 in a state 1 s long.
  Frames(75);
  EXPECT_NEAR(anim->NormalizedTime(), 0.75f, 1e-3) << "looping state wraps";
}

TEST_F(AnimatorTest, BoolParameterSwitchesStateAndStepKeysHold) {
  Frames(2);
  anim->SetBool("isWin", true);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Win");
  // The stepped `active` key of 0 switches the child off.
  EXPECT_FALSE(flag->activeSelf());
  Frames(60);
  EXPECT_NEAR(root->transform().localScale.x, 2.0f, 1e-5) << "non-looping state holds its end";
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
  Frames(2);
  anim->SetTrigger("poke");
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Poked");
  // Poked lasts 0.25 s, or 15 frames, so 16 carry it past its exit time.
  Frames(16);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "back once Poked reached its end";
  Frames(5);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "the trigger was consumed";
}

TEST_F(AnimatorTest, PlayAtNormalizedTimeAndDisabledAnimatorHolds) {
  anim->Play("Idle", 0, 0.5f);
  // Applies the pose at once, without stepping the engine.
  anim->Sample();
  EXPECT_NEAR(flag->transform().localPosition.x, 1.0f, 1e-5);
  anim->SetEnabled(false);
  Frames(20);
  EXPECT_NEAR(flag->transform().localPosition.x, 1.0f, 1e-5);
}

TEST(AnimatorControllerTest, UnknownStatesAndPropertiesAreContentErrors) {
  for (const char* bad : {
           R"({"layers":[{"defaultState":"Nope","states":[{"name":"A"}]}]})",
           R"({"layers":[{"states":[{"name":"A"}],"transitions":[{"from":"A","to":"B"}]}]})",
           R"({"layers":[{"states":[{"name":"A","tracks":[{"property":"wobble","keys":[{"time":0}]}]}]}]})",
       }) {
    AnimatorController c;
    LoadContext ctx;
    ReadFields(c, Json::parse(bad), ctx);
    EXPECT_THROW(c.OnLoaded(), ContentError) << bad;
  }
}

}  // namespace
}  // namespace qv
