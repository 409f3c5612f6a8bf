#pragma once
// The triangle rasteriser behind the generic shaders: vertices to target pixels, edge
// functions at pixel centres with a top-left fill rule, attributes interpolated linearly in
// screen space (exact for the orthographic camera). Internal to the renderer and shaders.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render.h"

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

// Positions through `mvp` into the pixel space of a width x height target.
void TransformVertices(const DrawCall& call, const Mat4& mvp, int width, int height, std::vector<ScreenVertex>& out);

inline bool IsTopLeft(float ax, float ay, float bx, float by) {
  // Tie-break for pixel centres exactly on an edge: of the two triangles sharing an edge
  // (which run it in opposite directions) exactly one owns the centre.
  const float dx = bx - ax, dy = by - ay;
  return (dy == 0 && dx < 0) || dy > 0;
}

// Calls frag(x, y, varyings, pixelPointer) for every covered pixel of the mesh.
template <class Frag>
void RasterizeMesh(const DrawCall& call, const Mat4& mvp, Frag&& frag) {
  RenderTexture& t = *call.target;
  if (!t.IsCreated() || t.width() == 0 || t.height() == 0 || !call.mesh) return;
  const int W = t.width(), H = t.height(), bpp = t.bytesPerPixel();
  std::vector<ScreenVertex>& sv = Scratch();
  TransformVertices(call, mvp, W, H, sv);
  const auto& tris = call.mesh->triangles;
  uint8_t* base = t.RawData();
  IntRect written{W, H, 0, 0};
  const size_t n = sv.size();
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
    const ScreenVertex* a = &sv[tris[i]];
    const ScreenVertex* b = &sv[tris[i + 1]];
    const ScreenVertex* c = &sv[tris[i + 2]];
    if (!a->valid || !b->valid || !c->valid) continue;
    float area = (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
    if (area == 0 || !std::isfinite(area)) continue;
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({a->x, b->x, c->x}))));
    const int maxX = std::min(W - 1, static_cast<int>(std::ceil(std::max({a->x, b->x, c->x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({a->y, b->y, c->y}))));
    const int maxY = std::min(H - 1, static_cast<int>(std::ceil(std::max({a->y, b->y, c->y}))));
    if (minX > maxX || minY > maxY) continue;
    // Edge k is opposite vertex k: e0 from b to c, e1 from c to a, e2 from a to b.
    struct Edge {
      float A, B, C;
      bool topLeft;
    };
    auto makeEdge = [](const ScreenVertex* p, const ScreenVertex* q) {
      // e(x, y) = (q - p) x ((x, y) - p), positive inside for area > 0 triangles.
      Edge e;
      e.A = -(q->y - p->y);
      e.B = (q->x - p->x);
      e.C = -(e.A * p->x + e.B * p->y);
      e.topLeft = IsTopLeft(p->x, p->y, q->x, q->y);
      return e;
    };
    const Edge e0 = makeEdge(b, c), e1 = makeEdge(c, a), e2 = makeEdge(a, b);
    const float inv = 1.0f / area;
    int wx0 = W, wx1 = -1, wy0 = H, wy1 = -1;
    for (int y = minY; y <= maxY; ++y) {
      const float yc = y + 0.5f;
      uint8_t* row = base + static_cast<size_t>(y) * W * bpp;
      for (int x = minX; x <= maxX; ++x) {
        const float xc = x + 0.5f;
        const float w0 = e0.A * xc + e0.B * yc + e0.C;
        const float w1 = e1.A * xc + e1.B * yc + e1.C;
        const float w2 = e2.A * xc + e2.B * yc + e2.C;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        if ((w0 == 0 && !e0.topLeft) || (w1 == 0 && !e1.topLeft) || (w2 == 0 && !e2.topLeft)) continue;
        const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
        Varyings v;
        v.u = a->var.u * l0 + b->var.u * l1 + c->var.u * l2;
        v.v = a->var.v * l0 + b->var.v * l1 + c->var.v * l2;
        v.r = a->var.r * l0 + b->var.r * l1 + c->var.r * l2;
        v.g = a->var.g * l0 + b->var.g * l1 + c->var.g * l2;
        v.b = a->var.b * l0 + b->var.b * l1 + c->var.b * l2;
        v.a = a->var.a * l0 + b->var.a * l1 + c->var.a * l2;
        frag(x, y, v, row + static_cast<size_t>(x) * bpp);
        wx0 = std::min(wx0, x), wx1 = std::max(wx1, x), wy0 = std::min(wy0, y), wy1 = y;
      }
    }
    if (wx1 >= 0) written = written.Union(IntRect{wx0, wy0, wx1 + 1, wy1 + 1});
  }
  if (!written.Empty()) t.MarkDirty(written);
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
