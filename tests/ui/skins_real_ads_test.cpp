// A skin bought through the real advertisement manager, on the scripted mediation and bidding
// doubles: the request names its position, and the skin unlocks once the network grants.
#include "ui/skins_fixture.h"

#include "monetisation/ads_manager.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_mediation.h"

namespace qv {
namespace {

struct SkinsOnRealAds : SkinsScene {
  FakeAdMediation* mediation = nullptr;
  FakeHeaderBidding* bidding = nullptr;
  void SetUp() override {
    SkinsScene::SetUp();
    AdsDouble::Remove();
    AdsManager::ResetStatics();
    mediation = &AdMediationSlot().Install<FakeAdMediation>();
    bidding = &HeaderBiddingSlot().Install<FakeHeaderBidding>();
  }
  void TearDown() override {
    AdsManager::ResetStatics();
    SkinsScene::TearDown();
  }
  // The stack started, the first bids answered and a rewarded ad loaded.
  void AdsReady() {
    AdsManager* manager = AdsManager::Instance();
    if (!manager->started()) manager->InitMax();
    mediation->FireInitialized();
    for (auto& r : bidding->requests) r->Succeed({r->slotId, 1.0, "bid"});
    Steps(1.1);
    for (auto& r : bidding->requests) r->Succeed({r->slotId, 1.0, "bid"});
    mediation->rewardedReady = true;
    mediation->FireLoaded(MediationFormat::Rewarded, {"unit", "HouseNetwork", "house_1", "", 0.01});
    Steps(1.0);
  }
};

TEST_F(SkinsOnRealAds, AnAdvertisementSkinUnlocksWhenTheNetworkGrants) {
  Launch(R"({"level":2})");
  AdsReady();
  ASSERT_TRUE(AdsManager::Instance()->IsRewardedReady());
  OpenCollection();
  ButtonEraser* flower = SkinButton("eraser_6");
  ASSERT_TRUE(Tap(flower->thisButton.get()));
  ASSERT_EQ(mediation->Count("show", MediationFormat::Rewarded), 1);
  EXPECT_EQ(AdsManager::rewardAdsPosition, "unlock_eraser_6");
  EXPECT_FALSE(flower->isUnlocked) << "nothing before the grant";
  mediation->FireDisplayed(MediationFormat::Rewarded);
  mediation->FireRewardReceived();
  mediation->FireHidden(MediationFormat::Rewarded);
  Steps(0.5);
  EXPECT_TRUE(flower->isUnlocked);
  EXPECT_EQ(record().eraserId, "eraser_6");
  EXPECT_TRUE(BannerOpen());
}

}  // namespace
}  // namespace qv
