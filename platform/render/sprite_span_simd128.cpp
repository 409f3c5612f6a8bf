// The sprite span loop on WebAssembly SIMD: four pixels a register. The browser build compiles
// this file with -msimd128 (platform/web/web.cmake); elsewhere the path is absent.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/render/sprite_span.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "platform/render/sprite_span_vector.h"

namespace qv::raster {
namespace {

// Fills in the vector type V for VectorSpan. Masks are whole 32-bit lanes of ones or zeros, and
// Wide splits four RGBA pixels into sixteen-bit channels, two pixels per register.
struct Simd128 {
  using I = v128_t;
  struct Wide {
    I lo, hi;
  };
  // RowTexels accepts indices 0..7 and also fetches the right neighbour, so texels 0..8 are
  // touched: nine from the base, which Texels checks against the row width.
  static constexpr int kLanes = 4, kRowReach = 9, kRowSpan = 7;

  static I Set(int v) { return wasm_i32x4_splat(v); }
  static I Iota() { return wasm_i32x4_make(0, 1, 2, 3); }
  static I Add(I a, I b) { return wasm_i32x4_add(a, b); }
  static I Sub(I a, I b) { return wasm_i32x4_sub(a, b); }
  static I Mul(I a, I b) { return wasm_i32x4_mul(a, b); }
  static I And(I a, I b) { return wasm_v128_and(a, b); }
  static I Or(I a, I b) { return wasm_v128_or(a, b); }
  static I Xor(I a, I b) { return wasm_v128_xor(a, b); }
  // Gives a & ~b, with the inverted operand second; InRange depends on this order.
  static I AndNot(I a, I b) { return wasm_v128_andnot(a, b); }
  // Zero-filling, so an alpha of 200 in the top byte comes down as 200 and not -56.
  static I Shr(I a, int n) { return wasm_u32x4_shr(a, n); }
  // Keeps the sign and rounds down: a 16.16 coordinate of -1 becomes texel -1, which Clamp then
  // moves to 0.
  static I Sar(I a, int n) { return wasm_i32x4_shr(a, n); }
  static I Shl(I a, int n) { return wasm_i32x4_shl(a, n); }
  static I CmpEq(I a, I b) { return wasm_i32x4_eq(a, b); }
  static I CmpGt(I a, I b) { return wasm_i32x4_gt(a, b); }
  static I Min(I a, I b) { return wasm_i32x4_min(a, b); }
  static I Max(I a, I b) { return wasm_i32x4_max(a, b); }
  static I Select(I m, I yes, I no) { return wasm_v128_bitselect(yes, no, m); }
  static bool All(I m) { return wasm_i32x4_all_true(m); }
  static bool Any(I v) { return wasm_v128_any_true(v); }
  static int First(I v) { return wasm_i32x4_extract_lane(v, 0); }
  static int Last(I v) { return wasm_i32x4_extract_lane(v, 3); }
  // No gather instruction: four loads.
  static I Gather(const uint8_t* base, I off) {
    // Copied with memcpy because mask offsets are byte positions and need not be multiples of
    // four.
    uint32_t v[4];
    std::memcpy(&v[0], base + wasm_i32x4_extract_lane(off, 0), 4);
    std::memcpy(&v[1], base + wasm_i32x4_extract_lane(off, 1), 4);
    std::memcpy(&v[2], base + wasm_i32x4_extract_lane(off, 2), 4);
    std::memcpy(&v[3], base + wasm_i32x4_extract_lane(off, 3), 4);
    return wasm_v128_load(v);
  }
  static I Load(const uint8_t* p, int count) {
    if (count == kLanes) return wasm_v128_load(p);
    // A short group copies just its own pixels, so nothing past the span is read; the spare lanes
    // are zero.
    uint8_t part[16] = {};
    std::memcpy(part, p, static_cast<size_t>(count) * 4);
    return wasm_v128_load(part);
  }
  static void Store(uint8_t* p, I v, int count) {
    if (count == kLanes) return wasm_v128_store(p, v);
    uint8_t part[16];
    wasm_v128_store(part, v);
    std::memcpy(p, part, static_cast<size_t>(count) * 4);
  }

