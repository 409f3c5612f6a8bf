// B4: one whole frame of the game (Engine::Step with rendering) on one core: the game scene,
// level 1 under the main screen, a stroke in progress. At 540 x 960 and 1080 x 1920, median
// and p99 of the frame time (counters p50_ms, p99_ms). Baselines in the same run: the same
// frames with every layer drawn each frame, and with every optimisation off (the renderer's
// float reference paths); a breakdown of one frame is printed once per size.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "erasing/erasing_controller.h"
#include "level/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"

#include "bench/bench_support.h"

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
  for (int i = 0; i < 30; ++i) g.Step();  // warm: caches filled, stroke under way
  raster::SetReferencePaths(mode == Mode::Reference);
  FrameRenderer::Get().SetLayerCache(mode == Mode::Game);
  g.Step();
  // QV_BENCH_SHOT=prefix writes the frame the timing starts from, for a look by eye.
  if (const char* shot = std::getenv("QV_BENCH_SHOT"))
    WritePng(std::string(shot) + std::to_string(w) + ".png", *FrameRenderer::Get().frame());
  std::vector<double> ms;
  ms.reserve(1 << 16);
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = bench::Allocations();
    const auto t0 = Clock::now();
    g.Step();
    const double d = Ms(Clock::now() - t0);
    allocations += bench::Allocations() - a0;
    ms.push_back(d);
    state.SetIterationTime(d / 1000);
  }
  state.counters["allocs_per_frame"] = ms.empty() ? 0.0 : static_cast<double>(allocations) / static_cast<double>(ms.size());
  state.counters["kept_layers"] = static_cast<double>(FrameRenderer::Get().keptLayers());
  static std::set<int> printed;
  if (mode == Mode::EveryLayer && printed.insert(w).second) Breakdown(g, w, h);
  raster::SetReferencePaths(false);
  FrameRenderer::Get().SetLayerCache(true);
  Report(state, ms);
}

// ---- pixman baseline ----------------------------------------------------------------------

// Premultiplied a8r8g8b8 copy of an RGBA or RGB texture; `premultiplied` when the bytes are so already.
pixman_image_t* PixmanCopy(const Texture& t, bool premultiplied, std::vector<std::vector<uint32_t>>& keep) {
  const uint8_t* px = t.rgbaData();
  std::vector<uint32_t>& out = keep.emplace_back(static_cast<size_t>(t.width()) * t.height());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2], a = px[i * 4 + 3];
    auto pm = [&](uint32_t c) { return premultiplied ? c : (c * a + 127) / 255; };
    out[i] = (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
  }
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width(), t.height(), out.data(), t.width() * 4);
}

// The same layers composited by pixman: the frame filled with the camera's colour, every world
// sprite transformed and bilinear-filtered OVER it (erasable ones through their mask as it
// stands, 255 - mask), then the UI as one premultiplied full-frame layer OVER all. The
// layers' images are made once, outside the timing.
struct PixmanFrame {
  struct Layer {
    pixman_image_t* image = nullptr;
    pixman_image_t* mask = nullptr;
  };
  std::vector<Layer> layers;
  std::vector<std::vector<uint32_t>> keep;
  std::vector<std::vector<uint8_t>> keepMasks;
  std::vector<uint32_t> frame;
  pixman_image_t* dst = nullptr;
  pixman_image_t* ui = nullptr;
  pixman_color_t clear{};
  int w = 0, h = 0;

