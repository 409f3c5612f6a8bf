// The integer path of the sprite and layer shaders: RGBA target, RGBA or RGB texture (or
// none), optional single-channel erase mask. Every pixel is computed with the same integer
// steps whichever loop runs it; the AVX2 loop does eight at a time and hands the pixels it
// cannot take (texture or mask edges) to the scalar one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_SPRITE_AVX2 1
#endif

#include "platform/render/render.h"
#include "platform/render/render_raster.h"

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

struct Plane {
  const uint8_t* px = nullptr;
  int w = 0, h = 0, stride = 0;
  size_t size = 0;
};

struct Ctx {
  Plane tex;   // RGBA32 texels (px null: no texture, white)
  const Texture::RowCover* cover = nullptr;  // the texture's covered columns per row
  Plane mask;  // R8 (px null: no mask)
  int64_t mx0 = 0, mx1 = 0, my0 = 0, my1 = 0;  // mask texels whose footprint reaches a written one
  alignas(32) int32_t lut[256];                 // mask value to kept opacity, 0..255
};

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
inline void Pixel(const Ctx& c, int64_t U, int64_t V, int64_t MU, int64_t MV, const int k[4], uint8_t* p) {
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

// One span's start and per-pixel steps in 16.16 texels.
struct SpanCoords {
  int64_t U, V, dU, dV, MU, MV, dMU, dMV;
  SpanCoords At(int i) const { return {U + dU * i, V + dV * i, dU, dV, MU + dMU * i, MV + dMV * i, dMU, dMV}; }
};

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

void SpanScalar(const Ctx& c, SpanCoords s, const int k[4], uint8_t* p, int n) {
  for (int i = 0; i < n; ++i, p += 4, s.U += s.dU, s.V += s.dV, s.MU += s.dMU, s.MV += s.dMV)
    Pixel(c, s.U, s.V, s.MU, s.MV, k, p);
}

#if defined(QV_SPRITE_AVX2)
// The functions here and the lambdas inside them are built for AVX2; callers check HasAvx2().
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define QV_AVX2

// Eight pixels as sixteen-bit channels: lo holds pixels 0, 1, 4, 5 and hi 2, 3, 6, 7 (the
// unpack order of the 128-bit halves); packing restores the pixel order.
struct Wide {
  __m256i lo, hi;
};

QV_AVX2 inline Wide Widen(__m256i v) {
  const __m256i z = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(v, z), _mm256_unpackhi_epi8(v, z)};
}
QV_AVX2 inline __m256i Narrow(const Wide& w) { return _mm256_packus_epi16(w.lo, w.hi); }
// A value per pixel (32-bit lanes, up to 16 bits) on all four of its channels.
QV_AVX2 inline Wide Spread(__m256i v) {
  const __m256i two = _mm256_or_si256(v, _mm256_slli_epi32(v, 16));
  return {_mm256_unpacklo_epi32(two, two), _mm256_unpackhi_epi32(two, two)};
}
// (a (256 - f) + b f) >> 8 per channel, as Lerp4 does.
QV_AVX2 inline Wide LerpW(const Wide& a, const Wide& b, const Wide& f) {
  const __m256i c256 = _mm256_set1_epi16(256);
  auto one = [&](__m256i x, __m256i y, __m256i t) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(x, _mm256_sub_epi16(c256, t)), _mm256_mullo_epi16(y, t)), 8);
  };
  return {one(a.lo, b.lo, f.lo), one(a.hi, b.hi, f.hi)};
}
QV_AVX2 inline __m256i Div255W(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
QV_AVX2 inline __m256i Div255D(__m256i x) {
  const __m256i t = _mm256_add_epi32(x, _mm256_set1_epi32(128));
  return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

QV_AVX2 inline bool AllSet(__m256i m) { return _mm256_movemask_epi8(m) == -1; }
// lo <= v < hi in every lane set in the result.
QV_AVX2 inline __m256i InRange(__m256i v, int lo, int hi) {
  return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(lo), v), _mm256_cmpgt_epi32(_mm256_set1_epi32(hi), v));
}

