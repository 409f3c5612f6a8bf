#pragma once
// Interstitial and rewarded advertisements, and the banner stack that starts them. Before any
// advertisement has loaded (and on the desktop until an ad network is wired in), an
// interstitial's close action runs at once and a rewarded request changes nothing.
#include <functional>
#include <string>

#include "foundation/singleton.h"

namespace qv {

class AdsManager : public SingletonComponent<AdsManager> {
  QV_COMPONENT(AdsManager)
 public:
  bool doneAdsInterval = true;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  bool IsFirstLoadInters = true;
  bool IsFirstLoadReward = true;

  static inline std::function<void()> interstitialAdClosedEvent;
  static inline std::function<void()> rewardedAdSucceededEvent;
  static inline std::string forceAdsPosition;
  static inline std::string rewardAdsPosition;

  void Awake() override;

  void InitMax();
  // The close action runs exactly once: at once when no advertisement is shown.
  void ShowInterstitialAd(std::function<void()> closeAction, const std::string& position);
  // The reward action runs only when a reward is earned; with nothing ready the player sees
  // the warning dialog and the action never runs.
  void ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position);
  bool IsInterstitialReady() const { return false; }
  bool IsRewardedReady() const { return false; }

  // Shows the "no advertisement available" warning; set by the main screen when it starts.
  static inline std::function<void()> showWarning;

  int interstitialRequests = 0;  // requests seen, for the level flow's tests and the log
  int rewardedRequests = 0;
};

class AdsManagerAdmob : public SingletonComponent<AdsManagerAdmob> {
  QV_COMPONENT(AdsManagerAdmob)
 public:
  bool started = false;
  void InitAdmob();
  void OnDestroy() override;
};

}  // namespace qv