  PixmanFrame(int width, int height) : w(width), h(height) {
    Camera* cam = Camera::main();
    frame.assign(static_cast<size_t>(w) * h, 0);
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, frame.data(), w * 4);
    const Color bg = cam->backgroundColor;
    auto c16 = [](float v) { return static_cast<uint16_t>(std::clamp(v, 0.0f, 1.0f) * 65535.0f + 0.5f); };
    clear = {c16(bg.r), c16(bg.g), c16(bg.b), 65535};
    const Mat4 vp = cam->viewProjectionMatrix();
    const int kMask = Shader::PropertyToID("_MaskTex");
    for (Renderer* r : FrameRenderer::CollectRenderers()) {
      auto* sr = dynamic_cast<SpriteRenderer*>(r);
      if (!sr || !sr->sprite || !sr->sprite->texture() || !sr->sprite->texture()->rgbaData()) continue;
      const Sprite& sp = *sr->sprite;
      const Texture& tex = *sp.texture();
      // Texel space (x right, y down from the top row) to frame pixels.
      const Mat4 m = vp * sr->transform().LocalToWorld();
      auto toScreen = [&](double tx, double ty) {
        const double px = tx - sp.rect().x, py = (tex.height() - ty) - sp.rect().y;
        const Vec4 c = m * Vec4((px - sp.pivot().x) / sp.pixelsPerUnit(), (py - sp.pivot().y) / sp.pixelsPerUnit(), 0, 1);
        return std::pair<double, double>((c.x * 0.5 + 0.5) * w, (0.5 - c.y * 0.5) * h);
      };
      const auto o = toScreen(0, 0), ex = toScreen(1, 0), ey = toScreen(0, 1);
      const double a = ex.first - o.first, b = ey.first - o.first, c = ex.second - o.second, d = ey.second - o.second;
      const double det = a * d - b * c;
      if (std::abs(det) < 1e-12) continue;
      // Inverse: frame pixels back to texels.
      const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
      pixman_transform_t t;
      pixman_transform_init_identity(&t);
      t.matrix[0][0] = pixman_double_to_fixed(ia);
      t.matrix[0][1] = pixman_double_to_fixed(ib);
      t.matrix[0][2] = pixman_double_to_fixed(-(ia * o.first + ib * o.second));
      t.matrix[1][0] = pixman_double_to_fixed(ic);
      t.matrix[1][1] = pixman_double_to_fixed(id);
      t.matrix[1][2] = pixman_double_to_fixed(-(ic * o.first + id * o.second));
      Layer l;
      l.image = PixmanCopy(tex, false, keep);
      pixman_image_set_transform(l.image, &t);
      pixman_image_set_filter(l.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      if (TexturePtr mask = sr->propertyBlock().GetTexture(kMask); mask && mask->format() == TextureFormat::R8) {
        const int mw = mask->width(), mh = mask->height(), stride = (mw + 3) & ~3;
        std::vector<uint8_t>& inv = keepMasks.emplace_back(static_cast<size_t>(stride) * mh);
        for (int y = 0; y < mh; ++y)
          for (int x = 0; x < mw; ++x) inv[static_cast<size_t>(y) * stride + x] = 255 - mask->data()[static_cast<size_t>(y) * mw + x];
        l.mask = pixman_image_create_bits(PIXMAN_a8, mw, mh, reinterpret_cast<uint32_t*>(inv.data()), stride);
        pixman_transform_t mt = t;  // the mask spans the same sprite at its own resolution
        pixman_transform_t scale;
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(mw) / tex.width()),
                                    pixman_double_to_fixed(double(mh) / tex.height()));
        pixman_transform_multiply(&mt, &scale, &t);
        pixman_image_set_transform(l.mask, &mt);
        pixman_image_set_filter(l.mask, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      }
      layers.push_back(l);
    }
    // The UI over nothing: premultiplied bytes, as the UI blends.
    RenderTexture uiLayer(w, h, 0, TextureFormat::RGBA32);
    Canvas::RenderAll(uiLayer);
    ui = PixmanCopy(uiLayer, true, keep);
  }
  ~PixmanFrame() {
    for (Layer& l : layers) {
      pixman_image_unref(l.image);
      if (l.mask) pixman_image_unref(l.mask);
    }
    pixman_image_unref(ui);
    pixman_image_unref(dst);
  }
  void Draw() {
    const pixman_box32_t all{0, 0, w, h};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &clear, 1, &all);
    for (const Layer& l : layers) pixman_image_composite32(PIXMAN_OP_OVER, l.image, l.mask, dst, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_composite32(PIXMAN_OP_OVER, ui, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
  }
};

