// B6: scrolling the level select with 100 levels, each with its preview, on one core: the game
// scene's select grown to 100 buttons (the shipped previews used in turn), a wheel notch every
// frame from top to bottom and back, one whole frame (Engine::Step with rendering) timed. At
// 540 x 960 and 1080 x 1920, median and p99 (counters p50_ms, p99_ms). Baseline in the same
// run: the same grid of plain numbered tiles, as the select was before it showed previews.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/game_controller.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "ui/canvas_controller.h"
#include "ui/level_view.h"

#include "bench/bench_support.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLevels = 100;

struct LevelSelect {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<InputSystem> input;
  LevelViewController* view = nullptr;
  ScrollRect* scroll = nullptr;
  Vec2 wheelAt{0};
  float notch = -1;
  std::string error;

  LevelSelect(int w, int h, bool previews) {
    engine = std::make_unique<Engine>();
    FrameRenderer::Get().SetSize(w, h);
    FrameRenderer::Get().Install();
    input = std::make_unique<InputSystem>(*engine);
    engine->LoadScene("Game");
    CanvasController* cc = nullptr;
    for (int i = 0; i < 1200; ++i) {
      engine->Step(1.0 / 60);
      cc = CanvasController::current();
      GameController* gc = GameController::Current();
      if (cc && gc && gc->IsPlayingStage() && !cc->IsStartLoadingRunning()) break;
    }
    view = cc ? dynamic_cast<LevelViewController*>(cc->levelViewController.get()) : nullptr;
    if (!view || view->levelViewButtons.empty() || !view->levelViewButtons[0]) {
      error = "no level select in the game scene";
      return;
    }
    Grow(previews);
    view->Show();
    for (int i = 0; i < 30; ++i) engine->Step(1.0 / 60);  // the fade is over, the first previews are in
    scroll = view->contentRectTransform->transform().parent()->gameObject()->GetComponent<ScrollRect>();
    auto* viewport = scroll ? scroll->GetComponent<RectTransform>() : nullptr;
    if (!viewport) {
      error = "the level select has no scroll view";
      return;
    }
    const Rect r = viewport->rect();
    wheelAt = viewport->LocalToScreen().Apply(Vec2(r.x + r.width / 2, r.y + r.height / 2));
  }
  ~LevelSelect() {
    FrameRenderer::Get().Uninstall();
    input.reset();
    engine.reset();
  }

  // The authored buttons copied up to kLevels, placed as the grid lays them out; the previews
  // of the shipped levels in turn, or none for the plain tiles.
  void Grow(bool previews) {
    std::vector<std::string> shipped;
    for (const Ref<LevelViewButton>& b : view->levelViewButtons) shipped.push_back(b->thumbnail);
    LevelViewButton* model = view->levelViewButtons[0].get();
    Transform* content = &view->contentRectTransform->transform();
    for (int n = static_cast<int>(view->levelViewButtons.size()) + 1; n <= kLevels; ++n)
      view->levelViewButtons.push_back(Ref<LevelViewButton>(Instantiate(model, content)));
    const float pitchX = view->box_w + view->pad_h, pitchY = view->box_h + view->pad_v;
    for (int i = 0; i < kLevels; ++i) {
      LevelViewButton* b = view->levelViewButtons[static_cast<size_t>(i)].get();
      b->SetLevel(i + 1);
      b->thumbnail = previews ? shipped[static_cast<size_t>(i) % shipped.size()] : "";
      b->ReleaseThumbnail();
      const int row = i / view->levelPerRow, column = i % view->levelPerRow;
      b->rectTransform->anchoredPosition =
          Vec2(view->pad_h_edge + column * pitchX + view->box_w / 2 - view->contentSize.x / 2,
               -(view->pad_v_edge + row * pitchY + view->box_h / 2));
    }
    view->levelCount = kLevels;
    view->rowCount = LevelViewController::RowsFor(kLevels, view->levelPerRow);
    view->contentHeight = 2 * view->pad_v + view->box_h * view->rowCount + view->pad_v * (view->rowCount - 1) + 175;
    view->contentRectTransform->sizeDelta = Vec2(view->contentSize.x, view->contentHeight);
  }

  // One wheel notch on the grid, then one frame; back up from the bottom and down from the top.
  void Step() {
    const float at = scroll->verticalNormalizedPosition();
    if (at <= 0.0001f) notch = 1;
    if (at >= 0.9999f) notch = -1;
    input->QueueWheel(wheelAt, Vec2(0, notch));
    engine->Step(1.0 / 60);
  }
};

void Run(benchmark::State& state, bool previews) {
  log::SetConsole(false);
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  LevelSelect s(w, h, previews);
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (int i = 0; i < 60; ++i) s.Step();  // warm: the first scroll down has read its previews
  std::vector<double> ms;
  ms.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.Step();
    const double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ms.push_back(d);
    state.SetIterationTime(d / 1000);
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["max_ms"] = ms.back();
  int loaded = 0;
  for (const Ref<LevelViewButton>& b : s.view->levelViewButtons) loaded += b && b->image && b->image->sprite ? 1 : 0;
  state.counters["previews_held"] = loaded;
}

void BM_LevelSelectScroll(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_LevelSelectScroll)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_LevelSelectScrollPlainTiles(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_LevelSelectScrollPlainTiles)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The console output plus, per size, our median and p99 beside the plain tiles' and the goal: a
// frame within 16.7 ms (60 frames a second) at p99.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto at = [&](const char* k) {
        auto it = r.counters.find(k);
        return it == r.counters.end() ? -1.0 : static_cast<double>(it->second);
      };
      figures_[r.run_name.function_name + "/" + r.run_name.args] = {at("p50_ms"), at("p99_ms")};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* size : {"540/960", "1080/1920"}) {
      auto get = [&](const std::string& b) {
        auto it = figures_.find(b + "/" + size);
        return it == figures_.end() ? std::pair{-1.0, -1.0} : it->second;
      };
      const auto ours = get("BM_LevelSelectScroll"), plain = get("BM_LevelSelectScrollPlainTiles");
      if (ours.first <= 0 || plain.first <= 0) continue;
      const bool met = ours.second < 16.7;
      bench::Summary(std::string("B6 level select scroll, 100 previews, ") + size,
                     bench::Fmt("%.2f ms", ours.first) + bench::Fmt(" (p99 %.2f)", ours.second),
                     bench::Fmt("%.2f ms", plain.first) + bench::Fmt(" (p99 %.2f)", plain.second),
                     bench::Fmt("%.2fx", ours.first / plain.first), "p99 < 16.7 ms", bench::Met(met));
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> figures_;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  qv::SummaryReporter reporter;
  return qv::bench::RunWith(argc, argv, reporter);
}
