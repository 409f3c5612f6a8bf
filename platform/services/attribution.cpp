/*
 * Turns attribution calls into records. The file-backed service builds an ordered JSON object per
 * call and hands it to its JsonLinesFile, which adds the time and appends one line. The in-memory
 * double answers its queries by scanning the events it recorded. Callers reach whichever service
 * is installed through the process-wide slot at the end.
 */
#include "platform/services/attribution.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/device.h"

namespace qv {

bool IsValidAttributionToken(const std::string& token) {
  return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

FileAttribution::FileAttribution(const std::filesystem::path& folder, WallClock clock)
    : file_(folder / kFileName, std::move(clock)) {}

void FileAttribution::TrackEvent(const AttributionEvent& event) {
  if (!IsValidAttributionToken(event.token)) {
    log::Warning("Attribution event dropped: malformed token \"{}\"", event.token);
    return;
  }
  nlohmann::ordered_json line;
  line["kind"] = "event";
  line["token"] = event.token;
  // Starts as an object so that an event without parameters writes {} and not null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // A repeated key keeps its first position and takes the last value: a=1, a=2 is written as
  // {"a":"2"}.
  for (auto& [k, v] : event.callbackParams) params[k] = v;
  line["params"] = params;
  file_.Append(line);
}

void FileAttribution::TrackAdRevenue(const AdRevenue& r) {
  nlohmann::ordered_json line;
  line["kind"] = "ad_revenue";
  line["source"] = r.source;
  line["revenue"] = r.revenue;
  line["currency"] = r.currency;
  if (r.network) line["network"] = *r.network;
  if (r.adUnit) line["ad_unit"] = *r.adUnit;
  if (r.placement) line["placement"] = *r.placement;
  file_.Append(line);
}

std::string FileAttribution::DeviceId() { return Device().DeviceId(); }

std::vector<std::string> FakeAttribution::Tokens() const {
  std::vector<std::string> out;
  for (auto& e : events) out.push_back(e.token);
  return out;
}

int FakeAttribution::Count(const std::string& token) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AttributionEvent& e) { return e.token == token; }));
}

// Leaves deviceId alone, so an id set by a test survives.
void FakeAttribution::Clear() {
  events.clear();
  revenues.clear();
  deviceIdQueries = 0;
}

ServiceSlot<AttributionService>& AttributionSlot() {
  static ServiceSlot<AttributionService> slot(MakeDefault<AttributionService, NullAttribution>);
  return slot;
}

}  // namespace qv
