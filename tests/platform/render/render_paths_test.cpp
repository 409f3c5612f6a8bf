// The renderer's fast paths against its plain ones: the vector loops give the very bytes of the
// scalar integer loops, and both stay within a level of the float reference paths, over the
// cases sprites meet in the game (scaled, rotated, flipped, tinted, half transparent, RGB
// textures, erase masks partly written, edges off the target).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_raster.h"
#include "platform/render/render_scene.h"

namespace qv {
namespace {

const int kMaskTex = Shader::PropertyToID("_MaskTex");

// A texture with structure everywhere: gradients, a hard edge, transparent and half-transparent parts.
TexturePtr Pattern(int w, int h, TextureFormat f, unsigned seed) {
  auto t = std::make_shared<Texture>(w, h, f);
  uint8_t* p = t->MutableData();
  const int bpp = t->bytesPerPixel();
  unsigned r = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      r = r * 1103515245u + 12345u;
      uint8_t* q = p + (static_cast<size_t>(y) * w + x) * bpp;
      const uint8_t px[4] = {static_cast<uint8_t>(x * 255 / std::max(1, w - 1)), static_cast<uint8_t>(y * 255 / std::max(1, h - 1)),
                             static_cast<uint8_t>(r >> 24),
                             static_cast<uint8_t>(x < w / 4 ? 0 : (y < h / 3 ? 255 : (r >> 16) & 255))};
      std::memcpy(q, px, bpp);
    }
  return t;
}

TexturePtr Mask(int w, int h, float cx, float cy, float radius) {
  auto t = std::make_shared<Texture>(w, h, TextureFormat::R8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d < radius) t->SetPixel(x, y, Color(std::clamp((radius - d) / 6.0f, 0.0f, 1.0f)));
    }
  return t;
}

struct Scene {
  Engine engine;
  Camera* camera = nullptr;
  std::vector<TexturePtr> keep;

  SpriteRenderer* Add(TexturePtr tex, Vec3 pos, float degrees, Vec3 scale, Color c, TexturePtr mask, int order) {
    GameObject* go = engine.CreateGameObject("layer");
    go->transform().localPosition = pos;
    go->transform().localEulerAngles = Vec3(0, 0, degrees);
    go->transform().localScale = scale;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f}, 100);
    r->color = c;
    r->sortingOrder = order;
    if (mask) {
      r->material = Material::Create(shader_names::kSpriteErasable);
      MaterialPropertyBlock b;
      b.SetTexture(kMaskTex, mask);
      r->SetPropertyBlock(b);
    }
    return r;
  }

  Scene() {
    log::SetConsole(false);
    GameObject* cam = engine.CreateGameObject("Main Camera");
    cam->transform().localPosition = Vec3(0, 0, -10);
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0.1f, 0.2f, 0.4f, 1);
    const TexturePtr rgb = Pattern(1080, 1920, TextureFormat::RGB24, 1);
    const TexturePtr a = Pattern(300, 200, TextureFormat::RGBA32, 2);
    const TexturePtr b = Pattern(97, 61, TextureFormat::RGBA32, 3);
    // Opaque full-screen backdrop, exactly one texel per reference pixel.
    Add(rgb, Vec3(0), 0, Vec3(1), colors::White, nullptr, 0);
    // Magnified, minified, rotated, mirrored, tinted, off the edge.
    Add(a, Vec3(-2, 3, 0), 0, Vec3(1.7f, 1.7f, 1), colors::White, nullptr, 1);
    Add(a, Vec3(2, -3, 0), 0, Vec3(0.45f, 0.6f, 1), Color(1, 0.6f, 0.3f, 0.8f), nullptr, 2);
    Add(b, Vec3(0, 0, 0), 33, Vec3(4, 3, 1), colors::White, nullptr, 3);
    Add(b, Vec3(4.8f, 8.9f, 0), 0, Vec3(-3, 2, 1), Color(0.5f, 1, 1, 1), nullptr, 4);
    Add(a, Vec3(-5.2f, -9, 0), 180, Vec3(2, 2, 1), colors::White, nullptr, 5);
    // Texel for texel (or two to one on the half-size frame), a fraction of a pixel off.
    Add(a, Vec3(0.0025f, -6.0031f, 0), 0, Vec3(1), colors::White, nullptr, 5);
    // Erasable layers: an axis-aligned one and a rotated one, masks written in part.
    Add(a, Vec3(1, 5, 0), 0, Vec3(2.2f, 2.2f, 1), colors::White, Mask(256, 256, 90, 120, 70), 6);
    Add(b, Vec3(-1, -5, 0), 25, Vec3(5, 4, 1), Color(1, 1, 1, 0.9f), Mask(128, 128, 100, 30, 60), 7);
  }

  std::vector<uint8_t> Frame(int w, int h) {
    FrameRenderer& fr = FrameRenderer::Get();
    fr.SetSize(w, h);
    fr.Render(camera);
    return std::vector<uint8_t>(fr.frame()->data(), fr.frame()->data() + static_cast<size_t>(w) * h * 4);
  }
};

