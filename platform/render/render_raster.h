#pragma once
// The triangle rasteriser behind the generic shaders: vertices to target pixels, edge
// functions at pixel centres with a top-left fill rule, attributes interpolated linearly in
// screen space (exact for the orthographic camera). Internal to the renderer and shaders.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "platform/render/render.h"

namespace qv::raster {

struct Varyings {
  float u, v;
  float r, g, b, a;
};

struct ScreenVertex {
  float x, y;
  bool valid;
  Varyings var;
};

// Scratch storage reused from draw to draw (main thread only), so drawing allocates nothing
// once it has seen its largest mesh.
std::vector<ScreenVertex>& Scratch();

// On, the shaders take their plain per-pixel float paths instead of the fast ones: the
// benchmarks' baseline, and the yardstick tests hold the fast paths to. Off by default.
void SetReferencePaths(bool on);
bool ReferencePaths();
// Off, the integer paths run their scalar loops only (same results; for tests, and for
// benchmarks against the vector loops). On by default.
void SetVectorPaths(bool on);
bool VectorPaths();
// The loop the sprite path runs now: "avx2", "simd128" (WebAssembly), or "scalar" (vector
// paths off, or none in this build or on this CPU).
const char* SpritePathName();

// The integer sprite path (shaders_sprite.cpp): "_MainTex" (RGBA or RGB, bilinear, or none)
// times the colour factors, hidden where the R8 mask is high (smoothstep lo..hi), over an
// RGBA target. False, drawing nothing, when the formats are not its own.
bool DrawSpriteFast(const DrawCall& call, const Texture* tex, const Texture* mask, const Color& tint, float lo, float hi);

// Positions through `mvp` into the pixel space of a width x height target.
void TransformVertices(const DrawCall& call, const Mat4& mvp, int width, int height, std::vector<ScreenVertex>& out);

namespace detail {
inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
}  // namespace detail

// Calls span(y, x0, x1, start, dx, rowPointer) for every run of covered pixels [x0, x1] of
// row y, with the attributes at pixel x0's centre and their step per pixel. Vertices snap to
// 1/16 pixel and edges are tested in integers with a top-left rule, so triangles sharing an
// edge cover each pixel centre exactly once.
template <class Span>
void RasterizeSpans(const DrawCall& call, const Mat4& mvp, Span&& span) {
  RenderTexture& t = *call.target;
  if (!t.IsCreated() || t.width() == 0 || t.height() == 0 || !call.mesh) return;
  const int W = t.width(), H = t.height();
  std::vector<ScreenVertex>& sv = Scratch();
  TransformVertices(call, mvp, W, H, sv);
  const auto& tris = call.mesh->triangles;
  uint8_t* base = t.RawData();
  IntRect written{W, H, 0, 0};
  const size_t n = sv.size();
  constexpr float kFar = 1e7f;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
    const ScreenVertex* a = &sv[tris[i]];
    const ScreenVertex* b = &sv[tris[i + 1]];
    const ScreenVertex* c = &sv[tris[i + 2]];
    if (!a->valid || !b->valid || !c->valid) continue;
    if (std::fabs(a->x) > kFar || std::fabs(b->x) > kFar || std::fabs(c->x) > kFar || std::fabs(a->y) > kFar ||
        std::fabs(b->y) > kFar || std::fabs(c->y) > kFar)
      continue;
    int64_t X[3] = {std::llround(a->x * 16.0f), std::llround(b->x * 16.0f), std::llround(c->x * 16.0f)};
    int64_t Y[3] = {std::llround(a->y * 16.0f), std::llround(b->y * 16.0f), std::llround(c->y * 16.0f)};
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) continue;
    if (area < 0) {
      std::swap(b, c);
      std::swap(X[1], X[2]);
      std::swap(Y[1], Y[2]);
      area = -area;
    }
    const int64_t minX = std::max<int64_t>(0, detail::FloorDiv(std::min({X[0], X[1], X[2]}), 16));
    const int64_t maxX = std::min<int64_t>(W - 1, detail::FloorDiv(std::max({X[0], X[1], X[2]}), 16));
    const int64_t minY = std::max<int64_t>(0, detail::FloorDiv(std::min({Y[0], Y[1], Y[2]}), 16));
    const int64_t maxY = std::min<int64_t>(H - 1, detail::FloorDiv(std::max({Y[0], Y[1], Y[2]}), 16));
    if (minX > maxX || minY > maxY) continue;

    // Attribute planes from the unsnapped positions: value = v0 + gx * (x - ax) + gy * (y - ay).
    const float fx1 = b->x - a->x, fy1 = b->y - a->y, fx2 = c->x - a->x, fy2 = c->y - a->y;
    const float fa = fx1 * fy2 - fy1 * fx2;
    if (fa == 0 || !std::isfinite(fa)) continue;
    const float ifa = 1.0f / fa;
    auto plane = [&](float va, float vb, float vc, float& gx, float& gy) {
      const float d1 = vb - va, d2 = vc - va;
      gx = (d1 * fy2 - d2 * fy1) * ifa;
      gy = (d2 * fx1 - d1 * fx2) * ifa;
    };
    Varyings gx, gy;
    plane(a->var.u, b->var.u, c->var.u, gx.u, gy.u);
    plane(a->var.v, b->var.v, c->var.v, gx.v, gy.v);
    plane(a->var.r, b->var.r, c->var.r, gx.r, gy.r);
    plane(a->var.g, b->var.g, c->var.g, gx.g, gy.g);
    plane(a->var.b, b->var.b, c->var.b, gx.b, gy.b);
    plane(a->var.a, b->var.a, c->var.a, gx.a, gy.a);

