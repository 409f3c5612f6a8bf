#pragma once
// Interstitial and rewarded advertisements through the mediation SDK, each load preceded by a
// header bid until one succeeds; pacing, load retries with back-off, reward delivery, the
// "ad_track" records, the ad-count milestones and impression revenue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "monetisation/tracking_records.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_mediation.h"

namespace qv {

class AdsManager : public SingletonComponent<AdsManager> {
  QV_COMPONENT(AdsManager)
 public:
  bool doneAdsInterval = true;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  bool IsFirstLoadInters = true;
  bool IsFirstLoadReward = true;
  std::vector<std::string> Network_Admob;  // from the build settings

  static inline std::function<void()> interstitialAdClosedEvent;
  static inline std::function<void()> rewardedAdSucceededEvent;
  static inline std::string forceAdsPosition;
  static inline std::string rewardAdsPosition;
  static inline int getUserIdCount = 0;

  // Shows the "no advertisement available" warning; set by the main screen when it starts.
  static inline std::function<void()> showWarning;

  void Awake() override;

  // Once, on the main thread, when the banner SDK has initialised.
  void InitMax();
  // The close action runs exactly once: at once when no advertisement is shown, otherwise when
  // the shown one closes or fails to display.
  void ShowInterstitialAd(std::function<void()> closeAction, const std::string& position);
  // The reward action runs 0.25 s (real time) after the network grants the reward, at most
  // once per show; with nothing ready the player sees the warning dialog instead.
  void ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position);
  void SetUserID();
  void LoadInterstitial();
  void LoadRewardedAd();

  bool IsInterstitialReady() const;
  bool IsRewardedReady() const;
  bool started() const { return started_; }

  // Impression revenue to analytics and attribution; nothing for an absent ad.
  void ImpressionSuccessEvent(const MediationAdInfo* adInfo, const std::string& format);

  // Process-start values of the static fields (tests).
  static void ResetStatics();

 private:
  struct Unit;
  static const Unit& Of(MediationFormat f);

  void OnMediationInitialized();
  void RegisterInterstitialCallbacks();
  void RegisterRewardedCallbacks();
  void LoadWithBid(const Unit& u);
  void OnLoaded(const Unit& u, const MediationAdInfo& info);
  void OnLoadFailed(const Unit& u, const MediationErrorInfo& error);
  void StartPacingWait();
  void Track(const Unit& u, Feature_Ads_Track::ACTION_NAME action, const MediationAdInfo* info,
             const MediationErrorInfo* error, const std::string* placement);
  // Runs `action` after `seconds` of game time (the SDK's delayed invocations) or real time.
  void After(double seconds, std::function<void()> action);
  void AfterRealtime(double seconds, std::function<void()> action);

  bool started_ = false;
  std::shared_ptr<VideoBidRequest> bidRequest_[2];
};

}  // namespace qv
