#pragma once
// The desktop house-ad network: the game's own ads served through the same SDK seams a phone
// build uses (mediation with its consent flow, header bidding, the banner SDK). Loads complete
// after the configured latency on a later frame, fill or fail as configured, and full-screen
// ads and the banner appear on the house-ad screen. Timers run on the engine's real-time clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/house_ads/house_ad_config.h"
#include "monetisation/house_ads/house_ad_screen.h"

namespace qv {

class HouseAdNetwork : public std::enable_shared_from_this<HouseAdNetwork> {
 public:
  explicit HouseAdNetwork(HouseAdConfig config);

  const HouseAdConfig& config() const { return config_; }
  // Runs `action` after `seconds` of engine real time, on the main thread.
  void After(double seconds, std::function<void()> action);
  // Runs the timers that are due; the house-ad screen calls it once per frame.
  void Tick();
  // The screen of the current engine, wired to this network's timers.
  HouseAdScreen* Screen();
  // The next card in turn.
  const HouseAdCard& NextCard();
  FillDecider& Decider(int kind) { return deciders_[kind]; }

 private:
  struct Timer {
    double due;
    std::uint64_t order;
    std::function<void()> action;
  };
  HouseAdConfig config_;
  std::vector<Timer> timers_;
  std::uint64_t order_ = 0;
  std::vector<FillDecider> deciders_;  // interstitial, rewarded, banner, bidding
  std::shared_ptr<HouseAdCards> cards_;
  HouseAdCard fallback_;
  size_t nextCard_ = 0;
};

// Puts the house network in the SDK slots (mediation, header bidding, banner SDK).
void InstallHouseAds(const HouseAdConfig& config);

}  // namespace qv
