/*
 * Passes reward requests to the advertisement manager; Show itself counts nothing, so the tally
 * moves only when Count is called.
 */
#include "ui/rewarded_ad.h"

#include "monetisation/ads_manager.h"
#include "monetisation/app_event_tracker.h"
#include "platform/core/log.h"
#include "progress/user_data.h"

namespace qv {

void RewardedAd::Show(std::function<void()> succeeded, const std::string& position) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd(std::move(succeeded), position);
  else log::Warning("No advertisement manager; the rewarded advertisement at '{}' is not shown", position);
}

void RewardedAd::Count(const std::string& position) {
  AppEventTracker::PushEvent_Rewarded_Ads(position, true);
  if (!UserData::current) return;
  auto& td = UserData::current->tempData;
  td.rewardedAdsCount += 1;
  // Equality sends the milestone once, as the count steps from 6 to 7; at 8 it stays quiet.
  if (td.rewardedAdsCount == 7) AppEventTracker::PushEvent_7RewardedAds();
}

}  // namespace qv
