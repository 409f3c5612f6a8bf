/*
 * Pushes game events through the event tracker and checks what arrives at a fake analytics service
 * and a fake attribution service. Level records, user properties and one-off events pass through
 * the tracker controller and depend on its ready flag, while milestones are sent regardless of
 * that flag but still need a controller to exist. A milestone goes out twice: to analytics under
 * its event name and to attribution under the token looked up from that name. The fixture
 * therefore creates a controller, marks it ready and clears the analytics fake before each test
 * body runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "monetisation/app_event_tracker.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Keeps the pairs in the order written, so comparing against this list checks parameter order as
// well as content.
AnalyticsParams P(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  AnalyticsParams out;
  for (auto& [k, v] : pairs) out.push_back({k, std::string(v)});
  return out;
}

struct TrackerTest : qv::test::ProcessFixture {
  Engine engine;
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  FakeAttribution& attribution = AttributionSlot().Install<FakeAttribution>();
  TrackerController* tracker = nullptr;

  // The prefs are replaced before the record is reloaded, so each test starts from empty storage.
  // `level_event_summer` is static and would carry over into the next test, hence the reset here
  // and again in the destructor.
  TrackerTest() {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    UserData::Load();
    AppTempData::level_event_summer = false;
    tracker = engine.CreateGameObject("tracker")->AddComponent<TrackerController>();
    tracker->trackerReady = true;
    analytics.Clear();
  }
  ~TrackerTest() override {
    UserData::Unload();
    AppTempData::level_event_summer = false;
  }
  UserData& record() { return *UserData::current; }
  // Takes the same route as a milestone: enum value to text, text to token.
  std::string Token(ML_EVENT_TYPE e) { return AppEventTracker::Tokens().Of(EnumText(e)); }
};

TEST_F(TrackerTest, ControllerSetsTheUserIdAndStaysSingle) {
  // The id has to be in place before a controller is created, since the test expects it in
  // analytics as soon as `AddComponent` returns.
  DeviceSlot().Install<FakeDevice>().deviceId = "11111111-2222-4333-8444-555555555555";
  // The fixture's controller must go first; otherwise it would hold the single place and `first`
  // would be the duplicate. `tracker` dangles from here on.
  engine.DestroyImmediate(tracker->gameObject());
  analytics.Clear();
  Engine& e = engine;
  auto* first = e.CreateGameObject("a")->AddComponent<TrackerController>();
  EXPECT_EQ(analytics.userId, "11111111-2222-4333-8444-555555555555");
  auto* dup = e.CreateGameObject("b")->AddComponent<TrackerController>();
  // Taken while the object is alive. The reference turns false once the object is destroyed, which
  // a raw pointer could not show.
  Ref<GameObject> dupObject(dup->gameObject());
  e.Step(1.0 / 60);
  EXPECT_FALSE(dupObject) << "a second controller removes its own object";
  EXPECT_EQ(TrackerController::Instance(), first);
}

TEST_F(TrackerTest, LevelStatusParameters) {
  struct Case {
    int level;
    float duration;
    bool hint, start, summer;
    AnalyticsParams expected;
  };
  // The first row passes a duration of 41.5 and a used hint, yet a start reports duration 0 and
  // has no `use_help`. Finishes carry both. `mode_play` is present in each row and is empty
  // outside the summer event.
  const Case cases[] = {
      {3, 41.5f, true, true, false, P({{"action_name", "_start"}, {"level", "3"}, {"duration", "0"}, {"mode_play", ""}})},
      {3, 12.5f, true, false, false,
       P({{"action_name", "_finish"}, {"use_help", "_yes"}, {"level", "3"}, {"duration", "12.5"}, {"mode_play", ""}})},
      {7, 0.1f, false, false, true,
       P({{"action_name", "_finish"}, {"use_help", "_no"}, {"level", "7"}, {"duration", "0.1"}, {"mode_play", "summer"}})},
      {8, 1.0f / 3.0f, false, false, false,
       P({{"action_name", "_finish"}, {"use_help", "_no"}, {"level", "8"}, {"duration", "0.33333334"}, {"mode_play", ""}})},
  };
  for (const Case& c : cases) {
    analytics.Clear();
    AppTempData::level_event_summer = c.summer;
    AppEventTracker::PushEvent_Level(c.level, c.duration, c.hint, c.start);
    auto events = analytics.Events("level_status");
    // Must stop the test here on failure, because the next line reads element 0.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params, c.expected) << "level " << c.level;
  }
}

TEST_F(TrackerTest, DurationTextReadsBackAsTheSameFloat) {
  // The values cover zero, whole numbers, a very small number and fractions with no exact binary
  // form. The comma check guards against a decimal separator taken from the locale.
  for (float f : {0.0f, 1.0f, 0.1f, 59.95f, 1234.5678f, 3.4e-5f, 86400.25f}) {
    std::string s = AppEventTracker::DurationText(f);
    EXPECT_EQ(s.find(','), std::string::npos);
    EXPECT_EQ(std::stof(s), f) << s;
  }
  // The float nearest 59.95 is not exactly 59.95, so this shows the text is the short form that
  // reads back, not the full binary expansion.
  EXPECT_EQ(AppEventTracker::DurationText(59.95f), "59.95");
}

TEST_F(TrackerTest, RecordConversionSkipsAbsentAndNoneKeepsEmpty) {
  Feature_Ads_Track ad;
  ad.action_name = Feature_Ads_Track::ACTION_NAME::load_fail;
  ad.ad_format = Feature_Ads_Track::Ad_Format::reward_ads;
  ad.ad_platform = Feature_Ads_Track::Ad_Platform::AppLovin;
  ad.status_internet = "1";
  // First record: the fields left unset produce no parameter at all, not an empty one.
  Tracker::LogEvent(ad);
  ad.placement = "";
  // Second record: the empty `placement` is kept as a parameter, while the text "NONE" suppresses
  // `ad_source` although it was set. `placement` also comes out ahead of `status_internet`, which
  // was assigned earlier, so the order does not follow assignment.
  ad.ad_source = "NONE";
  Tracker::LogEvent(ad);
  auto events = analytics.Events("ad_track");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].params,
            P({{"action_name", "load_fail"}, {"ad_format", "reward_ads"}, {"ad_platform", "AppLovin"}, {"status_internet", "1"}}));
  EXPECT_EQ(events[1].params, P({{"action_name", "load_fail"}, {"ad_format", "reward_ads"}, {"ad_platform", "AppLovin"},
                                 {"placement", ""}, {"status_internet", "1"}}));
  // The controller's own lists put the event name ahead of the parameters, as a pair of its own.
  EXPECT_EQ(tracker->parameterName.front(), "eventName");
  EXPECT_EQ(tracker->parameterValue.front(), "ad_track");
}

TEST_F(TrackerTest, CounterMilestones) {
  // Function and member pointers let one loop cover three separate counters. `before` is the count
  // ahead of the push, and the milestone is tested after the increment: 4 becomes 5 and sends, 5
  // becomes 6 and sends nothing.
  struct Case {
    void (*push)();
    int UserData::*counter;
    int before;
    std::optional<ML_EVENT_TYPE> sent;
  };
  const Case cases[] = {
      {AppEventTracker::PushEventInterMilestone, &UserData::fullAdsCount, 4, ML_EVENT_TYPE::fs_forced_ads_5},
      {AppEventTracker::PushEventInterMilestone, &UserData::fullAdsCount, 5, std::nullopt},
      {AppEventTracker::PushEventInterMilestone, &UserData::fullAdsCount, 39, ML_EVENT_TYPE::fs_forced_ads_40},
      {AppEventTracker::PushEventRewardMilestone, &UserData::rewardAdsCount, 0, ML_EVENT_TYPE::fs_rewarded_ads_1},
      {AppEventTracker::PushEventRewardMilestone, &UserData::rewardAdsCount, 4, ML_EVENT_TYPE::fs_rewarded_ads_5},
      {AppEventTracker::PushEventRewardMilestone, &UserData::rewardAdsCount, 5, std::nullopt},
      {AppEventTracker::PushEventBannerMilestone, &UserData::bannerAdsCount, 14, ML_EVENT_TYPE::fs_banner_ad_success_15},
      {AppEventTracker::PushEventBannerMilestone, &UserData::bannerAdsCount, 15, std::nullopt},
  };
  for (const Case& c : cases) {
    analytics.Clear();
    attribution.Clear();
    record().*c.counter = c.before;
    c.push();
    SCOPED_TRACE(c.before);
    // The counter goes up whether or not a milestone is hit.
    EXPECT_EQ(record().*c.counter, c.before + 1);
    if (c.sent) {
      EXPECT_EQ(analytics.EventNames(), std::vector<std::string>{EnumText(*c.sent)});
      EXPECT_TRUE(analytics.Events()[0].params.empty());
      EXPECT_EQ(attribution.Tokens(), std::vector<std::string>{Token(*c.sent)});
    } else {
      EXPECT_TRUE(analytics.records.empty());
      EXPECT_TRUE(attribution.events.empty());
    }
  }
}

TEST_F(TrackerTest, LevelAndSessionMilestonesTestWithoutCounting) {
  // The milestone looks at the level in the record, not at the level passed in. With the record at
  // 5, the finish of level 4 and the start of level 5 both match, so the event is sent twice; at 6
  // it no longer is.
  record().level = 5;
  AppEventTracker::PushEvent_Level(4, 30.0f, false, false);  // the win of level 4 (level already 5)
  AppEventTracker::PushEvent_Level(5, 0.0f, false, true);    // and the start of level 5
  EXPECT_EQ(analytics.Count("fs_level_win_5"), 2);
  EXPECT_EQ(attribution.Count(Token(ML_EVENT_TYPE::fs_level_win_5)), 2);
  EXPECT_EQ(record().level, 5);
  record().level = 6;
  AppEventTracker::PushEvent_Level(6, 0.0f, false, true);
  EXPECT_EQ(analytics.Count("fs_level_win_5"), 2);

  // The session count is also read as it stands: 3 matches and stays 3, unlike the ad counters,
  // whose push adds one.
  record().session = 3;
  AppEventTracker::PushEventSessionMilestone();
  EXPECT_EQ(analytics.Count("fs_total_session_3"), 1);
  EXPECT_EQ(record().session, 3);
}

TEST_F(TrackerTest, ReadinessDropsRecordsAndOneOffsButNotMilestones) {
  tracker->trackerReady = false;
  AppEventTracker::PushEvent_Level(2, 0.0f, false, true);
  AppEventTracker::PushEvent_5Hints();
  AppEventTracker::PushEvent_WinLevel50();
  AppEventTracker::PushEventProperty(0);
  // A direct call on the controller is held back by the flag as well.
  tracker->LogEvent(std::string("select_level"));
  EXPECT_TRUE(analytics.records.empty());
  EXPECT_TRUE(attribution.events.empty());

  // The flag is still off here. The count goes from 0 to 1, and the first rewarded milestone
  // reaches both services.
  record().rewardAdsCount = 0;
  AppEventTracker::PushEventRewardMilestone();
  EXPECT_EQ(analytics.EventNames(), std::vector<std::string>{"fs_rewarded_ads_1"});
  EXPECT_EQ(attribution.Tokens(), std::vector<std::string>{Token(ML_EVENT_TYPE::fs_rewarded_ads_1)});

  tracker->trackerReady = true;
  AppEventTracker::PushEvent_5Hints();
  // Zero is a valid level: it is sent as "0", not treated as absent.
  AppEventTracker::PushEventProperty(0);
  EXPECT_EQ(attribution.Count(AppEventTracker::Tokens().Of("use_5_hints")), 1);
  EXPECT_EQ(analytics.UserProperty("unlock_level"), "0");
}

// A token used twice would make the set smaller than `kCount`. The loop below walks the enum by
// number, so it relies on the milestone values lying without gaps between its two ends; one added
// outside that range would go unchecked.
TEST_F(TrackerTest, AttributionTokensAreThirtyFourDistinctSettings) {
  const AttributionTokens& t = AppEventTracker::Tokens();
  std::set<std::string> distinct;
  for (const auto& token : t.tokens) {
    EXPECT_TRUE(IsValidAttributionToken(token)) << token;
    distinct.insert(token);
  }
  EXPECT_EQ(distinct.size(), AttributionTokens::kCount);
  // Every milestone event that can be sent has a token.
  for (int i = static_cast<int>(ML_EVENT_TYPE::fs_total_session_1); i <= static_cast<int>(ML_EVENT_TYPE::fs_banner_ad_success_35); ++i)
    EXPECT_FALSE(t.Of(EnumText(static_cast<ML_EVENT_TYPE>(i))).empty()) << i;
}

TEST_F(TrackerTest, MissingControllerIsAnErrorNotACrash) {
  Engine::Get().DestroyImmediate(tracker->gameObject());
  // Capturing has to start before the push, as the error is logged during it.
  log::LogCapture logs;
  AppEventTracker::PushEventRewardMilestone();
  EXPECT_TRUE(analytics.records.empty());
  EXPECT_TRUE(logs.Contains(log::Level::Error, "no TrackerController"));
}

}  // namespace
}  // namespace qv
