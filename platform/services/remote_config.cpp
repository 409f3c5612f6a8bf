/*
 * Answers typed configuration reads from two layers: activated remote values first, then defaults.
 * A fetch reads a JSON object from an https URL or a file into a holding map, and only activation
 * copies that map to the one reads use, so the order is fetch, wait for the completion, activate,
 * read. Completions are wrapped so that they do nothing once the service is gone. The scripted
 * variant shares the layers but takes its results from fields set by the test.
 */
#include "platform/services/remote_config.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/core/content.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/core/number_text.h"
#include "platform/services/net.h"

namespace qv {

const char* ToString(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a number outside the enumeration.
  return "?";
}

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads a number only if it is the whole text, apart from surrounding blanks and a leading plus: "
// +12 " gives 12, while "12px" and blank text give nullopt.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  const char* first = t.data();
  // std::from_chars does not accept a leading plus.
  if (*first == '+') ++first;
  T v{};
  std::from_chars_result read;
  if constexpr (std::is_floating_point_v<T>) read = ReadDouble(first, t.data() + t.size(), v);
  else read = std::from_chars(first, t.data() + t.size(), v);
  auto [ptr, ec] = read;
  if (ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> ConfigValue::AsDouble() const {
  std::optional<double> v;
  if (value_.is_number()) v = value_.get<double>();
  else if (value_.is_string()) v = ParseWhole<double>(value_.get<std::string>());
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<long long> ConfigValue::AsLong() const {
  if (value_.is_number_integer()) {
    // A larger unsigned value, such as 9223372036854775808, would turn negative in a long long.
    if (value_.is_number_unsigned() && value_.get<unsigned long long>() > 0x7fffffffffffffffULL) return std::nullopt;
    return value_.get<long long>();
  }
  if (value_.is_number_float()) {
    double d = value_.get<double>();
    // A float counts only when it is whole: 3.0 gives 3, 3.5 gives nullopt. The bound lies just
    // under 2^63, about 9.223e18, so the cast cannot overflow. Text is stricter: "3.0" is refused
    // below because the integer parse stops at the point.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (value_.is_string()) return ParseWhole<long long>(value_.get<std::string>());
  return std::nullopt;
}

std::optional<std::string> ConfigValue::AsString() const {
  if (value_.is_string()) return value_.get<std::string>();
  // Numbers are returned as their JSON text, so 5 reads as "5"; booleans, arrays and objects give
  // nullopt.
  if (value_.is_number()) return value_.dump();
  return std::nullopt;
}

std::string ConfigValue::Describe() const {
  // The JSON value is null in this case and would otherwise print as "null", like a null that was
  // really sent.
  if (source_ == ValueSource::Static) return "no value";
  return value_.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- shared bookkeeping -----------------------------------------------------------------

void RemoteConfigBase::SetDefaults(const ConfigDefaults& defaults) { defaults_ = defaults; }

// Replaces the whole set: a key absent from the latest fetch falls back to its default. The
// fetched map is kept, so activating twice changes nothing.
void RemoteConfigBase::Activate() { active_ = fetched_; }

// A remote value wins even when it cannot be read as the type asked for; the typed read then gives
// nullopt and does not fall back to the default. If a key is listed twice in the defaults, the
// first entry counts.
ConfigValue RemoteConfigBase::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, ValueSource::Remote);
  for (const auto& [k, v] : defaults_)
    if (k == key) return ConfigValue(v, ValueSource::Default);
  return ConfigValue();
}

// ---- desktop ----------------------------------------------------------------------------

LocalRemoteConfig::LocalRemoteConfig(std::string source, double timeoutSeconds)
    : source_(std::move(source)), timeout_(timeoutSeconds) {}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // Posted, not called directly, to keep the promise of a later frame. If the service is destroyed
  // first, the callback is never called.
  PostToMainThread(Guarded([done = std::move(done)] {
    if (done) done(DependencyStatus::Available);
  }));
}

// The cache expiration is ignored here: each call reads the source again.
void LocalRemoteConfig::Fetch(double, std::function<void(TaskStatus)> done) {
  info_.lastFetchStatus = LastFetchStatus::Pending;
  const std::string& src = source_;
  if (src.rfind("https://", 0) == 0) {
    Http().Get(src, timeout_, Guarded([this, done = std::move(done)](const HttpResponse& r) mutable {
      if (r.ok() && r.body.size() > kMaxRemoteValuesBytes)
        Complete("", "remote values larger than " + std::to_string(kMaxRemoteValuesBytes) + " bytes", std::move(done));
      else if (r.ok()) Complete(r.body, "", std::move(done));
      else Complete("", std::string(ToString(r.result)) + (r.error.empty() ? "" : ": " + r.error), std::move(done));
    }));
    return;
  }
  std::string body, error;
  if (src.rfind("http://", 0) == 0) {
    // Reported through the same posted path as other failures, so the caller still gets a Faulted
    // completion.
    error = "remote configuration is only fetched over https";
  } else {
    const std::string path = src.empty() ? Assets::FullPath(kDefaultFile) : src;
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before the size, because file_size returns the largest possible value on error and
    // would be reported as a file that is too big.
    if (!in || ec) {
      error = "cannot read " + path;
    } else if (size > kMaxRemoteValuesBytes) {
      error = path + " is " + std::to_string(size) + " bytes; remote values are at most " + std::to_string(kMaxRemoteValuesBytes);
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      body = ss.str();
    }
  }
  // The file was read during the call; only the result waits for the main thread.
  PostToMainThread(Guarded([this, body = std::move(body), error = std::move(error), done = std::move(done)]() mutable {
    Complete(body, error, std::move(done));
  }));
}

// An empty error means the body is to be parsed. Values are collected in a local map first, so a
// failed fetch leaves the earlier fetched values and fetch time in place.
void LocalRemoteConfig::Complete(const std::string& body, const std::string& error, std::function<void(TaskStatus)> done) {
  std::string why = error;
  std::map<std::string, Json> values;
  if (why.empty()) {
    try {
      Json j = ParseJson(body);
      if (!j.is_object()) why = "remote values are not a JSON object";
      else
        for (auto it = j.begin(); it != j.end(); ++it) values[it.key()] = it.value();
    } catch (const JsonParseError& e) {
      why = std::string("remote values are not JSON: ") + e.what();
    }
  }
  TaskStatus status;
  if (why.empty()) {
    fetched_ = std::move(values);
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTime = std::chrono::system_clock::now();
    status = TaskStatus::Completed;
  } else {
    log::Warning("Remote configuration ({}): {}", source_.empty() ? kDefaultFile : source_, why);
    info_.lastFetchStatus = LastFetchStatus::Failure;
    // Not reset by a later success, so the reason means something only while the status is
    // Failure.
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    status = TaskStatus::Faulted;
  }
  // Called last, so the callback can already read the new Info() and activate the new values.
  if (done) done(status);
}

// ---- scripted ---------------------------------------------------------------------------

void FakeRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  ++dependencyChecks;
  PostToMainThread(Guarded([this, done = std::move(done)] {
    if (done) done(dependencyStatus);
  }));
}

void FakeRemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) {
  fetches.push_back(cacheExpirationSeconds);
  PostToMainThread(Guarded([this, done = std::move(done)] {
    // The script fields are read when the posted task runs, so a test can still change them after
    // calling Fetch. The values depend on the status in fetchInfo, not on fetchTask, which lets a
    // test have the two disagree.
    info_ = fetchInfo;
    if (info_.lastFetchStatus == LastFetchStatus::Success) fetched_ = remoteValues;
    if (done) done(fetchTask);
  }));
}

void FakeRemoteConfig::Activate() {
  ++activations;
  RemoteConfigBase::Activate();
}

// ---- process-wide -----------------------------------------------------------------------

ServiceSlot<RemoteConfigService>& RemoteConfigSlot() {
  static ServiceSlot<RemoteConfigService> slot(MakeDefault<RemoteConfigService, LocalRemoteConfig>);
  return slot;
}

}  // namespace qv
