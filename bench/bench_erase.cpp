// B1, stamp kernel: a seeded stroke of 10,000 stamps at 0.04-unit spacing into a 1024 x 1024
// single-channel brush target, brush diameters 16, 32, 64 and 128 pixels, a soft 8-bit brush
// image, non-integer positions. Timed: stamping alone. Baselines: pixman ADD of a pre-scaled
// stamp at integer positions, and pixman bilinear at the same sub-pixel positions. Before
// timing, our stroke is checked against a double-precision reference (worst error in levels).
// Repetitions of ours and the baselines run interleaved in random order.
//
// B3, whole erase pass: a replayed 10-second stroke of fast zig-zags sampled at 120 Hz over
// 8 layers with 512 x 512 masks and 300 check points. Timed per frame: the engine frame that
// runs the stroke step, the stamps, the point checks and the mask updates. Reported: median,
// p99 and maximum frame time and heap allocations per frame after the first. Baselines: the
// pass as literally written (whole brush target cleared, generic brush shader, full mask
// passes) and a naive pixman pipeline (bilinear stamps, full composites, a pixel count).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "erasing/eraser_brush.h"
#include "erasing/eraser_brush_stamp.h"
#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/renderer_mask.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"
#include "progress/eraser_catalogue.h"

#include "bench/bench_support.h"

namespace qv {
namespace {

// ---- shared --------------------------------------------------------------------------------

// A soft disc: full inside 60 % of the radius, smooth falloff to 0 at the rim.
TexturePtr SoftBrush(int size) {
  auto t = std::make_shared<Texture>(size, size, TextureFormat::R8);
  uint8_t* px = t->MutableData();
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      const double k = std::clamp((1 - d) / 0.4, 0.0, 1.0);
      px[y * size + x] = static_cast<uint8_t>(std::lround(k * k * (3 - 2 * k) * 255));
    }
  return t;
}

pixman_image_t* WrapA8(uint8_t* px, int w, int h, int stride = 0) {
  return pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(px), stride ? stride : w);
}

pixman_transform_t Affine(double a, double b, double c, double d, double e, double f) {
  // (x, y) -> (a x + b y + c, d x + e y + f)
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(a);
  t.matrix[0][1] = pixman_double_to_fixed(b);
  t.matrix[0][2] = pixman_double_to_fixed(c);
  t.matrix[1][0] = pixman_double_to_fixed(d);
  t.matrix[1][1] = pixman_double_to_fixed(e);
  t.matrix[1][2] = pixman_double_to_fixed(f);
  return t;
}

// ---- B1 ------------------------------------------------------------------------------------

constexpr int kTarget = 1024;
// The game's brush target rows (padded); every contender writes into the same buffer.
const int kTargetStride = PaddedStride(kTarget, TextureFormat::R8);
constexpr int kStamps = 10000;
constexpr size_t kStampsPerFrame = 8;
constexpr int kBrushImage = 128;
// The game's view is 10.8 units wide on the 1024-pixel brush target.
constexpr double kPixelsPerUnit = kTarget / 10.8;

// The shipped round stamp (a soft 8-bit disc); a synthetic one if the content is missing.
TexturePtr StampImage() {
  const std::string path = Assets::FullPath("erasers/art/stamp_round.png");
  TexturePtr t = std::filesystem::exists(path) ? LoadPng(path) : nullptr;
  if (t && t->width() == kBrushImage && t->height() == kBrushImage) return t;
  std::fprintf(stderr, "bench_erase: %s not usable, using a synthetic soft disc\n", path.c_str());
  return SoftBrush(kBrushImage);
}

struct B1 {
  TexturePtr image = SoftBrush(kBrushImage);
  BrushImage plane = BrushImage::From(*image);
  // Laid out as the game's brush target (padded rows, aligned memory).
  RenderTexturePtr texture = RenderTexture::Create(kTarget, kTarget, 0, TextureFormat::R8, kTargetStride);
  uint8_t* target = texture->RawData();
  std::map<int, std::vector<Vec2>> strokes;  // top-left corners per diameter
  std::map<int, BrushStampKernel> kernels;
  std::map<int, double> worstLevels;
  std::map<int, double> tableMs;
};

B1& GetB1() {
  static B1 b;
  return b;
}

