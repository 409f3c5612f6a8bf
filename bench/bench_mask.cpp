// B2, mask update: 8 layers with 512 x 512 masks (rotated, scaled quads and 64-triangle
// deformed meshes) take one frame of a recorded stroke (about 12 stamps) from the brush
// target. Timed: every mask update of the frame. Baseline: one full pixman bilinear
// composite of the brush target into each mask. Also checks, before timing, that our pass is
// bit-identical to our full-pass reference, and counts allocations in the update path.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include "erasing/render_texture_cache.h"
#include "erasing/renderer_mask.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"

#include "bench/bench_support.h"

namespace qv {
namespace {

// Build sets up a single static scene that main creates before the runner starts and that both
// benchmarks and the reporter then share. DrawStamps records brush targets ahead of time, so the
// timed loops only replay them. Ours binds a target to the shared material and lets the masks
// update themselves; Pixman composites the same target into the same mask memory, through matrices
// from LayerTransform. The stamps, the masks and those matrices use one view-projection, which
// keeps the two sides aligned. RatioReporter pairs the timings by benchmark name and judges them
// once the runs are over.
constexpr int kLayers = 8;
constexpr int kMask = 512;
constexpr int kFrames = 48;
constexpr int kStampsPerFrame = 12;
// World units between stamps. A stamp is 0.7 wide, so neighbours overlap heavily and a frame's 12
// stamps form one continuous strip.
constexpr float kSpacing = 0.04f;
constexpr float kStampHalf = 0.35f;

// The pointers are borrowed: the engine created the object and the mask component holds the mesh,
// so an entry is valid only while both live. The model matrix is a snapshot taken at setup, so a
// layer moved later would no longer match its pixman transform.
struct Layer {
  GameObject* go;
  RendererMask* mask;
  Mat4 model;
  Mesh* mesh;
};

struct Scene {
  std::unique_ptr<Engine> engine;
  Mat4 vp;
  std::vector<RenderTexturePtr> frames;  // recorded brush targets, one per frame
  RenderTexturePtr fullBrush;            // worst case: the whole view brushed
  std::vector<Layer> layers;
  MaterialPtr maskMaterial, fullMaterial;
  std::vector<pixman_image_t*> pixDst;
  std::vector<pixman_image_t*> pixSrc;
  pixman_image_t* pixFull = nullptr;
  // Set by the check in Build and read by Ours, which refuses to run without it, and by the
  // reporter's last line.
  bool identical = false;
  // Mean fraction, from 0 to 1, of the brush target inside a frame's dirty rectangle; multiplied
  // by 100 only for printing.
  double typicalDirtyShare = 0;
};

// The parameter t is not a distance: the speed along the curve varies, so Build has to resample it
// to get even spacing. Position stays within 4.2 of the centre in x and 8.0 in y.
Vec2 StrokeAt(float t) {
  // A curve that wanders over both columns and all rows of layers.
  return Vec2(4.2f * std::sin(t * 1.3f), 8.0f * std::sin(t * 0.37f + 0.4f));
}

// The brush strip of one frame drawn as the stroke controller does it.
void DrawStamps(RenderTexture& target, const std::vector<Vec2>& pos, Material& brush) {
  Mesh m;
  for (Vec2 p : pos) {
    // Index of this stamp's first vertex, taken before the insert. The second stamp starts at 4
    // and gets triangles 4, 5, 6 and 6, 5, 7, which share the diagonal from 5 to 6.
    const uint32_t i = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {Vec3(p.x - kStampHalf, p.y - kStampHalf, 0), Vec3(p.x - kStampHalf, p.y + kStampHalf, 0),
                                         Vec3(p.x + kStampHalf, p.y - kStampHalf, 0), Vec3(p.x + kStampHalf, p.y + kStampHalf, 0)});
    m.uv.insert(m.uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)});
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
  }
  // SetActive takes a shared pointer but the caller owns the target, so the deleter does nothing.
  // Such a pointer cannot keep the target alive, which is why the active target is set back to
  // null before returning.
  RenderTexture::SetActive(std::shared_ptr<RenderTexture>(&target, [](RenderTexture*) {}));
  Graphics::Clear(false, true, colors::Clear);
  brush.SetPass(0);
  // The vertices are already in world space, so the model matrix is the identity and the brush's
  // _VPMatrix does the whole projection.
  Graphics::DrawMeshNow(m, Mat4(1));
  RenderTexture::SetActive(nullptr);
}

