/*
 * Checks the player record through its whole life: built from nothing or from stored text,
 * repaired, changed, saved as compact JSON and read again. Most tests put text under the record
 * key, load it and look at both the shared record and what the store holds afterwards. A load
 * counts as a launch and does nothing while a record is already loaded, so a test that loads twice
 * unloads first or forces the second load. The changes are also followed outwards, to the
 * registered screens and to analytics. The last test covers the date text separately, without the
 * fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/date_text.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/prefs.h"
#include "progress/eraser_catalogue.h"
#include "progress/progress_hooks.h"
#include "progress/serialize_event_handler.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// The two references point at the services now in the slots. A test that puts another store into
// the slot must not use prefs or Stored() after that.
struct RecordTest : qv::test::ProcessFixture {
  Engine engine;
  MemoryPrefs& prefs = PrefsSlot().Install<MemoryPrefs>();
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  TrackerController* tracker = nullptr;

  RecordTest() {
    UserData::Unload();
    AppTempData::level_event_summer = false;
    tracker = engine.CreateGameObject("tracker")->AddComponent<TrackerController>();
    tracker->trackerReady = true;
    // Cleared last, so that tests counting events see those of their own calls and none from
    // setting up the tracker.
    analytics.Clear();
  }
  // The record, the event flag and the hooks are static and outlive the fixture object, so they
  // are put back here for the next test.
  ~RecordTest() override {
    UserData::Unload();
    AppTempData::level_event_summer = false;
    ProgressHooks::mainScreen.reset();
    ProgressHooks::gameController.reset();
  }
  // Needs a state without a loaded record, because Load() returns false otherwise and the
  // expectation fails. The returned reference is good until the record is unloaded or loaded
  // again.
  UserData& LoadFrom(const std::string& stored) {
    prefs.SetString("user_data", stored);
    EXPECT_TRUE(UserData::Load());
    return *UserData::current;
  }
  std::string Stored() { return prefs.GetString("user_data", ""); }
};

// With nothing stored, the load itself makes the record and already counts this launch, hence
// activeCount 1. The absent corrupt copy shows that a missing record is not treated as a damaged
// one.
TEST_F(RecordTest, FirstLaunchRecord) {
  ASSERT_TRUE(UserData::Load());
  const UserData& r = *UserData::current;
  EXPECT_EQ(r.activeCount, 1);
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.maxLevel, 312);
  EXPECT_EQ(r.levelEvent, 1);
  EXPECT_EQ(r.maxLevelEvent, 1);
  EXPECT_EQ(r.eraserId, "eraser_0");
  EXPECT_EQ(r.unlockedEraserIds, std::vector<std::string>{"eraser_0"});
  EXPECT_TRUE(r.hasVibrate);
  EXPECT_EQ(r.DayGetDailyReward, 1);
  EXPECT_TRUE(r.readyGetDailyReward);
  EXPECT_FALSE(r.removedAds || r.rated || r.selectEvent);
  EXPECT_EQ(r.itemHint + r.itemSkip + r.session + r.fullAdsCount + r.rewardAdsCount + r.bannerAdsCount, 0);
  EXPECT_EQ(r.tempData.useHintCount + r.tempData.rewardedAdsCount + r.tempData.activeDay, 0);
  EXPECT_EQ(r.lastDayGetDailyReward, "");
  EXPECT_EQ(r.tempData.lastActiveTime, "");
  EXPECT_FALSE(prefs.HasKey("user_data.corrupt"));
}

TEST_F(RecordTest, NormalisationAfterLoad) {
  struct Case {
    const char* stored;
    int level, maxLevel, levelEvent, maxLevelEvent;
    const char* eraserId;
    std::vector<std::string> unlocked;
  };
  // The highest level ends as the largest of 312, the stored maximum and the current level: 5 and
  // 7 give 312, 400 and 0 give 400. The event track has no such floor, so 5 and 3 give 5. An empty
  // eraser id becomes eraser_0 without being added to a list that has entries, while an empty list
  // receives the chosen eraser.
  const Case cases[] = {
      {R"({"level":400,"maxLevel":0})", 400, 400, 1, 1, "eraser_0", {"eraser_0"}},
      // A replay from the level select must not take levels 321..350 away.
      {R"({"level":320,"maxLevel":350})", 320, 350, 1, 1, "eraser_0", {"eraser_0"}},
      {R"({"level":5,"maxLevel":7})", 5, 312, 1, 1, "eraser_0", {"eraser_0"}},
      {R"({"levelEvent":5,"maxLevelEvent":3})", 1, 312, 5, 5, "eraser_0", {"eraser_0"}},
      {R"({"levelEvent":2,"maxLevelEvent":9})", 1, 312, 2, 9, "eraser_0", {"eraser_0"}},
      {R"({"eraserId":"","unlockedEraserIds":["eraser_4"]})", 1, 312, 1, 1, "eraser_0", {"eraser_4"}},
      {R"({"eraserId":"eraser_7","unlockedEraserIds":[]})", 1, 312, 1, 1, "eraser_7", {"eraser_7"}},
      {R"({"level":0,"levelEvent":-2})", 1, 312, 1, 1, "eraser_0", {"eraser_0"}},
      {R"({"level":-3,"maxLevel":-3})", 1, 312, 1, 1, "eraser_0", {"eraser_0"}},
  };
  for (const Case& c : cases) {
    // Without this the second case would find a record loaded and its text would never be read. It
    // also makes every case a first launch, so activeCount is 1 each time.
    UserData::Unload();
    const UserData& r = LoadFrom(c.stored);
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.maxLevel, c.maxLevel);
    EXPECT_EQ(r.levelEvent, c.levelEvent);
    EXPECT_EQ(r.maxLevelEvent, c.maxLevelEvent);
    EXPECT_EQ(r.eraserId, c.eraserId);
    EXPECT_EQ(r.unlockedEraserIds, c.unlocked);
    EXPECT_EQ(r.activeCount, 1);
  }
}

TEST_F(RecordTest, LevelBelowOneIsRepairedWithAWarning) {
  // The capture has to exist before the load, since the warnings are written while the record is
  // being repaired.
  log::LogCapture logs;
  LoadFrom(R"({"level":0,"levelEvent":-3})");
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "level 0 below 1"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "levelEvent -3 below 1"));
}

TEST_F(RecordTest, MissingMembersKeepNewRecordValues) {
  // The stored launch count 4 becomes 5 because this load is a launch too. The other members named
  // here come through unchanged.
  const UserData& r = LoadFrom(R"({"activeCount":4,"level":9,"itemHint":3,"somethingElse":true})");
  EXPECT_EQ(r.activeCount, 5);
  EXPECT_EQ(r.level, 9);
  EXPECT_EQ(r.itemHint, 3);
  EXPECT_EQ(r.DayGetDailyReward, 1);
  EXPECT_TRUE(r.hasVibrate);
  EXPECT_TRUE(r.readyGetDailyReward);
  EXPECT_EQ(r.tempData.useHintCount, 0);
  EXPECT_EQ(r.tempData.lastActiveTime, "");
  EXPECT_FALSE(prefs.HasKey("user_data.corrupt")) << "unknown members are not damage";
}

TEST_F(RecordTest, SecondLoadDoesNothingAndForcedLoadRereads) {
  LoadFrom(R"({"activeCount":2,"itemSkip":1})");
  // Changed in memory and not saved, so the value tells whether a later load kept this record or
  // read the store again.
  UserData::current->itemSkip = 10;
  EXPECT_FALSE(UserData::Load());
  EXPECT_EQ(UserData::current->itemSkip, 10);
  EXPECT_EQ(UserData::current->activeCount, 3);
  // The store still holds 2 launches, so the forced load arrives at 2 + 1 = 3 once more and does
  // not add to the 3 in memory.
  EXPECT_TRUE(UserData::Load(true));
  EXPECT_EQ(UserData::current->itemSkip, 1) << "unsaved changes are discarded";
  EXPECT_EQ(UserData::current->activeCount, 3) << "re-read from the store, which still says 2";
}

TEST_F(RecordTest, SaveBeforeLoadWritesNothing) {
  UserData::Save();
  EXPECT_FALSE(prefs.HasKey("user_data"));
  // A record now exists but did not come from Load(), so Save() has to look at more than whether
  // the pointer is set. Otherwise default values could overwrite a player's stored progress.
  UserData::current = std::make_shared<UserData>();
  UserData::Save();
  EXPECT_FALSE(prefs.HasKey("user_data")) << "a record that was never loaded is not saved";
  UserData::current.reset();
}

TEST_F(RecordTest, PauseAndQuitSave) {
  // Nothing here calls Load(): adding the component is enough to load the record, and the handler
  // then holds the same object as UserData::current.
  auto* handler = engine.CreateGameObject("save")->AddComponent<SerializeEventHandler>();
  ASSERT_TRUE(UserData::IsLoaded());
  EXPECT_EQ(handler->userData, UserData::current);
  UserData::current->itemHint = 2;
  engine.NotifyPause(true);
  const std::string first = Stored();
  EXPECT_NE(first.find("\"itemHint\":2"), std::string::npos) << first;
  // Pausing again without a change must give identical text, so saving may not alter the record,
  // for example by counting another launch.
  engine.NotifyPause(true);
  EXPECT_EQ(Stored(), first);
  engine.NotifyPause(false);
  // Changed between two resumes, so that a save on resume would show up as different text. The
  // quit below then has something new to write.
  UserData::current->itemHint = 5;
  engine.NotifyPause(false);
  EXPECT_EQ(Stored(), first) << "resuming does not save";
  engine.NotifyQuit();
  EXPECT_NE(Stored().find("\"itemHint\":5"), std::string::npos);
}

TEST_F(RecordTest, RecordSurvivesARelaunchThroughThePreferencesFile) {
  // The process id keeps test runs going on at the same time apart, and the removal clears what an
  // earlier run with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_record_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    PrefsSlot().Set(std::make_unique<FilePrefs>(dir));
    engine.CreateGameObject("save")->AddComponent<SerializeEventHandler>();
    UserData::current->level = 42;
    UserData::current->UnlockEraser("eraser_3");
    engine.NotifyPause(true);  // focus loss: the file is written now
  }
  // Drops the record in memory, so the values checked below can come from nowhere but the file.
  UserData::Unload();
  PrefsSlot().Set(std::make_unique<FilePrefs>(dir));  // a new process reads the file
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(UserData::current->level, 42);
  // The first launch was saved as 1 and this load adds the second.
  EXPECT_EQ(UserData::current->activeCount, 2);
  EXPECT_EQ(UserData::current->unlockedEraserIds, (std::vector<std::string>{"eraser_0", "eraser_3"}));
  // The file store leaves the slot before its folder is deleted.
  PrefsSlot().Install<MemoryPrefs>();
  std::filesystem::remove_all(dir);
}

TEST_F(RecordTest, EventTrackFlagSurvivesARestart) {
  ASSERT_TRUE(UserData::Load());
  AppTempData::level_event_summer = true;
  UserData::Save();
  // Cleared by hand, because the flag is static and would otherwise still be true after the reload
  // without having been stored.
  AppTempData::level_event_summer = false;
  UserData::Unload();
  ASSERT_TRUE(UserData::Load());
  EXPECT_TRUE(AppTempData::level_event_summer);
  EXPECT_TRUE(UserData::current->selectEvent);
}

TEST_F(RecordTest, UnreadableTextIsKeptAsideAndTheGameStarts) {
  // The deep one crashed every start in the recursive copies before it could be kept aside.
  const std::string deep = "{\"level\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The list goes beyond broken syntax: an array, a string and a number are valid JSON but not an
  // object, so they cannot be a record either. The last text nests 100000 arrays, which tests
  // depth and not syntax.
  for (const std::string& bad : {std::string("{not json"), std::string("[1,2,3]"), std::string("\"text\""), std::string("42"), deep}) {
    // Cut to 40 characters, since the deep text would put some 200000 into every failure message.
    SCOPED_TRACE(bad.substr(0, 40));
    UserData::Unload();
    // Removes the copy of the previous case, so that each text has to be put aside by its own
    // load.
    prefs.DeleteKey("user_data.corrupt");
    log::LogCapture logs;
    const UserData& r = LoadFrom(bad);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.unlockedEraserIds, std::vector<std::string>{"eraser_0"});
    EXPECT_EQ(prefs.GetString("user_data.corrupt"), bad);
    EXPECT_TRUE(logs.Contains(log::Level::Warning, "Stored player record"));
    UserData::Save();
    EXPECT_EQ(prefs.GetString("user_data.corrupt"), bad) << "the save replaces only user_data";
    EXPECT_EQ(Stored().front(), '{');
  }
}

// The store holds an integer here and not text, so reading the key as a string alone would find no
// record. The value is still kept aside, in its text form.
TEST_F(RecordTest, NumberUnderTheRecordKeyIsKeptAside) {
  prefs.SetInt("user_data", 7);
  ASSERT_TRUE(UserData::Load());
  EXPECT_EQ(UserData::current->level, 1);
  EXPECT_EQ(prefs.GetString("user_data.corrupt"), "7");
}

TEST_F(RecordTest, MemberOfWrongTypeKeepsItsDefaultOthersLoad) {
  log::LogCapture logs;
  const std::string stored =
      R"({"level":"ten","itemHint":4,"unlockedEraserIds":"eraser_2","tempData":{"activeDay":"x","useHintCount":3},)"
      R"("session":9999999999,"maxLevel":400})";
  // Damage is limited to the member it is in, also inside tempData: activeDay falls back while
  // useHintCount next to it loads.
  const UserData& r = LoadFrom(stored);
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.itemHint, 4);
  EXPECT_EQ(r.maxLevel, 400);
  EXPECT_EQ(r.unlockedEraserIds, std::vector<std::string>{"eraser_0"});
  EXPECT_EQ(r.tempData.activeDay, 0);
  EXPECT_EQ(r.tempData.useHintCount, 3);
  // 9999999999 cut down to 32 bits would be 1410065407, which looks like a plausible count and
  // would go unnoticed.
  EXPECT_EQ(r.session, 0) << "a value beyond 32 bits is not wrapped";
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "level: "));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "tempData.activeDay"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "session"));
  // The whole original text is kept even though most members loaded, because the next save would
  // overwrite the values that did not.
  EXPECT_EQ(prefs.GetString("user_data.corrupt"), stored);
}

TEST_F(RecordTest, NumbersAtTheEndOfTheirRangeNeitherWrapNorConvertOutOfRange) {
  log::LogCapture logs;
  // 1e308 and -1e300 are valid doubles, but converting them to an int is undefined behaviour, so
  // the range has to be checked first. 2147483647 is the largest 32-bit int and must still be
  // accepted; the launch added to activeCount has no room left there.
  const UserData& r = LoadFrom(R"({"level":1e308,"maxLevel":2147483647,"activeCount":2147483647,"itemHint":-1e300})");
  EXPECT_EQ(r.level, 1) << "1e308 is no level";
  EXPECT_EQ(r.itemHint, UserData().itemHint);
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "level: expected integer"));
  EXPECT_EQ(r.maxLevel, 2147483647);
  EXPECT_EQ(r.activeCount, 2147483647) << "the launch count stops at the top instead of wrapping";
}

TEST_F(RecordTest, StoredMembersFollowTheRecordOrder) {
  ASSERT_TRUE(UserData::Load());
  UserData::current->lastDayGetDailyReward = FormatDate(std::chrono::year_month_day{
      std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{22}});
  UserData::Save();
  // The expected order below is not alphabetical, so the comparison relies on Json keeping members
  // in the order of the text.
  const Json j = Json::parse(Stored());
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "activeCount", "level", "maxLevel", "levelEvent", "maxLevelEvent", "eraserId", "unlockedEraserIds",
      "removedAds", "rated", "selectEvent", "tempData", "hasVibrate", "DayGetDailyReward",
      "lastDayGetDailyReward", "readyGetDailyReward", "itemHint", "itemSkip", "session", "fullAdsCount",
      "rewardAdsCount", "bannerAdsCount"};
  EXPECT_EQ(keys, expected);
  std::vector<std::string> inner;
  for (auto it = j["tempData"].begin(); it != j["tempData"].end(); ++it) inner.push_back(it.key());
  EXPECT_EQ(inner, (std::vector<std::string>{"useHintCount", "rewardedAdsCount", "activeDay", "lastActiveTime"}));
  // This works as a check for compact output because no value in this record contains a space.
  EXPECT_EQ(Stored().find(' '), std::string::npos) << "compact";
  EXPECT_TRUE(j["removedAds"].is_boolean());
  EXPECT_EQ(j["lastDayGetDailyReward"], "2026-12-22");
  EXPECT_EQ(j["tempData"]["lastActiveTime"], "");
}

// Counts the notifications and not the values, so a test can tell one refresh from several and see
// which of the two was asked for.
struct Screen : Component, MainScreenLink {
  QV_COMPONENT(Screen)
  int hint = 0, skip = 0;
  void UpdateHintStatus() override { ++hint; }
  void UpdateSkipStatus() override { ++skip; }
};
// Both calls go into one list, so their order can be checked: the eraser is set before the display
// is updated.
struct Game : Component, GameControllerLink {
  QV_COMPONENT(Game)
  std::vector<std::string> calls;
  void SetCurrentEraser(const std::shared_ptr<EraserProperty>& e) override { calls.push_back("set " + e->id); }
  void UpdateEraser() override { calls.push_back("update"); }
};

TEST_F(RecordTest, ItemsAndErasersReachTheRegisteredScreens) {
  ASSERT_TRUE(UserData::Load());
  UserData& r = *UserData::current;
  // The count still changes to 2, so the -1 below leaves 1, while the screen sees a single hint
  // update.
  r.UpdateHint(2);  // nobody registered yet: skipped
  auto* screen = engine.CreateGameObject("screen")->AddComponent<Screen>();
  auto* game = engine.CreateGameObject("game")->AddComponent<Game>();
  ProgressHooks::mainScreen = Ref<MainScreenLink>(screen);
  ProgressHooks::gameController = Ref<GameControllerLink>(game);
  r.UpdateHint(-1);
  r.UpdateSkip(3);
  EXPECT_EQ(r.itemHint, 1);
  EXPECT_EQ(r.itemSkip, 3);
  EXPECT_EQ(screen->hint, 1);
  EXPECT_EQ(screen->skip, 1);

  auto eraser = std::make_shared<EraserProperty>();
  eraser->id = "eraser_3";
  r.SetCurrentEraser(eraser);
  EXPECT_EQ(r.eraserId, "eraser_3");
  EXPECT_EQ(game->calls, (std::vector<std::string>{"set eraser_3", "update"}));
  auto choose = analytics.Events("eraser");
  // Stops here if the count is wrong, because the next line indexes the first event.
  ASSERT_EQ(choose.size(), 1u);
  EXPECT_EQ(choose[0].params, (AnalyticsParams{{"action_type", std::string("action")},
                                                {"action_name", std::string("choose")},
                                                {"item_id", std::string("eraser_3")}}));

  // The hooks are weak: a screen or controller that is gone is skipped, not called.
  engine.DestroyImmediate(screen->gameObject());
  engine.DestroyImmediate(game->gameObject());
  EXPECT_FALSE(ProgressHooks::mainScreen);
  EXPECT_FALSE(ProgressHooks::gameController);
  // With the screen gone the record must still change, from 1 to 2.
  r.UpdateHint(1);
  r.SetCurrentEraser(eraser);
  EXPECT_EQ(r.itemHint, 2);
}

TEST_F(RecordTest, UnlockEraserOnceWithOneEvent) {
  ASSERT_TRUE(UserData::Load());
  UserData& r = *UserData::current;
  // Three calls, one of them new: the repeat and the eraser every new record owns add neither an
  // entry nor an event.
  r.UnlockEraser("eraser_5");
  r.UnlockEraser("eraser_5");
  r.UnlockEraser("eraser_0");
  EXPECT_EQ(r.unlockedEraserIds, (std::vector<std::string>{"eraser_0", "eraser_5"}));
  EXPECT_TRUE(r.EraserIsUnlocked("eraser_5"));
  // Ids are compared with case, so a different spelling is a different eraser.
  EXPECT_FALSE(r.EraserIsUnlocked("Eraser_5"));
  auto events = analytics.Events("eraser");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].params, (AnalyticsParams{{"action_type", std::string("action")},
                                                {"action_name", std::string("unlock")},
                                                {"type", std::string("level")},
                                                {"item_id", std::string("eraser_5")}}));
}

TEST(DateText, RoundTripsAndRejectsWhatItDidNotWrite) {
  using namespace std::chrono;
  const LocalDateTime t{year_month_day{year{2026}, month{12}, day{22}}, 20, 43, 18};
  EXPECT_EQ(FormatDateTime(t), "2026-12-22T20:43:18");
  EXPECT_EQ(ParseDateTime("2026-12-22T20:43:18"), t);
  EXPECT_EQ(FormatDate(year_month_day{year{2027}, month{1}, day{5}}), "2027-01-05");
  EXPECT_EQ(ParseDate("2027-01-05"), (year_month_day{year{2027}, month{1}, day{5}}));
  // Some of these have the right shape and fail on the calendar, such as 30 February and month 13.
  // Others hold a real date in another form, and a single trailing space is enough to be refused.
  for (const char* bad : {"", "2026-02-30", "2026-13-01", "26-12-22", "2026/12/22", "2026-12-22 ", "12/22/2026 8:43:18 PM"})
    EXPECT_FALSE(ParseDate(bad)) << bad;
  // A date alone is not a date with time, hour 24 and minute 61 are out of range, and a space does
  // not stand in for the T.
  for (const char* bad : {"2026-12-22", "2026-12-22T24:00:00", "2026-12-22 20:43:18", "2026-12-22T20:61:00", "x"})
    EXPECT_FALSE(ParseDateTime(bad)) << bad;
  // Local time there and back.
  auto tp = FromLocal(t);
  ASSERT_TRUE(tp);
  EXPECT_EQ(ToLocal(*tp), t);
  // Four hours after 20:43:18 is 00:43:18 on the next day. The difference is then one day although
  // far fewer than 24 hours have passed, because dates are compared and not elapsed time.
  SetLocalClock([tp] { return *tp + hours(4); });
  EXPECT_EQ(FormatDate(LocalToday()), "2026-12-23");
  EXPECT_EQ(DaysBetween(t.date, LocalToday()), 1);
  // This test has no fixture to tidy up after it, so it takes its own clock out again.
  SetLocalClock({});
}

}  // namespace
}  // namespace qv
