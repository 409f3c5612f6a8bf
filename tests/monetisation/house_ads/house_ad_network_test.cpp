// The desktop house-ad network through the SDK seams, with the player's taps going through the
// input system to the ad's own controls. Time moves only by stepped frames of real time.
#include <gtest/gtest.h>

#include <fstream>

#include "monetisation/house_ads/house_ad_network.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_mobile.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

using F = MediationFormat;
using Kind = HouseAdScreen::Kind;

// Callbacks land in events as the unit's name plus a word, in order of arrival, so one comparison
// covers both what happened and in which order.
class HouseAdNetworkTest : public qv::test::ProcessFixture {
 public:
  static constexpr double kFrame = 1.0 / 60;
  void SetUp() override {
    FrameRenderer::Get().SetSize(540, 960);
    PrefsSlot().Install<MemoryPrefs>();
  }
  // The slots and the main-thread queue belong to the process, not the fixture. Anything left in
  // them would reach the next test.
  void TearDown() override {
    AdMediationSlot().Set(nullptr);
    HeaderBiddingSlot().Set(nullptr);
    MobileAdsSlot().Set(nullptr);
    CallBackMainThreadBack::ClearQueue();
    PrefsSlot().Set(nullptr);
  }
  // Can be called again within a test to change the configuration; the callbacks are registered
  // anew each time, before the SDK is initialized.
  void Install(const HouseAdConfig& c = HouseAdConfig::Defaults()) {
    InstallHouseAds(c);
    AdMediation().SetCallbacks(F::Interstitial, Record("inter"));
    AdMediation().SetCallbacks(F::Rewarded, Record("reward"));
    AdMediation().SetSdkKey("key");
    AdMediation().Initialize();
    Step(0.5);
  }
  MediationCallbacks Record(std::string f) {
    MediationCallbacks c;
    // The returned lambda takes any arguments, so one maker serves callbacks with different
    // signatures. It copies f and what because it outlives this call.
    auto add = [this, f](const char* what) { return [this, f, what](auto&&...) { events.push_back(f + " " + what); }; };
    c.loaded = add("loaded");
    c.loadFailed = [this, f](const std::string&, const MediationErrorInfo& e) { events.push_back(f + " failed: " + e.message); };
    c.displayFailed = add("display failed");
    c.displayed = add("displayed");
    c.hidden = add("hidden");
    c.clicked = add("clicked");
    c.revenuePaid = [this, f](const std::string&, const MediationAdInfo& i) {
      events.push_back(f + " revenue");
      revenue = i.revenue;
    };
    c.rewardReceived = add("reward");
    return c;
  }
  void Step(double seconds) {
    // The 1e-9 keeps rounding in the running sum from adding one frame too many: 0.5 s stays 30
    // frames.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  // Press and release go in separate frames so that the input system sees both, which means a tap
  // also moves time on by two frames.
  void Tap(const Rect& r) {
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    input.QueueDown(0, c);
    engine.Step(kFrame);
    input.QueueUp(0, c);
    engine.Step(kFrame);
  }
  // Loads the unit and shows it.
  void LoadAndShow(F f) {
    AdMediation().Load(f, "unit");
    // Two seconds outlast the default load latency.
    Step(2);
    ASSERT_TRUE(AdMediation().IsReady(f, "unit"));
    // Drops the load event, so that the list begins with what the show causes.
    events.clear();
    AdMediation().Show(f, "unit");
  }
  // Dereferences the existing screen without a check, so one must already have been created.
  HouseAdScreen& Screen() { return *HouseAdScreen::Existing(); }

  Engine engine;
  // Built from engine, so it must stay declared after it: members are initialized in the order of
  // declaration.
  InputSystem input{engine};
  std::vector<std::string> events;
  double revenue = 0;
};

TEST_F(HouseAdNetworkTest, InterstitialOffersItsCloseButtonAfterTwoSecondsOfRealTime) {
  Install();
  EXPECT_TRUE(AdMediation().IsInitialized());
  AdMediation().Load(F::Interstitial, "unit");
  Step(1.1);
  EXPECT_TRUE(events.empty()) << "a load completes after its latency";
  // Nothing at 1.1 s and a loaded ad at 1.3 s put the latency between the two.
  Step(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"inter loaded"}));
  events.clear();
  AdMediation().Show(F::Interstitial, "unit");
  // No frame is stepped after Show, so both callbacks arrive within the call, the display before
  // its revenue.
  EXPECT_EQ(events, (std::vector<std::string>{"inter displayed", "inter revenue"}));
  EXPECT_DOUBLE_EQ(revenue, 0.004);
  EXPECT_EQ(Screen().showing(), Kind::Interstitial);
  // Showing uses the loaded ad up; another show needs another load.
  EXPECT_FALSE(AdMediation().IsReady(F::Interstitial, "unit"));
  Step(1.9);
  EXPECT_FALSE(Screen().CloseButtonRect());
  // Game time standing still does not hold the close button back.
  Time::SetTimeScale(0);
  // 1.9 + 0.15 = 2.05 s of real time, just past the two seconds, although game time stood still
  // for the last part.
  Step(0.15);
  Time::SetTimeScale(1);
  auto close = Screen().CloseButtonRect();
  ASSERT_TRUE(close);
  events.clear();
  Tap(*close);
  EXPECT_EQ(events, (std::vector<std::string>{"inter hidden"}));
  EXPECT_EQ(Screen().showing(), Kind::None);
}

