#pragma once
// The analytics service (events with ordered string or double parameters, user properties, the
// user id) and the crash reporter's user id.
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/service_slot.h"
#include "platform/services/json_lines.h"

namespace qv {

using AnalyticsValue = std::variant<std::string, double>;

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParam&) const = default;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(const std::string& name, const AnalyticsParams& params) = 0;
  void LogEvent(const std::string& name) { LogEvent(name, {}); }
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetUserId(const std::string& id) = 0;
};

// Drops everything (the process default).
class NullAnalytics : public AnalyticsService {
 public:
  using AnalyticsService::LogEvent;
  void LogEvent(const std::string&, const AnalyticsParams&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  void SetUserId(const std::string&) override {}
};

// The desktop stand-in: one line per call in <data folder>/analytics.jsonl:
//   {"time":"...","kind":"event","name":"level_status","params":{"action_name":"_start",...}}
//   {"time":"...","kind":"user_property","name":"unlock_level","value":"5"}
//   {"time":"...","kind":"user_id","value":"..."}
class FileAnalytics : public AnalyticsService {
 public:
  using AnalyticsService::LogEvent;
  explicit FileAnalytics(const std::filesystem::path& folder, WallClock clock = {});
  void LogEvent(const std::string& name, const AnalyticsParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;
  const std::filesystem::path& path() const { return file_.path(); }

  static constexpr const char* kFileName = "analytics.jsonl";

 private:
  JsonLinesFile file_;
};

struct AnalyticsRecord {
  enum class Kind { Event, UserProperty, UserId };
  Kind kind = Kind::Event;
  std::string name;  // event or property name; empty for a user id
  AnalyticsParams params;
  std::string value;  // property value or user id
};

// Keeps every call in memory, in order (tests).
class FakeAnalytics : public AnalyticsService {
 public:
  using AnalyticsService::LogEvent;
  void LogEvent(const std::string& name, const AnalyticsParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetUserId(const std::string& id) override;

  std::vector<AnalyticsRecord> records;

  // The events only, or those of one name.
  std::vector<AnalyticsRecord> Events() const;
  std::vector<AnalyticsRecord> Events(const std::string& name) const;
  std::vector<std::string> EventNames() const;
  int Count(const std::string& eventName) const;
  // The last value set for a user property; empty when never set.
  std::string UserProperty(const std::string& name) const;
  std::string userId;
  void Clear();
};

ServiceSlot<AnalyticsService>& AnalyticsSlot();
inline AnalyticsService& Analytics() { return AnalyticsSlot().Get(); }

// ---- crash reporter: only its user id is used.

class CrashReporterService {
 public:
  virtual ~CrashReporterService() = default;
  virtual void SetUserId(const std::string& id) = 0;
};

class NullCrashReporter : public CrashReporterService {
 public:
  void SetUserId(const std::string&) override {}
};

// Logs the id: the desktop has no crash reporter to hand it to.
class DesktopCrashReporter : public CrashReporterService {
 public:
  void SetUserId(const std::string& id) override;
};

// Keeps the id it was given (tests).
class FakeCrashReporter : public CrashReporterService {
 public:
  void SetUserId(const std::string& id) override {
    userId = id;
    ++setCount;
  }
  std::string userId;
  int setCount = 0;
};

ServiceSlot<CrashReporterService>& CrashReporterSlot();
inline CrashReporterService& CrashReporter() { return CrashReporterSlot().Get(); }

}  // namespace qv
