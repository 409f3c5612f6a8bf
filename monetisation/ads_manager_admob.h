#pragma once
// Starts the advertisement stack (the banner SDK, then the mediation side) and owns the bottom
// banner: adaptive, full width, collapsible outside Vietnam, retried with a short back-off.
#include <memory>
#include <string>

#include "foundation/singleton.h"
#include "platform/services/ad_mobile.h"

namespace qv {

class AdsManagerAdmob : public SingletonComponent<AdsManagerAdmob> {
  QV_COMPONENT(AdsManagerAdmob)
 public:
  std::string ad_id_banner;  // from the build settings
  std::unique_ptr<BannerView> bannerView;
  int bannerRetryAttempt = 0;
  bool isShowingBannerAd = true;
  bool started = false;

  void Awake() override;
  void OnDestroy() override;

  // Once, at launch, from the consent gate.
  void InitAdmob();
  void LoadBannerAd();
  void LoadBannerAdNoneDelay() { LoadBannerAd(); }
  void SetBannerAdVisibility(bool flag);
  void ShowBanner();
  void HideBanner();

  // Seconds before the next load after `attempt` consecutive failures: 2, 4, 6, 6, ...
  static double BannerRetryDelay(int attempt);
  // Screen pixels the banner covers at the bottom now (0 when none shows).
  int BannerHeightPixels() const { return bannerView ? bannerView->VisibleHeightPixels() : 0; }

 private:
  void OnBannerLoaded();
  void OnBannerLoadFailed(const AdLoadError& error);
  void OnBannerPaid(const AdValue& value);
  void ApplyVisibility();
  int bannerGeneration_ = 0;  // events of a destroyed banner are ignored
};

}  // namespace qv
