#include <gtest/gtest.h>

#include <thread>

#include "ads_fixture.h"
#include "platform/core/log.h"

namespace qv::test {
namespace {

using F = MediationFormat;
class AdsManagerTest : public AdsFixture {};

TEST_F(AdsManagerTest, StartOrderBidsFirstThenTheSdkThenTheUserIdAndMemory) {
  device->memoryMB = 3072;
  ads->InitMax();
  EXPECT_FALSE(bidding->appId.empty());
  EXPECT_TRUE(bidding->networkDeclared);
  // The lines below index the first three calls, so a shorter list has to end the test here.
  ASSERT_GE(mediation->calls.size(), 3u);
  EXPECT_EQ(mediation->calls[0].what, "key");
  EXPECT_EQ(mediation->calls[1].what, "init");
  EXPECT_EQ(mediation->calls[2].what, "user");
  EXPECT_EQ(mediation->calls[2].value, attribution->deviceId);
  EXPECT_EQ(analytics->userId, attribution->deviceId);
  EXPECT_EQ(crash->userId, attribution->deviceId);
  EXPECT_EQ(analytics->UserProperty("ramdevice"), "3072");
  EXPECT_FALSE(ads->doneAdsInterval);

  // Rewarded loads at once when the SDK is ready, the interstitial one second later.
  mediation->FireInitialized();
  // A first load begins with a bid request, so the number of requests tells how many loads have
  // begun.
  ASSERT_EQ(bidding->requests.size(), 1u);
  EXPECT_EQ(bidding->Last()->width, 320);
  EXPECT_EQ(bidding->Last()->height, 480);
  // The extra 0.05 s is about three frames, enough to carry the clock past the one-second delay.
  Step(1.05);
  EXPECT_EQ(bidding->requests.size(), 2u);
}

// The gate is closed by what the test did: a show runs the close action at once, shows and logs
// nothing, and a second of real time later the gate is open again.
class InterstitialGateTest : public AdsFixture {
 public:
  // Callers arrive about half a second before the gate opens, and toOpen carries them just past
  // it: 9.5 + 0.6 = 10.1 s for the ten-second gate.
  void ExpectClosedThenOpen(double toOpen) {
    // With an ad ready, the closed gate is the one reason left for not showing it.
    mediation->interstitialReady = true;
    analytics->Clear();
    // Counted relative to now, because a caller may already have shown an interstitial to close
    // the gate.
    const int shows = mediation->Count("show", F::Interstitial);
    int closed = 0;
    ads->ShowInterstitialAd([&] { ++closed; }, "Next_Level");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(mediation->Count("show", F::Interstitial), shows);
    EXPECT_TRUE(analytics->records.empty());
    Step(toOpen);
    ads->ShowInterstitialAd([&] { ++closed; }, "Next_Level");
    EXPECT_EQ(mediation->Count("show", F::Interstitial), shows + 1);
  }
};

TEST_F(InterstitialGateTest, ClosedForTenSecondsAfterTheStart) {
  ads->InitMax();
  mediation->FireInitialized();
  Step(9.5);
  ExpectClosedThenOpen(0.6);
}

TEST_F(InterstitialGateTest, ClosedForAdsIntervalAfterAClose) {
  StartReady();
  // A value other than the default 20 proves that the gate follows the remote setting: 29.5 s is
  // still closed, 30.1 s is open.
  remote->ads_interval = 30;
  // The close action may be null, so the hide that follows has nothing to run.
  ads->ShowInterstitialAd(nullptr, "Next_Level");
  mediation->FireHidden(F::Interstitial, Info());
  Step(29.5);
  ExpectClosedThenOpen(0.6);
}

TEST_F(InterstitialGateTest, ClosedForAdsIntervalAfterAReward) {
  StartReady();
  ads->ShowRewardedAd([] {}, "hint");
  // The grant by itself closes the interstitial gate; no hide is fired for the rewarded ad here.
  mediation->FireRewardReceived(Info());
  Step(19.5);
  ExpectClosedThenOpen(0.6);
}

TEST_F(AdsManagerTest, NoInterstitialReadyRunsTheCloseActionBeforeTheShowFail) {
  StartReady();
  mediation->interstitialReady = false;
  // 99 is a marker: had the close action not run, the check for 0 below would fail.
  size_t recordsAtClose = 99;
  // The action samples the ad records while it runs, so 0 there and one show_fail afterwards prove
  // the order.
  ads->ShowInterstitialAd([&] { recordsAtClose = AdTracks().size(); }, "Next_Level");
  EXPECT_EQ(recordsAtClose, 0u);
  auto fails = AdTracks("show_fail");
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["network_error_info"], "ad_not_ready");
  EXPECT_EQ(fails[0]["placement"], "Next_Level");
  EXPECT_EQ(fails[0]["ad_format"], "inter");
  EXPECT_EQ(fails[0]["ad_platform"], "AppLovin");
  EXPECT_EQ(fails[0]["status_internet"], "1");
  // No mediation error took place, so the field is left out rather than sent empty.
  EXPECT_EQ(fails[0].count("mediation_error_info"), 0u);
}

TEST_F(AdsManagerTest, RemovedAdsBlocksInterstitialsButNotRewardedAds) {
  StartReady();
  // Set after the start, so the flag has to be read when the show is asked for. The close action
  // must still run, or a game waiting on it would stop.
  UserData::current->removedAds = true;
  int closed = 0;
  ads->ShowInterstitialAd([&] { ++closed; }, "Next_Level");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(mediation->Count("show", F::Interstitial), 0);
  ads->ShowRewardedAd([] {}, "skip");
  EXPECT_EQ(mediation->Count("show", F::Rewarded), 1);
}

TEST_F(AdsManagerTest, InterstitialLoadFailuresBackOffUpTo64SecondsAndASuccessRestarts) {
  StartReady();
  mediation->interstitialReady = false;
  // Fires one load failure and returns the seconds until the next load call. The loop is capped at
  // 70 * 60 frames, above the longest back-off, so a retry that does not come fails the comparison
  // instead of hanging the test.
  auto delayAfterFailure = [&] {
    const int loads = mediation->Count("load", F::Interstitial);
    mediation->FireLoadFailed(F::Interstitial, {"no fill", "network said no"});
    const double failedAt = Now();
    for (int i = 0; i < 70 * 60 && mediation->Count("load", F::Interstitial) == loads; ++i) engine.Step(kFrame);
    return Now() - failedAt;
  };
  std::vector<int> delays;
  // Adding 0.5 before the cast rounds to the nearest second, which absorbs the frame or so by
  // which a retry overshoots: 2.02 becomes 2.52, then 2.
  for (int i = 0; i < 7; ++i) delays.push_back(static_cast<int>(delayAfterFailure() + 0.5));
  // The delay doubles with each attempt and stops at the sixth: the seventh would be 128 but stays
  // 64, while the attempt counter itself goes on to 7.
  EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
  EXPECT_EQ(ads->interstitialRetryAttempt, 7);
  mediation->FireLoaded(F::Interstitial, Info());
  EXPECT_EQ(ads->interstitialRetryAttempt, 0);
  mediation->interstitialReady = false;
  EXPECT_EQ(static_cast<int>(delayAfterFailure() + 0.5), 2);

  auto fails = AdTracks("load_fail");
  ASSERT_FALSE(fails.empty());
  // The first text of the error pair becomes network_error_info and the second
  // mediation_error_info.
  EXPECT_EQ(fails[0]["mediation_error_info"], "network said no");
  EXPECT_EQ(fails[0]["network_error_info"], "no fill");
  // Seven failures in the loop and one after the success make 8; the successful load between them
  // does not reset this counter.
  EXPECT_EQ(UserData::current->fullAdsCount, 8) << "every interstitial load failure advances the milestone counter";
}

TEST_F(AdsManagerTest, OfflineAtTheFirstInterstitialLoadMeansNoLaterLoad) {
  device->reachable = false;
  ads->InitMax();
  mediation->FireInitialized();
  // Both waits are longer than the 64-second back-off limit, so a pending retry would have shown
  // up in either of them.
  Step(120);
  device->reachable = true;
  Step(120);
  EXPECT_EQ(mediation->Count("load", F::Interstitial), 0);
  ASSERT_EQ(bidding->requests.size(), 1u) << "only the rewarded load asked for a bid";
  int closed = 0;
  ads->ShowInterstitialAd([&] { ++closed; }, "Next_Level");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(AdTracks("show_fail").size(), 1u);
}

TEST_F(AdsManagerTest, HeaderBidsPrecedeEveryLoadUntilOneSucceeds) {
  ads->InitMax();
  mediation->FireInitialized();
  // The rewarded unit loads first, so the latest request is its bid.
  auto* first = bidding->Last();
  ASSERT_TRUE(first && first->started);
  first->Fail("timeout");
  EXPECT_TRUE(first->disposed);
  // A failed bid does not hold the ad back: the load goes out without it.
  EXPECT_EQ(mediation->Count("load", F::Rewarded), 1);
  auto bidEvents = analytics->Events("request_amazon_reward");
  ASSERT_EQ(bidEvents.size(), 1u);
  EXPECT_EQ(bidEvents[0].params, (AnalyticsParams{{"result", std::string("failed")}, {"error_message", std::string("timeout")}}));
  EXPECT_TRUE(ads->IsFirstLoadReward);

  mediation->FireLoadFailed(F::Rewarded);
  Step(2.1);
  // Request 0 was the first rewarded bid, request 1 the interstitial's one second after the start,
  // and request 2 belongs to the rewarded retry after 2 s.
  ASSERT_EQ(bidding->requests.size(), 3u) << "the failed bid leaves the next rewarded load bidding again";
  bidding->requests[2]->Succeed({"slot", 2.0, "bid"});
  EXPECT_FALSE(ads->IsFirstLoadReward);
  EXPECT_EQ(analytics->Events("request_amazon_reward").back().params,
            (AnalyticsParams{{"result", std::string("success")}}));
  mediation->FireLoadFailed(F::Rewarded);
  // The second failure in a row waits 4 s. That load goes out without a bid, so loads reach 3
  // while requests stay at 3.
  Step(4.1);
  EXPECT_EQ(bidding->requests.size(), 3u);
  EXPECT_EQ(mediation->Count("load", F::Rewarded), 3);
}

TEST_F(AdsManagerTest, TheRewardReachesTheCallerAQuarterSecondAfterTheGrantOncePerShow) {
  StartReady();
  int rewards = 0;
  ads->ShowRewardedAd([&] { ++rewards; }, "hint");
  mediation->FireDisplayed(F::Rewarded, Info());
  EXPECT_EQ(Audio().masterVolume(), 0);
  mediation->FireRewardReceived(Info());
  // 0.2 s and then 0.3 s in total lie on either side of the quarter second.
  Step(0.2);
  EXPECT_EQ(rewards, 0);
  Step(0.1);
  EXPECT_EQ(rewards, 1) << "while the ad is still on screen";
  // A second grant for the same show pays nothing again.
  mediation->FireRewardReceived(Info());
  Step(0.5);
  EXPECT_EQ(rewards, 1);
  mediation->FireHidden(F::Rewarded, Info());
  EXPECT_EQ(Audio().masterVolume(), 1);

  // A grant arriving after a failed show runs no earlier caller's action.
  mediation->rewardedReady = true;
  int skips = 0;
  ads->ShowRewardedAd([&] { ++skips; }, "skip");
  // The failed display has to drop the stored reward action, or the grant fired next would pay for
  // an ad that was not seen.
  mediation->FireDisplayFailed(F::Rewarded, {"render", "crash"}, Info());
  mediation->FireRewardReceived(Info());
  Step(0.5);
  EXPECT_EQ(skips, 0);
  auto fails = AdTracks("show_fail");
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["placement"], "skip");
  EXPECT_EQ(fails[0]["mediation_error_info"], "crash");
}

