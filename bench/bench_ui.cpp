// B4a: a screenful of UI (40 images, 20 labels, 3 nested groups) drawn at 1080 x 1920 on one
// core (the world under it is put back outside the timing). Baseline in the same run: copying
// one frame, the least any full-screen pass costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"

#include "bench/bench_support.h"

namespace qv {
namespace {

struct Screenful {
  Engine engine;
  GameObject* canvasGo = nullptr;
  Canvas* canvas = nullptr;
  std::vector<CanvasGroup*> groups;
  std::vector<Text*> labels;
  int images = 0;
  RenderTexture frame{1080, 1920, 0, TextureFormat::RGBA32};

  RectTransform* El(const std::string& name, GameObject* parent, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
    auto* go = engine.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  Image* Img(RectTransform* rt, const char* sprite, Color c, bool sliced) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    if (sprite) img->sprite = Assets::Load<Sprite>(sprite);
    img->color = c;
    if (sliced) {
      img->type = Image::Type::Sliced;
      img->border = Vec4(40);
    }
    ++images;
    return img;
  }
  Text* Label(RectTransform* rt, const std::string& s, int size) {
    auto* go = engine.CreateGameObject("Label", &rt->transform());
    auto* l = go->AddComponent<RectTransform>();
    l->anchorMin = Vec2(0);
    l->anchorMax = Vec2(1);
    l->sizeDelta = Vec2(0);
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->font = Assets::Load<Font>("text/fonts/noto_sans_bold.json");
    t->fontSize = size;
    t->color = colors::White;
    t->alignment = TextAnchor::MiddleCenter;
    labels.push_back(t);
    return t;
  }

