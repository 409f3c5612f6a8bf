#pragma once
// Rewarded advertisements through the real advertisement manager on the scripted mediation and
// bidding doubles. The test answers each show as a player would (watched to the end or closed
// early); the network then has the next advertisement at once. Time moves only through the
// stepping function the test hands in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "monetisation/ads_manager.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_mediation.h"

namespace qv::test {

class ScriptedRewardedAds {
 public:
  using StepSeconds = std::function<void(double seconds)>;

  // Before the scene holding the advertisement manager wakes.
  void Install(StepSeconds step) {
    step_ = std::move(step);
    AdsManager::ResetStatics();
    mediation = &AdMediationSlot().Install<FakeAdMediation>();
    bidding = &HeaderBiddingSlot().Install<FakeHeaderBidding>();
    answered_ = loadsAnswered_ = 0;
    positions.clear();
  }
  static void Remove() {
    AdMediationSlot().Set(nullptr);
    HeaderBiddingSlot().Set(nullptr);
    AdsManager::ResetStatics();
  }

  // The stack started (as the banner SDK's start does), the first bids answered and one rewarded
  // advertisement loaded.
  void MakeReady() {
    AdsManager* manager = AdsManager::Instance();
    ASSERT_NE(manager, nullptr) << "no advertisement manager in the scene";
    if (!manager->started()) manager->InitMax();
    mediation->FireInitialized();
    AnswerBids();
    step_(1.1);
    AnswerBids();
    AnswerLoad();
    ASSERT_TRUE(manager->IsRewardedReady());
  }
  // The network answers the manager's pending load with an advertisement.
  void AnswerLoad() {
    const int loads = mediation->Count("load", MediationFormat::Rewarded);
    ASSERT_GT(loads, loadsAnswered_) << "the advertisement manager asked for no rewarded load";
    loadsAnswered_ = loads;
    mediation->rewardedReady = true;
    mediation->FireLoaded(MediationFormat::Rewarded, {"unit", "HouseNetwork", "house_1", "", 0.01});
  }

  // Answers the one show asked since the last answer.
  void WatchToTheEnd() { Answer(true); }
  void CloseEarly() { Answer(false); }

  // Nothing was asked of the advertisement manager (ready or not).
  static bool NoneRequested() { return AdsManager::rewardAdsPosition.empty(); }

  FakeAdMediation* mediation = nullptr;
  FakeHeaderBidding* bidding = nullptr;
  std::vector<std::string> positions;  // the position of every show answered, in order

 private:
  void AnswerBids() {
    for (auto& r : bidding->requests) r->Succeed({r->slotId, 1.0, "bid"});
  }
  void Answer(bool rewarded) {
    const int shows = mediation->Count("show", MediationFormat::Rewarded);
    ASSERT_EQ(shows, answered_ + 1) << "expected exactly one rewarded show to answer";
    answered_ = shows;
    positions.push_back(AdsManager::rewardAdsPosition);
    mediation->rewardedReady = false;  // a shown advertisement is spent
    mediation->FireDisplayed(MediationFormat::Rewarded);
    if (rewarded) mediation->FireRewardReceived();
    mediation->FireHidden(MediationFormat::Rewarded);
    step_(0.4);  // the reward lands a quarter second after the grant
    AnswerLoad();
  }

  StepSeconds step_;
  int answered_ = 0;
  int loadsAnswered_ = 0;
};

}  // namespace qv::test
