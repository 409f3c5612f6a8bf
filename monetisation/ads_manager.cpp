#include "monetisation/ads_manager.h"

namespace qv {

void AdsManager::Awake() {
  if (!Register()) return;
}

void AdsManager::InitMax() { log::Info("Advertisement mediation started; no ad unit is loaded"); }

void AdsManager::ShowInterstitialAd(std::function<void()> closeAction, const std::string& position) {
  ++interstitialRequests;
  forceAdsPosition = position;
  if (!doneAdsInterval || !IsInterstitialReady()) {
    log::Info("No interstitial shown at '{}'", position);
    if (closeAction) closeAction();
    return;
  }
}

void AdsManager::ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position) {
  ++rewardedRequests;
  rewardAdsPosition = position;
  if (!IsRewardedReady()) {
    log::Info("No rewarded advertisement ready at '{}'", position);
    if (showWarning) showWarning();
    return;
  }
  rewardedAdSucceededEvent = std::move(succeededEvent);
}

void AdsManagerAdmob::InitAdmob() {
  if (started) return;
  started = true;
  log::Info("Advertisement stack started");
  AdsManager::Instance()->InitMax();
}

void AdsManagerAdmob::OnDestroy() { SingletonComponent<AdsManagerAdmob>::OnDestroy(); }

QV_REGISTER_COMPONENT(AdsManager)
QV_REGISTER_COMPONENT(AdsManagerAdmob)

}  // namespace qv