// Selects texels of one row for eight lanes: idx (0..15) counted from `row`, which holds at
// least 17 texels.
QV_AVX2 inline void RowPair(const uint8_t* row, __m256i idx, bool wideSpan, __m256i& a, __m256i& b) {
  const __m256i A0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
  const __m256i B0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4));
  a = _mm256_permutevar8x32_epi32(A0, idx);
  b = _mm256_permutevar8x32_epi32(B0, idx);
  if (wideSpan) {
    const __m256i A1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32));
    const __m256i B1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 36));
    const __m256i hi = _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7));
    a = _mm256_blendv_epi8(a, _mm256_permutevar8x32_epi32(A1, idx), hi);
    b = _mm256_blendv_epi8(b, _mm256_permutevar8x32_epi32(B1, idx), hi);
  }
}

// Bilinear RGBA texels for eight lanes, clamped to the edge.
QV_AVX2 inline bool Texels(const Plane& t, __m256i U, __m256i V, bool rowConstant, __m256i& out) {
  const __m256i ix = _mm256_srai_epi32(U, 16), iy = _mm256_srai_epi32(V, 16);
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), c255);
  const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), c255);
  __m256i a, b, c, d;
  bool done = false;
  if (rowConstant) {
    const int y = _mm256_extract_epi32(iy, 0);
    const int x0 = _mm256_extract_epi32(ix, 0), x7 = _mm256_extract_epi32(ix, 7);
    const int base = std::min(x0, x7), span = std::abs(x7 - x0);
    if (y >= 0 && y < t.h - 1 && base >= 0 && base + 17 <= t.w && span <= 15) {
      const __m256i idx = _mm256_sub_epi32(ix, _mm256_set1_epi32(base));
      const uint8_t* top = t.px + static_cast<size_t>(y) * t.stride + static_cast<size_t>(base) * 4;
      RowPair(top, idx, span > 7, a, b);
      RowPair(top + t.stride, idx, span > 7, c, d);
      done = true;
    }
  }
  if (!done) {
    // The four texels of each lane, clamped to the edge as FetchRGBA does.
    const __m256i wm = _mm256_set1_epi32(t.w - 1), hm = _mm256_set1_epi32(t.h - 1), one = _mm256_set1_epi32(1);
    auto clampTo = [&](__m256i v, __m256i hi) { return _mm256_max_epi32(_mm256_min_epi32(v, hi), _mm256_setzero_si256()); };
    const __m256i x0 = _mm256_slli_epi32(clampTo(ix, wm), 2), x1 = _mm256_slli_epi32(clampTo(_mm256_add_epi32(ix, one), wm), 2);
    const __m256i stride = _mm256_set1_epi32(t.stride);
    const __m256i y0 = _mm256_mullo_epi32(clampTo(iy, hm), stride), y1 = _mm256_mullo_epi32(clampTo(_mm256_add_epi32(iy, one), hm), stride);
    const int* p = reinterpret_cast<const int*>(t.px);
    a = _mm256_i32gather_epi32(p, _mm256_add_epi32(y0, x0), 1);
    b = _mm256_i32gather_epi32(p, _mm256_add_epi32(y0, x1), 1);
    c = _mm256_i32gather_epi32(p, _mm256_add_epi32(y1, x0), 1);
    d = _mm256_i32gather_epi32(p, _mm256_add_epi32(y1, x1), 1);
  }
  const Wide fxw = Spread(fx);
  out = Narrow(LerpW(LerpW(Widen(a), Widen(b), fxw), LerpW(Widen(c), Widen(d), fxw), Spread(fy)));
  return true;
}

