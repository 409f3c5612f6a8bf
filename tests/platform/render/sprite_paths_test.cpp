// The sprite path's vector loop (AVX2 natively, WebAssembly SIMD in the browser build, where
// this test runs under node) against its scalar loop: the very bytes, quad by quad, over the
// placements, scales, alpha and mask cases that send pixels down each of its branches, and
// spans of every length so that each leaves its own tail of lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/render/render_raster.h"

namespace qv {
namespace {

enum class Alpha { Opaque, Clear, Half, Mixed };
enum class Erase { None, Circle, Edge, All };

struct Quad {
  std::string what;
  int texW, texH;  // 0: no texture (the tint alone)
  Alpha alpha;
  float x, y, w, h;  // pixels on the target
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float degrees = 0;
  Color tint = colors::White;
  Erase erase = Erase::None;
  TextureFormat format = TextureFormat::RGBA32;
  bool Shows() const { return alpha != Alpha::Clear && tint.a > 0 && erase != Erase::All; }
};

constexpr int kW = 131, kH = 67;  // odd: rows and quads start at every alignment

TexturePtr Texels(const Quad& q) {
  auto t = std::make_shared<Texture>(q.texW, q.texH, q.format);
  uint8_t* p = t->MutableData();
  const int bpp = t->bytesPerPixel();
  unsigned r = static_cast<unsigned>(q.texW * 31 + q.texH);
  for (int y = 0; y < q.texH; ++y)
    for (int x = 0; x < q.texW; ++x) {
      r = r * 1103515245u + 12345u;
      uint8_t a = 255;
      if (q.alpha == Alpha::Clear) a = 0;
      if (q.alpha == Alpha::Half) a = 128;
      // Transparent columns (skipped spans), a hard edge, then noise down to zero.
      if (q.alpha == Alpha::Mixed) a = x < q.texW / 5 ? 0 : (y < q.texH / 3 ? 255 : static_cast<uint8_t>(r >> 16));
      const uint8_t px[4] = {static_cast<uint8_t>(x * 255 / std::max(1, q.texW - 1)),
                             static_cast<uint8_t>(y * 255 / std::max(1, q.texH - 1)), static_cast<uint8_t>(r >> 24), a};
      std::memcpy(p + (static_cast<size_t>(y) * q.texW + x) * bpp, px, bpp);
    }
  return t;
}

TexturePtr EraseMask(Erase e, int w, int h) {
  auto m = std::make_shared<Texture>(w, h, TextureFormat::R8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = 0;
      if (e == Erase::All) v = 1;
      if (e == Erase::Circle) v = std::clamp((w * 0.3f - std::hypot(x + 0.5f - w * 0.55f, y + 0.5f - h * 0.5f)) / 5, 0.0f, 1.0f);
      // Written up to the mask's last column and row: lanes there need texels past the edge.
      if (e == Erase::Edge) v = (x >= w - 3 || y >= h - 2) ? 0.8f : 0.0f;
      if (v > 0) m->SetPixel(x, y, Color(v));
    }
  return m;
}

Mesh QuadMesh(const Quad& q) {
  Mesh m;
  const float cx = q.x + q.w / 2, cy = q.y + q.h / 2, rad = q.degrees * 3.14159265f / 180;
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const auto& c : corners) {
    const float dx = c[0] * q.w, dy = c[1] * q.h;
    const float px = cx + dx * std::cos(rad) - dy * std::sin(rad), py = cy + dx * std::sin(rad) + dy * std::cos(rad);
    m.vertices.emplace_back(px / kW * 2 - 1, 1 - py / kH * 2, 0);
    m.uv.emplace_back(c[0] < 0 ? q.u0 : q.u1, c[1] < 0 ? q.v1 : q.v0);
  }
  const std::vector<uint32_t> tris = {0, 1, 2, 0, 2, 3};
  m.SetTriangles(std::span<const uint32_t>(tris));
  return m;
}

// A target with something under the quad everywhere: colours and alpha that vary by pixel.
void Backdrop(RenderTexture& t) {
  uint8_t* p = t.MutableData();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* q = p + static_cast<size_t>(y) * t.stride() + static_cast<size_t>(x) * 4;
      q[0] = static_cast<uint8_t>(x * 2), q[1] = static_cast<uint8_t>(y * 3), q[2] = static_cast<uint8_t>(x ^ y);
      q[3] = static_cast<uint8_t>(255 - (x + y) % 200);
    }
}