// The image shares the texture's pixels instead of copying them, so the texture must outlive it
// and keep its buffer. Pixman takes the stride in bytes and needs it to be a multiple of four.
pixman_image_t* WrapA8(Texture& t) {
  return pixman_image_create_bits(PIXMAN_a8, t.width(), t.height(), reinterpret_cast<uint32_t*>(t.RawData()),
                                  t.stride());
}

Scene& Build() {
  static Scene s;
  // The engine pointer doubles as the built flag, so later calls return the same scene without
  // repeating the setup or the check.
  if (s.engine) return s;
  log::SetConsole(false);
  s.engine = std::make_unique<Engine>();
  GameObject* camGo = s.engine->CreateGameObject("Main Camera");
  camGo->transform().localPosition = Vec3(0, 0, -10);
  auto* cam = camGo->AddComponent<Camera>();
  s.vp = cam->viewProjectionMatrix();
  RendererMask::projectionViewMatrix = s.vp;

  // Stamp image: a disc with a soft rim.
  auto stamp = std::make_shared<Texture>(64, 64, TextureFormat::RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = glm::length(Vec2(x + 0.5f - 32, y + 0.5f - 32)) / 32.0f;
      // Distance is measured from pixel centres in units of the radius. Alpha stays 1 up to 5/6 of
      // the radius, is 0.6 at 0.9, and is clamped to 0 from the edge outwards, which keeps the
      // quad's corners empty.
      stamp->SetPixel(x, y, Color(1, 1, 1, std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f)));
    }
  Material brush(shader_names::kBrush);
  brush.SetTexture("_MainTex", stamp);
  brush.SetMatrix("_VPMatrix", s.vp);

  // The recorded stroke: evenly spaced stamps, 12 per frame.
  std::vector<Vec2> path;
  float t = 0;
  Vec2 last = StrokeAt(0);
  path.push_back(last);
  while (path.size() < static_cast<size_t>(kFrames * kStampsPerFrame)) {
    // The step is far finer than the spacing: the curve moves at most about 0.003 units per step,
    // so a stamp lands between 0.04 and roughly 0.043 from the one before.
    t += 0.0005f;
    const Vec2 p = StrokeAt(t);
    if (glm::length(p - last) >= kSpacing) path.push_back(last = p);
  }
  double dirtyArea = 0;
  for (int f = 0; f < kFrames; ++f) {
    auto target = RenderTexture::Create(1024, 1024, 0, TextureFormat::R8);
    // Frame f takes stamps 12f to 12f + 11. The last frame, 47, ends at stamp 575, exactly the end
    // of the 576-point path.
    std::vector<Vec2> stamps(path.begin() + f * kStampsPerFrame, path.begin() + (f + 1) * kStampsPerFrame);
    DrawStamps(*target, stamps, brush);
    dirtyArea += double(target->dirtyRect().Width()) * target->dirtyRect().Height();
    s.frames.push_back(target);
  }
  s.typicalDirtyShare = dirtyArea / kFrames / (1024.0 * 1024.0);
  s.fullBrush = RenderTexture::Create(1024, 1024, 0, TextureFormat::R8);
  s.fullBrush->Fill(colors::White);

  s.maskMaterial = Material::Create(shader_names::kUVSpaceMask);
  s.fullMaterial = Material::Create(shader_names::kUVSpaceMask);
  // The only setting that differs between the two materials; it makes this one the reference for
  // the comparison below.
  s.fullMaterial->SetFloat("_FullPass", 1);

  // Layers: 2 columns x 4 rows, alternating quads and deformed 64-triangle meshes.
  auto tex = std::make_shared<Texture>(420, 420, TextureFormat::RGBA32);
  for (int i = 0; i < kLayers; ++i) {
    const float x = (i % 2) ? 2.6f : -2.6f;
    // Integer division puts two layers on each row: layers 0 and 1 at -7.2, layers 6 and 7 at 7.2.
    const float y = -7.2f + 4.8f * static_cast<float>(i / 2);
    GameObject* go = s.engine->CreateGameObject("layer " + std::to_string(i));
    go->transform().localPosition = Vec3(x, y, 0);
    go->transform().localEulerAngles = Vec3(0, 0, 12.0f + 9.0f * i);
    go->transform().localScale = Vec3(1.05f, 0.9f, 1);
    auto* sr = go->AddComponent<SpriteRenderer>();
    auto sprite = Sprite::Create(tex, Rect{0, 0, 420, 420});
    RendererMask* mask = nullptr;
    if (i % 2 == 0) {
      sr->sprite = sprite;
      mask = go->AddComponent<SpriteRendererMask>();
    } else {
      sprite->MakeGrid(4, 8);  // 64 triangles
      sr->sprite = sprite;
      GameObject* a = s.engine->CreateGameObject("a", &go->transform());
      GameObject* b = s.engine->CreateGameObject("b", &go->transform());
      a->transform().localPosition = Vec3(0, -2, 0);
      b->transform().localPosition = Vec3(0, 2, 0);
      auto* skin = go->AddComponent<SpriteSkin>();
      skin->boneTransforms = {Ref<GameObject>(a), Ref<GameObject>(b)};
      // Bind comes while the bones are still at rest; moving one bone afterwards is what gives
      // Deform a bend to apply.
      skin->Bind();
      b->transform().localPosition = Vec3(0.5f, 2.1f, 0);
      b->transform().localEulerAngles = Vec3(0, 0, 10);
      skin->Deform();
      mask = go->AddComponent<SpriteSkinMask>();
    }
    mask->UpdateMatrix();
    mask->Initialize();
    mask->ResetMask();
    // All layers share this material, so setting _MainTex once per frame feeds all eight masks.
    mask->uvSpaceMaskMaterial = s.maskMaterial;
    s.layers.push_back({go, mask, go->transform().LocalToWorld(), mask->mesh.get()});
  }

  // Bit-identity against the full pass over every recorded frame.
  s.identical = true;
  std::vector<RenderTexturePtr> ref;
  // The references are not cleared between frames, so they go through the same sequence of brushes
  // as the masks they are compared with.
  for (int i = 0; i < kLayers; ++i) ref.push_back(RenderTexture::Create(kMask, kMask, 0, TextureFormat::R8));
  for (int f = 0; f <= kFrames; ++f) {  // the recorded frames, then the whole view brushed
    const RenderTexturePtr& b = f < kFrames ? s.frames[f] : s.fullBrush;
    s.maskMaterial->SetTexture("_MainTex", b);
    s.fullMaterial->SetTexture("_MainTex", b);
    for (int i = 0; i < kLayers; ++i) {
      s.layers[i].mask->UpdateMask();
      // The reference draws the layer's own mesh with the mask's own matrix, so the way the pass
      // is done is the only thing under comparison.
      s.fullMaterial->SetMatrix("_MVPMatrix", s.layers[i].mask->mvpMatrix);
      RenderTexture::SetActive(ref[i]);
      s.fullMaterial->SetPass(0);
      Graphics::DrawMeshNow(*s.layers[i].mesh, Mat4(1));
    }
  }
  RenderTexture::SetActive(nullptr);
  long erased = 0;
  for (int i = 0; i < kLayers; ++i) {
    const RenderTexture& m = *s.layers[i].mask->maskTexture();
    for (int k = 0; k < kMask * kMask; ++k) erased += m.data()[k] > 0;
    if (!std::equal(m.data(), m.data() + kMask * kMask, ref[i]->data())) s.identical = false;
    // Empties the mask after the comparison, so the check's strokes are not carried into the timed
    // runs.
    s.layers[i].mask->ResetMask();
  }
  std::printf("B2 check: dirty-rectangle pass %s the full pass over %d frames + a full-view frame x %d layers (%ld texels erased)\n",
              s.identical ? "bit-identical to" : "DIFFERS FROM", kFrames, kLayers, erased);
  std::printf("B2 typical frame: brush dirty rectangle covers %.2f%% of the brush target\n",
              100.0 * s.typicalDirtyShare);

  // The baseline's images over the same pixels.
  for (auto& l : s.layers) s.pixDst.push_back(WrapA8(*l.mask->maskTexture()));
  for (auto& f : s.frames) s.pixSrc.push_back(WrapA8(*f));
  s.pixFull = WrapA8(*s.fullBrush);
  return s;
}