TEST(RenderPaths, VectorLoopsGiveTheScalarBytesAndStayNearTheReference) {
  Scene s;
  // The very first frame draws before the textures' covered columns are known (nothing is
  // skipped); every later one skips the transparent parts: the first comparison holds the
  // skipping to the bytes too.
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{333, 777}}) {
    const std::vector<uint8_t> fast = s.Frame(w, h);
    raster::SetVectorPaths(false);
    const std::vector<uint8_t> scalar = s.Frame(w, h);
    raster::SetVectorPaths(true);
    raster::SetReferencePaths(true);
    const std::vector<uint8_t> reference = s.Frame(w, h);
    raster::SetReferencePaths(false);
    size_t firstDiff = fast.size();
    int worst = 0;
    size_t apart = 0;  // channels more than one level from the reference
    for (size_t i = 0; i < fast.size(); ++i) {
      if (fast[i] != scalar[i] && firstDiff == fast.size()) firstDiff = i;
      const int d = std::abs(fast[i] - reference[i]);
      worst = std::max(worst, d);
      apart += d > 1;
    }
    std::printf("%d x %d: worst %d, %zu channels > 1 of %zu\n", w, h, worst, apart, fast.size());
    EXPECT_EQ(firstDiff, fast.size()) << w << " x " << h << ": first difference at pixel " << (firstDiff / 4) % w << ","
                                      << (firstDiff / 4) / w << " channel " << firstDiff % 4;
    // The integer paths round texel fractions to 1/256 and truncate twice: a few levels at most.
    EXPECT_LE(worst, 6) << w << " x " << h << ": farthest from the float reference";
    EXPECT_LT(apart, fast.size() / 20) << w << " x " << h;
  }
}

// A mesh whose vertices all carry one colour is drawn as a plain tint by it: the very bytes of
// the per-pixel colour path, reached here through an unused vertex of another colour.
TEST(RenderPaths, OneVertexColourDrawsAsThePerPixelColourPath) {
  const TexturePtr tex = Pattern(64, 48, TextureFormat::RGBA32, 5);
  Material mat(shader_names::kSpriteDefault);
  mat.SetTexture("_MainTex", tex);
  Mesh one, padded;
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 4; ++c) {
      one.vertices.emplace_back(-0.8f + c * 0.4f + r * 0.05f, -0.7f + r * 0.45f - c * 0.03f, 0);
      one.uv.emplace_back(c / 4.0f, r / 3.0f);
    }
  std::vector<uint32_t> tris;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const uint32_t a = r * 5 + c, b = a + 5;
      tris.insert(tris.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  one.SetTriangles(std::span<const uint32_t>(tris));
  const Color colour(0.9f, 0.55f, 0.3f, 0.7f);
  one.colors.assign(one.vertices.size(), colour);
  padded = one;
  padded.vertices.emplace_back(5, 5, 0);
  padded.uv.emplace_back(0, 0);
  padded.colors.emplace_back(0.1f, 0.2f, 0.3f, 0.4f);
  for (bool vector : {true, false}) {
    raster::SetVectorPaths(vector);
    RenderTexture a(211, 157, 0, TextureFormat::RGBA32), b(211, 157, 0, TextureFormat::RGBA32);
    a.Fill(Color(0.2f, 0.4f, 0.1f, 1));
    b.Fill(Color(0.2f, 0.4f, 0.1f, 1));
    Graphics::DrawMesh(a, one, Mat4(1), mat, 0, nullptr, Color(1, 1, 0.8f, 0.9f));
    Graphics::DrawMesh(b, padded, Mat4(1), mat, 0, nullptr, Color(1, 1, 0.8f, 0.9f));
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), static_cast<size_t>(a.stride()) * a.height())) << "vector loops " << vector;
    EXPECT_NE(a.GetPixel(105, 78), Color(0.2f, 0.4f, 0.1f, 1)) << "the mesh was drawn";
  }
  raster::SetVectorPaths(true);
}

