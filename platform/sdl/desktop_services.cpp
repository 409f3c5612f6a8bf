/*
 * Fills the service slots with their desktop versions, keeping the file-backed ones in one data
 * folder, and on quit flushes the preferences and drops the HTTP client.
 */
#include "platform/sdl/desktop.h"

#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/net.h"
#include "platform/services/notifications.h"
#include "platform/services/prefs.h"

namespace qv {

void InstallDesktopServices(const DesktopServiceOptions& options) {
  // A given folder must be set before DataFolder() is read below, because the file-backed services
  // are built from that path.
  if (!options.dataFolder.empty()) SetDataFolder(options.dataFolder);
  std::filesystem::path folder = DataFolder();
  log::Info("User data folder: {}", folder.string());
  PrefsSlot().Set(std::make_unique<FilePrefs>(folder));
  auto device = std::make_unique<DesktopDevice>(folder);
  device->SetNetworkOverride(options.network);
  DeviceSlot().Set(std::move(device));
  HttpSlot().Set(MakeCurlHttp());
  AnalyticsSlot().Set(std::make_unique<FileAnalytics>(folder));
  AttributionSlot().Set(std::make_unique<FileAttribution>(folder));
  CrashReporterSlot().Set(std::make_unique<DesktopCrashReporter>());
  NotificationsSlot().Set(std::make_unique<DesktopNotifications>(folder / "reminders.json"));
}

void ShutdownDesktopServices() {
  Prefs().Flush();
  HttpSlot().Set(nullptr);
}

}  // namespace qv
