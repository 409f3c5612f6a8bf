/*
 * Raises each target byte to the maximum of itself and a stamp table byte, over a block of rows
 * whose strides are signed, so either side can be walked bottom up. The loops exist for plain x86
 * or scalar code, AVX2 and AVX-512, and wider ones hand rows too short for their vectors to
 * narrower ones. Row loops touch exactly n bytes, while the piece loops read and write whole
 * 16-byte pieces and mask off what lies past n. Best() picks a set by asking the processor, and
 * the stamp kernel keeps that set in a constant and calls through its function pointers.
 */
#include "erasing/eraser_brush_stamp_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qv::stamp_rows {
namespace {

// Takes what is too short for a vector, and every row in builds without SSE2. It does nothing when
// n is zero or negative.
inline void MaxScalar(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = std::max(d[i], s[i]);
}

// Rows are maxed in whole vectors; the last two vectors of a row may overlap (taking the
// maximum twice changes nothing). Both are loaded before either is stored, so no load waits
// on a store it partly overlaps.
#if defined(__SSE2__)
// Rows under 16 bytes in two overlapping pieces of 8 or 4 bytes.
inline __m128i LoadPiece(const uint8_t* p, int piece) {
  if (piece == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  // Any piece other than 8 is handled as 4 bytes. The copy through memcpy makes an unaligned
  // address legal, and the upper lanes come out as zero.
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}
inline void StorePiece(uint8_t* p, int piece, __m128i v) {
  if (piece == 8) return _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  const int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, sizeof x);
}
// Neither piece leaves the row: n = 11 takes bytes 0-7 and 3-10, n = 5 takes 0-3 and 1-4. Below 4
// bytes even the smaller piece would not fit, so those rows go byte by byte.
inline void MaxShortSse2(uint8_t* d, const uint8_t* s, int n) {
  if (n < 4) return MaxScalar(d, s, n);
  const int piece = n >= 8 ? 8 : 4, j = n - piece;
  const __m128i a0 = LoadPiece(d, piece), a1 = LoadPiece(d + j, piece);
  const __m128i b0 = LoadPiece(s, piece), b1 = LoadPiece(s + j, piece);
  StorePiece(d, piece, _mm_max_epu8(a0, b0));
  StorePiece(d + j, piece, _mm_max_epu8(a1, b1));
}

// The loop stops with at most 32 bytes left, which the two closing vectors cover without a gap.
// For n = 40 it does bytes 0-15, then the closing pair does 16-31 and 24-39. For n = 16 both
// closing vectors are the same one.
inline void MaxRowSse2(uint8_t* d, const uint8_t* s, int n) {
  if (n < 16) return MaxShortSse2(d, s, n);
  int i = 0;
  for (; i + 32 < n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(a, b));
  }
  const int j = n - 16;
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
  const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(a0, b0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_max_epu8(a1, b1));
}
#endif

// The row length is the same for the whole block, and the strides are added as they are: dstride
// is negative for a stamp written upward, sstride for a table read bottom up.
void MaxRowsPortable(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
#if defined(__SSE2__)
    MaxRowSse2(d, s, n);
#else
    MaxScalar(d, s, n);
#endif
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Tells the dispatch functions at the end that the wider loops were compiled. They carry their own
// target attribute, so the rest of the file needs no AVX2 flag and still runs on processors
// without it.
#define QV_HAVE_AVX2_PATH 1
// Same scheme as the 16-byte loop with vectors twice as wide: n = 100 does 0-31 and 32-63 in the
// loop, then 64-95 and 68-99. Blocks with rows under 32 bytes go to the portable loop whole, since
// a 32-byte load would leave the row.
__attribute__((target("avx2"))) void MaxRowsAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  if (n < 32) return MaxRowsPortable(d, dstride, s, sstride, n, rows);
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    int i = 0;
    for (; i + 64 < n; i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a, b));
    }
    const int j = n - 32;
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a0, b0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_max_epu8(a1, b1));
  }
}
#endif

