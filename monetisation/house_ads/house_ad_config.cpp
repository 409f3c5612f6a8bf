/*
 * Builds the house-ad configuration by laying a JSON object over built-in defaults, and decides
 * request by request whether an ad fills. FromFile reads and parses the text and hands it to
 * FromJson, which checks the section names and then reads each section through the typed helpers.
 * The first bad value throws, so a caller gets a complete configuration or none.
 */
#include "monetisation/house_ads/house_ad_config.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv {
namespace {

[[noreturn]] void Bad(const std::string& source, const std::string& what) {
  throw std::runtime_error(source + ": " + what);
}

double Number(const Json& o, const char* key, double fallback, double lo, double hi, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number()) Bad(where, std::string("'") + key + "' must be a number");
  const double v = it->get<double>();
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= lo && v <= hi)) {
    std::ostringstream range;
    range << "'" << key << "' must be between " << lo << " and " << hi;
    Bad(where, range.str());
  }
  return v;
}

std::string Text(const Json& o, const char* key, std::string fallback, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_string()) Bad(where, std::string("'") + key + "' must be text");
  return it->get<std::string>();
}

std::string Pattern(const Json& o, const std::string& where) {
  std::string p = Text(o, "pattern", "", where);
  // An empty pattern passes, because the search then finds nothing; FillDecider takes it to mean
  // that the fill share decides.
  if (p.find_first_not_of("ox") != std::string::npos) Bad(where, "'pattern' may hold only 'o' (fill) and 'x' (fail)");
  return p;
}

void ReadFormat(const Json& j, const char* name, HouseAdFormatConfig& f, const std::string& source) {
  auto it = j.find(name);
  if (it == j.end()) return;
  const std::string where = source + " " + name;
  if (!it->is_object()) Bad(source, std::string("'") + name + "' must be an object");
  // Each current value goes in as its own fallback, so a key left out keeps the default already in
  // f.
  f.fill = Number(*it, "fill", f.fill, 0, 1, where);
  f.latency = Number(*it, "latency", f.latency, 0, 120, where);
  f.pattern = Pattern(*it, where);
  f.network = Text(*it, "network", f.network, where);
  f.placement = Text(*it, "placement", f.placement, where);
  f.revenue = Number(*it, "revenue", f.revenue, 0, 1000, where);
}

}  // namespace

HouseAdConfig HouseAdConfig::Defaults() {
  HouseAdConfig c;
  c.interstitial.latency = 1.2;
  c.interstitial.placement = "house_interstitial";
  c.interstitial.revenue = 0.004;
  c.rewarded.latency = 1.5;
  c.rewarded.placement = "house_rewarded";
  c.rewarded.revenue = 0.012;
  c.banner.latency = 0.8;
  c.banner.placement = "house_banner";
  c.banner.revenue = 0.0003;
  return c;
}

HouseAdConfig HouseAdConfig::FromJson(const Json& j, const std::string& source) {
  HouseAdConfig c = Defaults();
  if (!j.is_object()) Bad(source, "must hold one JSON object");
  // A misspelt section name would otherwise be skipped silently and leave its defaults in force.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "interstitial" && it.key() != "rewarded" && it.key() != "banner" && it.key() != "bidding")
      Bad(source, "unknown section '" + it.key() + "' (interstitial, rewarded, banner, bidding)");
  ReadFormat(j, "interstitial", c.interstitial, source);
  ReadFormat(j, "rewarded", c.rewarded, source);
  ReadFormat(j, "banner", c.banner, source);
  if (auto it = j.find("bidding"); it != j.end()) {
    const std::string where = source + " bidding";
    if (!it->is_object()) Bad(source, "'bidding' must be an object");
    const std::string answer = Text(*it, "answer", "bid", where);
    if (answer != "bid" && answer != "error") Bad(where, "'answer' must be \"bid\" or \"error\"");
    c.bidding.bid = answer == "bid";
    c.bidding.price = Number(*it, "price", c.bidding.price, 0, 1000, where);
    c.bidding.latency = Number(*it, "latency", c.bidding.latency, 0, 120, where);
    c.bidding.error = Text(*it, "error", c.bidding.error, where);
    c.bidding.pattern = Pattern(*it, where);
  }
  return c;
}

HouseAdConfig HouseAdConfig::FromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Bad(file.string(), "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  Json j;
  try {
    j = Json::parse(ss.str());
  } catch (const std::exception& e) {
    Bad(file.string(), std::string("is not JSON: ") + e.what());
  }
  return FromJson(j, file.string());
}

bool FillDecider::Next() {
  // With "xxo" the answers are fail, fail, fill; the fourth request has index 3 % 3 = 0 and starts
  // the pattern again.
  if (!pattern_.empty()) return pattern_[next_++ % pattern_.size()] == 'o';
  // The two ends answer without drawing a random number. Between them, a share of 0.25 fills when
  // the draw, at least 0 and below 1, is under 0.25.
  if (fill_ >= 1) return true;
  if (fill_ <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < fill_;
}

}  // namespace qv
