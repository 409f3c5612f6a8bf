/*
 * Covers remote configuration from both ends: the control that turns fetched values into game
 * settings, and the local service that supplies them from a file, an https address or built-in
 * defaults. The control waits for a dependency check, fetches, then applies usable values, stores
 * them in preferences and parses the two text settings. When a step fails, cached or code values
 * stay in force. Settings such as rateLevels are static and outlive the component, so tests reset
 * them. Answers arrive in later frames, which is why the tests step the engine before looking.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "monetisation/remote_config_control.h"
#include "monetisation/tracker_controller.h"
#include "platform/core/main_thread.h"
#include "platform/services/analytics.h"
#include "platform/services/net.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct RemoteConfigTest : qv::test::ProcessFixture {
  Engine engine;
  MemoryPrefs& prefs = PrefsSlot().Install<MemoryPrefs>();
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  FakeRemoteConfig& service = RemoteConfigSlot().Install<FakeRemoteConfig>();
  TrackerController* tracker = nullptr;
  log::LogCapture logs;

  RemoteConfigTest() {
    RemoteConfigControl::ResetStatics();
    UserData::Unload();
    // Stored before Load, which reads it. Three active days keep the first-day unlock_level
    // property out of tests that do not ask for it.
    prefs.SetString("user_data", R"({"activeCount":3})");
    UserData::Load();
    // Must exist before a control starts, since the start-up marks it ready.
    tracker = engine.CreateGameObject("tracker")->AddComponent<TrackerController>();
  }
  ~RemoteConfigTest() override {
    RemoteConfigControl::ResetStatics();
    UserData::Unload();
    RemoteConfigSlot().Set(nullptr);
  }
  // Five frames are enough for the dependency answer, the fetch and the applied values; a smaller
  // number stops the start-up midway.
  RemoteConfigControl* StartControl(int frames = 5) {
    auto* c = engine.CreateGameObject("remote")->AddComponent<RemoteConfigControl>();
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
    return c;
  }
};

TEST(RateLevelParse, Cases) {
  struct Case {
    const char* text;
    std::vector<int> before;
    std::vector<int> expected;
    bool lockAfter;
  };
  // The last field decides. If it is not a number, as in 4|30|off or 4|30|, the numbers before it
  // become the list and the lock comes off. A bad field earlier on, such as x, an empty one or
  // 99999999999, which overflows an int, leaves the old list and the lock as they were. Spaces and
  // a sign are accepted.
  const Case cases[] = {
      {"4|30|70|120|180|250", {}, {4, 30, 70, 120, 180, 250}, true},
      {"4|30|off", {}, {4, 30}, false},
      {"4|x|30", {}, {}, true},
      {"4|x|30", {9, 10}, {9, 10}, true},
      {"", {1}, {}, false},
      {"4 | 30", {}, {4, 30}, true},
      {" -3|+7 ", {}, {-3, 7}, true},
      {"4||30", {2}, {2}, true},
      {"4|30|", {}, {4, 30}, false},
      {"99999999999|4", {5}, {5}, true},
  };
  for (const Case& c : cases) {
    // Puts the lock back on before each case, which parsing cannot do.
    RemoteConfigControl::ResetStatics();
    RemoteConfigControl::rateLevels = c.before;
    RemoteConfigControl::levelRateData = c.text;
    RemoteConfigControl::ParseRateLevelData();
    EXPECT_EQ(RemoteConfigControl::rateLevels, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(RemoteConfigControl::lockAdsAtRateLevel, c.lockAfter) << '"' << c.text << '"';
  }
  // Nothing within the process sets the lock back.
  RemoteConfigControl::levelRateData = "4|x";
  RemoteConfigControl::ParseRateLevelData();
  RemoteConfigControl::levelRateData = "4|30";
  RemoteConfigControl::ParseRateLevelData();
  // The text 4|30 leaves the lock on when it starts on, but here 4|x has already taken it off.
  EXPECT_FALSE(RemoteConfigControl::lockAdsAtRateLevel);
  RemoteConfigControl::ResetStatics();
}

TEST(AdmobBiddingParse, Cases) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  // Fields are trimmed and empty ones kept, so a | b||c gives four entries and a trailing bar adds
  // an empty one. An entirely empty text gives no entries at all.
  const Case cases[] = {
      {"a | b||c", {"a", "b", "", "c"}},
      {"", {}},
      {"ca-app-pub-1/2", {"ca-app-pub-1/2"}},
      {" x |", {"x", ""}},
  };
  for (const Case& c : cases) {
    // The old entry must be gone afterwards, even when the new text is empty.
    RemoteConfigControl::IdsAdmobBidding = {"stale"};
    RemoteConfigControl::ID_Admob_Bidding = c.text;
    RemoteConfigControl::ParseIdAdmobBidding();
    EXPECT_EQ(RemoteConfigControl::IdsAdmobBidding, c.expected) << '"' << c.text << '"';
  }
  RemoteConfigControl::ResetStatics();
}

TEST_F(RemoteConfigTest, StartUpAppliesFetchedValuesAndCachesThem) {
  prefs.SetInt("ads_interval", 25);
  // The values mix doubles, integers and text on purpose, because a service may deliver a number
  // in any of these forms.
  service.remoteValues = {{"fullads_enable", 0.0},   {"banner_enable", "1"},        {"startapp_enable", 2.9},
                          {"ads_interval", 30},      {"ID_Admob_Bidding", "a|b"},   {"forceAds_LevelStart", 7},
                          {"levelRateData", "5|10"}};
  int done = 0;
  auto* c = engine.CreateGameObject("remote")->AddComponent<RemoteConfigControl>();
  // Can be set after the component is created, since the fetch ends some frames later.
  c->OnFetchDone = [&done] { ++done; };
  EXPECT_EQ(RemoteConfigControl::instance(), c);
  engine.Step(1.0 / 60);
  EXPECT_FALSE(tracker->trackerReady) << "the dependency answer comes in a later frame";
  for (int i = 0; i < 4; ++i) engine.Step(1.0 / 60);

  EXPECT_TRUE(tracker->trackerReady);
  EXPECT_EQ(c->dependencyStatus, DependencyStatus::Available);
  EXPECT_TRUE(c->isRemoteConfigInitialized);
  EXPECT_EQ(service.fetches, std::vector<double>{0.0});
  EXPECT_EQ(service.activations, 1);
  // Defaults are the cached values, in order.
  ASSERT_EQ(service.defaults().size(), 7u);
  // The cached 25 is handed to the service as its default, in place of the code's 20.
  EXPECT_EQ(service.defaults()[3], (std::pair<std::string, Json>{"ads_interval", 25}));
  EXPECT_EQ(service.defaults()[6].first, "levelRateData");

  EXPECT_EQ(c->fullads_enable, 0);
  EXPECT_EQ(c->banner_enable, 1);
  // 2.9 becomes 2: the fraction is cut off, not rounded.
  EXPECT_EQ(c->startapp_enable, 2);
  EXPECT_EQ(c->ads_interval, 30);
  EXPECT_EQ(RemoteConfigControl::forceAds_LevelStart, 7);
  EXPECT_EQ(RemoteConfigControl::rateLevels, (std::vector<int>{5, 10}));
  EXPECT_EQ(RemoteConfigControl::IdsAdmobBidding, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(c->isDataFetched);
  EXPECT_EQ(done, 1);
  // The fetched value replaces the cached 25, so the next start begins with 30.
  EXPECT_EQ(prefs.GetInt("ads_interval"), 30);
  EXPECT_EQ(prefs.GetInt("forceAds_LevelStart"), 7);
  EXPECT_EQ(prefs.GetString("levelRateData"), "5|10");
  // The fallback of 9 tells a stored 0 from a key that was not written.
  EXPECT_EQ(prefs.GetInt("fullads_enable", 9), 0);
  for (const char* line : {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!",
                           "Remote data loaded and ready (last fetch time", "OnRemoteDone 0 --"})
    EXPECT_TRUE(logs.Contains(line)) << line;
}

TEST_F(RemoteConfigTest, FailedFetchKeepsTheCache) {
  struct Case {
    TaskStatus task;
    LastFetchStatus status;
    FetchFailureReason reason;
    const char* line;
  };
  // The task result and the fetch status vary separately: the throttled case has a completed task
  // and still counts as a failure. Its expected line stops at 20, the first digits of the year,
  // because the rest of the time changes with each run.
  const Case cases[] = {
      {TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error, "Fetch failed for unknown reason"},
      {TaskStatus::Completed, LastFetchStatus::Failure, FetchFailureReason::Throttled, "Fetch throttled until 20"},
      {TaskStatus::Canceled, LastFetchStatus::Pending, FetchFailureReason::Invalid, "Latest Fetch call still pending."},
  };
  for (const Case& k : cases) {
    RemoteConfigControl::ResetStatics();
    logs.Clear();
    prefs.SetInt("ads_interval", 30);
    prefs.SetString("levelRateData", "8|9");
    service.fetchTask = k.task;
    service.fetchInfo = ConfigInfo{k.status, k.reason, std::chrono::system_clock::now(), {}};
    // 99 would show up in ads_interval if a failed fetch were applied all the same.
    service.remoteValues = {{"ads_interval", 99}};
    int done = 0;
    auto* c = engine.CreateGameObject("remote")->AddComponent<RemoteConfigControl>();
    c->OnFetchDone = [&done] { ++done; };
    for (int i = 0; i < 5; ++i) engine.Step(1.0 / 60);
    SCOPED_TRACE(k.line);
    EXPECT_EQ(c->ads_interval, 30);
    EXPECT_EQ(RemoteConfigControl::levelRateData, "8|9");
    EXPECT_TRUE(RemoteConfigControl::rateLevels.empty()) << "the cached text is not parsed";
    EXPECT_FALSE(c->isDataFetched);
    // The callback runs after a failure too, so code waiting for it can go on.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(logs.Contains(k.line));
    // Removes this pass's control before the next one is created.
    engine.DestroyImmediate(c->gameObject());
  }
  // The log is cleared at the start of each pass, so this line comes from the last case, the
  // canceled task.
  EXPECT_TRUE(logs.Contains("Fetch canceled."));
}

TEST_F(RemoteConfigTest, FailedDependencyCheckKeepsCodeDefaults) {
  prefs.SetInt("ads_interval", 30);
  prefs.SetInt("forceAds_LevelStart", 9);
  service.dependencyStatus = DependencyStatus::UnavailableMissing;
  auto* c = StartControl();
  // The cache holds 30 and 9, but it is not read when the dependency check fails, so the code's
  // own 20 and 5 remain.
  EXPECT_EQ(c->ads_interval, 20);
  EXPECT_EQ(RemoteConfigControl::forceAds_LevelStart, 5);
  EXPECT_TRUE(service.fetches.empty());
  EXPECT_FALSE(tracker->trackerReady);
  EXPECT_FALSE(c->isRemoteConfigInitialized);
  EXPECT_TRUE(logs.Contains(log::Level::Error, "UnavailableMissing"));
}

TEST_F(RemoteConfigTest, UnusableRemoteValuesLeaveTheKeyAsItWas) {
  prefs.SetInt("ads_interval", 30);
  prefs.SetInt("banner_enable", 0);
  prefs.SetInt("forceAds_LevelStart", 8);
  // Each value but the last is unusable in its own way: negative, not a number, a boolean,
  // infinite or an array. A key then keeps its cached value if it has one and its code default
  // otherwise.
  service.remoteValues = {{"ads_interval", -5},       {"banner_enable", "lots"},      {"startapp_enable", true},
                          {"fullads_enable", "inf"},  {"forceAds_LevelStart", -2},    {"levelRateData", Json::array()},
                          {"ID_Admob_Bidding", 12}};
  auto* c = StartControl();
  EXPECT_EQ(c->ads_interval, 30);
  EXPECT_EQ(c->banner_enable, 0);
  EXPECT_EQ(c->startapp_enable, 1);
  EXPECT_EQ(c->fullads_enable, 1);
  EXPECT_EQ(RemoteConfigControl::forceAds_LevelStart, 8);
  EXPECT_EQ(RemoteConfigControl::levelRateData, "4|30|70|120|180|250");
  // A plain number is accepted for a text setting and written out as text.
  EXPECT_EQ(RemoteConfigControl::ID_Admob_Bidding, "12");
  EXPECT_EQ(prefs.GetInt("ads_interval"), 30) << "the cache keeps the good value";
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "ads_interval (-5) is negative"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "banner_enable (\"lots\") is not a number"));
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "forceAds_LevelStart (-2) is negative"));
  EXPECT_TRUE(c->isDataFetched);
}

TEST_F(RemoteConfigTest, UnlockLevelPropertyOnTheFirstActiveDayOnly) {
  for (int activeCount : {1, 2}) {
    RemoteConfigControl::ResetStatics();
    analytics.Clear();
    UserData::current->activeCount = activeCount;
    // The first pass left the tracker ready, so it is set back for the second.
    tracker->trackerReady = false;
    // One frame stops before the dependency answer, so nothing may have been recorded yet; the
    // next frame brings it.
    auto* c = StartControl(1);
    EXPECT_TRUE(analytics.records.empty());
    engine.Step(1.0 / 60);
    // activeCount doubles as the number of the pass here: the service keeps its list of fetches,
    // one after the first pass and two after the second.
    EXPECT_EQ(service.fetches.size(), static_cast<size_t>(activeCount)) << "the fetch has been started";
    int props = 0;
    for (auto& r : analytics.records)
      if (r.kind == AnalyticsRecord::Kind::UserProperty && r.name == "unlock_level" && r.value == "0") ++props;
    EXPECT_EQ(props, activeCount == 1 ? 1 : 0) << "activeCount " << activeCount;
    engine.DestroyImmediate(c->gameObject());
  }
}

// ---- the desktop service ---------------------------------------------------------------

struct LocalServiceTest : qv::test::ProcessFixture {
  Engine engine;
  // The process id keeps test runs at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_rc_" + std::to_string(::getpid()));
  LocalServiceTest() { std::filesystem::create_directories(dir); }
  ~LocalServiceTest() override {
    std::filesystem::remove_all(dir);
    HttpSlot().Set(nullptr);
  }
  std::string Write(const std::string& name, const std::string& text) {
    auto p = dir / name;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is returned.
    std::ofstream(p) << text;
    return p.string();
  }
  // Starts one fetch and steps up to three frames for its answer. An empty result means that none
  // came, which no expected status equals.
  std::optional<TaskStatus> FetchOnce(LocalRemoteConfig& rc) {
    std::optional<TaskStatus> got;
    rc.Fetch(0, [&got](TaskStatus t) { got = t; });
    EXPECT_FALSE(got) << "never inside Fetch";
    for (int i = 0; i < 3 && !got; ++i) engine.Step(1.0 / 60);
    return got;
  }
};

TEST_F(LocalServiceTest, FileSourceAnswersInALaterFrame) {
  LocalRemoteConfig rc(Write("rc.json", R"({"ads_interval": 45, "levelRateData": "1|2"})"));
  rc.SetDefaults({{"ads_interval", 20}, {"forceAds_LevelStart", 5}});
  EXPECT_EQ(FetchOnce(rc), TaskStatus::Completed);
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
  // The file's 45 has been fetched but not activated, so the default of 20 still answers.
  EXPECT_EQ(rc.GetValue("ads_interval").AsDouble(), 20.0) << "fetched values are read only once activated";
  rc.Activate();
  EXPECT_EQ(rc.GetValue("ads_interval").AsDouble(), 45.0);
  EXPECT_EQ(rc.GetValue("ads_interval").source(), ValueSource::Remote);
  EXPECT_EQ(rc.GetValue("forceAds_LevelStart").source(), ValueSource::Default);
  // A key found in neither the file nor the defaults reads as Static, and its number is empty
  // rather than 0.
  EXPECT_EQ(rc.GetValue("nothing").source(), ValueSource::Static);
  EXPECT_FALSE(rc.GetValue("nothing").AsLong());
}

TEST_F(LocalServiceTest, BadSourcesAreFaultedFetches) {
  FakeHttp& http = HttpSlot().Install<FakeHttp>();
  http.SetFailure("https://config.example/rc.json", HttpResponse::Result::ConnectionError, "could not resolve host");
  http.SetBody("https://config.example/ok.json", R"({"ads_interval": 12})");
  http.SetBody("https://config.example/gone.json", "", 404);
  struct Case {
    std::string source;
    TaskStatus expected;
  };
  // A 404, a failed connection, a missing file, broken JSON and a list instead of an object all
  // count as faulted, as does a plain http address.
  const Case cases[] = {
      {"https://config.example/rc.json", TaskStatus::Faulted},
      {"https://config.example/gone.json", TaskStatus::Faulted},
      {"https://config.example/ok.json", TaskStatus::Completed},
      {"http://config.example/rc.json", TaskStatus::Faulted},
      {(dir / "missing.json").string(), TaskStatus::Faulted},
      {Write("broken.json", "{\"ads_interval\": "), TaskStatus::Faulted},
      {Write("list.json", "[1,2]"), TaskStatus::Faulted},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a warning left by an earlier source cannot satisfy the
    // check.
    log::LogCapture logs;
    LocalRemoteConfig rc(c.source, 2.0);
    EXPECT_EQ(FetchOnce(rc), c.expected) << c.source;
    if (c.expected == TaskStatus::Faulted) {
      EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure) << c.source;
      EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Error);
      EXPECT_TRUE(logs.Contains(log::Level::Warning, "Remote configuration")) << c.source;
    }
  }
  // The first request came from the first case, and it must carry the 2.0 given to the
  // constructor.
  EXPECT_EQ(http.requests().at(0).timeoutSeconds, 2.0);
  EXPECT_EQ(http.RequestCount("http://config.example/rc.json"), 0) << "plain http is never requested";
}

TEST_F(LocalServiceTest, ShippedDefaultsAreTheCodeDefaults) {
  // Built without a source, the service still completes its fetch and answers with its built-in
  // values. They have to match the control's code defaults, such as 20 and 5, or a fetch would
  // change the settings.
  LocalRemoteConfig rc;
  ASSERT_EQ(FetchOnce(rc), TaskStatus::Completed);
  rc.Activate();
  EXPECT_EQ(rc.GetValue("ads_interval").AsDouble(), 20.0);
  EXPECT_EQ(rc.GetValue("forceAds_LevelStart").AsLong(), 5);
  EXPECT_EQ(rc.GetValue("levelRateData").AsString(), "4|30|70|120|180|250");
  EXPECT_EQ(rc.GetValue("ID_Admob_Bidding").AsString(), "");
  for (const char* k : {"fullads_enable", "banner_enable", "startapp_enable"}) EXPECT_EQ(rc.GetValue(k).AsDouble(), 1.0);
}

TEST(ConfigValueReads, ByType) {
  struct Case {
    Json value;
    std::optional<double> d;
    std::optional<long long> l;
    std::optional<std::string> s;
  };
  // Text counts as a number when it parses to a finite one, spaces allowed, so 1e400 and nan are
  // refused. 2.5 has no whole-number reading instead of being cut to 2. Booleans, arrays and null
  // give nothing in any form, while text comes back unchanged, spaces included.
  const Case cases[] = {
      {30, 30.0, 30, "30"},
      {2.5, 2.5, std::nullopt, "2.5"},
      {"15", 15.0, 15, "15"},
      {" 7 ", 7.0, 7, " 7 "},
      {"1e400", std::nullopt, std::nullopt, "1e400"},
      {"nan", std::nullopt, std::nullopt, "nan"},
      {"abc", std::nullopt, std::nullopt, "abc"},
      {true, std::nullopt, std::nullopt, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt, std::nullopt},
      {nullptr, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ConfigValue v(c.value, ValueSource::Remote);
    EXPECT_EQ(v.AsDouble(), c.d) << c.value.dump();
    EXPECT_EQ(v.AsLong(), c.l) << c.value.dump();
    EXPECT_EQ(v.AsString(), c.s) << c.value.dump();
  }
}

}  // namespace
}  // namespace qv
