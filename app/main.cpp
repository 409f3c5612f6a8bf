// The game executable: a window where there is a display, a headless run otherwise.
#include <atomic>
#include <csignal>

#include "app/game_app.h"

namespace {
std::atomic<bool> g_quitSignal{false};
void OnSignal(int) { g_quitSignal = true; }
}  // namespace

int main(int argc, char** argv) {
  qv::GameOptions options;
  if (int status = qv::ParseGameOptions(argc, argv, options); status >= 0) return status;
  // SIGINT and SIGTERM end the run as closing the window does: the record is saved.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  qv::WindowLoopHooks hooks;
  hooks.stopRequested = [] { return g_quitSignal.load(); };
  return qv::RunGame(options, hooks);
}