// (x (256 - f) + y f) >> 8 per channel with one f for all lanes; f = 0 and 128 in bytes.
QV_AVX2 inline __m256i LerpConst(__m256i x, __m256i y, int f) {
  if (f == 0) return x;
  if (f == 128) return _mm256_sub_epi8(_mm256_avg_epu8(x, y), _mm256_and_si256(_mm256_xor_si256(x, y), _mm256_set1_epi8(1)));
  const __m256i fw = _mm256_set1_epi16(static_cast<short>(f));
  return Narrow(LerpW(Widen(x), Widen(y), {fw, fw}));
}

// Texels whose columns advance by a whole `step` (1 or 2) per pixel along a fixed row pair:
// the fractions are the same for every lane, the texels come in plain loads. False near the
// texture's right edge.
QV_AVX2 inline bool TexelsStepped(const Plane& t, int ix0, int iy, int step, int fx, int fy, __m256i& out) {
  if (ix0 < 0 || ix0 + 8 * step + 1 > t.w || iy < 0 || iy >= t.h - 1) return false;
  const uint8_t* top = t.px + static_cast<size_t>(iy) * t.stride + static_cast<size_t>(ix0) * 4;
  auto row = [&](const uint8_t* r) {
    __m256i a, b;
    if (step == 1) {
      a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
      if (fx == 0) return a;
      b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 4));
    } else {
      const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
      const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 32));
      const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6), odd = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
      a = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(lo, even), _mm256_permutevar8x32_epi32(hi, even), 0xF0);
      if (fx == 0) return a;
      b = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(lo, odd), _mm256_permutevar8x32_epi32(hi, odd), 0xF0);
    }
    return LerpConst(a, b, fx);
  };
  const __m256i upper = row(top);
  out = fy == 0 ? upper : LerpConst(upper, row(top + t.stride), fy);
  return true;
}

// Bilinear mask values (32-bit lanes, 0..255) for the lanes in `want`; false when one of
// them reaches the mask's edge.
QV_AVX2 inline bool MaskValues(const Plane& m, __m256i U, __m256i V, __m256i want, bool rowConstant, __m256i& out) {
  const __m256i ix = _mm256_srai_epi32(U, 16), iy = _mm256_srai_epi32(V, 16);
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(U, 8), c255);
  const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(V, 8), c255);
  __m256i a0, a1, c0, c1;
  bool done = false;
  if (rowConstant) {
    const int y = _mm256_extract_epi32(iy, 0);
    const int x0 = _mm256_extract_epi32(ix, 0), x7 = _mm256_extract_epi32(ix, 7);
    const int base = std::min(x0, x7), span = std::abs(x7 - x0);
    if (y < 0 || y >= m.h - 1) return false;
    if (base >= 0 && base + 17 <= m.w && span <= 15) {
      const __m256i idx = _mm256_sub_epi32(ix, _mm256_set1_epi32(base));
      const __m128i i16 = _mm_packus_epi32(_mm256_castsi256_si128(idx), _mm256_extracti128_si256(idx, 1));
      const __m128i i8 = _mm_packus_epi16(i16, i16);
      const uint8_t* top = m.px + static_cast<size_t>(y) * m.stride + base;
      auto pick = [&](const uint8_t* p) {
        return _mm256_cvtepu8_epi32(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), i8));
      };
      a0 = pick(top), a1 = pick(top + 1), c0 = pick(top + m.stride), c1 = pick(top + m.stride + 1);
      done = true;
    }
  }
  if (!done) {
    const __m256i inside = _mm256_and_si256(InRange(ix, 0, m.w - 1), InRange(iy, 0, m.h - 1));
    if (!AllSet(_mm256_or_si256(inside, _mm256_xor_si256(want, _mm256_set1_epi32(-1))))) return false;
    __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(m.stride)), ix);
    // Four bytes are read from each place: keep clear of the buffer's end.
    const __m256i safe = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(m.size) - 4 - m.stride), off);
    if (!AllSet(_mm256_or_si256(safe, _mm256_xor_si256(want, _mm256_set1_epi32(-1))))) return false;
    off = _mm256_and_si256(off, want);
    const int* p = reinterpret_cast<const int*>(m.px);
    const __m256i r0 = _mm256_i32gather_epi32(p, off, 1);
    const __m256i r1 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(m.px + m.stride), off, 1);
    a0 = _mm256_and_si256(r0, c255), a1 = _mm256_and_si256(_mm256_srli_epi32(r0, 8), c255);
    c0 = _mm256_and_si256(r1, c255), c1 = _mm256_and_si256(_mm256_srli_epi32(r1, 8), c255);
  }
  const __m256i c256 = _mm256_set1_epi32(256);
  const __m256i gx = _mm256_sub_epi32(c256, fx), gy = _mm256_sub_epi32(c256, fy);
  const __m256i top = _mm256_add_epi32(_mm256_mullo_epi32(a0, gx), _mm256_mullo_epi32(a1, fx));
  const __m256i bot = _mm256_add_epi32(_mm256_mullo_epi32(c0, gx), _mm256_mullo_epi32(c1, fx));
  out = _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(top, gy), _mm256_mullo_epi32(bot, fy)), _mm256_set1_epi32(32768)),
      16);
  return true;
}

