#pragma once
// The remote-configuration service: dependency check, default values, fetch, fetch
// information, activation and typed reads. Every completion runs on the main thread, in a
// later frame than the call that started it.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/service_slot.h"

namespace qv {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* ToString(DependencyStatus status);

// How an asynchronous operation ended.
enum class TaskStatus { Completed, Faulted, Canceled };

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  std::chrono::system_clock::time_point throttledEndTime{};
  std::chrono::system_clock::time_point fetchTime{};
};

enum class ValueSource { Remote, Default, Static };

// One value as the service holds it. Reads return nullopt when the value cannot be read as
// asked (wrong type, text that is not a number, not finite); a Static value (no remote value
// and no default) reads as nullopt too.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(Json value, ValueSource source) : value_(std::move(value)), source_(source) {}

  ValueSource source() const { return source_; }
  const Json& json() const { return value_; }
  std::optional<double> AsDouble() const;
  std::optional<long long> AsLong() const;
  std::optional<std::string> AsString() const;
  // What the value holds, for log lines.
  std::string Describe() const;

 private:
  Json value_;
  ValueSource source_ = ValueSource::Static;
};

// Keys with their default values, in registration order.
using ConfigDefaults = std::vector<std::pair<std::string, Json>>;

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Not awaited by callers; takes effect before the next read.
  virtual void SetDefaults(const ConfigDefaults& defaults) = 0;
  virtual void Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) = 0;
  virtual ConfigInfo Info() const = 0;
  // Makes the last fetched values the ones read.
  virtual void Activate() = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

// Shared bookkeeping of the two implementations below: defaults, fetched and active values.
class RemoteConfigBase : public RemoteConfigService {
 public:
  void SetDefaults(const ConfigDefaults& defaults) override;
  ConfigInfo Info() const override { return info_; }
  void Activate() override;
  ConfigValue GetValue(const std::string& key) const override;

 protected:
  ConfigDefaults defaults_;
  std::map<std::string, Json> fetched_;
  std::map<std::string, Json> active_;
  ConfigInfo info_;
  // Completions still queued when the service is replaced must not reach it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  template <class F>
  auto Guarded(F f) {
    return [life = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... a) mutable {
      if (!life.expired()) f(std::forward<decltype(a)>(a)...);
    };
  }
};

// The desktop service. Its remote values are one JSON object (key -> number or string) read
// from a file, or fetched from an https:// URL on a worker thread (a URL that cannot be reached
// or does not answer in time is a faulted fetch). An empty source means the file shipped in
// content/config/remote_config.json, which holds the game's own defaults.
class LocalRemoteConfig : public RemoteConfigBase {
 public:
  explicit LocalRemoteConfig(std::string source = {}, double timeoutSeconds = 10.0);
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) override;
  const std::string& source() const { return source_; }

  static constexpr const char* kDefaultFile = "config/remote_config.json";
  // Remote values are a few dozen keys; a body past this is refused, not parsed.
  static constexpr size_t kMaxRemoteValuesBytes = 1u << 20;

 private:
  void Complete(const std::string& body, const std::string& error, std::function<void(TaskStatus)> done);
  std::string source_;
  double timeout_;
};

// A scripted service for tests: the dependency status, how a fetch ends, what it reports and
// which values it brings are set by the test; the calls it received are kept.
class FakeRemoteConfig : public RemoteConfigBase {
 public:
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  TaskStatus fetchTask = TaskStatus::Completed;
  ConfigInfo fetchInfo{LastFetchStatus::Success, FetchFailureReason::Invalid, {}, {}};
  std::map<std::string, Json> remoteValues;  // brought by a fetch whose status is Success

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) override;
  void Activate() override;

  int dependencyChecks = 0;
  std::vector<double> fetches;  // cache expirations asked for
  int activations = 0;
  const ConfigDefaults& defaults() const { return defaults_; }
};

// Starts as the desktop service on the shipped defaults.
ServiceSlot<RemoteConfigService>& RemoteConfigSlot();
inline RemoteConfigService& RemoteConfig() { return RemoteConfigSlot().Get(); }

}  // namespace qv