// A seeded wandering stroke, stamps 0.04 units apart, kept on the target.
const std::vector<Vec2>& Stroke(int d) {
  B1& b = GetB1();
  auto& s = b.strokes[d];
  if (!s.empty()) return s;
  std::mt19937 rng(1234 + d);
  std::normal_distribution<double> turn(0, 0.25);
  const double step = 0.04 * kPixelsPerUnit, lo = 2, hi = kTarget - d - 2;
  double x = kTarget / 2.0 + 0.37, y = kTarget / 2.0 + 0.61, a = 0.3;
  for (int i = 0; i < kStamps; ++i) {
    a += turn(rng);
    double nx = x + std::cos(a) * step, ny = y + std::sin(a) * step;
    if (nx < lo || nx > hi) a = 3.14159265358979 - a, nx = x + std::cos(a) * step;
    if (ny < lo || ny > hi) a = -a, ny = y + std::sin(a) * step;
    x = std::clamp(nx, lo, hi), y = std::clamp(ny, lo, hi);
    s.emplace_back(static_cast<float>(x), static_cast<float>(y));
  }
  return s;
}

BrushStampKernel& Kernel(int d) {
  B1& b = GetB1();
  auto [it, fresh] = b.kernels.try_emplace(d);
  if (fresh) {
    const auto t0 = std::chrono::steady_clock::now();
    it->second.Prepare(*b.image, d, d);
    it->second.FillAllPhases();
    b.tableMs[d] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Accuracy: the whole stroke against exact bilinear stamps kept as doubles.
    auto oursTex = RenderTexture::Create(kTarget, kTarget, 0, TextureFormat::R8, kTargetStride);
    const uint8_t* ours = oursTex->data();
    std::vector<double> ref(kTarget * kTarget, 0);
    for (const Vec2& p : Stroke(d)) {
      it->second.Stamp(oursTex->RawData(), kTarget, kTarget, kTargetStride, p.x, p.y);
      const int x0 = static_cast<int>(std::floor(p.x)) - 1, y0 = static_cast<int>(std::floor(p.y)) - 1;
      for (int y = std::max(0, y0); y < std::min(kTarget, y0 + d + 3); ++y)
        for (int x = std::max(0, x0); x < std::min(kTarget, x0 + d + 3); ++x) {
          const double v = b.plane.StampValue(p.x, p.y, d, d, x, y);
          double& r = ref[static_cast<size_t>(y) * kTarget + x];
          r = std::max(r, v);
        }
    }
    double worst = 0;
    for (int y = 0; y < kTarget; ++y)
      for (int x = 0; x < kTarget; ++x)
        worst = std::max(worst, std::abs(ours[size_t(y) * kTargetStride + x] - ref[size_t(y) * kTarget + x] * 255.0));
    b.worstLevels[d] = worst;
  }
  return it->second;
}

void SetStampCounters(benchmark::State& state, int d) {
  using C = benchmark::Counter;
  state.counters["per_stamp"] = C(kStamps, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["per_pixel"] = C(double(kStamps) * d * d, C::kIsIterationInvariantRate | C::kInvert);
}

void B1_Ours(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  B1& b = GetB1();
  BrushStampKernel& k = Kernel(d);
  const auto& s = Stroke(d);
  for (auto _ : state) {
    // As the brush shader stamps them: a frame's strip at a time (8 stamps, a fast stroke at 120 Hz).
    for (size_t i = 0; i < s.size(); i += kStampsPerFrame)
      k.StampMany(b.target, kTarget, kTarget, kTargetStride,
                  std::span<const Vec2>(s).subspan(i, std::min(kStampsPerFrame, s.size() - i)));
    benchmark::DoNotOptimize(b.target);
    benchmark::ClobberMemory();
  }
  SetStampCounters(state, d);
  state.counters["err_levels"] = b.worstLevels[d];
  state.counters["phases"] = k.phases();
  state.counters["tables_ms"] = b.tableMs[d];
}

void B1_PixmanInteger(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  B1& b = GetB1();
  // The stamp scaled to d x d once; each stamp is an integer-placed ADD.
  std::vector<uint8_t> scaled(static_cast<size_t>(d) * d);
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x)
      scaled[y * d + x] = static_cast<uint8_t>(std::lround(b.plane.StampValue(0, 0, d, d, x, y) * 255));
  pixman_image_t* src = WrapA8(scaled.data(), d, d);
  pixman_image_t* dst = WrapA8(b.target, kTarget, kTarget, kTargetStride);
  const auto& s = Stroke(d);
  for (auto _ : state) {
    for (const Vec2& p : s)
      pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, static_cast<int>(std::lround(p.x)),
                               static_cast<int>(std::lround(p.y)), d, d);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  SetStampCounters(state, d);
}