// The same for a table read backwards along the row: d[i] = max(d[i], s[-i]).
#ifdef QV_HAVE_AVX2_PATH
// The 32 (16) bytes ending at p, last first.
__attribute__((target("avx2"))) inline __m256i Load32Reversed(const uint8_t* p, __m256i rev) {
  // The byte shuffle works inside each 16-byte half only, so it reverses the halves separately;
  // the permute then swaps them, and the byte at p ends up in lane 0.
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 31));
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E);
}
__attribute__((target("avx2"))) inline __m128i Load16Reversed(const uint8_t* p, __m128i rev) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 15)), rev);
}

// s is the table byte for d[0], and the row extends downward in memory from it, so the vector for
// target bytes from i on is the one ending at s - i. There is no portable counterpart, so rows
// under 32 bytes have to be finished here too.
__attribute__((target("avx2"))) void MaxRowsReversedAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n,
                                                          int rows) {
  const __m128i rev16 = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i rev32 = _mm256_broadcastsi128_si256(rev16);
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    if (n >= 32) {
      int i = 0;
      for (; i + 64 < n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a, Load32Reversed(s - i, rev32)));
      }
      const int j = n - 32;
      const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
      const __m256i b0 = Load32Reversed(s - i, rev32), b1 = Load32Reversed(s - j, rev32);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a0, b0));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_max_epu8(a1, b1));
    } else if (n >= 16) {
      // For n = 20, j is 4: target bytes 0-15 take s[0] down to s[-15], and 4-19 take s[-4] down
      // to s[-19].
      const int j = n - 16;
      const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
      const __m128i b0 = Load16Reversed(s, rev16), b1 = Load16Reversed(s - j, rev16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_max_epu8(a0, b0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_max_epu8(a1, b1));
    } else {
      for (int i = 0; i < n; ++i) d[i] = std::max(d[i], s[-i]);
    }
  }
}

// Lanes below n keep the table's bytes (the 32 bytes from kWindow + 32 - n on); the rest become
// 0, which leaves the target as it is.
alignas(32) const uint8_t kWindow[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A row of kPieces 16-byte pieces: pairs of them as one 32-byte vector, an odd last one alone.
// kBack: the table is read backwards (the bytes ending at each piece's first, reversed).
template <int kPieces, bool kBack>
struct PieceRow {
  static constexpr int kPairs = kPieces / 2, kPair = 2 * kPieceBytes;
  static constexpr bool kOdd = kPieces % 2 != 0;
  // Where pairs and the odd piece are read, from s.
  static constexpr std::ptrdiff_t kFirst = kBack ? 1 - kPair : 0, kStep = kBack ? -kPair : kPair;
  // Backwards with three pieces this is -47: target bytes 32-47 take s[-32] down to s[-47], so the
  // load starts at the lowest of them.
  static constexpr std::ptrdiff_t kOddAt = kBack ? -kPairs * kPair - (kPieceBytes - 1) : kPairs * kPair;
  // At least one element, because an array may not have length zero.
  __m256i keep[kPairs > 0 ? kPairs : 1];  // lanes below n
  __m128i keepOdd;
  __m256i order, halves;  // reversing shuffles (kBack)
};

// Loads and stores full pieces whatever n is, so both sides must have that memory.
// BrushStampKernel::Run checks this for the target, and the table store has slack at both ends.
// Target bytes past n, which may belong to the next row, are stored back with the value just read,
// so nothing else may be writing them meanwhile.
template <int kPieces, bool kBack>
__attribute__((target("avx2"))) inline void PiecesRow(uint8_t* d, const uint8_t* s, const PieceRow<kPieces, kBack>& k) {
  using K = PieceRow<kPieces, kBack>;
  for (int c = 0; c < K::kPairs; ++c) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + K::kFirst + c * K::kStep));
    if constexpr (kBack) v = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, k.order), k.halves);
    // The mask is in target order, so it has to come after the reversal.
    v = _mm256_and_si256(v, k.keep[c]);
    __m256i* out = reinterpret_cast<__m256i*>(d + c * K::kPair);
    _mm256_storeu_si256(out, _mm256_max_epu8(_mm256_loadu_si256(out), v));
  }
  if constexpr (K::kOdd) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + K::kOddAt));
    if constexpr (kBack) v = _mm_shuffle_epi8(v, _mm256_castsi256_si128(k.order));
    v = _mm_and_si128(v, k.keepOdd);
    __m128i* out = reinterpret_cast<__m128i*>(d + K::kPairs * K::kPair);
    _mm_storeu_si128(out, _mm_max_epu8(_mm_loadu_si128(out), v));
  }
}

