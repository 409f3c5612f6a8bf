// The integer path of the sprite and layer shaders: RGBA target, RGBA or RGB texture (or
// none), optional single-channel erase mask. Every pixel is computed with the same integer
// steps whichever loop runs it; the vector loops (sprite_span_vector.h) take several at a time
// and hand the pixels they cannot take (texture or mask edges) to the scalar one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/render/render.h"
#include "platform/render/render_raster.h"
#include "platform/render/sprite_span.h"

namespace qv::raster {
namespace {

inline float Smoothstep(float lo, float hi, float x) {
  const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Two 8-bit lanes per 16 bits: lerps all four channels of packed RGBA with two multiplies each.
inline uint32_t Lerp4(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..255
  const uint32_t rb = (((a & 0x00FF00FFu) * (256 - f) + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ga = ((((a >> 8) & 0x00FF00FFu) * (256 - f) + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ga << 8);
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Packed bilinear RGBA fetch at 16.16 texel coordinates, clamped to the edge.
inline uint32_t FetchRGBA(const Plane& t, int64_t U, int64_t V) {
  const int64_t ix = U >> 16, iy = V >> 16;
  const uint32_t fx = static_cast<uint32_t>((U >> 8) & 255), fy = static_cast<uint32_t>((V >> 8) & 255);
  const uint8_t *a, *b, *c, *d;
  if (ix >= 0 && iy >= 0 && ix < t.w - 1 && iy < t.h - 1) {
    a = t.px + static_cast<size_t>(iy) * t.stride + static_cast<size_t>(ix) * 4;
    b = a + 4, c = a + t.stride, d = c + 4;
  } else {
    const size_t x0 = static_cast<size_t>(std::clamp<int64_t>(ix, 0, t.w - 1)) * 4;
    const size_t x1 = static_cast<size_t>(std::clamp<int64_t>(ix + 1, 0, t.w - 1)) * 4;
    const size_t y0 = static_cast<size_t>(std::clamp<int64_t>(iy, 0, t.h - 1)) * t.stride;
    const size_t y1 = static_cast<size_t>(std::clamp<int64_t>(iy + 1, 0, t.h - 1)) * t.stride;
    a = t.px + y0 + x0, b = t.px + y0 + x1, c = t.px + y1 + x0, d = t.px + y1 + x1;
  }
  return Lerp4(Lerp4(Load32(a), Load32(b), fx), Lerp4(Load32(c), Load32(d), fx), fy);
}

// Bilinear single-channel fetch, 0..255, clamped to the edge.
inline int FetchR8(const Plane& t, int64_t U, int64_t V) {
  const int64_t ix = U >> 16, iy = V >> 16;
  const int fx = static_cast<int>((U >> 8) & 255), fy = static_cast<int>((V >> 8) & 255);
  const int x0 = static_cast<int>(std::clamp<int64_t>(ix, 0, t.w - 1)), x1 = static_cast<int>(std::clamp<int64_t>(ix + 1, 0, t.w - 1));
  const int y0 = static_cast<int>(std::clamp<int64_t>(iy, 0, t.h - 1)), y1 = static_cast<int>(std::clamp<int64_t>(iy + 1, 0, t.h - 1));
  const uint8_t* r0 = t.px + static_cast<size_t>(y0) * t.stride;
  const uint8_t* r1 = t.px + static_cast<size_t>(y1) * t.stride;
  const int top = r0[x0] * (256 - fx) + r0[x1] * fx, bot = r1[x0] * (256 - fx) + r1[x1] * fx;
  return (top * (256 - fy) + bot * fy + 32768) >> 16;
}

// One pixel: texel times the colour factors k (256 = 1), hidden by the mask, over the pixel.
inline void Pixel(const SpanContext& c, int64_t U, int64_t V, int64_t MU, int64_t MV, const int k[4], uint8_t* p) {
  int s[4] = {255, 255, 255, 255};
  if (c.tex.px) {
    const uint32_t t = FetchRGBA(c.tex, U, V);
    s[0] = t & 255, s[1] = (t >> 8) & 255, s[2] = (t >> 16) & 255, s[3] = t >> 24;
  }
  int a = (s[3] * k[3] + 128) >> 8;
  // Outside the mask's written rectangle every texel is zero: nothing is erased there.
  if (c.mask.px && a && (MU >> 16) >= c.mx0 && (MU >> 16) < c.mx1 && (MV >> 16) >= c.my0 && (MV >> 16) < c.my1)
    a = Div255(a * c.lut[FetchR8(c.mask, MU, MV)]);
  if (a <= 0) return;
  if (a == 255) {
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((s[i] * k[i] + 128) >> 8);
    p[3] = 255;
    return;
  }
  const int ia = 255 - a;
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Div255(((s[i] * k[i] + 128) >> 8) * a + p[i] * ia));
  p[3] = static_cast<uint8_t>(a + Div255(p[3] * ia));
}

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Of the span's n pixels, those [first, last] whose bilinear footprint can reach a texel of
// columns [cl, ch) (the texture row pair's covered part): the rest would read only
// transparent texels and leave their pixels as they are. The steps along the span are in
// whole rows (no V change); footprints beyond the clamped edge are never narrowed.
bool CoveredPart(const SpanCoords& s, int n, int cl, int ch, int texW, int& first, int& last) {
  first = 0, last = n - 1;
  if (cl >= ch) return false;
  const int64_t ixA = s.U >> 16, ixB = (s.U + s.dU * (n - 1)) >> 16;
  if (std::min(ixA, ixB) < -1 || std::max(ixA, ixB) > texW - 1) return true;
  const int64_t A = static_cast<int64_t>(cl - 1) * 65536, B = static_cast<int64_t>(ch) * 65536;  // A <= U < B
  int64_t f = 0, l = n - 1;
  if (s.dU > 0) {
    f = -FloorDiv(s.U - A, s.dU);  // ceil((A - U) / dU)
    l = FloorDiv(B - 1 - s.U, s.dU);
  } else if (s.dU < 0) {
    f = FloorDiv(s.U - B, -s.dU) + 1;
    l = FloorDiv(s.U - A, -s.dU);
  } else if (s.U < A || s.U >= B) {
    return false;
  }
  first = static_cast<int>(std::max<int64_t>(0, f));
  last = static_cast<int>(std::min<int64_t>(n - 1, l));
  return first <= last;
}

// The vector loop this build and CPU have, fastest first (at most one exists per target).
const SpanPath& BestVectorSpan() {
  static const SpanPath best = [] {
    for (const SpanPath path : {Avx2Span(), Simd128Span()})
      if (path.loop) return path;
    return SpanPath{"scalar", nullptr};
  }();
  return best;
}

}  // namespace

void SpanScalar(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n) {
  for (int i = 0; i < n; ++i, p += 4, s.U += s.dU, s.V += s.dV, s.MU += s.dMU, s.MV += s.dMV)
    Pixel(c, s.U, s.V, s.MU, s.MV, k, p);
}

const char* SpritePathName() { return VectorPaths() ? BestVectorSpan().name : "scalar"; }

bool DrawSpriteFast(const DrawCall& call, const Texture* tex, const Texture* mask, const Color& tint, float lo, float hi) {
  if (call.target->format() != TextureFormat::RGBA32) return false;
  if (tex && tex->format() == TextureFormat::R8) return false;
  if (mask && mask->format() != TextureFormat::R8) return false;
  if (tex && tex->filterMode != FilterMode::Bilinear) return false;
  const uint8_t* texels = tex ? tex->rgbaData() : nullptr;
  if (tex && !texels) return false;
  SpanContext c;
  if (tex) {
    c.tex = {texels, tex->width(), tex->height(), tex->width() * 4, static_cast<size_t>(tex->width()) * tex->height() * 4};
    c.cover = tex->rowCover();
  }
  // Texels whose bilinear footprint can reach a written mask texel.
  if (mask && !mask->dirtyRect().Empty()) {
    const IntRect md = mask->dirtyRect();
    c.mask = {mask->data(), mask->width(), mask->height(), mask->stride(), static_cast<size_t>(mask->stride()) * mask->height()};
    c.mx0 = md.x0 - 1, c.mx1 = md.x1, c.my0 = md.y0 - 1, c.my1 = md.y1;
    for (int m = 0; m < 256; ++m) c.lut[m] = ToByte(1.0f - Smoothstep(lo, hi, m / 255.0f));
  }
  bool vertexColours = call.mesh->colors.size() == call.mesh->vertices.size() && !call.mesh->colors.empty();
  Color factor = tint;
  if (vertexColours) {
    // One colour on every vertex interpolates to exactly that colour everywhere (the planes'
    // gradients are zero): the same factors as a plain tint by it.
    const Color c0 = call.mesh->colors[0];
    if (std::all_of(call.mesh->colors.begin(), call.mesh->colors.end(), [&](const Color& c) { return c == c0; })) {
      vertexColours = false;
      factor = Color(c0.r, c0.g, c0.b, c0.a) * tint;
    }
  }
  const float tw = tex ? float(tex->width()) : 0, th = tex ? float(tex->height()) : 0;
  const float mw = c.mask.px ? float(mask->width()) : 0, mh = c.mask.px ? float(mask->height()) : 0;
  auto fixedOf = [](float v) { return static_cast<int64_t>(std::floor(v * 65536.0f)); };
  const SpanLoop spanLoop = VectorPaths() && BestVectorSpan().loop ? BestVectorSpan().loop : SpanScalar;
  RasterizeSpans(call, call.viewProjection * call.model, [&](int, int x0, int x1, Varyings v, const Varyings& dx, uint8_t* row) {
    SpanCoords s{};
    if (tex) s.U = fixedOf(v.u * tw - 0.5f), s.V = fixedOf((1 - v.v) * th - 0.5f), s.dU = fixedOf(dx.u * tw), s.dV = fixedOf(-dx.v * th);
    if (c.mask.px)
      s.MU = fixedOf(v.u * mw - 0.5f), s.MV = fixedOf((1 - v.v) * mh - 0.5f), s.dMU = fixedOf(dx.u * mw), s.dMV = fixedOf(-dx.v * mh);
    int k[4];
    auto factors = [&](const Varyings& at) {
      const Color f = vertexColours ? Color(at.r, at.g, at.b, at.a) * tint : factor;
      for (int i = 0; i < 4; ++i) k[i] = static_cast<int>(std::clamp(f[i], 0.0f, 1.0f) * 256.0f + 0.5f);
    };
    factors(v);
    uint8_t* p = row + static_cast<size_t>(x0) * 4;
    int n = x1 - x0 + 1;
    // Along a texture row pair, only the part that can reach a covered texel is drawn.
    if (c.cover && s.dV == 0 && !vertexColours) {
      const int y0 = static_cast<int>(std::clamp<int64_t>(s.V >> 16, 0, c.tex.h - 1));
      const int y1 = static_cast<int>(std::clamp<int64_t>((s.V >> 16) + 1, 0, c.tex.h - 1));
      const Texture::RowCover a = c.cover[y0], b = c.cover[y1];
      const bool ea = a.first >= a.last, eb = b.first >= b.last;
      const int cl = ea ? b.first : (eb ? a.first : std::min(a.first, b.first));
      const int ch = ea ? b.last : (eb ? a.last : std::max(a.last, b.last));
      int first = 0, last = n - 1;
      if (!CoveredPart(s, n, cl, ch, c.tex.w, first, last)) return;
      if (first > 0) {
        s = s.At(first);
        p += static_cast<size_t>(first) * 4;
        v.r += dx.r * first, v.g += dx.g * first, v.b += dx.b * first, v.a += dx.a * first;
        if (vertexColours) factors(v);
      }
      n = last - first + 1;
    }
    if (vertexColours) {
      // The factors change along the span: pixel by pixel.
      for (int x = 0; x < n; ++x, p += 4, s.U += s.dU, s.V += s.dV, s.MU += s.dMU, s.MV += s.dMV) {
        if (x) {
          v.r += dx.r, v.g += dx.g, v.b += dx.b, v.a += dx.a;
          factors(v);
        }
        Pixel(c, s.U, s.V, s.MU, s.MV, k, p);
      }
      return;
    }
    spanLoop(c, s, k, p, n);
  });
  return true;
}

}  // namespace qv::raster
