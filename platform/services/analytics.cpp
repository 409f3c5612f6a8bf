/*
 * Records analytics calls in two forms. FileAnalytics turns each call into one JSON object and
 * hands it to its JsonLinesFile, while FakeAnalytics appends to a vector that its queries scan
 * afresh each time. Both tag entries with a kind and keep repeated calls as separate entries. The
 * slots at the end start from defaults that drop everything.
 */
#include "platform/services/analytics.h"

#include <algorithm>

#include "platform/core/log.h"

namespace qv {

namespace {
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
  // Starting from an explicit object makes an empty list come out as {} rather than null. The
  // ordered type keeps parameters in the order given; if a name repeats, the later value replaces
  // the earlier one in its place.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& p : params) {
    // With two alternatives, whatever is not a double must be a string. A third type in
    // AnalyticsValue would make the std::get below throw until it gets its own branch.
    if (const double* d = std::get_if<double>(&p.value))
      out[p.name] = *d;
    else
      out[p.name] = std::get<std::string>(p.value);
  }
  return out;
}
}  // namespace

// ---- FileAnalytics

FileAnalytics::FileAnalytics(const std::filesystem::path& folder, WallClock clock)
    : file_(folder / kFileName, std::move(clock)) {}

void FileAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
  nlohmann::ordered_json line;
  line["kind"] = "event";
  line["name"] = name;
  line["params"] = ParamsJson(params);
  file_.Append(line);
}

void FileAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  nlohmann::ordered_json line;
  line["kind"] = "user_property";
  line["name"] = name;
  line["value"] = value;
  file_.Append(line);
}

void FileAnalytics::SetUserId(const std::string& id) {
  nlohmann::ordered_json line;
  line["kind"] = "user_id";
  line["value"] = id;
  file_.Append(line);
}

// ---- FakeAnalytics

void FakeAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
  records.push_back({AnalyticsRecord::Kind::Event, name, params, {}});
}

void FakeAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  records.push_back({AnalyticsRecord::Kind::UserProperty, name, {}, value});
}

void FakeAnalytics::SetUserId(const std::string& id) {
  // The id goes into value and the name stays empty, so a search by name does not find it.
  records.push_back({AnalyticsRecord::Kind::UserId, {}, {}, id});
  userId = id;
}

std::vector<AnalyticsRecord> FakeAnalytics::Events() const {
  // The result holds copies, so later calls or Clear do not affect it.
  std::vector<AnalyticsRecord> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event) out.push_back(r);
  return out;
}

std::vector<AnalyticsRecord> FakeAnalytics::Events(const std::string& name) const {
  std::vector<AnalyticsRecord> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r);
  return out;
}

std::vector<std::string> FakeAnalytics::EventNames() const {
  std::vector<std::string> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event) out.push_back(r.name);
  return out;
}

int FakeAnalytics::Count(const std::string& eventName) const {
  return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const AnalyticsRecord& r) {
    // The kind is checked as well, so a user property with the same name is not counted.
    return r.kind == AnalyticsRecord::Kind::Event && r.name == eventName;
  }));
}

std::string FakeAnalytics::UserProperty(const std::string& name) const {
  // Searching from the newest record makes the last value win: after setting 4 and then 5, this
  // returns 5. A property set to an empty string looks the same as one never set.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->kind == AnalyticsRecord::Kind::UserProperty && it->name == name) return it->value;
  return {};
}

void FakeAnalytics::Clear() {
  records.clear();
  // The id is stored apart from the records, so it has to be reset separately.
  userId.clear();
}

// ---- process-wide services

ServiceSlot<AnalyticsService>& AnalyticsSlot() {
  static ServiceSlot<AnalyticsService> slot(MakeDefault<AnalyticsService, NullAnalytics>);
  return slot;
}

void DesktopCrashReporter::SetUserId(const std::string& id) { log::Info("Crash reports would carry user id {}", id); }

ServiceSlot<CrashReporterService>& CrashReporterSlot() {
  static ServiceSlot<CrashReporterService> slot(MakeDefault<CrashReporterService, NullCrashReporter>);
  return slot;
}

}  // namespace qv