TEST_F(HouseAdNetworkTest, RewardedCountsDownGrantsAtTheEndAndAsksBeforeGivingUp) {
  Install();
  LoadAndShow(F::Rewarded);
  EXPECT_EQ(Screen().SecondsLeft(), 5);
  auto close = Screen().CloseButtonRect();
  ASSERT_TRUE(close) << "a rewarded ad can be closed from the start";
  EXPECT_EQ(Screen().CloseLabel(), "\u00D7");
  // Two of the five seconds pass, which leaves 3 on the counter.
  Step(2);
  EXPECT_EQ(Screen().SecondsLeft(), 3);
  Tap(*close);
  EXPECT_TRUE(Screen().IsGiveUpAsked());
  EXPECT_EQ(Screen().showing(), Kind::Rewarded);
  // The countdown stands while the player decides.
  Step(3);
  EXPECT_EQ(Screen().SecondsLeft(), 3);
  Tap(*Screen().KeepWatchingButtonRect());
  EXPECT_FALSE(Screen().IsGiveUpAsked());
  // Just short of the 3 s left when the question came up; the 0.2 s that follow cross the end of
  // the countdown.
  Step(2.9);
  EXPECT_EQ(std::count(events.begin(), events.end(), "reward reward"), 0);
  Step(0.2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "reward reward"), 1);
  EXPECT_EQ(Screen().SecondsLeft(), 0);
  EXPECT_EQ(Screen().CloseLabel(), "close") << "the control reads Close (the text key, with no text table loaded)";
  Tap(*Screen().CloseButtonRect());
  EXPECT_FALSE(Screen().IsGiveUpAsked()) << "after the grant Close closes";
  EXPECT_EQ(events.back(), "reward hidden");
}

TEST_F(HouseAdNetworkTest, GivingUpClosesTheRewardedAdWithoutAGrant) {
  Install();
  LoadAndShow(F::Rewarded);
  Step(1);
  Tap(*Screen().CloseButtonRect());
  Tap(*Screen().GiveUpButtonRect());
  // Longer than the whole five-second countdown, so a grant still pending after the close would
  // turn up in the list.
  Step(6);
  // Revenue is paid for the display, so it is there although no reward was granted.
  EXPECT_EQ(events, (std::vector<std::string>{"reward displayed", "reward revenue", "reward hidden"}));
}