void B1_PixmanBilinear(benchmark::State& state) {
  const int d = static_cast<int>(state.range(0));
  B1& b = GetB1();
  std::vector<uint8_t> img(b.plane.values);
  pixman_image_t* src = WrapA8(img.data(), kBrushImage, kBrushImage);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_t* dst = WrapA8(b.target, kTarget, kTarget, kTargetStride);
  const double scale = double(kBrushImage) / d;
  const auto& s = Stroke(d);
  for (auto _ : state) {
    for (const Vec2& p : s) {
      // Destination pixel (X, Y) of the box at (bx, by) samples the image at ((X + bx - x0) * scale).
      const int bx = static_cast<int>(std::floor(p.x)), by = static_cast<int>(std::floor(p.y));
      pixman_transform_t t = Affine(scale, 0, (bx - p.x) * scale, 0, scale, (by - p.y) * scale);
      pixman_image_set_transform(src, &t);
      pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, bx, by, d + 1, d + 1);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  SetStampCounters(state, d);
}

// Fixed iteration counts (about half a second a repetition here): repetitions run interleaved
// with the baselines' (see main), and interleaved repetitions must all count the same.
struct B1Contender {
  const char* name;
  void (*run)(benchmark::State&);
  int iterations[4];  // at 16, 32, 64 and 128 px
};
const B1Contender kB1[] = {{"B1_Stamp/ours", B1_Ours, {1400, 1000, 450, 150}},
                           {"B1_Stamp/pixman_int", B1_PixmanInteger, {350, 200, 100, 50}},
                           {"B1_Stamp/pixman_bilinear", B1_PixmanBilinear, {20, 6, 2, 1}}};
const bool kB1Registered = [] {
  for (const B1Contender& c : kB1)
    for (int i = 0; i < 4; ++i)
      benchmark::RegisterBenchmark(c.name, c.run)->Arg(16 << i)->Iterations(c.iterations[i])->Unit(benchmark::kMicrosecond);
  return true;
}();

// ---- B3 ------------------------------------------------------------------------------------

constexpr int kLayers = 8;
constexpr int kMask = 512;
constexpr int kHz = 120;
constexpr int kFrames3 = 10 * kHz;
constexpr int kPoints = 300;
constexpr int kScreenW = 1080, kScreenH = 1920;

enum class Mode { Ours, Literal };

// The zig-zag: the finger sweeps 8 units across at 2.5 Hz while drifting up and down.
Vec2 FingerAt(double t) {
  const double saw = std::fmod(t * 2.5, 1.0);
  const double tri = saw < 0.5 ? saw * 4 - 1 : 3 - saw * 4;
  return Vec2(static_cast<float>(4.0 * tri), static_cast<float>(7.5 * std::sin(t * 0.9)));
}

struct LayerInfo {
  Vec2 position;
  float size;
  float degrees;
};

const LayerInfo kLayerInfo[kLayers] = {{{-2.5f, 6}, 4.5f, 0},   {{2.5f, 6}, 4.5f, 12},   {{-2.5f, 2}, 4.5f, -8},
                                       {{2.5f, 2}, 4.5f, 0},    {{-2.5f, -2}, 4.5f, 20}, {{2.5f, -2}, 4.5f, 0},
                                       {{-2.5f, -6}, 4.5f, 0},  {{2.5f, -6}, 4.5f, -15}};

struct B3Scene {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<InputSystem> input;
  Camera* camera = nullptr;
  ErasingController* controller = nullptr;
  PointDetectManager* detector = nullptr;
  std::vector<Ref<RendererMask>> masks;
  std::vector<InputFrame> frames;
  // Stamps of every frame in brush-target pixels (top-left corners) for the pixman pipeline.
  std::vector<std::vector<Vec2>> stamps;
  double stampSizePx[2] = {0, 0};

  void Build(Mode mode) {
    engine = std::make_unique<Engine>();
    input = std::make_unique<InputSystem>(*engine);
    GameObject* camGo = engine->CreateGameObject("Main Camera");
    camGo->transform().localPosition = Vec3(0, 0, -10);
    camera = camGo->AddComponent<Camera>();
    camera->pixelWidth = kScreenW;
    camera->pixelHeight = kScreenH;
    detector = engine->CreateGameObject("PointDetectManager")->AddComponent<PointDetectManager>();

    GameObject* brushGo = engine->CreateGameObject("Brush");
    brushGo->AddComponent<SpriteRenderer>()->SetEnabled(false);
    engine->CreateGameObject("Display", &brushGo->transform())->AddComponent<SpriteRenderer>();
    auto* brush = brushGo->AddComponent<EraseBrushController>();
    auto skin = std::make_shared<EraserProperty>();
    skin->id = "eraser_0";
    skin->spriteMask = Sprite::Create(StampImage(), Rect{0, 0, kBrushImage, kBrushImage}, {0.5f, 0.5f}, 200);
    skin->spriteDisplay = skin->spriteMask;
    skin->detectPointRadius = 0.3f;
    brush->eraserProperty = skin;

    GameObject* ctlGo = engine->CreateGameObject("ErasingController");
    ctlGo->AddComponent<PointerInputSurface>();
    controller = ctlGo->AddComponent<ErasingController>();
    controller->camera = camera;
    controller->brushController = brush;
    controller->brushMaterial = Material::Create(mode == Mode::Ours ? shader_names::kBrushStamp : shader_names::kBrush);
    controller->uvSpaceMaskMaterial = Material::Create(shader_names::kUVSpaceMask);
    if (mode == Mode::Literal) controller->uvSpaceMaskMaterial->SetFloat("_FullPass", 1);
    controller->Initialize();
    controller->StartLevel();

    for (int i = 0; i < kLayers; ++i) {
      GameObject* go = engine->CreateGameObject("layer");
      go->transform().localPosition = Vec3(kLayerInfo[i].position, 0);
      go->transform().localEulerAngles = Vec3(0, 0, kLayerInfo[i].degrees);
      auto* sr = go->AddComponent<SpriteRenderer>();
      auto t = std::make_shared<Texture>(64, 64, TextureFormat::RGBA32);
      t->Fill(Color(0.2f + 0.1f * i, 0.5f, 0.3f, 1));
      sr->sprite = Sprite::Create(t, Rect{0, 0, 64, 64}, {0.5f, 0.5f}, 64 / kLayerInfo[i].size);
      sr->material = Material::Create(shader_names::kSpriteErasable);
      auto* m = go->AddComponent<SpriteRendererMask>();
      m->width = m->height = kMask;
      masks.emplace_back(m);
    }
    // 300 points: 5 static valid groups, one moving valid group, 2 invalid groups.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> ux(-4.5f, 4.5f), uy(-8.5f, 8.5f);
    const int sizes[8] = {50, 50, 50, 50, 40, 30, 15, 15};
    for (int g = 0; g < 8; ++g) {
      GameObject* go = engine->CreateGameObject("points");
      go->SetActive(false);
      auto* c = go->AddComponent<PointCollection>();
      c->valid = g < 6;
      c->isStatic = g != 5;
      for (int i = 0; i < sizes[g]; ++i) c->points.emplace_back(ux(rng), uy(rng));
      go->SetActive(true);
    }
    controller->StartStage(masks);

    // The recorded stroke as the input system would replay it.
    frames.resize(kFrames3);
    auto screen = [&](Vec2 w) { return Vec2(camera->WorldToScreenPoint(Vec3(w, 0))); };
    for (int f = 0; f < kFrames3; ++f) {
      frames[f].dt = 1.0 / kHz;
      const Vec2 p = screen(FingerAt(double(f) / kHz));
      frames[f].events.push_back({f == 0 ? InputEvent::Kind::Down : InputEvent::Kind::Move, 0, p});
    }
    const Vec2 half = brush->haflSize;
    const Mat4 vp = camera->viewProjectionMatrix();
    stampSizePx[0] = half.x * vp[0][0] * 0.5 * 1024 * 2;
    stampSizePx[1] = half.y * vp[1][1] * 0.5 * 1024 * 2;
  }

  void Reset() {
    controller->StartStage(masks);
    detector->ResetPoints();
  }
};

// The stamps of our run, replayed by the pixman pipeline.
std::vector<std::vector<Vec2>> g_b3Stamps;

struct FrameStats {
  double median = 0, p99 = 0, max = 0, allocsPerFrame = 0, total = 0;
};

FrameStats Summarise(std::vector<double>& us, long allocs, int framesAfterFirst) {
  FrameStats s;
  std::sort(us.begin(), us.end());
  s.median = us[us.size() / 2];
  s.p99 = us[std::min(us.size() - 1, static_cast<size_t>(std::ceil(us.size() * 0.99)) - 1)];
  s.max = us.back();
  for (double v : us) s.total += v;
  s.allocsPerFrame = framesAfterFirst ? double(allocs) / framesAfterFirst : 0;
  return s;
}

void ReportFrames(benchmark::State& state, const FrameStats& s) {
  state.counters["median_us"] = s.median;
  state.counters["p99_us"] = s.p99;
  state.counters["max_us"] = s.max;
  state.counters["allocs_per_frame"] = s.allocsPerFrame;
}

void B3_Engine(benchmark::State& state, Mode mode) {
  log::SetConsole(false);
  B3Scene scene;
  scene.Build(mode);
  std::vector<double> us;
  FrameStats last;
  bool recorded = false;
  double idleAllocs = 0;
  for (auto _ : state) {
    scene.Reset();
    InputReplayer replay(*scene.input, scene.frames);
    us.clear();
    long allocs = 0;
    uint64_t version = 0;
    if (!recorded && mode == Mode::Ours) scene.stamps.assign(kFrames3, {});
    for (int f = 0; f < kFrames3; ++f) {
      if (mode == Mode::Literal) scene.controller->brushRenderTexture->MarkAllDirty();  // a whole clear
      const long a0 = static_cast<long>(bench::Allocations());
      const auto t0 = std::chrono::steady_clock::now();
      replay.Step(*scene.engine);
      const auto t1 = std::chrono::steady_clock::now();
      if (f > 0) allocs += static_cast<long>(bench::Allocations()) - a0;
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      if (!recorded && mode == Mode::Ours) {
        const Mesh& m = *scene.controller->brushController->brushMesh;
        if (m.version() != version) {
          version = m.version();
          const Mat4 vp = scene.camera->viewProjectionMatrix();
          for (size_t k = 0; k < m.vertices.size(); k += 4) {
            const Vec4 c = vp * Vec4(m.vertices[k + 1], 1);
            scene.stamps[f].emplace_back((c.x * 0.5f + 0.5f) * 1024, (0.5f - c.y * 0.5f) * 1024);
          }
        }
      }
    }
    recorded = true;
    // What a frame of the engine costs in allocations with nobody erasing (its own hook lists).
    const long i0 = static_cast<long>(bench::Allocations());
    for (int k = 0; k < 10; ++k) scene.engine->Step(1.0 / kHz);
    idleAllocs = (static_cast<long>(bench::Allocations()) - i0) / 10.0;
    last = Summarise(us, allocs, kFrames3 - 1);
    state.SetIterationTime(last.total * 1e-6 / kFrames3);
  }
  ReportFrames(state, last);
  state.counters["idle_engine_allocs"] = idleAllocs;
  if (mode == Mode::Ours) g_b3Stamps = scene.stamps;
}

// The naive pipeline: clear the brush target, bilinear stamps, a full composite of the brush
// target into every mask through the layer's placement, and a count of erased mask pixels.
void B3_Pixman(benchmark::State& state) {
  log::SetConsole(false);
  B3Scene scene;
  scene.Build(Mode::Ours);
  if (g_b3Stamps.empty()) {
    state.SkipWithError("run B3_ErasePass/ours first");
    return;
  }
  const auto& stamps = g_b3Stamps;
  std::vector<uint8_t> brushPx(1024 * 1024, 0);
  pixman_image_t* brushImg = WrapA8(brushPx.data(), 1024, 1024);
  pixman_image_set_filter(brushImg, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  std::vector<uint8_t> stampPx(BrushImage::From(*StampImage()).values);
  pixman_image_t* stampImg = WrapA8(stampPx.data(), kBrushImage, kBrushImage);
  pixman_image_set_filter(stampImg, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  std::vector<std::vector<uint8_t>> maskPx(kLayers, std::vector<uint8_t>(kMask * kMask, 0));
  std::vector<pixman_image_t*> maskImg;
  std::vector<pixman_transform_t> maskToBrush;
  const Mat4 vp = scene.camera->viewProjectionMatrix();
  for (int i = 0; i < kLayers; ++i) {
    maskImg.push_back(WrapA8(maskPx[i].data(), kMask, kMask));
    // Mask texel (i, j) -> layer local -> world -> brush pixels, as one affine map.
    const LayerInfo& L = kLayerInfo[i];
    const double r = L.degrees * 3.14159265358979 / 180, c = std::cos(r), s = std::sin(r);
    const double k = L.size / kMask;  // local units per texel
    const double bx = vp[0][0] * 0.5 * 1024, by = -vp[1][1] * 0.5 * 1024;
    // local = ((X - 256) k, (256 - Y) k); world = R local + p; brush = (world.x bx + 512, world.y by + 512)
    const double a11 = c * k, a12 = s * k, a13 = -c * k * 256 - s * k * 256 + L.position.x;
    const double a21 = s * k, a22 = -c * k, a23 = -s * k * 256 + c * k * 256 + L.position.y;
    maskToBrush.push_back(Affine(a11 * bx, a12 * bx, a13 * bx + 512, a21 * by, a22 * by, a23 * by + 512));
  }
  const double sw = scene.stampSizePx[0], sh = scene.stampSizePx[1];
  std::vector<double> us;
  FrameStats last;
  long counted = 0;
  for (auto _ : state) {
    us.clear();
    for (int f = 0; f < kFrames3; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      std::memset(brushPx.data(), 0, brushPx.size());
      for (const Vec2& p : stamps[f]) {
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        pixman_transform_t t = Affine(kBrushImage / sw, 0, (x - p.x) * kBrushImage / sw, 0, kBrushImage / sh,
                                      (y - p.y) * kBrushImage / sh);
        pixman_image_set_transform(stampImg, &t);
        pixman_image_composite32(PIXMAN_OP_ADD, stampImg, nullptr, brushImg, 0, 0, 0, 0, x, y,
                                 static_cast<int>(sw) + 2, static_cast<int>(sh) + 2);
      }
      for (int i = 0; i < kLayers; ++i) {
        pixman_image_set_transform(brushImg, &maskToBrush[i]);
        pixman_image_composite32(PIXMAN_OP_ADD, brushImg, nullptr, maskImg[i], 0, 0, 0, 0, 0, 0, kMask, kMask);
        pixman_image_set_transform(brushImg, nullptr);
      }
      long n = 0;
      for (auto& m : maskPx)
        for (uint8_t v : m) n += v > 127;
      counted += n;
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    last = Summarise(us, 0, kFrames3 - 1);
    state.SetIterationTime(last.total * 1e-6 / kFrames3);
  }
  benchmark::DoNotOptimize(counted);
  ReportFrames(state, last);
  for (auto* m : maskImg) pixman_image_unref(m);
  pixman_image_unref(brushImg);
  pixman_image_unref(stampImg);
}

BENCHMARK_CAPTURE(B3_Engine, ours, Mode::Ours)->Name("B3_ErasePass/ours")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(B3_Engine, literal, Mode::Literal)->Name("B3_ErasePass/literal")->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(B3_Pixman)->Name("B3_ErasePass/pixman")->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// ---- report --------------------------------------------------------------------------------

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration;
      if (!median && !single) continue;
      // Keyed by name and argument: "B1_Stamp/ours/64", "B3_ErasePass/ours" (not its run options).
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      if (single && values_.count(name) && medianSeen_.count(name)) continue;
      if (median) medianSeen_.insert(name);
      Entry& e = values_[name];
      e.time = r.GetAdjustedRealTime();
      for (auto& [k, c] : r.counters) e.counters[k] = c.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nB1 stamp kernel (time per stamp; ratio = baseline / ours)\n");
    double intAt64 = 0, worstBilinear = 1e300, worstErr = 0;
    bool any = false;
    std::printf("%-6s %12s %12s %10s %14s %10s %8s %7s\n", "diam", "ours ns", "ns/pixel", "int ns", "bilinear ns", "x int",
                "x bilin", "err/255");
    for (int d : {16, 32, 64, 128}) {
      const std::string n = "/" + std::to_string(d);
      const Entry* o = Find("B1_Stamp/ours" + n);
      const Entry* pi = Find("B1_Stamp/pixman_int" + n);
      const Entry* pb = Find("B1_Stamp/pixman_bilinear" + n);
      if (!o || !pi || !pb) continue;
      const double os = o->counters.at("per_stamp") * 1e9, is = pi->counters.at("per_stamp") * 1e9,
                   bs = pb->counters.at("per_stamp") * 1e9;
      std::printf("%-6d %12.1f %12.4f %10.1f %14.1f %9.1fx %7.1fx %7.2f\n", d, os, o->counters.at("per_pixel") * 1e9, is, bs,
                  is / os, bs / os, o->counters.at("err_levels"));
      if (d == 64) intAt64 = is / os;
      bench::Summary("B1 stamp " + std::to_string(d) + " px vs integer", bench::Fmt("%.1f ns", os), bench::Fmt("%.1f ns", is),
                     bench::Fmt("%.1fx", is / os), ">= 3x", bench::Met(is / os >= 3));
      bench::Summary("B1 stamp " + std::to_string(d) + " px vs bilinear", bench::Fmt("%.1f ns", os), bench::Fmt("%.1f ns", bs),
                     bench::Fmt("%.1fx", bs / os), ">= 20x", bench::Met(bs / os >= 20));
      worstBilinear = std::min(worstBilinear, bs / os);
      worstErr = std::max(worstErr, o->counters.at("err_levels"));
      any = true;
    }
    if (any) {
      bench::Summary("B1 stamp error", bench::Fmt("%.2f/255", worstErr), "-", "-", "<= 1/255", bench::Met(worstErr <= 1));
    }
    if (any)
      std::printf("goals: x int at 64 px %.1f (>= 3: %s), x bilinear worst %.1f (>= 20: %s), error %.2f/255 (<= 1: %s)\n",
                  intAt64, intAt64 >= 3 ? "met" : "NOT MET", worstBilinear, worstBilinear >= 20 ? "met" : "NOT MET", worstErr,
                  worstErr <= 1 ? "met" : "NOT MET");
    const Entry* o = Find("B3_ErasePass/ours");
    const Entry* l = Find("B3_ErasePass/literal");
    const Entry* p = Find("B3_ErasePass/pixman");
    if (o && l && p) {
      std::printf("\nB3 whole erase pass per frame (us)\n%-10s %10s %10s %10s %10s %12s\n", "pipeline", "mean", "median", "p99",
                  "max", "allocs/frame");
      for (auto [n, e] : {std::pair{"ours", o}, std::pair{"literal", l}, std::pair{"pixman", p}})
        std::printf("%-10s %10.1f %10.1f %10.1f %10.1f %12.2f\n", n, e->time, e->counters.at("median_us"),
                    e->counters.at("p99_us"), e->counters.at("max_us"), e->counters.at("allocs_per_frame"));
      const double om = o->counters.at("median_us");
      std::printf("ratio of medians: literal/ours %.1fx, pixman/ours %.1fx; of means: literal/ours %.1fx, pixman/ours %.1fx\n",
                  l->counters.at("median_us") / om, p->counters.at("median_us") / om, l->time / o->time, p->time / o->time);
      const double p99 = o->counters.at("p99_us"), allocs = o->counters.at("allocs_per_frame");
      bench::Summary("B3 erase pass p99", bench::Fmt("%.0f us", p99), "-", "-", "< 1000 us", bench::Met(p99 < 1000));
      bench::Summary("B3 erase pass vs pixman", bench::Fmt("%.1f us", o->time), bench::Fmt("%.1f us", p->time),
                     bench::Fmt("%.1fx", p->time / o->time), ">= 18x", bench::Met(p->time / o->time >= 18));
      bench::Summary("B3 allocations per frame", bench::Fmt("%.2f", allocs), "-", "-", "0", bench::Met(allocs == 0));
      std::printf("goals: p99 %.0f us (< 1000: %s), pixman/ours %.1fx (>= 18: %s), allocs/frame %.2f (0: %s)\n", p99,
                  p99 < 1000 ? "met" : "NOT MET", p->time / o->time, p->time / o->time >= 18 ? "met" : "NOT MET", allocs,
                  allocs == 0 ? "met" : "NOT MET");
    }
  }

 private:
  struct Entry {
    double time = 0;
    std::map<std::string, double> counters;
  };
  const Entry* Find(const std::string& n) const {
    auto it = values_.find(n);
    return it == values_.end() ? nullptr : &it->second;
  }
  std::map<std::string, Entry> values_;
  std::set<std::string> medianSeen_;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // Every repetition in random order across ours and the baselines, so a slow spell of the host
  // (it is shared) moves both sides of a ratio, not one.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  qv::RatioReporter reporter;
  return qv::bench::RunWith(count, args.data(), reporter);
}