  static I Set16(int v) { return wasm_i16x8_splat(static_cast<int16_t>(v)); }
  static I Add16(I a, I b) { return wasm_i16x8_add(a, b); }
  static I Sub16(I a, I b) { return wasm_i16x8_sub(a, b); }
  static I Mul16(I a, I b) { return wasm_i16x8_mul(a, b); }
  // Must be unsigned: a lerp sum reaches 255 * 256 = 65280, which a signed shift would treat as
  // negative.
  static I Shr16(I a, int n) { return wasm_u16x8_shr(a, n); }
  static I Sub8(I a, I b) { return wasm_i8x16_sub(a, b); }
  // Rounds up, so 1 and 2 give 2; LerpConst subtracts the odd bit to get the rounded-down 1.
  static I AvgU8(I a, I b) { return wasm_u8x16_avgr(a, b); }
  static I Channels(const int k[4]) {
    return wasm_i16x8_make(static_cast<int16_t>(k[0]), static_cast<int16_t>(k[1]), static_cast<int16_t>(k[2]),
                           static_cast<int16_t>(k[3]), static_cast<int16_t>(k[0]), static_cast<int16_t>(k[1]),
                           static_cast<int16_t>(k[2]), static_cast<int16_t>(k[3]));
  }
  // Shuffle indices from 8 up pick from the 255 register, so 11 and 15 replace the alpha of both
  // pixels.
  static I OpaqueAlpha(I v) { return wasm_i16x8_shuffle(v, Set16(255), 0, 1, 2, 11, 4, 5, 6, 15); }
  // lo holds pixels 0 and 1, hi 2 and 3.
  static Wide Widen(I v) { return {wasm_u16x8_extend_low_u8x16(v), wasm_u16x8_extend_high_u8x16(v)}; }
  // The narrowing reads its input as signed and saturates, so channels must already be within
  // 0..255.
  static I Narrow(const Wide& w) { return wasm_u8x16_narrow_i16x8(w.lo, w.hi); }
  // Even sixteen-bit lanes hold the low half of each 32-bit value, so values must fit in sixteen
  // bits.
  static Wide Spread(I v) {
    return {wasm_i16x8_shuffle(v, v, 0, 0, 0, 0, 2, 2, 2, 2), wasm_i16x8_shuffle(v, v, 4, 4, 4, 4, 6, 6, 6, 6)};
  }

  // Texels 0..7 from two loads: byte indices past 15 select nothing, so each half fills its lanes.
  static I Pick8(const uint8_t* row, I bytes, int span) {
    const I lo = wasm_i8x16_swizzle(wasm_v128_load(row), bytes);
    // Index 3 ends at byte 15, so the first load suffices. Otherwise byte 20 gives zero here and
    // becomes 4 in the second load, while byte 5 wraps to 245 there and gives zero.
    if (span <= 3) return lo;
    return wasm_v128_or(lo, wasm_i8x16_swizzle(wasm_v128_load(row + 16), wasm_i8x16_sub(bytes, wasm_i8x16_splat(16))));
  }
  // For idx 5 the multiply gives 20 in all four bytes and the add makes them 20, 21, 22, 23. Index
  // 7 ends at 31, so no byte carries into the next.
  static void RowTexels(const uint8_t* row, I idx, int span, I& a, I& b) {
    // Texel idx as its four bytes 4 idx .. 4 idx + 3.
    const I bytes = wasm_i32x4_add(wasm_i32x4_mul(idx, Set(0x04040404)), Set(0x03020100));
    a = Pick8(row, bytes, span);
    b = Pick8(row + 4, bytes, span);
  }
  static void StepTexels(const uint8_t* r, int step, I& a, I* b) {
    if (step == 1) {
      a = wasm_v128_load(r);
      if (b) *b = wasm_v128_load(r + 4);
      return;
    }
    // Step 2 loads eight texels even when b is null; TexelsStepped has already checked that nine
    // fit in the row.
    const I lo = wasm_v128_load(r), hi = wasm_v128_load(r + 16);
    a = wasm_i32x4_shuffle(lo, hi, 0, 2, 4, 6);
    if (b) *b = wasm_i32x4_shuffle(lo, hi, 1, 3, 5, 7);
  }
  static I PickBytes(const uint8_t* p, I idx) {
    // Indices shrink to bytes for the swizzle, and the picked bytes are then zero-extended back to
    // 32-bit lanes.
    const I i16 = wasm_u16x8_narrow_i32x4(idx, idx);
    const I picked = wasm_i8x16_swizzle(wasm_v128_load(p), wasm_u8x16_narrow_i16x8(i16, i16));
    return wasm_u32x4_extend_low_u16x8(wasm_u16x8_extend_low_u8x16(picked));
  }
};

void SpanSimd128(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n) {
  VectorSpan<Simd128>::Run(c, s, k, p, n);
}

}  // namespace

SpanPath Simd128Span() { return {"simd128", SpanSimd128}; }

}  // namespace qv::raster

#else
namespace qv::raster {
// The same symbol exists without SIMD; the null function marks the path as absent.
SpanPath Simd128Span() { return {"simd128", nullptr}; }
}  // namespace qv::raster
#endif