    // Edge k runs from vertex k to k+1: e = A (x - px) + B (y - py), inside > 0, with
    // ties owned by top and left edges.
    // The bound each edge puts on x is floor(K / d) with K growing by 16 B a row: kept as a
    // quotient and remainder stepped from row to row, the same integers as dividing anew.
    struct Edge {
      int64_t A, K, B16, d, q, r, qs, rs;
    };
    Edge E[3];
    for (int k = 0; k < 3; ++k) {
      const int k1 = (k + 1) % 3;
      const int64_t dx = X[k1] - X[k], dy = Y[k1] - Y[k];
      const int64_t A = -dy, B = dx, bias = ((dy == 0 && dx < 0) || dy > 0) ? 0 : 1;
      // Inside when 16 A x + K >= 0.
      const int64_t K = B * (minY * 16 + 8 - Y[k]) + A * (8 - X[k]) - bias;
      Edge& e = E[k];
      e.A = A, e.K = K, e.B16 = 16 * B, e.d = 16 * (A < 0 ? -A : A);
      e.q = e.r = e.qs = e.rs = 0;
      if (e.d) {
        e.q = detail::FloorDiv(K, e.d), e.r = K - e.q * e.d;
        e.qs = detail::FloorDiv(16 * B, e.d), e.rs = 16 * B - e.qs * e.d;
      }
    }
    int wx0 = W, wx1 = -1, wy0 = H, wy1 = -1;
    for (int64_t y = minY; y <= maxY; ++y) {
      int64_t lo = minX, hi = maxX;
      for (const Edge& e : E) {
        if (e.A > 0) lo = std::max(lo, -e.q);
        else if (e.A < 0) hi = std::min(hi, e.q);
        else if (e.K < 0) hi = lo - 1;
      }
      for (Edge& e : E) {  // on to the next row
        if (e.d) {
          e.q += e.qs, e.r += e.rs;
          if (e.r >= e.d) e.r -= e.d, ++e.q;
        } else {
          e.K += e.B16;
        }
      }
      if (lo > hi) continue;
      const float xc = lo + 0.5f - a->x, ycf = y + 0.5f - a->y;
      Varyings v0;
      v0.u = a->var.u + gx.u * xc + gy.u * ycf;
      v0.v = a->var.v + gx.v * xc + gy.v * ycf;
      v0.r = a->var.r + gx.r * xc + gy.r * ycf;
      v0.g = a->var.g + gx.g * xc + gy.g * ycf;
      v0.b = a->var.b + gx.b * xc + gy.b * ycf;
      v0.a = a->var.a + gx.a * xc + gy.a * ycf;
      span(static_cast<int>(y), static_cast<int>(lo), static_cast<int>(hi), v0, gx,
           base + static_cast<size_t>(y) * t.stride());
      wx0 = std::min(wx0, static_cast<int>(lo)), wx1 = std::max(wx1, static_cast<int>(hi));
      wy0 = std::min(wy0, static_cast<int>(y)), wy1 = static_cast<int>(y);
    }
    if (wx1 >= 0) written = written.Union(IntRect{wx0, wy0, wx1 + 1, wy1 + 1});
  }
  if (!written.Empty()) t.MarkDirty(written);
}

// Calls frag(x, y, varyings, pixelPointer) for every covered pixel of the mesh.
template <class Frag>
void RasterizeMesh(const DrawCall& call, const Mat4& mvp, Frag&& frag) {
  const int bpp = call.target ? call.target->bytesPerPixel() : 4;
  RasterizeSpans(call, mvp, [&](int y, int x0, int x1, Varyings v, const Varyings& dx, uint8_t* row) {
    for (int x = x0; x <= x1; ++x) {
      frag(x, y, v, row + static_cast<size_t>(x) * bpp);
      v.u += dx.u, v.v += dx.v, v.r += dx.r, v.g += dx.g, v.b += dx.b, v.a += dx.a;
    }
  });
}

inline uint8_t ToByte(float f) {
  f = f < 0 ? 0 : (f > 1 ? 1 : f);
  return static_cast<uint8_t>(f * 255.0f + 0.5f);
}

// Standard "source alpha, one minus source alpha" blend into a pixel of any format.
inline void BlendAlpha(TextureFormat fmt, uint8_t* px, const Color& c) {
  const float a = c.a < 0 ? 0 : (c.a > 1 ? 1 : c.a);
  if (a <= 0) return;
  const float ia = 1.0f - a;
  switch (fmt) {
    case TextureFormat::R8:
      px[0] = ToByte(c.r * a + px[0] / 255.0f * ia);
      break;
    case TextureFormat::RGB24:
      px[0] = ToByte(c.r * a + px[0] / 255.0f * ia);
      px[1] = ToByte(c.g * a + px[1] / 255.0f * ia);
      px[2] = ToByte(c.b * a + px[2] / 255.0f * ia);
      break;
    case TextureFormat::RGBA32:
      px[0] = ToByte(c.r * a + px[0] / 255.0f * ia);
      px[1] = ToByte(c.g * a + px[1] / 255.0f * ia);
      px[2] = ToByte(c.b * a + px[2] / 255.0f * ia);
      px[3] = ToByte(a + px[3] / 255.0f * ia);
      break;
  }
}

// Keeps the larger of the pixel and the value, in every channel.
inline void BlendMax(TextureFormat fmt, uint8_t* px, float value) {
  const uint8_t v = ToByte(value);
  const int n = BytesPerPixel(fmt);
  for (int i = 0; i < n; ++i) px[i] = std::max(px[i], v);
}

}  // namespace qv::raster