TEST_F(AdsManagerTest, NoRewardedAdShowsTheWarningAndLogsNotReady) {
  StartReady();
  mediation->rewardedReady = false;
  int warnings = 0, rewards = 0;
  AdsManager::showWarning = [&] { ++warnings; };
  ads->ShowRewardedAd([&] { ++rewards; }, "unlock_eraser_popup");
  // The hook is static and captures a local by reference, so it must be cleared before the test
  // returns.
  AdsManager::showWarning = nullptr;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(rewards, 0);
  auto fails = AdTracks("show_fail");
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["placement"], "unlock_eraser_popup");
  EXPECT_EQ(fails[0]["ad_format"], "reward_ads");
}

TEST_F(AdsManagerTest, DisplayFailedThenHiddenRunsTheCloseActionOnce) {
  StartReady();
  int closed = 0;
  ads->ShowInterstitialAd([&] { ++closed; }, "Next_Level");
  EXPECT_EQ(closed, 0);
  mediation->FireDisplayFailed(F::Interstitial, {"render", ""}, Info());
  mediation->FireHidden(F::Interstitial, Info());
  // Both callbacks end the show; whichever comes first uses up the action, and the other must find
  // nothing to run.
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsManagerTest, ShowsClicksAndMilestonesAreRecorded) {
  StartReady();
  ads->ShowInterstitialAd(nullptr, "Next_Level");
  mediation->FireDisplayed(F::Interstitial, Info("Net", "p"));
  mediation->FireClicked(F::Interstitial, Info("Net", "p"));
  ads->ShowRewardedAd([] {}, "hint");
  mediation->FireDisplayed(F::Rewarded, Info("Net", "p"));
  auto shows = AdTracks("show");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0]["ad_source"], "Net");
  // The callbacks carry no such placement, so the manager has to remember the text given to each
  // show call.
  EXPECT_EQ(shows[0]["placement"], "Next_Level");
  EXPECT_EQ(shows[0]["ad_unit_name"], "unit");
  EXPECT_EQ(shows[1]["placement"], "hint");
  EXPECT_EQ(AdTracks("click").size(), 1u);
  EXPECT_EQ(analytics->Count("fs_rewarded_ads_1"), 1);
}

