#pragma once
// Advertisement pacing and rating levels from the remote-configuration service, cached in the
// preferences store. Its start-up also declares analytics ready.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/current_instance.h"
#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

namespace qv {

class RemoteConfigControl : public Component, public CurrentInstance<RemoteConfigControl> {
  QV_COMPONENT(RemoteConfigControl)
 public:
  // Authored; fetched and cached. Only ads_interval is read by the game (the interstitial pacing).
  int fullads_enable = 1;
  int banner_enable = 1;
  int startapp_enable = 1;
  int ads_interval = 20;  // seconds

  static inline std::string ID_Admob_Bidding;
  static inline int forceAds_LevelStart = 5;
  static inline std::string levelRateData = "4|30|70|120|180|250";

  static inline std::vector<int> rateLevels;
  static inline bool lockAdsAtRateLevel = true;
  static inline std::vector<std::string> IdsAdmobBidding;

  bool isDataFetched = false;
  std::function<void()> OnFetchDone;
  bool isRemoteConfigInitialized = false;
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

  static RemoteConfigControl* instance() { return Held(); }

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("fullads_enable", fullads_enable);
    v("banner_enable", banner_enable);
    v("startapp_enable", startapp_enable);
    v("ads_interval", ads_interval);
  }

  void Awake() override;
  void Start() override;

  void FetchDataAsync();
  void RefrectProperties();
  static void ParseIdAdmobBidding();
  static void ParseRateLevelData();

  // The process-start values of the static fields (tests).
  static void ResetStatics();

 private:
  void OnDependencies(DependencyStatus status);
  void Initialize();
  void OnFetchCompleted(TaskStatus task);
};

}  // namespace qv
