#pragma once
// Everything the SDL2 and libcurl back-ends provide. Only the executables (app/) and the tests
// of these back-ends include this; the game sees the seams in the other wings.
#include <filesystem>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/services/net.h"
#include "platform/services/window.h"
#include "platform/ui/text.h"

namespace qv {

// ---- outside services ---------------------------------------------------------------------

struct DesktopServiceOptions {
  std::filesystem::path dataFolder;  // empty: $XDG_DATA_HOME/quorvel or ~/.local/share/quorvel
  NetworkOverride network = NetworkOverride::None;  // --online / --offline
};

// Data folder, preferences file, device, libcurl HTTP, analytics and attribution files.
void InstallDesktopServices(const DesktopServiceOptions& options);

// Flushes the preferences and cancels HTTP requests in flight. Call on quit, after the
// components' quit callbacks have run.
void ShutdownDesktopServices();

// The libcurl client: one worker thread per request; HTTPS peers are always verified; only
// http and https are followed. Destroying it cancels requests in flight; their callbacks still
// run (as cancelled connection errors) if the queue is drained later.
std::unique_ptr<HttpClient> MakeCurlHttp();

// ---- window, sound and text -----------------------------------------------------------------

// Whether the user has a display to show a window on.
bool HasDisplay();
// SDL2 window; nullptr with a logged reason when no video device can be opened. Its Pump feeds
// mouse (left button) and finger events inside the shown frame to the current input system.
std::unique_ptr<Window> CreateSdlWindow(int width, int height);

// The SDL2 output device; nullptr, with a warning, when none opens.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int preferredRate = 44100);

// SDL2_ttf (FreeType and HarfBuzz). Linking this wing makes it the default rasteriser.
std::unique_ptr<TextRasterizer> CreateTtfRasterizer();

}  // namespace qv
