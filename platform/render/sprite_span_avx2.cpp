// The sprite span loop on AVX2: eight pixels a register, chosen at run time where the CPU has it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/render/sprite_span.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

// Everything from here on, the shared loop included, is built for AVX2 and reached only
// through Avx2Span(), which checks the CPU.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/render/sprite_span_vector.h"

namespace qv::raster {
namespace {

// Wraps AVX2 intrinsics as the operations VectorSpan is instantiated with, so SpanAvx2 can run
// that shared loop on eight 32-bit lanes. Pixels are loaded as packed bytes, widened to 16-bit
// channels for arithmetic and narrowed back before storing. Comparisons give lanes of all ones or
// all zeros, which Select and the tests build on. Avx2Span is the way in and hands out the loop
// only after a CPU check.
struct Avx2 {
  using I = __m256i;
  struct Wide {
    I lo, hi;
  };
  // RowTexels sets both limits: an index may be at most 15, and its furthest load, 32 bytes from
  // row + 36, ends at byte 68, which is 17 texels of four bytes.
  static constexpr int kLanes = 8, kRowReach = 17, kRowSpan = 15;

  static I Set(int v) { return _mm256_set1_epi32(v); }
  static I Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I Mul(I a, I b) { return _mm256_mullo_epi32(a, b); }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I Or(I a, I b) { return _mm256_or_si256(a, b); }
  static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
  // Gives a & ~b. The intrinsic inverts its first operand, hence the swapped arguments.
  static I AndNot(I a, I b) { return _mm256_andnot_si256(b, a); }
  static I Shr(I a, int n) { return _mm256_srli_epi32(a, n); }
  static I Sar(I a, int n) { return _mm256_srai_epi32(a, n); }
  static I Shl(I a, int n) { return _mm256_slli_epi32(a, n); }
  static I CmpEq(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  static I CmpGt(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
  static I Min(I a, I b) { return _mm256_min_epi32(a, b); }
  static I Max(I a, I b) { return _mm256_max_epi32(a, b); }
  // The blend looks at the top bit of each byte, so m must be a full-lane mask, not merely
  // nonzero.
  static I Select(I m, I yes, I no) { return _mm256_blendv_epi8(no, yes, m); }
  static bool All(I m) { return _mm256_movemask_epi8(m) == -1; }
  // True for a single set bit anywhere, so v need not be a mask, whereas All reads the top bit of
  // each byte.
  static bool Any(I v) { return !_mm256_testz_si256(v, v); }
  static int First(I v) { return _mm256_extract_epi32(v, 0); }
  static int Last(I v) { return _mm256_extract_epi32(v, 7); }
  // Offsets are signed and in bytes. Each lane reads four bytes from its offset, even when the
  // caller wants just one, so those four must be readable.
  static I Gather(const uint8_t* base, I off) { return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), off, 1); }
  // A count of 3 turns on lanes 0, 1 and 2.
  static I Live(int count) { return _mm256_cmpgt_epi32(Set(count), Iota()); }
  // A partial load leaves memory beyond count pixels untouched and zeroes those lanes, so a span
  // may end at the edge of a buffer.
  static I Load(const uint8_t* p, int count) {
    return count == kLanes ? _mm256_loadu_si256(reinterpret_cast<const I*>(p))
                           : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), Live(count));
  }
  static void Store(uint8_t* p, I v, int count) {
    if (count == kLanes) _mm256_storeu_si256(reinterpret_cast<I*>(p), v);
    else _mm256_maskstore_epi32(reinterpret_cast<int*>(p), Live(count), v);
  }

