// Tween actions as authored screens use them, stepped with chosen frame times.
#include <gtest/gtest.h>

#include "support/process_fixture.h"
#include "ui/tween_actions.h"

namespace qv {
namespace {

// Plays scale, rotate, translate and sequence actions on a subject and checks its transform and
// the events fired after chosen spans of time. The actions sit on a separate holder, so switching
// the holder off can stop a tween while the subject stays active. A test adds an action, sets its
// fields, calls PlayTween and then steps the engine; one test lets waking start the action
// instead.
constexpr double kFrame = 1.0 / 60;

struct TweenActionTest : qv::test::ProcessFixture {
  Engine engine;
  GameObject* subject = nullptr;
  GameObject* holder = nullptr;
  void SetUp() override {
    subject = engine.CreateGameObject("Subject");
    holder = engine.CreateGameObject("Actions");
  }
  void Steps(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  // Subject and duration are set after the component is added, so an action that plays on waking
  // needs waking suspended around this call.
  template <class T>
  T* Add(float duration) {
    auto* a = holder->AddComponent<T>();
    a->subject = subject;
    a->duration = duration;
    return a;
  }
};

// The timeline is 0.5 s of sequence delay, scaling until 1.0 s, the rotation's own delay until
// 1.25 s and turning until 1.75 s.
TEST_F(TweenActionTest, SequencePlaysItsActionsInOrderWithTheirOwnAndItsSettings) {
  auto* grow = Add<TweenScale>(0.5f);
  grow->scale = Vec3(2, 2, 2);
  auto* turn = Add<TweenRotate>(0.5f);
  turn->euler = Vec3(0, 0, 90);
  turn->delay = 0.25f;  // the child's own delay is part of its length in the sequence
  auto* seq = holder->AddComponent<TweenSequence>();
  seq->tweenActions = {Ref<TweenAction>(grow), Ref<TweenAction>(turn)};
  seq->delay = 0.5f;
  int completes = 0, starts = 0;
  seq->useCompleteEvent = true;
  seq->CompleteEvent.AddListener([&] { ++completes; });
  seq->useStartEvent = true;
  seq->StartEvent.AddListener([&] { ++starts; });
  ASSERT_FALSE(seq->PlayTween().Empty());
  Steps(0.4);
  EXPECT_FLOAT_EQ(subject->transform().localScale.x, 1) << "the sequence's delay";
  // The start event belongs to the end of the delay, not to the call of PlayTween.
  EXPECT_EQ(starts, 0);
  Steps(0.6);  // 1.0 s: the scale is done, the rotation waits out its delay
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(subject->transform().localScale.x, 2, 1e-3);
  EXPECT_NEAR(subject->transform().localEulerAngles.z, 0, 1e-3);
  Steps(0.8);  // 1.8 s > 0.5 + 0.5 + 0.25 + 0.5
  EXPECT_NEAR(subject->transform().localEulerAngles.z, 90, 1e-2);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenActionTest, AnEmptySequencePlaysNothingAndFiresNothing) {
  auto* seq = holder->AddComponent<TweenSequence>();
  int events = 0;
  // All three events are switched on, so their silence comes from the empty list and not from the
  // switches.
  seq->useStartEvent = seq->usePlayEvent = seq->useCompleteEvent = true;
  seq->StartEvent.AddListener([&] { ++events; });
  seq->PlayEvent.AddListener([&] { ++events; });
  seq->CompleteEvent.AddListener([&] { ++events; });
  EXPECT_TRUE(seq->PlayTween().Empty());
  EXPECT_TRUE(seq->tween.Empty());
  Steps(0.5);
  EXPECT_EQ(events, 0);
}

TEST_F(TweenActionTest, TranslateEndsWhereTheTargetStoodWhenItWasMade) {
  GameObject* target = engine.CreateGameObject("Target");
  target->transform().SetPosition(Vec3(4, 0, 0));
  auto* move = Add<TweenTranslate>(0.5f);
  move->target = target;
  move->PlayTween();
  // Moved after the tween was made; an end point read on every frame would lead the subject here
  // instead.
  target->transform().SetPosition(Vec3(-9, 9, 0));
  Steps(0.6);
  EXPECT_NEAR(subject->transform().position().x, 4, 1e-3);
  EXPECT_NEAR(subject->transform().position().y, 0, 1e-3);
}

TEST_F(TweenActionTest, TurningTheObjectOffKillsTheTweenWithoutCompleting) {
  auto* grow = Add<TweenScale>(1.0f);
  grow->scale = Vec3(3, 3, 3);
  int completes = 0;
  grow->useCompleteEvent = true;
  grow->CompleteEvent.AddListener([&] { ++completes; });
  grow->PlayTween();
  Steps(0.5);
  holder->SetActive(false);
  const float stopped = subject->transform().localScale.x;
  // Half of the way from 1 to 3 has been timed; the loose bound only shows that the tween was well
  // under way before it was stopped.
  EXPECT_GT(stopped, 1.5f);
  Steps(1.0);
  EXPECT_FLOAT_EQ(subject->transform().localScale.x, stopped);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(grow->tween.Empty());
}

TEST_F(TweenActionTest, PlayOnAwakeLoopsBackAndForth) {
  // The holder is already active, so without this the action would wake inside Add, before
  // playOnAwake is set.
  engine.SuspendAwake();
  auto* pulse = Add<TweenScale>(0.5f);
  pulse->scale = Vec3(1.5f, 1.5f, 1.5f);
  pulse->playOnAwake = true;
  // Repeats without end. With Yoyo each half second reverses direction: 1.5 at 0.5 s, 1.0 at 1.0 s
  // and half-way out again at 1.25 s.
  pulse->loop = -1;
  pulse->loopType = LoopType::Yoyo;
  engine.ResumeAwake(holder);
  Steps(0.5);
  EXPECT_NEAR(subject->transform().localScale.x, 1.5f, 1e-2);
  Steps(0.5);
  EXPECT_NEAR(subject->transform().localScale.x, 1.0f, 1e-2);
  Steps(0.25);
  EXPECT_NEAR(subject->transform().localScale.x, 1.25f, 2e-2);
}

}  // namespace
}  // namespace qv