// Baseline: the input and updates of the same frames, then pixman composites the same layers.
void BM_GameFramePixman(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  GameFrame g(w, h);
  if (!g.error.empty()) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) g.Step();
  PixmanFrame p(w, h);
  FrameRenderer::Get().Uninstall();  // our drawing out of the frame
  if (const char* shot = std::getenv("QV_BENCH_SHOT")) {
    p.Draw();
    Texture t(w, h, TextureFormat::RGBA32);
    uint8_t* o = t.MutableData();
    for (size_t i = 0; i < p.frame.size(); ++i) {
      const uint32_t v = p.frame[i];
      o[i * 4] = (v >> 16) & 255, o[i * 4 + 1] = (v >> 8) & 255, o[i * 4 + 2] = v & 255, o[i * 4 + 3] = v >> 24;
    }
    WritePng(std::string(shot) + "pixman_" + std::to_string(w) + ".png", t);
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g.Step();
    p.Draw();
    const double d = Ms(Clock::now() - t0);
    ms.push_back(d);
    state.SetIterationTime(d / 1000);
  }
  FrameRenderer::Get().Install();
  state.counters["layers"] = static_cast<double>(p.layers.size());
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

// Peer baseline: pixman compositing the same layers (see PixmanFrame).
BENCHMARK(BM_GameFramePixman)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Console output plus a closing table per size: median and p99 of each way of drawing, the
// ratio of each baseline's median to ours, and the goal.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      auto at = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? -1.0 : static_cast<double>(it->second);
      };
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (median || !figures_.count(name) || !figures_[name].fromMedian) figures_[name] = {at("p50_ms"), at("p99_ms"), median};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& sizeGoal : {std::pair{"540/960", 4.0}, std::pair{"1080/1920", 16.0}}) {
      const char* size = sizeGoal.first;
      const double goal = sizeGoal.second;
      auto get = [&](const char* b) {
        auto it = figures_.find(std::string(b) + "/" + size);
        return it == figures_.end() ? Figures{} : it->second;
      };
      const Figures ours = get("BM_GameFrame");
      if (ours.p50 <= 0) continue;
      std::printf("\nB4 at %s   %12s %10s %10s\n", size, "median ms", "p99 ms", "ratio");
      for (auto [label, b] : {std::pair{"ours", "BM_GameFrame"}, std::pair{"every layer drawn", "BM_GameFrameEveryLayer"},
                              std::pair{"reference paths", "BM_GameFrameReference"}, std::pair{"pixman", "BM_GameFramePixman"}}) {
        const Figures f = get(b);
        if (f.p50 <= 0) continue;
        std::printf("  %-20s %10.3f %10.3f %9.1fx\n", label, f.p50, f.p99, f.p50 / ours.p50);
      }
      std::printf("  goal: median and p99 under %.0f ms: %s\n", goal, ours.p50 < goal && ours.p99 < goal ? "met" : "NOT MET");
      const Figures pixman = get("BM_GameFramePixman");
      bench::Summary(std::string("B4 game frame ") + size, bench::Fmt("%.2f ms", ours.p50) + bench::Fmt(" (p99 %.2f)", ours.p99),
                     pixman.p50 > 0 ? bench::Fmt("%.2f ms", pixman.p50) : "-",
                     pixman.p50 > 0 ? bench::Fmt("%.1fx", pixman.p50 / ours.p50) : "-", bench::Fmt("< %.0f ms", goal),
                     bench::Met(ours.p50 < goal && ours.p99 < goal));
    }
  }

 private:
  struct Figures {
    double p50 = -1, p99 = -1;
    bool fromMedian = false;
  };
  std::map<std::string, Figures> figures_;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  qv::log::SetConsole(false);  // the game's log lines would break up the table
  qv::SummaryReporter reporter;
  return qv::bench::RunWith(argc, argv, reporter);
}