TEST_F(AdsManagerTest, ImpressionRevenueWidensTheSinglePrecisionConstants) {
  StartReady();
  mediation->FireRevenuePaid(F::Rewarded, Info("HouseNetwork", "p", 0.01));
  // Reads the last parameter of the newest event with that name, so value must stay last in the
  // list. A missing event gives -1, which matches no expected amount.
  auto value = [&](const char* name) {
    auto e = analytics->Events(name);
    return e.empty() ? -1.0 : std::get<double>(e.back().params.back().value);
  };
  EXPECT_EQ(value("paid_ad_impression"), 0.01);
  // 0.8 held in single precision widens to 0.800000011920929. The comparison is exact, so a double
  // 0.8 would fail it.
  EXPECT_EQ(value("paid_ad_impression_80"), 0.01 * 0.800000011920929);
  EXPECT_EQ(value("paid_ad_impression_120"), 0.01 * 1.2000000476837158);
  EXPECT_EQ(value("ad_impression"), 0.01);
  auto e = analytics->Events("paid_ad_impression").back();
  std::vector<std::string> names;
  for (auto& p : e.params) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_unit", "ad_format", "ad_network", "currency", "value"}));
  EXPECT_EQ(std::get<std::string>(e.params[2].value), "Rewarded_Video");
  ASSERT_EQ(attribution->revenues.size(), 1u);
  EXPECT_EQ(attribution->revenues[0].source, "ironsource_sdk");
  EXPECT_EQ(attribution->revenues[0].currency, "USD");
}

