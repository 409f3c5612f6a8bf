#pragma once
// Puts the desktop implementations of the outside services in place (the executable calls this
// once at start-up; tests keep the in-memory defaults and doubles).
#include <filesystem>

#include "platform/device.h"

namespace qv {

struct DesktopServiceOptions {
  std::filesystem::path dataFolder;  // empty: $XDG_DATA_HOME/quorvel or ~/.local/share/quorvel
  NetworkOverride network = NetworkOverride::None;  // --online / --offline
};

// Data folder, preferences file, device, libcurl HTTP, analytics and attribution files.
void InstallDesktopServices(const DesktopServiceOptions& options);

// Flushes the preferences and cancels HTTP requests in flight. Call on quit, after the
// components' quit callbacks have run.
void ShutdownDesktopServices();

}  // namespace qv