  static I Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
  static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
  static I Mul16(I a, I b) { return _mm256_mullo_epi16(a, b); }
  // The shift brings in zeros, so a product such as 255 * 256 = 65280, negative as a signed word,
  // still comes back as 255.
  static I Shr16(I a, int n) { return _mm256_srli_epi16(a, n); }
  static I Sub8(I a, I b) { return _mm256_sub_epi8(a, b); }
  // Rounds halves up: 1 and 2 average to 2.
  static I AvgU8(I a, I b) { return _mm256_avg_epu8(a, b); }
  static I Channels(const int k[4]) {
    return _mm256_setr_epi16(k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3]);
  }
  // Works on widened pixels: 0x88 selects words 3 and 7 in each 128-bit half, the alpha of each
  // pixel.
  static I OpaqueAlpha(I v) { return _mm256_blend_epi16(v, Set16(255), 0x88); }
  // lo holds pixels 0, 1, 4, 5 and hi 2, 3, 6, 7 (the unpack order of the 128-bit halves);
  // packing restores the pixel order.
  static Wide Widen(I v) {
    const I z = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(v, z), _mm256_unpackhi_epi8(v, z)};
  }
  // Words are taken as signed and saturated: 300 becomes 255, while 0x8000 and above become 0.
  static I Narrow(const Wide& w) { return _mm256_packus_epi16(w.lo, w.hi); }
  // Repeats each lane's value across the four channel words of its pixel, in Widen's order, so the
  // two can be combined directly. Values must fit in 16 bits, or the OR would mix their high half
  // with the copy.
  static Wide Spread(I v) {
    const I two = _mm256_or_si256(v, _mm256_slli_epi32(v, 16));
    return {_mm256_unpacklo_epi32(two, two), _mm256_unpackhi_epi32(two, two)};
  }

  // Fetches texel idx into a and its right neighbour idx + 1 into b, the second load being one
  // texel further on.
  static void RowTexels(const uint8_t* row, I idx, int span, I& a, I& b) {
    a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const I*>(row)), idx);
    b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const I*>(row + 4)), idx);
    // The permute uses just the low three bits of an index, so index 10 picks lane 2 of the second
    // block, texel 8 + 2. Short spans skip these loads and touch nine texels.
    if (span > 7) {
      const I hi = _mm256_cmpgt_epi32(idx, Set(7));
      a = _mm256_blendv_epi8(a, _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const I*>(row + 32)), idx), hi);
      b = _mm256_blendv_epi8(b, _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const I*>(row + 36)), idx), hi);
    }
  }
  // For evenly spaced texels. Any step other than 1 is handled as 2: a takes texels 0, 2 to 14 and
  // b takes 1, 3 to 15. A null b skips the neighbours.
  static void StepTexels(const uint8_t* r, int step, I& a, I* b) {
    if (step == 1) {
      a = _mm256_loadu_si256(reinterpret_cast<const I*>(r));
      if (b) *b = _mm256_loadu_si256(reinterpret_cast<const I*>(r + 4));
      return;
    }
    const I lo = _mm256_loadu_si256(reinterpret_cast<const I*>(r)), hi = _mm256_loadu_si256(reinterpret_cast<const I*>(r + 32));
    const I even = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6), odd = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
    a = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(lo, even), _mm256_permutevar8x32_epi32(hi, even), 0xF0);
    if (b) *b = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(lo, odd), _mm256_permutevar8x32_epi32(hi, odd), 0xF0);
  }
  // Looks up eight bytes in the 16 at p, all of which must be readable, and widens them to lanes.
  // Indices must lie in 0 to 15.
  static I PickBytes(const uint8_t* p, I idx) {
    const __m128i i16 = _mm_packus_epi32(_mm256_castsi256_si128(idx), _mm256_extracti128_si256(idx, 1));
    const __m128i i8 = _mm_packus_epi16(i16, i16);
    return _mm256_cvtepu8_epi32(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), i8));
  }
};

void SpanAvx2(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n) { VectorSpan<Avx2>::Run(c, s, k, p, n); }

}  // namespace
}  // namespace qv::raster

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace qv::raster {
SpanPath Avx2Span() {
  // Tested once, on the first call. This function sits outside the AVX2 target region, so it can
  // run on a CPU without those instructions.
  static const bool yes = __builtin_cpu_supports("avx2");
  return {"avx2", yes ? SpanAvx2 : nullptr};
}
}  // namespace qv::raster

#else
namespace qv::raster {
SpanPath Avx2Span() { return {"avx2", nullptr}; }
}  // namespace qv::raster
#endif
