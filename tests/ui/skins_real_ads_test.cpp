// A skin bought through the real advertisement manager, on the scripted mediation and bidding
// doubles: the request names its position, and the skin unlocks only once the network grants.
#include "ui/skins_fixture.h"

namespace qv {
namespace {

using SkinsOnRealAds = SkinsScene;

TEST_F(SkinsOnRealAds, AnAdvertisementSkinUnlocksWhenTheNetworkGrants) {
  Launch(R"({"level":2})");
  ads.MakeReady();
  OpenCollection();
  ButtonEraser* flower = SkinButton("eraser_6");
  ASSERT_TRUE(Tap(flower->thisButton.get()));
  ASSERT_EQ(ads.mediation->Count("show", MediationFormat::Rewarded), 1);
  EXPECT_EQ(AdsManager::rewardAdsPosition, "unlock_eraser_6");
  EXPECT_FALSE(flower->isUnlocked) << "nothing before the grant";
  ads.WatchToTheEnd();
  EXPECT_TRUE(flower->isUnlocked);
  EXPECT_EQ(record().eraserId, "eraser_6");
  EXPECT_TRUE(BannerOpen());
}

}  // namespace
}  // namespace qv
