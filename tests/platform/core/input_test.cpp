/*
 * Feeds made-up finger and wheel events into the input system and checks what handlers receive and
 * what the polled Input state shows. InputInjector queues the events, the next engine step applies
 * them, and a raycast at the press picks the object whose handlers are called. PointerProbe turns
 * those calls into text lines, so a whole session can be compared as one list. The recording tests
 * write such a session out, read it back and replay it on a second engine, and check that
 * malformed recordings are refused.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/input.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Writes what it receives as "name:down@x,y" lines.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler,
                     public IScrollHandler {
  QV_COMPONENT(PointerProbe)
 public:
  // Several probes may share one vector, which then shows the order of events across objects.
  std::vector<std::string>* log = nullptr;
  // Coordinates are cut to whole numbers: finger 0 pressed at (1.25, 2.5) on "play" gives
  // "play:down0@1,2".
  void Add(const char* what, const PointerEventData& e) {
    if (log) log->push_back(name() + ":" + what + std::to_string(e.pointerId) + "@" + std::to_string(int(e.position.x)) + "," +
                            std::to_string(int(e.position.y)));
  }
  void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
  void OnDrag(const PointerEventData& e) override { Add("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
  void OnScroll(const PointerEventData& e) override {
    Add("scroll", e);
    // Extends the line Add has just pushed, so it must come after it. std::to_string prints six
    // decimals, so a turn of 2 ends the line with "/2.000000".
    if (log) log->back() += "/" + std::to_string(e.scrollDelta.y);
  }
};

// A raycaster that takes the left half of the screen.
class LeftHalf : public PointerRaycaster {
 public:
  GameObject* target = nullptr;
  // High enough to be asked before the play surface. A press at x 50 goes to the target, while at
  // x 150 Raycast returns null and the surface below gets it.
  int RaycastOrder() const override { return 10; }
  GameObject* Raycast(Vec2 p) override { return p.x < 100 ? target : nullptr; }
};

struct InputTest : qv::test::ProcessFixture {
  Engine engine;
  // Built on the engine, as the injector is on this, so the three must stay declared in this
  // order; destruction then runs the other way.
  InputSystem input{engine};
  InputInjector inject{input};
  std::vector<std::string> events;
  PointerProbe* play = nullptr;

  InputTest() {
    auto* go = engine.CreateGameObject("play");
    // The surface makes the object something a press can hit, and the probe beside it receives the
    // events.
    go->AddComponent<PointerInputSurface>();
    play = go->AddComponent<PointerProbe>();
    play->log = &events;
  }
  void Frame(double dt = 1.0 / 60) { engine.Step(dt); }
  // Gives the phases of the current touches in index order. A lifted finger is still among them,
  // as Ended, for the frame of its lift.
  std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).phase);
    return out;
  }
};

TEST_F(InputTest, OneFingerGivesPairedPointerEventsAndTouchPhases) {
  using P = TouchPhase;
  inject.Down({10, 20});
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Began}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary}));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // Several moves in a frame: one drag at the last position, the delta summed.
  inject.Move({15, 20});
  // The two moves add (5, 0) and (15, 20), so the frame's delta is (20, 20).
  inject.Move({30, 40});
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Moved}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 20));
  EXPECT_EQ(Input::mousePosition(), Vec2(30, 40));
  // The lift is at a new position but raises no drag of its own; the list below holds one drag
  // only.
  inject.Up({31, 41});
  Frame();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"play:down0@10,20", "play:drag0@30,40", "play:up0@31,41"}));
}

TEST_F(InputTest, ALiftInThePressFrameWaitsSoBothPhasesAreSeen) {
  inject.Down({5, 5});
  inject.Up({6, 6});
  inject.Down({7, 7}, 1);  // queued behind the lift, so it waits too
  Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
  EXPECT_EQ(events, (std::vector<std::string>{"play:down0@5,5"}));
  // Now the waiting lift and the second finger's press are both applied, since they concern
  // different fingers.
  Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Began}));
  EXPECT_EQ(events.back(), "play:down1@7,7");
  // A new press of a finger in the frame it is lifted also waits a frame.
  inject.Up({7, 7}, 1);
  inject.Down({8, 8}, 1);
  Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
  // The one event left is the second press of finger 1, held back so that its Ended phase can be
  // seen first.
  EXPECT_EQ(input.PendingEvents(), 1u);
  Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
  EXPECT_EQ(events.back(), "play:down1@8,8");
  EXPECT_EQ(input.PendingEvents(), 0u);
}

TEST_F(InputTest, HigherRaycasterTakesPressAndCancelEndsThePointer) {
  auto* ui = engine.CreateGameObject("ui");
  auto* uiProbe = ui->AddComponent<PointerProbe>();
  uiProbe->log = &events;
  // The handler sits on the parent of the object hit.
  auto* child = engine.CreateGameObject("button", &ui->transform());
  LeftHalf left;
  // The child has no handler of its own, so the events go up to "ui", its parent.
  left.target = child;
  InputSystem::AddRaycaster(&left);
  inject.Down({50, 0});
  inject.Down({150, 0}, 1);
  Frame();
  // Drags and lifts follow the press even when they leave its area.
  inject.Move({160, 0});
  inject.Move({170, 0}, 1);
  Frame();
  // A cancel carries no position, so the closing up event reports finger 0's last one, (160, 0).
  inject.Cancel();
  inject.Up({60, 1}, 1);
  Frame();
  EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Ended}));
  // The input system holds a pointer to this local object, which must be taken out before the test
  // returns.
  InputSystem::RemoveRaycaster(&left);
  EXPECT_EQ(events, (std::vector<std::string>{"ui:down0@50,0", "play:down1@150,0", "ui:drag0@160,0", "play:drag1@170,0",
                                              "ui:up0@160,0", "play:up1@60,1"}));
}

TEST_F(InputTest, DisabledSurfaceOrHandlerReceivesNothing) {
  // First the handler is off and the surface on, then the other way round; either alone is enough
  // to silence the events.
  play->SetEnabled(false);
  inject.Down({1, 1});
  Frame();
  // Lifts the finger so that the second half begins with a new press.
  inject.Up({1, 1});
  Frame();
  play->SetEnabled(true);
  play->GetComponent<PointerInputSurface>()->SetEnabled(false);
  inject.Down({2, 2});
  Frame();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Input::touchCount(), 1) << "touches are counted whoever takes the press";
}

TEST_F(InputTest, TheWheelGoesToTheScrollHandlerUnderThePointerAndPressesNothing) {
  inject.Wheel({30, 40}, 2);
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"play:scroll0@30,40/2.000000"}));
  EXPECT_EQ(Input::touchCount(), 0) << "a wheel turn is no finger";
  // While the finger holds the view the wheel still reaches it, and the press stays paired.
  inject.Down({1, 1});
  inject.Wheel({2, 2}, -1);
  Frame();
  // The lift still gives its up event, so the wheel turn in between did not end or replace the
  // press.
  inject.Up({1, 1});
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"play:scroll0@30,40/2.000000", "play:down0@1,1",
                                              "play:scroll0@2,2/-1.000000", "play:up0@1,1"}));
}

TEST(InputRecording, ReplayReproducesTheSessionFrameByFrame) {
  std::string recorded;
  std::vector<std::string> first;
  std::vector<double> firstTimes;
  {
    // The inner scope ends the first engine and input system before the replay creates its own;
    // only the text, the event lines and the frame times outlive it.
    Engine engine;
    InputSystem input(engine);
    auto* p = engine.CreateGameObject("play");
    p->AddComponent<PointerInputSurface>();
    p->AddComponent<PointerProbe>()->log = &first;
    // Created before the first event is queued, so the recording covers the session from its first
    // frame.
    InputRecorder rec(input);
    InputInjector inject(input);
    inject.Down({1.25f, 2.5f});
    inject.Up({3, 4});  // deferred: recorded in the frame it was applied
    engine.Step(0.01);
    engine.Step(0.02);
    inject.Down({7.125f, 8}, 1);
    inject.Move({9, 10}, 1);
    engine.Step(1.0 / 120);
    inject.Cancel(1);
    engine.Step(0.05);
    inject.Wheel({5, 6}, -1.5f);
    engine.Step(0.02);
    std::ostringstream out;
    rec.Write(out);
    recorded = out.str();
    for (auto& f : rec.frames()) firstTimes.push_back(f.dt);
  }
  std::istringstream in(recorded);
  std::vector<InputFrame> frames;
  ASSERT_TRUE(InputReplayer::Parse(in, frames, "test"));
  // One recorded frame for each of the five steps, including the second, whose only event is the
  // deferred lift.
  ASSERT_EQ(frames.size(), 5u);
  std::vector<std::string> second;
  Engine engine;
  InputSystem input(engine);
  auto* p = engine.CreateGameObject("play");
  p->AddComponent<PointerInputSurface>();
  p->AddComponent<PointerProbe>()->log = &second;
  InputReplayer replay(input, frames);
  // Collects the time step of each replayed frame; the loop ends when the replayer has no frames
  // left.
  std::vector<double> times;
  while (replay.Step(engine)) times.push_back(engine.unscaledDeltaTime());
  EXPECT_EQ(second, first);
  ASSERT_EQ(times.size(), firstTimes.size());
  // The times have been written as text and read back, so they are compared to float precision
  // only.
  for (size_t i = 0; i < times.size(); ++i) EXPECT_FLOAT_EQ(times[i], firstTimes[i]);
  EXPECT_EQ(first.front(), "play:down0@1,2");
  EXPECT_EQ(first.back(), "play:scroll0@5,6/-1.500000") << "the wheel's turn comes back with it";
}

TEST(InputRecording, BadLinesAreNamedAndNothingIsLoaded) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (Case c : {Case{"{\"dt\":0.1}\nnot json\n", "line 2: not a JSON object"},
                 Case{"{\"dt\":-1}\n", "line 1: 'dt' must be"},
                 Case{"{\"dt\":0.1,\"e\":[[\"jump\",0,1,2]]}\n", "unknown event kind 'jump'"},
                 Case{"{\"dt\":0.1,\"e\":[[\"down\",0,1]]}\n", "[kind, finger, x, y]"},
                 Case{"{\"dt\":0.1,\"e\":[[\"wheel\",0,1,2]]}\n", "a wheel event must be"},
                 Case{"{\"dt\":0.1,\"e\":[[\"down\",0,1,2,0,1]]}\n", "[kind, finger, x, y]"}}) {
    // A new capture for each row, so a message from an earlier one cannot satisfy the check.
    log::LogCapture logs;
    std::istringstream in(c.text);
    // Starts with one entry, so that both clearing the output and adding to it would show in the
    // size.
    std::vector<InputFrame> frames{InputFrame{}};
    EXPECT_FALSE(InputReplayer::Parse(in, frames, "rec.jsonl")) << c.text;
    EXPECT_EQ(frames.size(), 1u) << "the output is left as it was";
    EXPECT_TRUE(logs.Contains(log::Level::Error, c.message)) << c.text;
    EXPECT_TRUE(logs.Contains("rec.jsonl"));
  }
}

}  // namespace
}  // namespace qv