std::vector<Quad> Quads() {
  const Color tinted(0.9f, 0.5f, 0.7f, 1), faded(1, 1, 1, 0.6f), both(0.3f, 1, 0.8f, 0.45f);
  std::vector<Quad> q = {
      {"texel per pixel along a row pair (stepped loads)", 64, 32, Alpha::Mixed, 16, 4, 64, 32},
      {"texel per pixel, off the right edge (a tail)", 64, 32, Alpha::Mixed, 80, 4, 64, 32},
      {"texel per pixel, off the left and top edges", 64, 32, Alpha::Mixed, -13, -5, 64, 32},
      {"texel per pixel, a quarter texel off (one fraction for all lanes)", 64, 32, Alpha::Mixed, 16.25f, 4.75f, 64, 32},
      {"two texels per pixel (stepped loads of every other texel)", 128, 64, Alpha::Mixed, 16, 4, 64, 32},
      {"two texels per pixel, half a pixel off (the halfway lerp)", 128, 64, Alpha::Mixed, 16.5f, 4.5f, 64, 32},
      {"two texels per pixel at the texture's right edge", 128, 64, Alpha::Opaque, 60, 30, 64, 32},
      {"magnified 1.7 times (several lanes on one texel)", 40, 20, Alpha::Mixed, 3, 3, 68, 34},
      {"minified 0.6 times (texels picked from a wide row)", 100, 40, Alpha::Mixed, 2, 2, 60, 24},
      {"minified 0.3 times (texels gathered)", 300, 120, Alpha::Mixed, 20, 10, 90, 36},
      {"mirrored", 64, 32, Alpha::Mixed, 30, 20, 70, 30, 1, 0, 0, 1},
      {"rotated 33 degrees (every lane on its own row)", 50, 30, Alpha::Mixed, 30, 10, 70, 45, 0, 0, 1, 1, 33},
      {"past the texture's edges (clamped)", 30, 20, Alpha::Mixed, 10, 5, 100, 50, -0.3f, -0.2f, 1.25f, 1.3f},
      {"opaque texels: stored without a blend", 64, 32, Alpha::Opaque, 7, 9, 97, 41},
      {"opaque texels, tinted", 64, 32, Alpha::Opaque, 7, 9, 97, 41, 0, 0, 1, 1, 0, tinted},
      {"opaque texels, faded by the tint's alpha", 64, 32, Alpha::Opaque, 7, 9, 97, 41, 0, 0, 1, 1, 0, faded},
      {"half-transparent texels, tinted and faded", 64, 32, Alpha::Half, 7, 9, 97, 41, 0, 0, 1, 1, 0, both},
      {"transparent texels draw nothing", 64, 32, Alpha::Clear, 7, 9, 97, 41},
      {"a tint of alpha zero draws nothing", 64, 32, Alpha::Mixed, 7, 9, 97, 41, 0, 0, 1, 1, 0, Color(1, 1, 1, 0)},
      {"no texture: the tint alone", 0, 0, Alpha::Opaque, 5, 5, 101, 37, 0, 0, 1, 1, 0, both},
      {"RGB texture (opaque copy)", 64, 32, Alpha::Opaque, 11, 3, 64, 32, 0, 0, 1, 1, 0, faded, Erase::None, TextureFormat::RGB24},
      {"erase mask written in a circle", 64, 32, Alpha::Mixed, 16, 4, 64, 32, 0, 0, 1, 1, 0, colors::White, Erase::Circle},
      {"erase mask, halved and tinted", 128, 64, Alpha::Opaque, 16, 4, 64, 32, 0, 0, 1, 1, 0, both, Erase::Circle},
      {"erase mask, magnified", 40, 20, Alpha::Mixed, 3, 3, 110, 55, 0, 0, 1, 1, 0, colors::White, Erase::Circle},
      {"erase mask, rotated (mask texels gathered)", 50, 30, Alpha::Opaque, 30, 10, 70, 45, 0, 0, 1, 1, 21, faded, Erase::Circle},
      {"erase mask written at its edges (lanes handed to the scalar loop)", 64, 32, Alpha::Opaque, 16, 4, 64, 32, 0, 0, 1, 1, 0,
       colors::White, Erase::Edge},
      {"erase mask written everywhere", 64, 32, Alpha::Opaque, 16, 4, 64, 32, 0, 0, 1, 1, 0, colors::White, Erase::All},
  };
  // Spans of 1 to 19 pixels: every tail a group of four or eight lanes can leave, on quads
  // that start at each alignment, one texel per pixel and scaled.
  for (int w = 1; w <= 19; ++w) {
    q.push_back({"span of " + std::to_string(w) + " at one texel per pixel", 32, 8, Alpha::Mixed, float(w * 3 % 11), 20,
                 float(w), 8, 0.25f, 0, float(8 + w) / 32, 1});
    q.push_back({"span of " + std::to_string(w) + ", magnified, erased", 13, 7, Alpha::Opaque, float(40 + w % 5), 40, float(w), 9,
                 0, 0, 1, 1, 0, faded, Erase::Circle});
  }
  return q;
}