  Screenful() {
    FrameRenderer::Get().SetSize(1080, 1920);
    canvasGo = engine.CreateGameObject("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<CanvasScaler>();
    canvas = canvasGo->AddComponent<Canvas>();
    const char* round = "ui/common/rounded.png";
    const char* circle = "ui/common/circle.png";
    // Full-screen backdrop and header: 2 images, 1 label.
    Img(El("Backdrop", canvasGo, {0, 0}, {1, 1}, {0, 0}, {0, 0}), round, {0.95f, 0.96f, 0.98f, 1}, true);
    auto* header = El("Header", canvasGo, {0, 1}, {1, 1}, {0, -100}, {0, 200});
    Img(header, nullptr, {0.98f, 0.56f, 0.2f, 1}, false);
    Label(header, "Level 12", 72);
    // Three nested groups: screen, panel, list.
    auto* screen = El("Screen", canvasGo, {0, 0}, {1, 1}, {0, 0}, {0, -240});
    groups.push_back(screen->gameObject()->AddComponent<CanvasGroup>());
    auto* panel = El("Panel", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {980, 1560});
    groups.push_back(panel->gameObject()->AddComponent<CanvasGroup>());
    Img(panel, round, colors::White, true);
    // Twelve buttons in a grid, each with an icon: 24 images, 12 labels.
    for (int i = 0; i < 12; ++i) {
      const float x = (i % 3 - 1) * 310.0f, y = 620.0f - (i / 3) * 170.0f;
      auto* b = El("Button" + std::to_string(i), panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {290, 150});
      Img(b, round, {0.3f, 0.74f, 0.42f, 1}, true);
      b->gameObject()->AddComponent<Button>();
      Img(El("Icon", b->gameObject(), {0, 0.5f}, {0, 0.5f}, {60, 0}, {90, 90}), circle, colors::White, false);
      Label(b, std::to_string(i + 1), 48);
    }
    // A list of six rows with a badge on three: 9 images, 6 labels.
    auto* list = El("List", panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -420}, {900, 660});
    groups.push_back(list->gameObject()->AddComponent<CanvasGroup>());
    list->gameObject()->AddComponent<RectMask2D>();
    for (int i = 0; i < 6; ++i) {
      auto* row = El("Row" + std::to_string(i), list->gameObject(), {0, 1}, {1, 1}, {0, -60.0f - i * 110}, {-20, 96});
      Img(row, round, {0.25f, 0.55f, 0.95f, 1}, true);
      Label(row, "Daily reward day " + std::to_string(i + 1), 40);
      if (i % 2 == 0) Img(El("Badge", row->gameObject(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {56, 56}), circle, {0.9f, 0.2f, 0.2f, 1}, false);
    }
    // A loading bar and its fill: 2 images, 1 label.
    auto* bar = El("Bar", panel->gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 80}, {800, 52});
    Img(bar, "ui/common/bar.png", {0.86f, 0.87f, 0.9f, 1}, false);
    Image* fill = Img(El("Fill", bar->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "ui/common/bar.png", {0.98f, 0.56f, 0.2f, 1}, false);
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.65f;
    Label(bar, "65%", 36);
      // Two small stars over the header.
    for (int i = 0; i < 2; ++i)
      Img(El("Star", header->gameObject(), {0, 0.5f}, {0, 0.5f}, {80.0f + i * 100, 0}, {80, 80}), "ui/common/star.png",
          colors::White, false);
  }
};

void BM_FrameCopy(benchmark::State& state) {
  RenderTexture world(1080, 1920, 0, TextureFormat::RGBA32), frame(1080, 1920, 0, TextureFormat::RGBA32);
  world.Fill(Color(0.36f, 0.55f, 0.82f, 1));
  for (auto _ : state) {
    std::memcpy(frame.RawData(), world.data(), static_cast<size_t>(world.stride()) * world.height());
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

void RunScreen(benchmark::State& state, float groupAlpha) {
  Screenful s;
  for (CanvasGroup* g : s.groups) g->alpha = groupAlpha;
  // The world under the UI, put back before every frame outside the timing.
  RenderTexture world(1080, 1920, 0, TextureFormat::RGBA32);
  world.Fill(Color(0.36f, 0.55f, 0.82f, 1));
  s.canvas->Render(s.frame);  // first frame lays the labels out and stretches the sprites
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(s.frame.RawData(), world.data(), static_cast<size_t>(world.stride()) * world.height());
    state.ResumeTiming();
    s.canvas->Render(s.frame);
    benchmark::DoNotOptimize(s.frame.data());
  }
  state.counters["images"] = s.images;
  state.counters["labels"] = static_cast<double>(s.labels.size());
  state.counters["groups"] = static_cast<double>(s.groups.size());
}

// B4a: the screen at rest (clear included, as in a real frame).
void BM_UiScreenful(benchmark::State& state) { RunScreen(state, 1.0f); }
BENCHMARK(BM_UiScreenful)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same screen while its groups fade (every pixel blended).
void BM_UiScreenfulFading(benchmark::State& state) { RunScreen(state, 0.8f); }
BENCHMARK(BM_UiScreenfulFading)->Unit(benchmark::kMillisecond);

// A label whose text changes every frame (a counter): layout and rasterising each time.
void BM_UiChangingLabel(benchmark::State& state) {
  Screenful s;
  s.canvas->Render(s.frame);
  int n = 0;
  for (auto _ : state) {
    s.labels[0]->text = "Level " + std::to_string(++n);
    s.frame.Fill(colors::Black);
    s.canvas->Render(s.frame);
  }
}
BENCHMARK(BM_UiChangingLabel)->Unit(benchmark::kMillisecond);

// Console output plus a closing line: the screen's median, the frame copy's median and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name;
      const double ms = r.GetAdjustedRealTime();  // the benchmarks report in ms
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians_[name] = ms;
      else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) single_[name] = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto value = [&](const std::string& n) { return medians_.count(n) ? medians_[n] : (single_.count(n) ? single_[n] : -1.0); };
    const double base = value("BM_FrameCopy");
    std::printf("\n%-22s %12s %18s %12s\n", "benchmark", "ours median", "frame copy median", "ours / copy");
    for (const char* b : {"BM_UiScreenful", "BM_UiScreenfulFading", "BM_UiChangingLabel"}) {
      const double ours = value(b);
      if (ours <= 0 || base <= 0) continue;
      std::printf("%-22s %9.2f ms %15.3f ms %11.1fx\n", b, ours, base, ours / base);
    }
    if (const double b4a = value("BM_UiScreenful"); b4a > 0)
    {
      std::printf("B4a goal: median under 3 ms: %s (%.2f ms)\n", b4a < 3 ? "met" : "NOT MET", b4a);
      bench::Summary("B4a UI screenful", bench::Fmt("%.2f ms", b4a), base > 0 ? bench::Fmt("%.3f ms", base) : "-",
                     base > 0 ? bench::Fmt("%.1fx", b4a / base) : "-", "< 3 ms", bench::Met(b4a < 3));
    }
  }

 private:
  std::map<std::string, double> medians_, single_;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  qv::RatioReporter reporter;
  return qv::bench::RunWith(argc, argv, reporter);
}