// Mask texel -> brush pixel affine map of a layer's rest quad, for pixman.
pixman_transform_t LayerTransform(const Scene& s, const Layer& l) {
  // Pixman transforms map destination pixels to source pixels, hence mask to brush. The map is
  // built from the sprite's bounds, so the bend of a deformed layer is not part of it.
  const Mat4 mvp = s.vp * l.model;
  const Bounds b = l.go->GetComponent<SpriteRenderer>()->sprite->bounds();
  auto screen = [&](float u, float v) {  // uv -> brush pixel
    const Vec3 local(b.Min().x + u * b.Size().x, b.Min().y + v * b.Size().y, 0);
    const Vec4 c = mvp * Vec4(local, 1);
    // Clip y is flipped because rows run downwards: y = 1 becomes row 0 and y = -1 becomes 1024.
    // Nothing divides by w, so this relies on a projection that leaves w at 1.
    return Vec2((c.x * 0.5f + 0.5f) * 1024, (0.5f - c.y * 0.5f) * 1024);
  };
  // Mask pixel (X, Y) has uv (X / 512, 1 - Y / 512).
  const Vec2 o = screen(0, 1), ex = screen(1, 1) - o, ey = screen(0, 0) - o;
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  // Each column is the brush distance covered by one mask pixel: an edge spanning 256 brush pixels
  // gives a step of 0.5. The bottom row stays that of the identity, which keeps the map affine.
  t.matrix[0][0] = pixman_double_to_fixed(ex.x / kMask);
  t.matrix[0][1] = pixman_double_to_fixed(ey.x / kMask);
  t.matrix[0][2] = pixman_double_to_fixed(o.x);
  t.matrix[1][0] = pixman_double_to_fixed(ex.y / kMask);
  t.matrix[1][1] = pixman_double_to_fixed(ey.y / kMask);
  t.matrix[1][2] = pixman_double_to_fixed(o.y);
  return t;
}