TEST_F(AdsManagerTest, BannerNetworkImpressionsNeedAListedPlacementForAdImpression) {
  StartReady();
  ASSERT_EQ(ads->Network_Admob.size(), 4u);
  RemoteConfigControl::IdsAdmobBidding = {"listed"};
  for (const std::string& network : ads->Network_Admob) {
    // Cleared for each network, so the counts below belong to one network's two payments.
    analytics->Clear();
    mediation->FireRevenuePaid(F::Interstitial, Info(network, "not_listed"));
    EXPECT_EQ(analytics->Count("paid_ad_impression"), 1) << network;
    EXPECT_EQ(analytics->Count("ad_impression"), 0) << network;
    mediation->FireRevenuePaid(F::Interstitial, Info(network, "listed"));
    EXPECT_EQ(analytics->Count("ad_impression"), 1) << network;
  }
  // Four networks with two payments each make 8: attribution gets the revenue whether or not the
  // placement is listed.
  EXPECT_EQ(attribution->revenues.size(), 8u);
}

TEST_F(AdsManagerTest, UserIdTakesAtMostSevenAttemptsFiveSecondsApart) {
  attribution->deviceId = "";
  ads->InitMax();
  // The first attempt happens inside InitMax, before any frame, so its time is entered by hand.
  std::vector<double> at{Now()};
  int seen = attribution->deviceIdQueries;
  // 3600 frames run well beyond the expected 30 s, so an eighth attempt would be caught.
  for (int i = 0; i < 60 * 60; ++i) {
    engine.Step(kFrame);
    if (attribution->deviceIdQueries != seen) at.push_back(Now()), seen = attribution->deviceIdQueries;
  }
  ASSERT_EQ(at.size(), 7u);
  // Seven attempts have six gaps of 5 s between them, 30 s in all.
  EXPECT_NEAR(at.back() - at.front(), 30, 0.05);
  EXPECT_EQ(mediation->Count("user", F::Interstitial), 0);
  EXPECT_EQ(AdsManager::getUserIdCount, 7);
}

}  // namespace
}  // namespace qv::test
