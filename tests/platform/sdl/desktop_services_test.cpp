/*
 * Installs the desktop services on a temporary folder with the network forced off, uses them
 * briefly, shuts them down and reads back the files they left.
 */
#include "platform/sdl/desktop.h"

#include <gtest/gtest.h>

#include "platform/core/main_thread.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/net.h"
#include "platform/services/prefs.h"
#include "support/services_support.h"

namespace qv {
namespace {

TEST(DesktopServices, EverythingLandsInTheGivenDataFolder) {
  test::TempDir dir;
  const auto folder = dir / "data";
  InstallDesktopServices({folder, NetworkOverride::ForceOffline});

  EXPECT_EQ(DataFolder(), folder);
  EXPECT_FALSE(Device().IsNetworkReachable());
  const std::string id = Device().DeviceId();
  EXPECT_EQ(test::ReadText(folder / "device_id"), id + "\n");
  EXPECT_EQ(Attribution().DeviceId(), id);

  Prefs().SetInt("language", 2);
  Analytics().LogEvent("select_level");
  Attribution().TrackEvent("ab12cd");
  ShutdownDesktopServices();

  // A fresh FilePrefs has to load the value from disk, so this cannot pass on what the installed
  // one held in memory.
  EXPECT_EQ(FilePrefs(folder).GetInt("language"), 2);
  EXPECT_EQ(test::Lines(test::ReadText(folder / "analytics.jsonl")).size(), 1u);
  EXPECT_EQ(test::Lines(test::ReadText(folder / "attribution.jsonl")).size(), 1u);

  // The slots and data folder are process-wide; left as they are, later tests would reach services
  // bound to this test's folder.
  PrefsSlot().Set(nullptr);
  DeviceSlot().Set(nullptr);
  HttpSlot().Set(nullptr);
  AnalyticsSlot().Set(nullptr);
  AttributionSlot().Set(nullptr);
  SetDataFolder({});
  ClearMainThreadQueue();
}

}  // namespace
}  // namespace qv
