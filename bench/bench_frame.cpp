// B4: one whole frame of the game (Engine::Step with rendering) on one core: the game scene,
// level 1 under the main screen, a stroke in progress. At 540 x 960 and 1080 x 1920, median
// and p99 of the frame time (counters p50_ms, p99_ms). Baselines in the same run: the same
// frames with every layer drawn each frame, and with every optimisation off (the renderer's
// float reference paths); a breakdown of one frame is printed once per size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "erasing/erasing_controller.h"
#include "level/game_controller.h"
#include "platform/engine.h"
#include "platform/image.h"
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
    // As a player would: wait until nothing of the UI lies over the stroke's start (the
    // level's entrance covers it for a moment), then press.
    auto covered = [&] {
      for (Canvas* cv : FindObjectsOfType<Canvas>())
        if (cv->Raycast(path[0])) return true;
      return false;
    };
    for (int i = 0; i < 600 && covered(); ++i) engine->Step(1.0 / 60);
    auto* eraser = FindObjectOfType<ErasingController>();
    const int presses = eraser ? eraser->pointerDownCount : 0;
    input->QueueDown(0, path[0]);
    engine->Step(1.0 / 60);
    if (!eraser || eraser->pointerDownCount == presses) error = "the press did not reach the stroke controller";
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

// Where one frame's time goes, printed once per size: the frame without drawing, the clear,
// each world renderer, and the rest of the drawing (the UI).
void Breakdown(GameFrame& g, int w, int h) {
  const int kFrames = 60;
  FrameRenderer& fr = FrameRenderer::Get();
  std::vector<double> logic, draw, clear;
  std::vector<std::pair<std::string, std::vector<double>>> layers;
  for (int f = 0; f < kFrames; ++f) {
    fr.Uninstall();
    auto t0 = Clock::now();
    g.Step();
    logic.push_back(Ms(Clock::now() - t0));
    fr.Install();
    t0 = Clock::now();
    fr.Render();
    draw.push_back(Ms(Clock::now() - t0));
    // The world again, piece by piece, into the same frame.
    Camera* cam = Camera::main();
    if (!cam) continue;
    RenderTexture& frame = *fr.frame();
    t0 = Clock::now();
    frame.Fill(cam->backgroundColor);
    clear.push_back(Ms(Clock::now() - t0));
    const Mat4 vp = Graphics::ViewProjection();
    Graphics::SetViewProjection(cam->viewProjectionMatrix());
    size_t i = 0;
    for (Renderer* r : FrameRenderer::CollectRenderers()) {
      t0 = Clock::now();
      r->Render(frame);
      const double d = Ms(Clock::now() - t0);
      if (layers.size() <= i) layers.push_back({r->name(), {}});
      layers[i++].second.push_back(d);
    }
    Graphics::SetViewProjection(vp);
  }
  auto med = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  double world = med(clear);
  std::printf("B4 breakdown at %d x %d (medians of %d frames, ms):\n", w, h, kFrames);
  std::printf("  frame without drawing (input, updates, erasing)  %7.3f\n", med(logic));
  std::printf("  drawing, all of it                               %7.3f\n", med(draw));
  std::printf("    clear                                          %7.3f\n", med(clear));
  for (auto& [name, v] : layers) {
    std::printf("    world: %-40s %7.3f\n", name.c_str(), med(v));
    world += med(v);
  }
  std::printf("    UI and the rest (drawing less the world)       %7.3f\n", std::max(0.0, med(draw) - world));
}

enum class Mode { Game, EveryLayer, Reference };

void RunFrames(benchmark::State& state, Mode mode) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  GameFrame g(w, h);
  if (!g.error.empty()) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  const bool reference = mode == Mode::Reference;
  raster::SetReferencePaths(reference);
  FrameRenderer::Get().SetLayerCache(mode == Mode::Game);
  for (int i = 0; i < 30; ++i) g.Step();  // warm: caches filled, stroke under way
  // QV_BENCH_SHOT=prefix writes the frame the timing starts from, for a look by eye.
  if (const char* shot = std::getenv("QV_BENCH_SHOT"))
    WritePng(std::string(shot) + std::to_string(w) + ".png", *FrameRenderer::Get().frame());
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.Step();
    const double d = Ms(Clock::now() - t0);
    ms.push_back(d);
    state.SetIterationTime(d / 1000);
  }
  state.counters["kept_layers"] = static_cast<double>(FrameRenderer::Get().keptLayers());
  static std::set<int> printed;
  if (mode == Mode::EveryLayer && printed.insert(w).second) Breakdown(g, w, h);
  raster::SetReferencePaths(false);
  FrameRenderer::Get().SetLayerCache(true);
  Report(state, ms);
}

// B4: the frame as the game draws it.
void BM_GameFrame(benchmark::State& state) { RunFrames(state, Mode::Game); }
BENCHMARK(BM_GameFrame)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The same frames with every renderer drawn every frame (no kept bottom layers).
void BM_GameFrameEveryLayer(benchmark::State& state) { RunFrames(state, Mode::EveryLayer); }
BENCHMARK(BM_GameFrameEveryLayer)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Baseline: every optimisation off (float sampling per pixel, every layer drawn).
void BM_GameFrameReference(benchmark::State& state) { RunFrames(state, Mode::Reference); }
BENCHMARK(BM_GameFrameReference)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