// The masks depend on n alone, so they are built once and serve every row.
template <int kPieces, bool kBack>
__attribute__((target("avx2"))) void PiecesAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  using K = PieceRow<kPieces, kBack>;
  K k;
  // Left unset for forward rows, where PiecesRow never reads them.
  if constexpr (kBack) {
    k.order = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6,
                               5, 4, 3, 2, 1, 0);
    k.halves = _mm256_setr_epi32(4, 5, 6, 7, 0, 1, 2, 3);
  }
  // With three pieces and n = 40, the pair's mask starts at kWindow + 0 and keeps all 32 lanes;
  // the odd piece's starts at kWindow + 24 and keeps 8 of 16. The clamp keeps the load inside the
  // window when n ends before or beyond a piece.
  for (int c = 0; c < K::kPairs; ++c)
    k.keep[c] = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(kWindow + K::kPair - std::clamp(n - K::kPair * c, 0, K::kPair)));
  k.keepOdd = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(kWindow + K::kPair - std::clamp(n - K::kPair * K::kPairs, 0, kPieceBytes)));
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) PiecesRow(d, s, k);
}

// The direction is settled once per stamp, which leaves the row loop free of that branch.
template <int kPieces>
__attribute__((target("avx2"))) void PiecesEitherWay(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n,
                                                     int rows, bool reversed) {
  if (reversed) return PiecesAvx2<kPieces, true>(d, dstride, s, sstride, n, rows);
  PiecesAvx2<kPieces, false>(d, dstride, s, sstride, n, rows);
}

// One piece or one pair without a branch on the direction, which is a coin toss per stamp: a
// forward row goes through the same shuffles, in an order that leaves every byte in place.
template <int kPieces>
__attribute__((target("avx2"))) void ShortAnyWay(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n,
                                                 int rows, bool reversed) {
  static_assert(kPieces == 1 || kPieces == 2);
  constexpr int kBytes = kPieces * kPieceBytes;
  // Indexes are per 16-byte half, hence 0-15 twice. The alignment is required by the aligned loads
  // below.
  alignas(32) static const uint8_t kOrder[2][32] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
      {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
  alignas(32) static const int32_t kHalves[2][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 0, 1, 2, 3}};
  const int back = reversed ? 1 : 0;
  // Only the start moves, by 15 or 31 bytes; row stepping stays the same in both directions.
  s -= back * (kBytes - 1);  // backwards, the bytes ending at s
  // For one piece and n = 10 this is kWindow + 22: ten lanes kept, six cleared.
  const uint8_t* keepAt = kWindow + 32 - std::clamp(n, 0, kBytes);
  if constexpr (kPieces == 1) {
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kOrder[back]));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keepAt));
    for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
      const __m128i v = _mm_and_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order), keep);
      __m128i* out = reinterpret_cast<__m128i*>(d);
      _mm_storeu_si128(out, _mm_max_epu8(_mm_loadu_si128(out), v));
    }
  } else {
    const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kOrder[back]));
    const __m256i halves = _mm256_load_si256(reinterpret_cast<const __m256i*>(kHalves[back]));
    const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keepAt));
    for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
      const __m256i v = _mm256_and_si256(_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(t, order), halves), keep);
      __m256i* out = reinterpret_cast<__m256i*>(d);
      _mm256_storeu_si256(out, _mm256_max_epu8(_mm256_loadu_si256(out), v));
    }
  }
}

// n must not exceed 16 * pieces, or the rest of the row is left out. Any count other than 1 to 3
// runs as four pieces, so a higher piece limit in the kernel would need new cases here.
__attribute__((target("avx2"))) void MaxPiecesAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n,
                                                   int rows, bool reversed, int pieces) {
  switch (pieces) {
    case 1: return ShortAnyWay<1>(d, dstride, s, sstride, n, rows, reversed);
    case 2: return ShortAnyWay<2>(d, dstride, s, sstride, n, rows, reversed);
    case 3: return PiecesEitherWay<3>(d, dstride, s, sstride, n, rows, reversed);
    default: return PiecesEitherWay<4>(d, dstride, s, sstride, n, rows, reversed);
  }
}