// The quad drawn into a fresh backdrop twice (before and after the texture's covered columns
// are known), with the vector loops on or off.
std::vector<uint8_t> Draw(const Quad& q, bool vector) {
  raster::SetVectorPaths(vector);
  Material mat(q.erase == Erase::None ? shader_names::kSpriteDefault : shader_names::kSpriteErasable);
  if (q.texW) mat.SetTexture("_MainTex", Texels(q));
  if (q.erase != Erase::None) mat.SetTexture("_MaskTex", EraseMask(q.erase, q.texW * 3 / 4 + 5, q.texH * 3 / 4 + 3));
  const Mesh mesh = QuadMesh(q);
  std::vector<uint8_t> out;
  for (int pass = 0; pass < 2; ++pass) {
    RenderTexture t(kW, kH, 0, TextureFormat::RGBA32);
    Backdrop(t);
    Graphics::DrawMesh(t, mesh, Mat4(1), mat, 0, nullptr, q.tint);
    out.insert(out.end(), t.data(), t.data() + static_cast<size_t>(t.stride()) * kH);
  }
  raster::SetVectorPaths(true);
  return out;
}

TEST(SpritePaths, VectorLoopGivesTheScalarBytes) {
  raster::SetVectorPaths(true);
  const std::string path = raster::SpritePathName();
  std::printf("sprite path: %s\n", path.c_str());
#if defined(__EMSCRIPTEN__)
  ASSERT_EQ(path, "simd128") << "the browser build runs the WebAssembly SIMD loop";
#else
  if (path == "scalar") GTEST_SKIP() << "no vector loop on this CPU";
#endif
  RenderTexture blank(kW, kH, 0, TextureFormat::RGBA32);
  Backdrop(blank);
  const std::vector<uint8_t> untouched(blank.data(), blank.data() + static_cast<size_t>(blank.stride()) * kH);
  for (const Quad& q : Quads()) {
    const std::vector<uint8_t> fast = Draw(q, true), scalar = Draw(q, false);
    ASSERT_EQ(fast.size(), scalar.size());
    size_t first = 0;
    while (first < fast.size() && fast[first] == scalar[first]) ++first;
    const size_t at = first % untouched.size() / 4;
    EXPECT_EQ(first, fast.size()) << q.what << ": first difference at pixel " << at % kW << "," << at / kW << " channel "
                                  << first % 4 << " (" << int(fast[first]) << " against " << int(scalar[first]) << ")";
    const bool changed = !std::equal(untouched.begin(), untouched.end(), scalar.begin());
    EXPECT_EQ(changed, q.Shows()) << q.what << (q.Shows() ? ": nothing was drawn" : ": drew something");
  }
}

}  // namespace
}  // namespace qv
