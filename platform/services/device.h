#pragma once
// What the game asks of the device: network reachability, the system language, memory size,
// a stable device identifier and the app's own identity.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/service_slot.h"

namespace qv {

class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  // Whether the device has a way to the internet (not whether a given server answers).
  virtual bool IsNetworkReachable() = 0;
  // ISO 639-1 code in lower case ("en", "vi", "de", ...). Chinese comes as "zh" when the
  // device names no script or region, "zh-Hans" for simplified and "zh-Hant" for traditional.
  virtual std::string SystemLanguage() = 0;
  // Installed memory in megabytes; 0 when unknown.
  virtual int SystemMemoryMB() = 0;
  // A random identifier made once per installation and kept.
  virtual std::string DeviceId() = 0;
  virtual std::string PackageId() = 0;
  virtual std::string AppVersion() = 0;
};

enum class NetworkOverride { None, ForceOnline, ForceOffline };

// Maps locale variables (LC_ALL, LC_MESSAGES, LANG; null or empty = unset, first set one wins)
// to a language code as SystemLanguage() reports it. "C", "POSIX" and nothing at all mean "en".
std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same for a BCP 47 language tag, as browsers report theirs ("de-AT", "zh-TW",
// "zh-Hant-HK"); an empty tag means "en".
std::string LanguageFromLanguageTag(const std::string& tag);

// Whether a /proc/net/route or /proc/net/ipv6_route text lists a usable default route.
bool HasDefaultRouteV4(const std::string& routeTable);
bool HasDefaultRouteV6(const std::string& ipv6RouteTable);

// Parses MemTotal out of a /proc/meminfo text, in MB; nullopt when absent.
std::optional<int> MemTotalMBFromMeminfo(const std::string& meminfo);

bool IsValidUuid(const std::string& text);
std::string NewUuidV4();

// The desktop machine: routes and memory from /proc, language from the environment, the
// device id in <data folder>/device_id.
class DesktopDevice : public DeviceServices {
 public:
  // An empty data folder means qv::DataFolder() at the time of the first DeviceId() call.
  explicit DesktopDevice(std::filesystem::path dataFolder = {}, std::filesystem::path procRoot = "/proc");

  void SetNetworkOverride(NetworkOverride mode);
  NetworkOverride networkOverride() const;

  bool IsNetworkReachable() override;
  std::string SystemLanguage() override;
  int SystemMemoryMB() override;
  std::string DeviceId() override;
  std::string PackageId() override;
  std::string AppVersion() override;

  static constexpr const char* kDeviceIdFile = "device_id";

 private:
  mutable std::mutex mutex_;
  std::filesystem::path data_folder_;
  std::filesystem::path proc_root_;
  NetworkOverride override_ = NetworkOverride::None;
  std::string device_id_;
  bool memory_warned_ = false;
};

// Fixed answers that touch nothing: online, English, 4096 MB, the all-zero id and the build's
// identity. The process default, so nothing touches the machine unless the executable installs
// a DesktopDevice.
class NullDevice : public DeviceServices {
 public:
  bool IsNetworkReachable() override { return true; }
  std::string SystemLanguage() override { return "en"; }
  int SystemMemoryMB() override { return 4096; }
  std::string DeviceId() override { return "00000000-0000-4000-8000-000000000000"; }
  std::string PackageId() override;
  std::string AppVersion() override;
};

// Settable answers (tests); starts with NullDevice's.
class FakeDevice : public DeviceServices {
 public:
  bool reachable = true;
  std::string language = "en";
  int memoryMB = 4096;
  std::string deviceId = "00000000-0000-4000-8000-000000000000";
  std::string packageId;   // defaults to the build's
  std::string appVersion;  // defaults to the build's

  FakeDevice();
  bool IsNetworkReachable() override { return reachable; }
  std::string SystemLanguage() override { return language; }
  int SystemMemoryMB() override { return memoryMB; }
  std::string DeviceId() override { return deviceId; }
  std::string PackageId() override { return packageId; }
  std::string AppVersion() override { return appVersion; }
};

ServiceSlot<DeviceServices>& DeviceSlot();
inline DeviceServices& Device() { return DeviceSlot().Get(); }

}  // namespace qv