// The row loops again with 64-byte vectors, for rows of 64 bytes or more (a 128 px stamp's row
// is two): half the instructions per row, so more rows are under way while table lines arrive.
#define QV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// For n = 200 the loop does 0-63 and 64-127, and the closing pair does 128-191 and 136-199.
// Narrower blocks drop to the AVX2 loop, so this path needs AVX2 as well.
QV_AVX512 void MaxRowsAvx512(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  if (n < 64) return MaxRowsAvx2(d, dstride, s, sstride, n, rows);
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    int i = 0;
    for (; i + 128 < n; i += 64)
      _mm512_storeu_si512(d + i, _mm512_max_epu8(_mm512_loadu_si512(d + i), _mm512_loadu_si512(s + i)));
    const int j = n - 64;
    const __m512i a0 = _mm512_loadu_si512(d + i), a1 = _mm512_loadu_si512(d + j);
    const __m512i b0 = _mm512_loadu_si512(s + i), b1 = _mm512_loadu_si512(s + j);
    _mm512_storeu_si512(d + i, _mm512_max_epu8(a0, b0));
    _mm512_storeu_si512(d + j, _mm512_max_epu8(a1, b1));
  }
}

QV_AVX512 void MaxRowsReversedAvx512(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  if (n < 64) return MaxRowsReversedAvx2(d, dstride, s, sstride, n, rows);
  // The arguments run from the highest lane to the lowest, so lane 0 gets index 63. This permute
  // crosses the whole vector, so no second step to swap halves is needed; it is what calls for
  // VBMI.
  const __m512i last = _mm512_set_epi64(0x0001020304050607, 0x08090A0B0C0D0E0F, 0x1011121314151617, 0x18191A1B1C1D1E1F,
                                        0x2021222324252627, 0x28292A2B2C2D2E2F, 0x3031323334353637, 0x38393A3B3C3D3E3F);
  // The 64 bytes ending at p, last first (every lane kept: the unmasked form warns on GCC 12).
  auto back = [last](const uint8_t* p) QV_AVX512 {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, last, _mm512_loadu_si512(p - 63));
  };
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    int i = 0;
    for (; i + 128 < n; i += 64) _mm512_storeu_si512(d + i, _mm512_max_epu8(_mm512_loadu_si512(d + i), back(s - i)));
    const int j = n - 64;
    const __m512i a0 = _mm512_loadu_si512(d + i), a1 = _mm512_loadu_si512(d + j);
    const __m512i b0 = back(s - i), b1 = back(s - j);
    _mm512_storeu_si512(d + i, _mm512_max_epu8(a0, b0));
    _mm512_storeu_si512(d + j, _mm512_max_epu8(a1, b1));
  }
}
#undef QV_AVX512
#endif

}  // namespace

// Answers for both the build and the processor: without the wide loops compiled in, only Portable
// is true.
bool Has(Path path) {
#ifdef QV_HAVE_AVX2_PATH
  if (path == Path::Avx2) return __builtin_cpu_supports("avx2");
  // AVX2 is asked for too, because this set falls back to the AVX2 loops for short rows and uses
  // their piece function.
  if (path == Path::Avx512)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#endif
  return path == Path::Portable;
}

// Does not look at the processor, so ask Has() first: running a set the processor lacks would hit
// an illegal instruction.
Kernels For(Path path) {
#ifdef QV_HAVE_AVX2_PATH
  if (path == Path::Avx2) return {MaxRowsAvx2, MaxRowsReversedAvx2, MaxPiecesAvx2};
  if (path == Path::Avx512) return {MaxRowsAvx512, MaxRowsReversedAvx512, MaxPiecesAvx2};
#endif
  (void)path;
  // The null entries carry meaning: without a reversed loop the kernel builds no tables mirrored
  // along x, and without a piece function it stamps row by row.
  return {MaxRowsPortable, nullptr, nullptr};
}

// Widest first, as the first supported path wins.
Kernels Best() {
  for (Path path : {Path::Avx512, Path::Avx2})
    if (Has(path)) return For(path);
  return For(Path::Portable);
}

}  // namespace qv::stamp_rows
