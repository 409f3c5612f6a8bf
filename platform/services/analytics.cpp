#include "platform/services/analytics.h"

#include <algorithm>

#include "platform/core/log.h"

namespace qv {

namespace {
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto& p : params) {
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

// ---- RecordingAnalytics

void RecordingAnalytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
  records.push_back({AnalyticsRecord::Kind::Event, name, params, {}});
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  records.push_back({AnalyticsRecord::Kind::UserProperty, name, {}, value});
}

void RecordingAnalytics::SetUserId(const std::string& id) {
  records.push_back({AnalyticsRecord::Kind::UserId, {}, {}, id});
  userId = id;
}

std::vector<AnalyticsRecord> RecordingAnalytics::Events() const {
  std::vector<AnalyticsRecord> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event) out.push_back(r);
  return out;
}

std::vector<AnalyticsRecord> RecordingAnalytics::Events(const std::string& name) const {
  std::vector<AnalyticsRecord> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event && r.name == name) out.push_back(r);
  return out;
}

std::vector<std::string> RecordingAnalytics::EventNames() const {
  std::vector<std::string> out;
  for (auto& r : records)
    if (r.kind == AnalyticsRecord::Kind::Event) out.push_back(r.name);
  return out;
}

int RecordingAnalytics::Count(const std::string& eventName) const {
  return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const AnalyticsRecord& r) {
    return r.kind == AnalyticsRecord::Kind::Event && r.name == eventName;
  }));
}

std::string RecordingAnalytics::UserProperty(const std::string& name) const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->kind == AnalyticsRecord::Kind::UserProperty && it->name == name) return it->value;
  return {};
}

void RecordingAnalytics::Clear() {
  records.clear();
  userId.clear();
}

// ---- process-wide services

namespace {
std::unique_ptr<AnalyticsService>& CurrentAnalytics() {
  static std::unique_ptr<AnalyticsService> s = std::make_unique<NullAnalytics>();
  return s;
}
std::unique_ptr<CrashReporterService>& CurrentCrashReporter() {
  static std::unique_ptr<CrashReporterService> s = std::make_unique<LocalCrashReporter>();
  return s;
}
}  // namespace

AnalyticsService& Analytics() { return *CurrentAnalytics(); }

void SetAnalytics(std::unique_ptr<AnalyticsService> service) {
  CurrentAnalytics() = service ? std::move(service) : std::make_unique<NullAnalytics>();
}

RecordingAnalytics& UseRecordingAnalytics() {
  auto s = std::make_unique<RecordingAnalytics>();
  RecordingAnalytics& ref = *s;
  SetAnalytics(std::move(s));
  return ref;
}

void LocalCrashReporter::SetUserId(const std::string& id) {
  userId = id;
  ++setCount;
  log::Info("Crash reports would carry user id {}", id);
}

CrashReporterService& CrashReporter() { return *CurrentCrashReporter(); }

void SetCrashReporter(std::unique_ptr<CrashReporterService> reporter) {
  CurrentCrashReporter() = reporter ? std::move(reporter) : std::make_unique<LocalCrashReporter>();
}

LocalCrashReporter& UseLocalCrashReporter() {
  auto s = std::make_unique<LocalCrashReporter>();
  LocalCrashReporter& ref = *s;
  SetCrashReporter(std::move(s));
  return ref;
}

}  // namespace qv
