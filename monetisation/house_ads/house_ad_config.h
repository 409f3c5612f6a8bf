#pragma once
// How the desktop house-ad network behaves: per format the share of loads that fill (or a fixed
// pattern of fills and failures), the load latency, the names it reports and the revenue of an
// impression; the header-bidding answer. Read from an optional JSON file (--ads-config FILE):
//
//   {"interstitial": {"fill": 1, "latency": 1.2, "pattern": "xxo", "network": "Quorvel House",
//                     "placement": "house_interstitial", "revenue": 0.004},
//    "rewarded": {...}, "banner": {..., "revenue": 0.0003},
//    "bidding": {"answer": "bid" | "error", "price": 1.5, "latency": 0.2, "error": "no bid",
//                "pattern": "xo"}}
//
// A pattern is read in turn, one letter per request ('o' fills, 'x' fails) and repeats; it
// overrides `fill`. Missing values keep the defaults, which fill every request.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/reflect.h"

namespace qv {

struct HouseAdFormatConfig {
  double fill = 1;
  double latency = 1.0;  // seconds of real time
  std::string pattern;
  std::string network = "Quorvel House";
  std::string placement;
  double revenue = 0;  // US dollars per impression
};

struct HouseBiddingConfig {
  bool bid = true;
  double price = 1.5;  // dollars per thousand impressions
  double latency = 0.2;
  std::string error = "no bid";
  std::string pattern;
};

struct HouseAdConfig {
  bool enabled = true;  // false: no network at all, every load and bid fails
  HouseAdFormatConfig interstitial, rewarded, banner;
  HouseBiddingConfig bidding;

  static HouseAdConfig Defaults();
  // Throws std::runtime_error naming the file and the value that is wrong.
  static HouseAdConfig FromJson(const Json& j, const std::string& source);
  static HouseAdConfig FromFile(const std::filesystem::path& file);
};

// Answers fill-or-fail per request from a pattern, else from the fill share with a fixed seed,
// so a run is the same every time.
class FillDecider {
 public:
  FillDecider(double fill, std::string pattern, std::uint32_t seed) : fill_(fill), pattern_(std::move(pattern)), rng_(seed) {}
  bool Next();

 private:
  double fill_;
  std::string pattern_;
  size_t next_ = 0;
  std::mt19937 rng_;
};

}  // namespace qv
