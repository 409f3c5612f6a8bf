#pragma once
// The game as the executable runs it: options, services, the game scene, then the window loop
// or a headless run. Split from main() so the window build can be driven end to end in a test.
#include <functional>
#include <string>

#include "platform/services/device.h"

namespace qv {

class Engine;
class Window;

struct GameOptions {
  bool headless = false;
  bool window = false;
  int frames = -1;  // headless: frames to run; -1 = default
  std::string shot;
  std::string shots;
  std::string data;
  std::string content;
  std::string language;
  std::string remoteConfig;
  int width = 540, height = 960;
  int autoplay = 0;
  std::string record;  // write every input event with its frame time here when the run ends
  std::string replay;  // play such a recording back with its frame times
  bool fps = false;        // the frame-rate label over the game
  bool authoring = false;  // the level authors' keys: space saves the camera's picture
  std::string savedScreen = "SavedScreen.png";
  bool memory = false;  // automated play: memory figures on every level line
  bool frameTimes = false;  // automated play: the frames' median and p99 wall time at the end
  NetworkOverride network = NetworkOverride::None;
  std::string adsConfig;  // the house-ad network's behaviour; empty: every request fills
  bool noAds = false;     // no ad network: every load fails
  bool noSimd = false;    // sprites drawn by the scalar loop only (benchmarks)
};

// Returns -1 to go on, otherwise the exit status (after --help, --version or a bad option).
int ParseGameOptions(int argc, char** argv, GameOptions& o);

struct WindowLoopHooks {
  // Runs at the start of every window frame, before the platform events are read.
  std::function<void(Engine&, Window&)> beforeFrame;
  // A fixed frame time and no pacing sleep, so a test steps the real loop deterministically.
  double fixedFrameTime = 0;
  // Stops the loop from outside (Ctrl-C in the executable).
  std::function<bool()> stopRequested;
};

// Runs the game to its end and returns the exit status.
int RunGame(const GameOptions& o, const WindowLoopHooks& hooks = {});

}  // namespace qv
