#pragma once
// How the skin screens buy something with a rewarded advertisement, and the counting every
// completed one shares (the analytics line and the seventh-advertisement milestone).
#include <functional>
#include <string>

namespace qv {

struct RewardedAd {
  // `succeeded` runs only when the player earned the reward; otherwise the advertisement
  // manager shows its warning and nothing changes.
  static void Show(std::function<void()> succeeded, const std::string& position);
  // A completed advertisement at `position`, counted towards the record's milestone.
  static void Count(const std::string& position);
};

}  // namespace qv