void Ours(benchmark::State& state, bool full) {
  Scene& s = Build();
  // Called before the loop, this makes the loop run zero times, so frames stays 0 and the counter
  // below needs its guard against division by zero.
  if (!s.identical) state.SkipWithError("dirty-rectangle pass differs from the full pass");
  int f = 0;
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    s.maskMaterial->SetTexture("_MainTex", full ? s.fullBrush : s.frames[f]);
    // The count is read around the mask updates alone, so allocations made while setting the
    // texture are left out, although that call is inside the timed loop.
    const long before = static_cast<long>(bench::Allocations());
    for (auto& l : s.layers) l.mask->UpdateMask();
    allocs += static_cast<long>(bench::Allocations()) - before;
    ++frames;
    f = (f + 1) % kFrames;
  }
  state.counters["allocs_per_frame"] = frames ? double(allocs) / frames : 0;
}

void Pixman(benchmark::State& state, bool full) {
  Scene& s = Build();
  std::vector<pixman_transform_t> tr;
  for (auto& l : s.layers) tr.push_back(LayerTransform(s, l));
  int f = 0;
  for (auto _ : state) {
    pixman_image_t* src = full ? s.pixFull : s.pixSrc[f];
    for (int i = 0; i < kLayers; ++i) {
      // The transform belongs to the source image, and one source serves all eight layers, so it
      // has to be set again before each composite.
      pixman_image_set_transform(src, &tr[i]);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      // Samples outside the brush target count as transparent, so the parts of a layer beyond the
      // view add nothing.
      pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
      pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, s.pixDst[i], 0, 0, 0, 0, 0, 0, kMask, kMask);
    }
    benchmark::DoNotOptimize(s.pixDst[0]);
    f = (f + 1) % kFrames;
  }
}

