#pragma once
// The attribution service: events by token, ad revenue reports, and its own device id.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/service_slot.h"
#include "platform/services/json_lines.h"

namespace qv {

struct AttributionEvent {
  std::string token;  // six lowercase letters or digits, a build setting per event
  std::vector<std::pair<std::string, std::string>> callbackParams;
};

struct AdRevenue {
  std::string source;  // "ironsource_sdk", "admob_sdk"
  double revenue = 0;
  std::string currency;  // as the caller spells it ("USD", "usd")
  std::optional<std::string> network;
  std::optional<std::string> adUnit;
  std::optional<std::string> placement;
};

// Whether a token has the attribution service's shape (6 lowercase letters or digits).
bool IsValidAttributionToken(const std::string& token);

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
  void TrackEvent(const std::string& token) { TrackEvent(AttributionEvent{token, {}}); }
  virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
  // Empty until the service knows the device (callers retry).
  virtual std::string DeviceId() = 0;
};

// Drops everything and knows no device id (the process default).
class NullAttribution : public AttributionService {
 public:
  using AttributionService::TrackEvent;
  void TrackEvent(const AttributionEvent&) override {}
  void TrackAdRevenue(const AdRevenue&) override {}
  std::string DeviceId() override { return {}; }
};

// The desktop stand-in: one line per call in <data folder>/attribution.jsonl:
//   {"time":"...","kind":"event","token":"abc123","params":{...}}
//   {"time":"...","kind":"ad_revenue","source":"admob_sdk","revenue":0.01,"currency":"usd",
//    "network":"...","ad_unit":"...","placement":"Banner"}      (absent fields left out)
// Like the real service it rejects a malformed token (with a warning). Its device id is the
// device's own (qv::Device().DeviceId()).
class FileAttribution : public AttributionService {
 public:
  using AttributionService::TrackEvent;
  explicit FileAttribution(const std::filesystem::path& folder, WallClock clock = {});
  void TrackEvent(const AttributionEvent& event) override;
  void TrackAdRevenue(const AdRevenue& revenue) override;
  std::string DeviceId() override;
  const std::filesystem::path& path() const { return file_.path(); }

  static constexpr const char* kFileName = "attribution.jsonl";

 private:
  JsonLinesFile file_;
};

// Keeps every call in memory (tests). Its device id is settable; empty simulates a service
// that does not know the device yet.
class FakeAttribution : public AttributionService {
 public:
  using AttributionService::TrackEvent;
  void TrackEvent(const AttributionEvent& event) override { events.push_back(event); }
  void TrackAdRevenue(const AdRevenue& revenue) override { revenues.push_back(revenue); }
  std::string DeviceId() override {
    ++deviceIdQueries;
    return deviceId;
  }

  std::vector<AttributionEvent> events;
  std::vector<AdRevenue> revenues;
  std::string deviceId = "attribution-device-id";
  int deviceIdQueries = 0;

  std::vector<std::string> Tokens() const;
  int Count(const std::string& token) const;
  void Clear();
};

ServiceSlot<AttributionService>& AttributionSlot();
inline AttributionService& Attribution() { return AttributionSlot().Get(); }

}  // namespace qv
