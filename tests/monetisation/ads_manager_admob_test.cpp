/*
 * Tests the banner side of the ads: start-up, retry waits, revenue events, milestones and
 * visibility. The fake SDK raises its callbacks from a separate thread, and the manager has to
 * carry them over to the main thread, where the next engine frame runs them. Most tests therefore
 * follow one pattern: fire an event on another thread, join it, step a frame, then read the fakes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ads_fixture.h"

namespace qv::test {
namespace {

// Adds the banner manager to the shared ads fixture. It is requested after the base SetUp, so that
// it meets the fakes and not an earlier test's state.
class AdsManagerAdmobTest : public AdsFixture {
 public:
  AdsManagerAdmob* admob = nullptr;
  void SetUp() override {
    AdsFixture::SetUp();
    admob = AdsManagerAdmob::Instance();
  }
  // The SDK reports completion on a thread of its own; the stack starts on the main thread.
  void StartAndLoadFirstBanner() {
    admob->InitAdmob();
    // Joining at once means the completion is already queued before the first frame. The 2.05 s
    // then passes the two-second banner delay with a small margin.
    std::thread([this] { mobile->Complete(); }).join();
    Step(2.05);
    ASSERT_NE(mobile->Last(), nullptr);
  }
  // A banner event raised from another thread, then the frame that runs it.
  void Raise(std::function<void(BannerEvents&)> fire) {
    // The banner is picked before the event fires, since a handler may replace the latest one. The
    // join keeps the reference captures valid and puts the event ahead of the frame.
    auto* b = mobile->Last();
    std::thread([&] { fire(b->events); }).join();
    engine.Step(kFrame);
  }
};

TEST_F(AdsManagerAdmobTest, StartUpRunsOnTheMainThreadAndTheBannerFollowsTwoSecondsLater) {
  admob->InitAdmob();
  // The second call must not initialise the SDK again.
  admob->InitAdmob();
  EXPECT_EQ(mobile->initializeCalls, 1);
  EXPECT_TRUE(CallBackMainThreadBack::IsActive());
  std::thread([this] { mobile->Complete(); }).join();
  EXPECT_FALSE(ads->started()) << "nothing runs on the SDK's thread";
  engine.Step(kFrame);
  EXPECT_TRUE(ads->started());
  // With the frame above, about 1.92 s have passed, still short of the delay; the next 0.15 s
  // brings it to about 2.07 s.
  Step(1.9);
  EXPECT_EQ(mobile->Last(), nullptr);
  Step(0.15);
  ASSERT_NE(mobile->Last(), nullptr);
  auto* b = mobile->Last();
  EXPECT_EQ(b->adUnitId, admob->ad_id_banner);
  EXPECT_EQ(b->position, AdPosition::Bottom);
  EXPECT_EQ(b->size, AdSize::AnchoredAdaptivePortrait(mobile->screenWidth));
  ASSERT_EQ(b->requests.size(), 1u);
  EXPECT_EQ(AdTracks("request").size(), 1u);
}

TEST_F(AdsManagerAdmobTest, CollapsibleUnlessTheRegionIsVietnam) {
  for (bool vietnam : {false, true}) {
    InternetConnectionManager::IsLocationVietNam = vietnam;
    admob->LoadBannerAdNoneDelay();
    const auto& extras = mobile->Last()->requests.at(0).extras();
    if (vietnam) EXPECT_TRUE(extras.empty());
    else EXPECT_EQ(extras.at("collapsible"), "bottom");
  }
  EXPECT_TRUE(mobile->banners[0]->destroyed) << "a reload destroys the banner first";
}

TEST_F(AdsManagerAdmobTest, FailuresWait2_4_6_6AndASuccessDoesNotShortenTheNext) {
  StartAndLoadFirstBanner();
  // Measures a retry wait from outside: fail the current banner, then step until another one is
  // created. Adding 0.5 before the cast rounds to the nearest second, which hides the frame or so
  // of lateness. If no banner came, the loop would end after 600 frames and return 10.
  auto waitAfterFailure = [&] {
    const size_t banners = mobile->banners.size();
    Raise([](BannerEvents& e) { e.loadFailed(AdLoadError{"no fill"}); });
    const double failedAt = Now();
    for (int i = 0; i < 10 * 60 && mobile->banners.size() == banners; ++i) engine.Step(kFrame);
    return static_cast<int>(Now() - failedAt + 0.5);
  };
  std::vector<int> waits;
  for (int i = 0; i < 4; ++i) waits.push_back(waitAfterFailure());
  EXPECT_EQ(waits, (std::vector<int>{2, 4, 6, 6}));
  Raise([](BannerEvents& e) { e.loaded(); });
  // A wait of 2 here would mean that the loaded event had reset the failure count.
  EXPECT_EQ(waitAfterFailure(), 6);
  EXPECT_EQ(AdTracks("load_fail").at(0)["network_error_info"], "no fill");
  // The exponent is capped before the power, so no count of failures overflows the wait.
  EXPECT_EQ(AdsManagerAdmob::BannerRetryDelay(31), 6);
  EXPECT_EQ(AdsManagerAdmob::BannerRetryDelay(1000), 6);
}

TEST_F(AdsManagerAdmobTest, PaidRevenueIsSinglePrecisionWidened) {
  StartAndLoadFirstBanner();
  // 1,000,000 micros are 1.0 in the currency. The scaled values are exact on purpose: 0.8 and 1.2
  // in single precision widen to 0.800000011920929 and 1.2000000476837158, so doing the sum in
  // double would fail.
  Raise([](BannerEvents& e) { e.paid(AdValue{1000000, AdPrecision::Precise, "USD"}); });
  auto value = [&](const char* name) { return std::get<double>(analytics->Events(name).at(0).params[1].value); };
  EXPECT_EQ(value("paid_ad_impression"), 1.0);
  EXPECT_EQ(value("paid_ad_impression_80"), 0.800000011920929);
  EXPECT_EQ(value("paid_ad_impression_120"), 1.2000000476837158);
  auto e = analytics->Events("paid_ad_impression").at(0);
  // Parameters are read by position, so their order in the event is part of what is checked.
  EXPECT_EQ(std::get<std::string>(e.params[4].value), "Precise");
  EXPECT_EQ(std::get<std::string>(e.params[5].value), admob->ad_id_banner);
  // This revenue goes out under the paid_ad_impression names only, so it must not appear as
  // ad_impression too.
  EXPECT_EQ(analytics->Count("ad_impression"), 0);
  ASSERT_EQ(attribution->revenues.size(), 1u);
  EXPECT_EQ(attribution->revenues[0].source, "admob_sdk");
  EXPECT_EQ(attribution->revenues[0].placement, "Banner");
  EXPECT_FALSE(attribution->revenues[0].network.has_value());
}

TEST_F(AdsManagerAdmobTest, LoadedBannersShowLogAndCountTowardsTheMilestones) {
  StartAndLoadFirstBanner();
  // All fifteen loads arrive on the same banner. The milestone fires once, at the fifteenth, while
  // each load also logs a show.
  for (int i = 0; i < 15; ++i) Raise([](BannerEvents& e) { e.loaded(); });
  EXPECT_EQ(analytics->Count("fs_banner_ad_success_15"), 1);
  EXPECT_EQ(AdTracks("load").size(), 15u);
  auto shows = AdTracks("show");
  ASSERT_EQ(shows.size(), 15u);
  EXPECT_EQ(shows[0]["placement"], "bottom");
  EXPECT_EQ(shows[0]["ad_platform"], "admob");
  EXPECT_TRUE(mobile->Last()->visible);
}

TEST_F(AdsManagerAdmobTest, HiddenBannersStayHiddenUntilVisibilityReturns) {
  StartAndLoadFirstBanner();
  // The hidden state belongs to the manager and not to one banner, so the replacement stays hidden
  // even after it loads. Turning visibility on then shows it without another load.
  admob->SetBannerAdVisibility(false);
  admob->LoadBannerAdNoneDelay();
  Raise([](BannerEvents& e) { e.loaded(); });
  EXPECT_FALSE(mobile->Last()->visible);
  admob->SetBannerAdVisibility(true);
  EXPECT_TRUE(mobile->Last()->visible);
  // Events of a destroyed banner change nothing.
  auto* old = mobile->Last();
  // The callbacks are copied so that they can still be called once the reload has destroyed their
  // banner. The count stays at the one load raised earlier, so the late event is ignored.
  BannerEvents kept = old->events;
  admob->LoadBannerAdNoneDelay();
  kept.loaded();
  engine.Step(kFrame);
  EXPECT_EQ(AdTracks("load").size(), 1u);
}

}  // namespace
}  // namespace qv::test
