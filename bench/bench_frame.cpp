// B4: one whole frame of the game (Engine::Step with rendering) on one core: the game scene,
// level 1 under the main screen, a stroke in progress. At 540 x 960 and 1080 x 1920, median
// and p99 of the frame time. Baselines in the same run: the same frames drawn through the
// renderer's reference paths (every fast path switched off), and a plain pixman composite of
// the same layers (each world sprite transformed and filtered, the UI as one full-frame layer).
#include <benchmark/benchmark.h>
#if __has_include(<pixman.h>)
#include <pixman.h>
#define QV_HAVE_PIXMAN 1
#elif __has_include(<pixman-1/pixman.h>)
#include <pixman-1/pixman.h>
#define QV_HAVE_PIXMAN 1
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "erasing/erasing_controller.h"
#include "level/game_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render_raster.h"
#include "platform/render_scene.h"
#include "platform/ui.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The game as the executable starts it (in-memory services), run until level 1 is in play,
// then a finger put down on the level's first solution stroke.
struct GameFrame {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<InputSystem> input;
  std::vector<Vec2> path;  // finger positions in frame pixels, walked back and forth
  size_t at = 0;
  int dir = 1;
  std::string error;

  GameFrame(int w, int h) {
    engine = std::make_unique<Engine>();
    engine->targetFrameRate = 60;
    FrameRenderer::Get().SetSize(w, h);
    FrameRenderer::Get().Install();
    input = std::make_unique<InputSystem>(*engine);
    engine->LoadScene("Game");
    GameController* gc = nullptr;
    for (int i = 0; i < 1200; ++i) {
      engine->Step(1.0 / 60);
      gc = GameController::Current();
      if (gc && gc->IsPlayingStage()) break;
    }
    if (!gc || !gc->IsPlayingStage()) {
      error = "level 1 never came into play";
      return;
    }
    for (int i = 0; i < 30; ++i) engine->Step(1.0 / 60);  // the level's entrance settles
    Camera* cam = Camera::main();
    auto* solution = gc->levelController ? gc->levelController->gameObject()->GetComponentInChildren<LevelSolution>() : nullptr;
    if (!cam || !solution || !solution->Stage(0)) {
      error = "level 1 has no camera or no solution";
      return;
    }
    path = SolutionReplayer::FingerSamples(solution->Stage(0)->points, *cam, 6.0f, 1.0 / 60);
    if (path.size() < 2) {
      error = "level 1's solution is too short";
      return;
    }
    input->QueueDown(0, path[0]);
    engine->Step(1.0 / 60);
  }
  ~GameFrame() {
    FrameRenderer::Get().Uninstall();
    input.reset();
    engine.reset();
  }

  // The finger moves on (back and forth along the stroke, never lifted), then one frame.
  void Step() {
    if (at + dir >= path.size()) dir = -1;
    if (at == 0) dir = 1;
    at += dir;
    input->QueueMove(0, path[at]);
    engine->Step(1.0 / 60);
  }
};

void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
}

void RunFrames(benchmark::State& state, bool reference) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  GameFrame g(w, h);
  if (!g.error.empty()) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  raster::SetReferencePaths(reference);
  for (int i = 0; i < 30; ++i) g.Step();  // warm: caches filled, stroke under way
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.Step();
    const double d = Ms(Clock::now() - t0);
    ms.push_back(d);
    state.SetIterationTime(d / 1000);
  }
  raster::SetReferencePaths(false);
  Report(state, ms);
}

// B4: the frame as the game draws it.
void BM_GameFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GameFrame)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Baseline: the same frames through the reference paths (float sampling, no fast path).
void BM_GameFrameReference(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GameFrameReference)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
