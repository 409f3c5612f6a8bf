/*
 * Prepares a run for any front of the game: it can pin random draws, calendar and network timing
 * to the engine, and it loads the scene if there is one.
 */
#include "app/game_setup.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "foundation/date_text.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random_seed.h"
#include "platform/services/net.h"

namespace qv {

void MakeRunRepeatable() {
  constexpr int kNetworkFrames = 30;
  FixRandomSeeds(20261224u);
  const auto start = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{12};
  SetLocalClock([start] {
    // Before an engine exists the clock stands at noon of the start day; 90 s into the run it
    // reads 12:01:30.
    const double t = Engine::Exists() ? Engine::Get().realtimeSinceStartup() : 0.0;
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(start + std::chrono::duration<double>(t));
  });
  // Release hands the installed client to the wrapper, which takes its place in the slot.
  HttpSlot().Set(std::make_unique<FrameLockedHttp>(HttpSlot().Release(), kNetworkFrames));
}

void LoadGame(Engine& engine) {
  std::error_code ec;
  if (!std::filesystem::exists(Assets::FullPath("scenes/Game.json"), ec)) {
    log::Info("No game scene in {}; running an empty world", Assets::Root());
    return;
  }
  engine.LoadScene("Game");
}

}  // namespace qv
