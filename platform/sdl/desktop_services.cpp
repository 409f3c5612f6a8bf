#include "platform/desktop_services.h"

#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/log.h"
#include "platform/net.h"
#include "platform/prefs.h"

namespace qv {

void InstallDesktopServices(const DesktopServiceOptions& options) {
  if (!options.dataFolder.empty()) SetDataFolder(options.dataFolder);
  std::filesystem::path folder = DataFolder();
  log::Info("User data folder: {}", folder.string());
  SetPrefs(std::make_unique<FilePrefs>(folder));
  auto device = std::make_unique<DesktopDevice>(folder);
  device->SetNetworkOverride(options.network);
  SetDevice(std::move(device));
  SetHttp(MakeCurlHttp());
  SetAnalytics(std::make_unique<FileAnalytics>(folder));
  SetAttribution(std::make_unique<FileAttribution>(folder));
  SetCrashReporter(std::make_unique<LocalCrashReporter>());
}

void ShutdownDesktopServices() {
  Prefs().Flush();
  SetHttp(nullptr);
}

}  // namespace qv
