#pragma once
// The advertisement build settings: SDK keys, ad unit and slot ids, the network names under
// which the mediation SDK reports the banner network's impressions, and the region lookup
// endpoint with its timeouts. One file, content/config/ads.json; release builds replace it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"

namespace qv {

class AdsBuildSettings : public DataAsset {
  QV_DATA_ASSET(AdsBuildSettings)
 public:
  static constexpr const char* kPath = "config/ads.json";

  std::string MediationSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string HeaderBiddingAppId;
  std::string HeaderBiddingInterstitialSlotId;
  std::string HeaderBiddingRewardedSlotId;
  std::string ad_id_banner;
  std::vector<std::string> Network_Admob;
  std::string regionEndpoint;
  double regionConnectTimeout = 5;  // seconds
  double regionTimeout = 10;        // seconds, the whole request

  void Reflect(FieldVisitor& v) override;
  // Checks every value's form; a wrong one is a ContentError naming it.
  void OnLoaded() override;

  // The settings in use: the file on first need; when it cannot be used, a logged error and
  // empty ids (every ad request then fails at the networks).
  static const AdsBuildSettings& Get();
  static void Set(std::shared_ptr<AdsBuildSettings> settings);  // tests; nullptr reloads
};

}  // namespace qv