TEST_F(HouseAdNetworkTest, FillPatternsNoAdsAndBidAnswersFollowTheConfiguration) {
  // The pattern is read one letter per load: x refuses the first and o fills the second. A latency
  // of 0.5 s fits into each 0.6 s step.
  HouseAdConfig c = HouseAdConfig::FromJson(
      Json::parse(R"({"interstitial": {"pattern": "xo", "latency": 0.5},
                      "bidding": {"answer": "error", "error": "too slow", "latency": 0}})"),
      "test");
  Install(c);
  AdMediation().Load(F::Interstitial, "unit");
  Step(0.6);
  AdMediation().Load(F::Interstitial, "unit");
  Step(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"inter failed: No fill", "inter loaded"}));
  std::string bidError;
  auto bid = HeaderBidding().CreateVideoRequest(320, 480, "slot", [](const BidResponse&) {},
                                                [&](const BidError& e) { bidError = e.message; });
  bid->Start();
  // With zero latency the answer still gets a few frames to arrive, since it is checked after
  // stepping rather than right after Start.
  Step(0.05);
  EXPECT_EQ(bidError, "too slow");

  events.clear();
  HouseAdConfig off = HouseAdConfig::Defaults();
  off.enabled = false;
  // Installs over the first network. Switched off, it still answers a load, with a failure, so a
  // caller is not left waiting.
  Install(off);
  AdMediation().Load(F::Rewarded, "unit");
  Step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"reward failed: No ad network"}));

  // Offline, like any network, it serves nothing.
  events.clear();
  Install();
  // The connection goes after the install, so it is the load that has to notice.
  DeviceSlot().Install<FakeDevice>().reachable = false;
  AdMediation().Load(F::Rewarded, "unit");
  Step(2);
  DeviceSlot().Set(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"reward failed: No internet connection"}));
}

TEST_F(HouseAdNetworkTest, BannerShowsAtTheBottomPaysOnceSeenAndHides) {
  Install();
  auto view = MobileAds().CreateBannerView("banner", AdSize::AnchoredAdaptivePortrait(540), AdPosition::Bottom);
  int loaded = 0, paid = 0;
  BannerEvents e;
  e.loaded = [&] { ++loaded; };
  // A payment of 300 micros adds 1 and any other amount adds 100, so a total of 1 proves both the
  // number of payments and the amount.
  e.paid = [&](const AdValue& v) { paid += v.valueMicros == 300 ? 1 : 100; };
  view->SetEvents(e);
  view->LoadAd(AdRequest::Builder().AddExtra("collapsible", "bottom").Build());
  Step(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(view->VisibleHeightPixels(), 0) << "loaded, not yet shown";
  EXPECT_FALSE(Screen().IsBannerShown());
  view->Show();
  // The impression is paid when the banner is shown, not when it loads; the second Show below adds
  // nothing.
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(view->VisibleHeightPixels(), AdSize::AnchoredAdaptivePortrait(540).height);
  EXPECT_TRUE(Screen().IsBannerShown());
  view->Hide();
  view->Show();
  EXPECT_EQ(paid, 1) << "one impression per load";
  view->Destroy();
  EXPECT_FALSE(Screen().IsBannerShown());
}

TEST_F(HouseAdNetworkTest, TheConsentFlowCompletesAtOnceAndKeepsItsDecision) {
  Install();
  bool done = false;
  // An empty optional means no error, so done turns true only on success.
  AdMediation().ConsentFlow().ShowCmpForExistingUser([&](const std::optional<std::string>& error) { done = !error; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(Prefs().HasKey("CMP"));
}

TEST(HouseAdConfig, BadFilesNameTheValueThatIsWrong) {
  // Each row holds one mistake and the part of the message that must name it. The misspelt section
  // in the last row shows that unknown names are refused rather than skipped.
  struct Row {
    const char* json;
    const char* error;
  } rows[] = {
      {R"([1, 2])", "one JSON object"},
      {R"({"interstitial": {"fill": 2}})", "'fill' must be between"},
      {R"({"rewarded": {"pattern": "oox?"}})", "'pattern' may hold only"},
      {R"({"bidding": {"answer": "maybe"}})", "'answer' must be"},
      {R"({"banner": {"network": 5}})", "'network' must be text"},
      {R"({"interstital": {}})", "unknown section 'interstital'"},
  };
  for (auto& r : rows) {
    try {
      HouseAdConfig::FromJson(Json::parse(r.json), "ads.json");
      // Reached only when FromJson did not throw; without it a file wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << r.json << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
      // The message must also name the file, which is the second argument of FromJson.
      EXPECT_NE(std::string(e.what()).find("ads.json"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(HouseAdConfig::FromFile("/nonexistent/ads.json"), std::runtime_error);
}

}  // namespace
}  // namespace qv