// The reporter finds results by these exact names, a base name plus /ours or /pixman. The unit
// matters too: reported times are in it, and Finalize compares them with 350 as microseconds.
BENCHMARK_CAPTURE(Ours, B2_MaskUpdate_Typical, false)->Name("B2_MaskUpdate_Typical/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, B2_MaskUpdate_Typical, false)->Name("B2_MaskUpdate_Typical/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Ours, B2_MaskUpdate_FullLayer, true)->Name("B2_MaskUpdate_FullLayer/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pixman, B2_MaskUpdate_FullLayer, true)->Name("B2_MaskUpdate_FullLayer/pixman")->Unit(benchmark::kMicrosecond);

// Console output plus a closing table: our median, the baseline's median and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool isMedian = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const std::string name = r.run_name.function_name;
      // Without repetitions there is no median aggregate, so the plain run's time is kept as a
      // fallback; with several plain runs the last one stays.
      if (r.run_type == Run::RT_Iteration && !medians_.count(name)) single_[name] = r.GetAdjustedRealTime();
      if (isMedian) medians_[name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto value = [&](const std::string& n) {
      if (medians_.count(n)) return medians_[n];
      // A benchmark that was filtered out or failed yields -1, and the loop below then skips its
      // row.
      return single_.count(n) ? single_[n] : -1.0;
    };
    std::printf("\n%-26s %14s %16s %9s\n", "benchmark", "ours median", "pixman median", "ratio");
    for (const char* b : {"B2_MaskUpdate_Typical", "B2_MaskUpdate_FullLayer"}) {
      const double ours = value(std::string(b) + "/ours"), base = value(std::string(b) + "/pixman");
      if (ours <= 0 || base <= 0) continue;
      std::printf("%-26s %11.1f us %13.1f us %8.1fx\n", b, ours, base, base / ours);
      const bool typical = std::string(b) == "B2_MaskUpdate_Typical";
      // The ratio is baseline over ours, so higher is better. In the typical case 200 us against
      // 12000 us gives 60x and passes, while 400 us against 24000 us is also 60x but fails the 350
      // us limit.
      const double want = typical ? 50 : 8;
      bench::Summary(std::string(typical ? "B2 mask update, typical" : "B2 mask update, full layer"), bench::Fmt("%.1f us", ours),
                     bench::Fmt("%.1f us", base), bench::Fmt("%.1fx", base / ours),
                     typical ? ">= 50x, < 350 us" : ">= 8x", bench::Met(base / ours >= want && (!typical || ours < 350)));
      std::printf("  goal: >= %.0fx%s: %s\n", want, typical ? " and under 350 us" : "",
                  base / ours >= want && (!typical || ours < 350) ? "met" : "NOT MET");
    }
    std::printf("bit-identical to the full pass: %s\n", Build().identical ? "yes" : "NO");
  }

 private:
  std::map<std::string, double> medians_, single_;
};

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // Building here keeps the setup and the bit-identity check out of the first benchmark's run and
  // prints their lines ahead of the results.
  qv::Build();
  qv::RatioReporter reporter;
  return qv::bench::RunWith(argc, argv, reporter);
}
