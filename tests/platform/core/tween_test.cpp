/*
 * Drives a tween manager by hand with chosen time steps and checks the values, callback order and
 * handle states that result. The fixture shares one manager, one float to animate, a frame counter
 * and an event list; Run raises the counter before each update, so a logged event carries the
 * number of the frame that fired it. Sequence tests add three more floats to that state. Ease
 * functions and animation curves are also evaluated directly, without a manager. Most steps are
 * binary fractions such as 0.25, so their sums are exact and the expected frame can be worked out
 * on paper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct TweenTest : qv::test::ProcessFixture {
  TweenManager tweens;
  float value = 0;
  int frame = 0;
  std::vector<std::string> events;

  // Getter and setter go through `this`, so tweens made here share the one `value` and start from
  // whatever it holds. The linear ease keeps expectations proportional: 0 to 10 over 1 s gives 5
  // after 0.5 s. A later SetEase on the returned handle replaces it.
  TweenHandle FloatTo(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  // A callback that records "<name>@<frame>".
  std::function<void()> Log(std::string name) {
    // The name is copied because the callback outlives this call, while the frame is read through
    // `this` when it fires, not when it is made.
    return [this, name] { events.push_back(name + "@" + std::to_string(frame)); };
  }
  // The first step feeds tweens on game time, the second those switched to real time with
  // SetUpdate(true).
  void Run(int frames, float dt, float unscaledDt) {
    for (int i = 0; i < frames; ++i) {
      // Counting before the update makes the first frame number 1; events fired between runs get
      // the number of the last finished frame.
      ++frame;
      tweens.Update(dt, unscaledDt);
    }
  }
  void Run(int frames, float dt) { Run(frames, dt, dt); }
};

// ---- loops ---------------------------------------------------------------------------------

// Frame times that do not divide the loop length must not drift over many loops: the last
// loop ends on the frame where the summed time reaches the end, exactly on its final value.
TEST_F(TweenTest, ThousandsOfLoopsEndExactlyOnTheirFrame) {
  struct Case {
    int loops;
    LoopType type;
    float expected;  // final value for 2 -> 7
    int lastFrame;   // first frame whose summed 0.1f steps reach loops x 0.25 s
  };
  // 1000 loops last 250 s, which is 2500 steps of 0.1 s; 1001 loops last 250.25 s, or 2502.5
  // steps, so the end falls in frame 2503. The float 0.1f lies slightly above 0.1, so 2500 steps
  // do reach 250 s instead of falling just short.
  const Case cases[] = {
      {1000, LoopType::Yoyo, 2.0f, 2500},  // an even count comes back to the start
      {1001, LoopType::Yoyo, 7.0f, 2503},
      {1000, LoopType::Restart, 7.0f, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    // The tween takes its start from the getter, and the case before may have left 7 here.
    value = 2;
    int steps = 0, completes = 0, completeFrame = -1;
    // The counter has to restart with each case, since lastFrame counts from the creation of that
    // case's tween.
    frame = 0;
    tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, 7.0f, 0.25f)
        .SetEase(Ease::InOutSine)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] {
          ++completes;
          completeFrame = frame;
        });
    // The five extra frames would expose a second completion or a value that still moves after the
    // end.
    Run(c.lastFrame + 5, 0.1f);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(completeFrame, c.lastFrame);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, YoyoFramesOnTheTurnsAreExact) {
  // Neither 0.1 nor 0.7 has an exact float form, so start plus difference may miss the end by a
  // rounding step. The exact comparison below therefore demands the end values themselves at each
  // turn.
  value = 0.1f;
  std::vector<float> seen;
  FloatTo(0.7f, 0.25f).SetLoops(6, LoopType::Yoyo).OnUpdate([&] { seen.push_back(value); });
  // Six loops of one frame each use up six frames; the last two must add nothing to the list.
  Run(8, 0.25f);
  EXPECT_EQ(seen, (std::vector<float>{0.7f, 0.1f, 0.7f, 0.1f, 0.7f, 0.1f}));
}

TEST_F(TweenTest, IncrementalLoopsContinueFromTheLastEnd) {
  value = 1;
  // Each loop adds the same distance of 2 to where the last one ended: 1 to 3, 3 to 5, 5 to 7.
  FloatTo(3, 1).SetLoops(3, LoopType::Incremental);
  Run(3, 0.5f);  // 1.5 s: half of the second loop, which runs 3 -> 5
  EXPECT_FLOAT_EQ(value, 4.0f);
  Run(3, 0.5f);
  EXPECT_EQ(value, 7.0f);

  Vec3 pos{0, 0, 0};
  tweens.ToPath([&] { return pos; }, [&](Vec3 p) { pos = p; }, {{1, 0, 0}, {1, 1, 0}}, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Incremental);
  // A path is shifted as a whole: the first loop ends at (1, 1, 0), and the second adds that
  // offset again to end at (2, 2, 0).
  Run(4, 0.5f);
  EXPECT_EQ(pos, Vec3(2, 2, 0));
}

// ---- sequences -----------------------------------------------------------------------------

struct SequenceTest : TweenTest {
  float a = 0, b = 0, c = 0;
  // Lays out this timeline: c0 at 0, A from 0 to 0.5, B joined to A's start and ending at 0.25, a
  // gap until 0.75, then c1 and C from 0.75 to 1.25. The gap counts from the end of A, the longer
  // of the joined pair.
  SequenceHandle Build() {
    auto seq = tweens.Sequence();
    seq.AppendCallback(Log("c0"))
        .Append(tweens.To<float>([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.5f)
                    .OnStart(Log("A start"))
                    .OnComplete(Log("A done")))
        .Join(tweens.To<float>([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.25f)
                  .OnStart(Log("B start"))
                  .OnComplete(Log("B done")))
        .AppendInterval(0.25f)
        .AppendCallback(Log("c1"))
        .Append(tweens.To<float>([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.5f)
                    .OnStart(Log("C start"))
                    .OnComplete(Log("C done")))
        .OnComplete(Log("seq done"));
    return seq;
  }
};

TEST_F(SequenceTest, IntervalAndJoinFireInOrderOnTheirFrames) {
  auto seq = Build();
  // 0.5 for A, 0.25 for the interval and 0.5 for C; B runs beside A and adds nothing.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  // Eight frames make a second, so 0.25 s is frame 2, 0.5 s frame 4, 0.75 s frame 6 and 1.25 s
  // frame 10. Items due at time 0 fire in the first frame.
  Run(12, 0.125f);
  EXPECT_EQ(events, (std::vector<std::string>{"c0@1", "A start@1", "B start@1", "B done@2", "A done@4", "c1@6",
                                              "C start@6", "C done@10", "seq done@10"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(seq.IsComplete());  // still known after the manager dropped it
}

TEST_F(SequenceTest, OneLongFrameStillFiresInTimeOrder) {
  Build();
  // One step covers the whole 1.25 s, yet B done (0.25 s) must still precede A done (0.5 s), even
  // though A was added first.
  Run(1, 3.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"c0@1", "A start@1", "B start@1", "B done@1", "A done@1", "c1@1",
                                              "C start@1", "C done@1", "seq done@1"}));
}

TEST_F(SequenceTest, InsertedItemsFireByTimeNotByInsertionOrder) {
  auto seq = tweens.Sequence();
  seq.Insert(0, tweens.To<float>([&] { return a; }, [&](float v) { a = v; }, 1.0f, 2.0f).OnComplete(Log("long")))
      .Insert(0.5f, tweens.To<float>([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.5f).OnComplete(Log("short")))
      .InsertCallback(0.75f, Log("cb"));
  // By time the callback is due at 0.75 s, the short tween ends at 0.5 + 0.5 = 1 s and the long
  // one at 2 s, the reverse of the order in which long and short were inserted.
  Run(1, 5.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"cb@1", "short@1", "long@1"}));
}

TEST_F(SequenceTest, LoopingSequenceRestartsFromItsStartValues) {
  // The hand animation pattern: fade in after a delay, move, fade out, forever.
  float alpha = 0;
  float x = 0;
  auto seq = tweens.Sequence();
  // The nested delay counts towards the length: 0.5 wait, 0.25 fade in, 1 move and 0.25 fade out
  // make a loop of 2 s.
  seq.Append(tweens.To<float>([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.25f)
                 .SetEase(Ease::Linear)
                 .SetDelay(0.5f))
      .Append(tweens.To<float>([&] { return x; }, [&](float v) { x = v; }, 4.0f, 1.0f).SetEase(Ease::Linear))
      .Append(tweens.To<float>([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 0.25f).SetEase(Ease::Linear))
      .SetLoops(-1)
      .OnStepComplete(Log("loop"));
  Run(8, 0.25f);  // 2 s: one full loop, then at 0 of the next
  EXPECT_EQ(events, (std::vector<std::string>{"loop@8"}));
  EXPECT_EQ(alpha, 0.0f);
  // The move had left x at 4, so the turn of the loop has to put items back to their start values,
  // not merely replay them from where they stand.
  EXPECT_EQ(x, 0.0f);
  Run(3, 0.25f);  // 0.75 s into the second loop: faded in, move not begun
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_EQ(x, 0.0f);
  // 1.25 s into the loop the move has run for 0.5 of its 1 s, half of the way from 0 to 4.
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(x, 2.0f);
}

TEST_F(SequenceTest, YoyoSequencePlaysItsItemsBackwards) {
  auto seq = tweens.Sequence();
  seq.Append(tweens.To<float>([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear))
      .Append(tweens.To<float>([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  Run(5, 0.5f);  // 2.5 s: on the way back, half way through the second item
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  // Now 4 s have passed, the end of the second and last loop, so both values are back at their
  // start.
  Run(3, 0.5f);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RejectsEditsAfterStartAndSelfNesting) {
  log::LogCapture capture;
  auto seq = tweens.Sequence();
  seq.AppendInterval(1);
  // The sequence refuses itself with a warning and keeps the interval it already had.
  seq.Append(seq);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "itself"));
  // The first update starts the sequence; from then on its timeline is closed to edits.
  Run(1, 0.1f);
  seq.AppendCallback(Log("late"));
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "already started"));
  // 2.1 s in all, well past the interval's end at 1 s where the late callback would have gone, so
  // an empty list proves it was refused.
  Run(20, 0.1f);
  EXPECT_TRUE(events.empty());
}

// ---- control -------------------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWithoutCompleting) {
  auto t = FloatTo(10, 1).OnComplete(Log("complete")).OnKill(Log("kill"));
  Run(1, 0.5f);
  t.Kill();
  Run(4, 0.5f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"kill@1"}));
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsComplete());
  t.Kill();  // harmless on a dead handle
  // A killed tween cannot be revived through its old handle: the value stays at 5 after another
  // frame.
  t.Restart();
  Run(1, 0.5f);
  EXPECT_FLOAT_EQ(value, 5.0f);

  // A killed sequence completes none of its items.
  events.clear();
  auto seq = tweens.Sequence();
  // Nothing is logged for this sequence, because neither the child, the callback nor the sequence
  // itself may report completion after a kill at half time.
  seq.Append(FloatTo(0, 1).OnComplete(Log("child"))).AppendCallback(Log("cb")).OnComplete(Log("seq"));
  Run(1, 0.5f);
  seq.Kill();
  Run(4, 0.5f);
  EXPECT_TRUE(events.empty());

  // Kill(true) jumps to the end first.
  auto u = FloatTo(-2, 1).OnComplete(Log("complete"));
  Run(1, 0.25f);
  // The end value is written and OnComplete fires inside this call, so the event carries the
  // number of the frame already finished.
  u.Kill(true);
  EXPECT_EQ(value, -2.0f);
  EXPECT_TRUE(u.IsComplete());
  EXPECT_EQ(events, (std::vector<std::string>{"complete@" + std::to_string(frame)}));
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
  // Only the addresses matter: they are the tags by which tweens are grouped, and the numbers are
  // never read.
  int owner = 0, other = 0;
  auto mine = FloatTo(1, 1).SetTarget(&owner);
  auto mine2 = tweens.DelayedCall(1, Log("call"), false).SetTarget(&owner);
  auto theirs = FloatTo(1, 1).SetTarget(&other);
  // The result counts what was killed: the tween and the delayed call tagged with `owner`, but not
  // the one tagged with `other`.
  EXPECT_EQ(tweens.Kill(&owner), 2);
  EXPECT_FALSE(mine.IsActive());
  EXPECT_FALSE(mine2.IsActive());
  EXPECT_TRUE(theirs.IsActive());
  tweens.KillAll();
  EXPECT_FALSE(theirs.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
  // 1.5 s is longer than the delayed call's 1 s, so a survivor would have logged by now.
  Run(3, 0.5f);
  EXPECT_TRUE(events.empty());
}

TEST_F(TweenTest, RestartReplaysTheStartDelay) {
  int starts = 0;
  auto t = FloatTo(4, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
  Run(4, 0.25f);  // 0.5 s of delay, then half way
  EXPECT_FLOAT_EQ(value, 2.0f);
  // Restart writes the start value inside the call, without waiting for an update, and then serves
  // the delay again.
  t.Restart();
  EXPECT_EQ(value, 0.0f);  // back to the start value at once
  Run(1, 0.25f);
  EXPECT_EQ(value, 0.0f);  // waiting again
  // The new run is still in its delay, so OnStart has not fired a second time.
  EXPECT_EQ(starts, 1);
  // 0.75 s since the restart, less 0.5 s of delay, leaves a quarter of the way from 0 to 4.
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(starts, 2);

  // Paused forever-looping sequence restarted: its delay is replayed too.
  float alpha = 0;
  auto seq = tweens.Sequence();
  seq.Append(tweens.To<float>([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.5f)
                 .SetEase(Ease::Linear)
                 .SetDelay(0.5f))
      .SetLoops(-1);
  // 0.75 s, less the 0.5 s delay, is half of the 0.5 s fade.
  Run(3, 0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  seq.Pause();
  Run(3, 0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  EXPECT_FALSE(seq.IsPlaying());
  // Restart also lifts the pause; no Play call is needed.
  seq.Restart();
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_TRUE(seq.IsPlaying());
  Run(2, 0.25f);
  EXPECT_EQ(alpha, 0.0f);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
}

TEST_F(TweenTest, PausePlayAndCallbacks) {
  // The first 0.25 s frame uses up the delay, so start and play are logged at frame 1. Play after
  // the pause is called between frames, while the counter stands at 4. By then 0.25 s of the tween
  // has run, and the other 0.75 s takes frames 5 to 7. OnStart does not fire again on resuming,
  // and at the end step, complete and kill come in that order.
  auto t = FloatTo(1, 1)
               .SetDelay(0.25f)
               .OnStart(Log("start"))
               .OnPlay(Log("play"))
               .OnStepComplete(Log("step"))
               .OnComplete(Log("complete"))
               .OnKill(Log("kill"));
  Run(2, 0.25f);
  t.Pause();
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Play();
  Run(4, 0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"start@1", "play@1", "play@4", "step@7", "complete@7", "kill@7"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenRestartable) {
  auto t = FloatTo(2, 0.5f).SetAutoKill(false);
  Run(3, 0.25f);
  // Without automatic killing a finished tween stays active and complete but no longer plays,
  // which is what lets Restart work on the same handle.
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsPlaying());
  t.Restart();
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, CompleteDoesNothingOnForeverLoops) {
  auto t = FloatTo(1, 1).SetLoops(-1).OnComplete(Log("complete"));
  Run(1, 0.5f);
  // A loop count of -1 has no last loop, so there is no end to jump to and the tween just goes on.
  t.Complete();
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(events.empty());
}

// ---- update modes --------------------------------------------------------------------------

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroRealTimeRuns) {
  float game = 0, real = 0;
  tweens.To<float>([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  tweens.To<float>([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  tweens.DelayedCall(0.5f, Log("real call"), true);
  tweens.DelayedCall(0.5f, Log("game call"), false);
  // Two frames with a game step of 0 and a real step of 0.25: only the tween and the call on real
  // time reach 0.5 s.
  Run(2, 0.0f, 0.25f);
  EXPECT_EQ(game, 0.0f);
  EXPECT_FLOAT_EQ(real, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"real call@2"}));
  // Now the game clock moves as well and reaches 0.5 s at frame 4, two frames after the real one.
  Run(2, 0.25f, 0.25f);
  EXPECT_FLOAT_EQ(game, 0.5f);
  EXPECT_EQ(events.back(), "game call@4");
}

TEST_F(TweenTest, TweensCreatedInCallbacksStepFromTheNextUpdate) {
  std::vector<TweenHandle> spawned;
  std::vector<float> values(200, 0.0f);
  // The callback adds 200 tweens while the manager is in the middle of an update, so its storage
  // has to cope with growing then. The index is captured by value because the loop variable is
  // gone when the setters run.
  FloatTo(1, 0.5f).OnComplete([&] {
    for (size_t i = 0; i < values.size(); ++i)
      spawned.push_back(
          tweens.To<float>([&, i] { return values[i]; }, [&, i](float v) { values[i] = v; }, 1.0f, 1.0f)
              .SetEase(Ease::Linear));
  });
  // Many more already running, so the spawned ones land behind them in the same update.
  for (int i = 0; i < 50; ++i) tweens.DelayedCall(10, [] {}, false);
  // This 0.5 s step finishes the first tween and spawns the rest. Had they shared the step they
  // would stand at 0.5, so zeros show that they wait for the next update.
  Run(1, 0.5f);
  // An assertion that stops the test, because spawned[0] is read below.
  ASSERT_EQ(spawned.size(), values.size());
  for (float v : values) EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(spawned[0].IsActive());
  Run(1, 0.25f);
  for (float v : values) EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenTest, LinkKillsSilentlyWhenTheTargetIsGone) {
  bool alive = true;
  int sets = 0;
  auto t = tweens.To<float>([&] { return value; },
                            [&](float v) {
                              ++sets;
                              value = v;
                            },
                            1.0f, 1.0f)
               .SetLink([&] { return alive; })
               .OnComplete(Log("complete"))
               .OnKill(Log("kill"));
  Run(1, 0.25f);
  alive = false;
  const int before = sets;
  // Once the link reports false the setter may not be called even once more, since it could write
  // to something already gone. Unlike Kill, this fires no OnKill.
  Run(8, 0.25f);
  EXPECT_EQ(sets, before);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(events.empty());

  // Inside a sequence only the dead item stops; the rest plays on.
  bool childAlive = true;
  float other = 0;
  int childSets = 0;
  auto seq = tweens.Sequence();
  seq.Append(tweens.To<float>([&] { return value; },
                              [&](float v) {
                                ++childSets;
                                value = v;
                              },
                              5.0f, 1.0f)
                 .SetLink([&] { return childAlive; }))
      .Join(tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f))
      .OnComplete(Log("seq"));
  Run(1, 0.5f);
  childAlive = false;
  const int childBefore = childSets;
  // The sequence lasts 1 s and so ends on the first of these two frames, which is why the expected
  // event is stamped frame - 1. The dead child does not hold up its completion.
  Run(2, 0.5f);
  EXPECT_EQ(childSets, childBefore);
  EXPECT_EQ(other, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"seq@" + std::to_string(frame - 1)}));
}

TEST_F(TweenTest, ACallbackThatThrowsKillsOnlyItsTween) {
  log::LogCapture capture;
  float other = 0;
  // The exception must stay inside the update: this tween dies and its message is logged, while
  // the other still gets both steps and reaches 0.5.
  auto bad = FloatTo(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
  tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Run(2, 0.25f);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FLOAT_EQ(other, 0.5f);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "boom"));
}

// ---- value kinds ---------------------------------------------------------------------------

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  struct Case {
    // `half` and `final` are the angles after half and all of the time; they may run past 360 or
    // below 0.
    float start, end, half, final;
  };
  // The turn is reduced to at most half a circle and added to the start. For 270 to 0 the
  // difference of -270 becomes +90, so the angle runs through 315 to 360, not back down to 0.
  const Case cases[] = {
      {0, -90, -45, -90},    // settings button opening
      {270, 0, 315, 360},    // and closing from the engine's normalised angle
      {10, 350, 0, -10},
      {350, 10, 360, 370},
      {0, 720, 0, 0},        // whole turns are no turn
      {-170, 170, -180, -190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
    Vec3 euler{1, 2, c.start};
    tweens.ToRotation([&] { return euler; }, [&](Vec3 e) { euler = e; }, Vec3{1, 2, c.end}, 1.0f)
        .SetEase(Ease::Linear);
    Run(1, 0.5f);
    EXPECT_NEAR(euler.z, c.half, 1e-4f);
    Run(1, 0.5f);
    EXPECT_NEAR(euler.z, c.final, 1e-4f);
    EXPECT_EQ(euler.x, 1.0f);
  }
}

TEST_F(TweenTest, AlphaTweenLeavesTheOtherChannelsAlone) {
  Color col{0.2f, 0.4f, 0.6f, 1.0f};
  tweens.ToAlpha([&] { return col; }, [&](Color c) { col = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
  Run(1, 0.25f);
  col.r = 0.9f;  // someone else changes the colour meanwhile
  // Alpha is half way from 1 to 0, and the new red survives. The tween therefore has to take the
  // current colour at each step and replace its alpha alone, not write back a copy kept from the
  // start.
  Run(1, 0.25f);
  EXPECT_EQ(col, Color(0.9f, 0.4f, 0.6f, 0.5f));
}

TEST_F(TweenTest, RelativeAndFrom) {
  value = 3;
  // The end counts as an offset from the start, so the tween runs from 3 to 3 + 2 = 5.
  FloatTo(2, 1).SetRelative();
  Run(2, 0.5f);
  EXPECT_EQ(value, 5.0f);

  Vec2 pos{1, 1};
  // From turns the tween round: the given value becomes the start and is written at once, and the
  // position held until then becomes the end. Half way from (-4, 9) to (1, 1) is (-1.5, 5).
  tweens.To<Vec2>([&] { return pos; }, [&](Vec2 p) { pos = p; }, Vec2{-4, 9}, 1.0f).SetEase(Ease::Linear).From();
  EXPECT_EQ(pos, Vec2(-4, 9));  // jumps at once
  Run(1, 0.5f);
  EXPECT_EQ(pos, Vec2(-1.5f, 5));
  Run(1, 0.5f);
  EXPECT_EQ(pos, Vec2(1, 1));
}

TEST_F(TweenTest, PathsPassThroughTheirWaypointsAtConstantSpeed) {
  Vec3 pos{0, 0, 0};
  // Segments of length 1 and 3: a quarter of the time reaches the first waypoint.
  tweens.ToPath([&] { return pos; }, [&](Vec3 p) { pos = p; }, {{1, 0, 0}, {1, 3, 0}}, 2.0f).SetEase(Ease::Linear);
  Run(1, 0.5f);
  EXPECT_NEAR(glm::length(pos - Vec3(1, 0, 0)), 0, 1e-5f);
  // The path is 4 long and takes 2 s, so after 1 s it has covered 2: the first segment and 1 of
  // the second.
  Run(1, 0.5f);
  EXPECT_NEAR(glm::length(pos - Vec3(1, 1, 0)), 0, 1e-5f);
  Run(2, 0.5f);
  EXPECT_EQ(pos, Vec3(1, 3, 0));

  // Catmull-Rom: through every waypoint, and off the straight chords in between.
  pos = Vec3(0);
  const std::vector<Vec3> pts{{1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  std::vector<Vec3> trail;
  tweens.ToPath([&] { return pos; }, [&](Vec3 p) { pos = p; }, pts, 1.0f, PathType::CatmullRom)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { trail.push_back(pos); });
  // The float 0.001f lies slightly above 0.001, so 1000 steps do reach the full second and the
  // trail ends on the last waypoint.
  Run(1000, 0.001f);
  ASSERT_FALSE(trail.empty());
  EXPECT_EQ(trail.back(), pts.back());
  for (const Vec3& w : pts) {
    float best = 1e9f;
    // Samples lie a little over 0.004 apart, so none need hit a waypoint exactly; the closest one
    // within 0.01 is enough.
    for (const Vec3& p : trail) best = std::min(best, glm::length(p - w));
    EXPECT_LT(best, 0.01f);
  }
  float maxOff = 0;  // distance of the curve from the chord (0,0)-(1,1) where x = 0.5
  // No sample need fall on x = 0.5 exactly, hence the narrow band around it. On the chord y equals
  // x, so their difference measures how far the curve bows away.
  for (const Vec3& p : trail)
    if (std::abs(p.x - 0.5f) < 0.01f) maxOff = std::max(maxOff, std::abs(p.y - p.x));
  EXPECT_GT(maxOff, 0.02f);
}

// ---- easing and curves ---------------------------------------------------------------------

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Relies on the named eases being numbered without gaps from Linear up to Curve. Curve itself is
  // left out, as it stands for a curve supplied by the caller.
  for (int e = static_cast<int>(Ease::Linear); e < static_cast<int>(Ease::Curve); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f);
    const float mid = EaseValue(static_cast<Ease>(e), 0.5f);
    EXPECT_TRUE(std::isfinite(mid));
  }
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked by hand: OutQuad at 0.5 is 1 - 0.5^2 = 0.75, InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
  // and InExpo at 0.5 is 2^-5 = 0.03125.
  const Case cases[] = {
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutSine, 0.5f, 0.5f},   {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InOutQuint, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
  // Back overshoots its end, elastic swings past it.
  float peak = 0;
  for (float t = 0; t < 1; t += 0.01f) peak = std::max(peak, EaseValue(Ease::OutBack, t));
  EXPECT_GT(peak, 1.05f);
  float below = 1;
  for (float t = 0; t < 1; t += 0.01f) below = std::min(below, EaseValue(Ease::InBack, t));
  EXPECT_LT(below, -0.05f);
}

TEST(AnimationCurveTest, HermiteSegmentsAndWrapModes) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);

  const AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_FLOAT_EQ(s.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
  EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);

  // Tangents shape the segment: a steep start overshoots the flat target.
  AnimationCurve steep({{0, 0, 0, 4}, {1, 1, 0, 0}});
  EXPECT_GT(steep.Evaluate(0.6f), 1.0f);

  // Keys given out of order are sorted; an infinite tangent holds the value.
  AnimationCurve step({{1, 5, 0, 0}, {0, 2, 0, INFINITY}});
  EXPECT_EQ(step.Evaluate(0.99f), 2.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);

  AnimationCurve wrap = AnimationCurve::Linear(0, 0, 1, 1);
  // Before a mode is set, times outside the keys clamp to the nearest end.
  EXPECT_EQ(wrap.Evaluate(1.5f), 1.0f);
  EXPECT_EQ(wrap.Evaluate(-3.0f), 0.0f);
  wrap.postWrapMode = CurveWrap::Loop;
  EXPECT_FLOAT_EQ(wrap.Evaluate(1.25f), 0.25f);
  wrap.postWrapMode = CurveWrap::PingPong;
  // 1.25 is 0.25 into the way back, hence 1 - 0.25.
  EXPECT_FLOAT_EQ(wrap.Evaluate(1.25f), 0.75f);

  // No keys give 0, and a single key gives its value at every time.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
  AnimationCurve one;
  one.AddKey(2, 7);
  EXPECT_EQ(one.Evaluate(-1), 7.0f);
}

TEST(AnimationCurveTest, LoadsFromContent) {
  struct Holder {
    AnimationCurve curve;
    void Reflect(FieldVisitor& v) { v("curve", curve); }
  } h;
  LoadContext ctx;
  ReadFields(h, Json::parse(R"({"curve": {"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0,
      "outTangent": 2, "inTangent": 2}], "postWrapMode": 1}})"),
             ctx);
  ASSERT_EQ(h.curve.keys.size(), 2u);
  EXPECT_EQ(h.curve.postWrapMode, CurveWrap::Loop);
  // The keys were listed last first and must have been sorted. Exactly at the last key the looping
  // curve still gives that key's value instead of wrapping round to the first.
  EXPECT_EQ(h.curve.Evaluate(1), 2.0f);
  EXPECT_THROW(ReadFields(h, Json::parse(R"({"curve": {"keys": [{"time": "soon"}]}})"), ctx), FieldError);
}

TEST_F(TweenTest, CurveEasingDrivesTheValue) {
  // A pulse: up to the target half way, back to the start at the end; the curve's time axis
  // (0..2) is stretched over the tween's second.
  AnimationCurve pulse({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  // Replaces the linear ease that FloatTo had set.
  FloatTo(10, 1).SetEase(pulse);
  Run(1, 0.25f);
  // 0.25 s of the tween is 0.5 on the curve's axis, where the first segment stands at 0.5, half of
  // the target 10.
  EXPECT_FLOAT_EQ(value, 5.0f);  // symmetric S of the first half, at its middle
  Run(1, 0.25f);
  EXPECT_EQ(value, 10.0f);
  Run(2, 0.25f);
  // The curve's last value decides where the tween ends, so a completed tween need not rest on its
  // target.
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, DefaultEaseIsUsedWhenNoneIsSet) {
  tweens.defaultEase = Ease::InQuad;
  // Made directly, not through FloatTo, which would set a linear ease and hide the default. InQuad
  // at half time gives 0.5^2 = 0.25.
  tweens.To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Run(1, 0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstUpdate) {
  value = 0.4f;
  FloatTo(1, 0).OnComplete(Log("done"));
  // Neither the tween nor the step has any length, so progress cannot be found by dividing one by
  // the other; the tween must count as finished all the same.
  Run(1, 0.0f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"done@1"}));
}

}  // namespace
}  // namespace qv
