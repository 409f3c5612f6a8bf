// Session counting at launch: the gap since the last level start decides, and the player must
// stay ten seconds of real time before the session counts.
#include <gtest/gtest.h>

#include "foundation/date_text.h"
#include "monetisation/session_counter.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {
namespace {

using namespace std::chrono;

// Each test gets its own engine, and `analytics` refers to the fake held in the slot, so
// installing another one mid-test would leave the reference behind.
struct SessionCounterTest : ::testing::Test {
  Engine engine;
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  // Wall clock fixed for the whole test: stepping the engine moves engine time but not `now`, so
  // the gap depends on `LastStart` alone.
  const system_clock::time_point now = *FromLocal({year_month_day{year(2026), month(6), day(10)}, 15, 0, 0});
  std::vector<int> raised;

  // Fresh prefs go in before the record is reloaded. The final `Clear` drops whatever the tracker
  // logged while being created, so later counts start from zero.
  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    UserData::Load();
    SetLocalClock([this] { return now; });
    engine.CreateGameObject("tracker")->AddComponent<TrackerController>()->trackerReady = true;
    analytics.Clear();
  }
  // The clock lambda captures `this`, so it has to be taken out before the fixture dies.
  void TearDown() override {
    UserData::Unload();
    SetLocalClock({});
    PrefsSlot().Set(nullptr);
  }
  // The last level start `ago` before now; empty text when ago is negative.
  void LastStart(minutes ago) {
    UserData::current->tempData.lastActiveTime = ago < minutes(0) ? "" : FormatDateTime(ToLocal(now - ago));
  }
  SessionCounter* Launch() {
    auto* counter = engine.CreateGameObject("SessionCounter")->AddComponent<SessionCounter>();
    counter->OnSessionRecorded = [this](int n) { raised.push_back(n); };
    return counter;
  }
  // Half-second steps; the small tolerance keeps rounding from adding a step. `Run(9.5)` makes 19
  // steps and `Run(1)` two more, which crosses ten seconds.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.5) engine.Step(0.5);
  }
};

TEST_F(SessionCounterTest, TheGapSinceTheLastLevelStartDecides) {
  struct Case {
    int agoMinutes;  // -1: never
    std::string lastActive;
    bool counts;
    const char* why;
  } cases[] = {
      {-1, "", true, "a first launch"},
      {20, "", false, "20 minutes: the same session"},
      {31, "", true, "31 minutes: a new one"},
      {-1, "not a date", true, "an unreadable time counts as long ago"},
  };
  // The cases share one user record, so the expected total accumulates: 1, 1, 2, 3.
  int expected = 0;
  for (const Case& c : cases) {
    if (c.lastActive.empty()) LastStart(minutes(c.agoMinutes));
    else UserData::current->tempData.lastActiveTime = c.lastActive;
    SessionCounter* counter = Launch();
    Run(9.5);
    EXPECT_FALSE(counter->isSessionRecorded) << c.why << ": nothing before ten seconds";
    Run(1);
    expected += c.counts ? 1 : 0;
    EXPECT_EQ(counter->isSessionRecorded, c.counts) << c.why;
    EXPECT_EQ(UserData::current->session, expected) << c.why;
    // Removed before the next case, or this counter would keep receiving the following steps.
    engine.DestroyImmediate(counter->gameObject());
  }
  // The callback receives the new total, and the 20-minute case adds no entry.
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(analytics.Count("fs_total_session_1"), 1);
  EXPECT_EQ(analytics.Count("fs_total_session_3"), 1);
}

TEST_F(SessionCounterTest, TenSecondsOfRealTimeEvenWhenTheGameIsSlowed) {
  LastStart(minutes(-1));
  engine.timeScale = 0;  // a paused game still counts the player's time
  SessionCounter* counter = Launch();
  Run(10.5);
  EXPECT_TRUE(counter->isSessionRecorded);
  EXPECT_EQ(UserData::current->session, 1);
}

TEST_F(SessionCounterTest, AQuitAtFiveSecondsCountsNothing) {
  LastStart(minutes(-1));
  SessionCounter* counter = Launch();
  Run(5);
  // The further ten seconds after the quit would expose a wait that outlived its object.
  engine.NotifyQuit();
  engine.DestroyImmediate(counter->gameObject());
  Run(10);
  EXPECT_EQ(UserData::current->session, 0);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(analytics.Count("fs_total_session_1"), 0);
}

}  // namespace
}  // namespace qv