// The span eight pixels at a time, the same arithmetic as Pixel.
// The span eight pixels at a time, the same arithmetic as Pixel; the last few pixels as a
// group of fewer lanes (the rest repeat the last pixel's place and are neither read nor
// written in the target).
QV_AVX2 void SpanAvx2(const Ctx& c, SpanCoords s, const int k[4], uint8_t* p, int n) {
  // Lane coordinates in 32 bits: only when the whole span stays well inside that range.
  auto fits = [n](int64_t v, int64_t d) {
    const int64_t e = v + d * n;
    return std::abs(v) < (int64_t(1) << 30) && std::abs(e) < (int64_t(1) << 30);
  };
  if (!fits(s.U, s.dU) || !fits(s.V, s.dV) || (c.mask.px && (!fits(s.MU, s.dMU) || !fits(s.MV, s.dMV))))
    return SpanScalar(c, s, k, p, n);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const bool texRow = s.dV == 0, maskRow = s.dMV == 0;
  // Whole-texel steps along a fixed row pair (unscaled or halved sprites): fractions fixed.
  const int step = texRow && (s.dU == 65536 || s.dU == 131072) ? static_cast<int>(s.dU >> 16) : 0;
  const int fx = static_cast<int>((s.U >> 8) & 255), fy = static_cast<int>((s.V >> 8) & 255);
  const int iy = static_cast<int>(s.V >> 16);
  const bool kIdentity = k[0] == 256 && k[1] == 256 && k[2] == 256 && k[3] == 256;
  const __m256i kw = _mm256_setr_epi16(k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3], k[0], k[1],
                                       k[2], k[3]);
  const __m256i c128w = _mm256_set1_epi16(128), c255w = _mm256_set1_epi16(255);
  const __m256i c255 = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
  const __m256i k3 = _mm256_set1_epi32(k[3]);
  for (int i = 0; i < n; i += 8, p += 32) {
    const int count = std::min(8, n - i);
    const __m256i lanes = count == 8 ? lane : _mm256_min_epi32(lane, _mm256_set1_epi32(count - 1));
    const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lane);
    auto at = [&](int64_t v, int64_t d) {
      return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v + d * i)),
                              _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(d))));
    };
    const __m256i U = at(s.U, s.dU), V = at(s.V, s.dV);
    __m256i tex = _mm256_set1_epi32(-1);
    if (c.tex.px && !(step && TexelsStepped(c.tex, static_cast<int>((s.U + s.dU * i) >> 16), iy, step, fx, fy, tex)) &&
        !Texels(c.tex, U, V, texRow, tex)) {
      SpanScalar(c, s.At(i), k, p, count);
      continue;
    }
    // Opacity: texel alpha times the factor, then the mask where it was written.
    __m256i a = _mm256_srli_epi32(tex, 24);
    if (k[3] != 256) a = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a, k3), _mm256_set1_epi32(128)), 8);
    if (c.mask.px) {
      const __m256i MU = at(s.MU, s.dMU), MV = at(s.MV, s.dMV);
      const __m256i mix = _mm256_srai_epi32(MU, 16), miy = _mm256_srai_epi32(MV, 16);
      const __m256i inRect = _mm256_andnot_si256(_mm256_cmpeq_epi32(a, zero),
                                                 _mm256_and_si256(InRange(mix, static_cast<int>(c.mx0), static_cast<int>(c.mx1)),
                                                                  InRange(miy, static_cast<int>(c.my0), static_cast<int>(c.my1))));
      if (!_mm256_testz_si256(inRect, inRect)) {
        __m256i m;
        if (!MaskValues(c.mask, MU, MV, inRect, maskRow, m)) {
          SpanScalar(c, s.At(i), k, p, count);
          continue;
        }
        const __m256i keep = _mm256_i32gather_epi32(c.lut, _mm256_and_si256(m, c255), 4);
        a = _mm256_blendv_epi8(a, Div255D(_mm256_mullo_epi32(a, keep)), inRect);
      }
    }
    const __m256i full = _mm256_cmpeq_epi32(a, c255);
    if (_mm256_testz_si256(a, a)) continue;  // nothing shows
    // Colour: (texel k + 128) >> 8, alpha set to 255 so the blend below yields a + dst (1 - a).
    Wide col = Widen(tex);
    if (!kIdentity) {
      col.lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(col.lo, kw), c128w), 8);
      col.hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(col.hi, kw), c128w), 8);
    }
    col.lo = _mm256_blend_epi16(col.lo, c255w, 0x88);
    col.hi = _mm256_blend_epi16(col.hi, c255w, 0x88);
    int* px = reinterpret_cast<int*>(p);
    auto store = [&](__m256i v) {
      if (count == 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
      else _mm256_maskstore_epi32(px, live, v);
    };
    if (AllSet(full)) {
      store(Narrow(col));
      continue;
    }
    const Wide aw = Spread(a);
    const __m256i d = count == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) : _mm256_maskload_epi32(px, live);
    const Wide dst = Widen(d);
    Wide out;
    out.lo = Div255W(_mm256_add_epi16(_mm256_mullo_epi16(col.lo, aw.lo), _mm256_mullo_epi16(dst.lo, _mm256_sub_epi16(c255w, aw.lo))));
    out.hi = Div255W(_mm256_add_epi16(_mm256_mullo_epi16(col.hi, aw.hi), _mm256_mullo_epi16(dst.hi, _mm256_sub_epi16(c255w, aw.hi))));
    store(Narrow(out));
  }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HasAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

}  // namespace

bool DrawSpriteFast(const DrawCall& call, const Texture* tex, const Texture* mask, const Color& tint, float lo, float hi) {
  if (call.target->format() != TextureFormat::RGBA32) return false;
  if (tex && tex->format() == TextureFormat::R8) return false;
  if (mask && mask->format() != TextureFormat::R8) return false;
  if (tex && tex->filterMode != FilterMode::Bilinear) return false;
  const uint8_t* texels = tex ? tex->rgbaData() : nullptr;
  if (tex && !texels) return false;
  Ctx c;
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
#if defined(QV_SPRITE_AVX2)
  const bool simd = HasAvx2() && VectorPaths();
#else
  const bool simd = false;
#endif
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
#if defined(QV_SPRITE_AVX2)
    if (simd) return SpanAvx2(c, s, k, p, n);
#endif
    SpanScalar(c, s, k, p, n);
  });
  return true;
}

}  // namespace qv::raster