// The rasteriser's spans against the edge functions tested at every pixel centre: vertices on
// the 1/16 pixel grid, inside when every edge function is non-negative after the top-left
// bias. Random triangles of every shape and size, many partly off the target.
TEST(RenderPaths, SpansCoverExactlyThePixelCentresInsideEveryEdge) {
  const int W = 97, H = 83;
  RenderTexture target(W, H, 0, TextureFormat::R8);
  Mesh mesh;
  mesh.vertices.resize(3);
  mesh.triangles = {0, 1, 2};
  DrawCall call;
  call.target = &target;
  call.mesh = &mesh;
  unsigned r = 7;
  auto rnd = [&](float lo, float hi) {
    r = r * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((r >> 8) & 0xFFFF) / 65535.0f;
  };
  std::vector<int> got(static_cast<size_t>(W) * H), want(got.size());
  for (int t = 0; t < 400; ++t) {
    const float reach = t % 4 == 0 ? 0.05f : (t % 4 == 1 ? 0.4f : 1.6f);
    const float cx = rnd(-1, 1), cy = rnd(-1, 1);
    for (Vec3& v : mesh.vertices) v = Vec3(cx + rnd(-reach, reach), cy + rnd(-reach, reach), 0);
    std::fill(got.begin(), got.end(), 0);
    raster::RasterizeSpans(call, Mat4(1), [&](int y, int x0, int x1, raster::Varyings, const raster::Varyings&, uint8_t*) {
      for (int x = x0; x <= x1; ++x) ++got[static_cast<size_t>(y) * W + x];
    });
    // The same snapping and orientation as the rasteriser, then every centre tested.
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
      X[k] = std::llround((mesh.vertices[k].x * 0.5f + 0.5f) * W * 16.0f);
      Y[k] = std::llround((0.5f - mesh.vertices[k].y * 0.5f) * H * 16.0f);
    }
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area < 0) std::swap(X[1], X[2]), std::swap(Y[1], Y[2]);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool in = area != 0;
        for (int k = 0; k < 3 && in; ++k) {
          const int k1 = (k + 1) % 3;
          const int64_t dx = X[k1] - X[k], dy = Y[k1] - Y[k];
          const int64_t bias = ((dy == 0 && dx < 0) || dy > 0) ? 0 : 1;
          in = -dy * (16 * x + 8 - X[k]) + dx * (16 * y + 8 - Y[k]) - bias >= 0;
        }
        want[static_cast<size_t>(y) * W + x] = in ? 1 : 0;
      }
    ASSERT_EQ(got, want) << "triangle " << t;
  }
}

// The kept bottom layers: each frame, drawn with the copy, equals the frame drawn in full, while
// the bottom layers change in every way that shows (moved, recoloured, texture rewritten, mask
// written, material value changed, order changed, disabled) and when they stay still.
TEST(RenderPaths, KeptLayersGiveTheFullFrameAndFollowEveryChange) {
  Scene s;
  FrameRenderer& fr = FrameRenderer::Get();
  std::vector<SpriteRenderer*> layers = FindObjectsOfType<SpriteRenderer>();
  std::stable_sort(layers.begin(), layers.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  ASSERT_GE(layers.size(), 8u);
  SpriteRenderer* backdrop = layers[0];
  SpriteRenderer* second = layers[1];
  SpriteRenderer* erasable = *std::find_if(layers.begin(), layers.end(), [](auto* r) { return r->HasPropertyBlock(); });
  const TexturePtr mask = erasable->propertyBlock().GetTexture(kMaskTex);
  ASSERT_TRUE(mask);
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool expectKept;  // the copy must have been used (nothing in it changed)
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, true},
      {"second layer moved", [&] { second->transform().localPosition += Vec3(0.01f, 0, 0); }, false},
      {"second layer recoloured", [&] { second->color = Color(0.9f, 1, 1, 1); }, false},
      {"backdrop texture rewritten", [&] { backdrop->sprite->texture()->SetPixel(540, 960, Color(1, 0, 0, 1)); }, false},
      {"mask written", [&] {
         for (int y = 38; y < 42; ++y)
           for (int x = 198; x < 202; ++x) mask->SetPixel(x, y, Color(1));
       }, false},
      {"material value", [&] { erasable->material->SetFloat("_EraseEdge", 0.3f); }, false},
      {"order swapped", [&] { std::swap(layers[1]->sortingOrder, layers[2]->sortingOrder); }, false},
      {"second layer disabled", [&] { second->SetEnabled(false); }, false},
      {"still", [] {}, true},
  };
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    fr.SetLayerCache(true);
    s.Frame(w, h);
    for (const Change& c : changes) {
      // Two still frames first, so the copy holds every layer when the change comes.
      fr.SetLayerCache(true);
      s.Frame(w, h);
      s.Frame(w, h);
      c.apply();
      const std::vector<uint8_t> kept = s.Frame(w, h);
      const size_t keptLayers = fr.keptLayers();
      fr.SetLayerCache(false);
      const std::vector<uint8_t> full = s.Frame(w, h);
      EXPECT_TRUE(kept == full) << c.what << " at " << w << " x " << h;
      if (c.expectKept) {
        EXPECT_GT(keptLayers, 0u) << c.what;
      }
    }
  }
  fr.SetLayerCache(true);
}

}  // namespace
}  // namespace qv
