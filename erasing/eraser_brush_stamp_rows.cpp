#include "erasing/eraser_brush_stamp_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qv::stamp_rows {
namespace {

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
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return _mm_cvtsi32_si128(v);
}
inline void StorePiece(uint8_t* p, int piece, __m128i v) {
  if (piece == 8) return _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  const int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, sizeof x);
}
inline void MaxShortSse2(uint8_t* d, const uint8_t* s, int n) {
  if (n < 4) return MaxScalar(d, s, n);
  const int piece = n >= 8 ? 8 : 4, j = n - piece;
  const __m128i a0 = LoadPiece(d, piece), a1 = LoadPiece(d + j, piece);
  const __m128i b0 = LoadPiece(s, piece), b1 = LoadPiece(s + j, piece);
  StorePiece(d, piece, _mm_max_epu8(a0, b0));
  StorePiece(d + j, piece, _mm_max_epu8(a1, b1));
}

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
#define QV_HAVE_AVX2_PATH 1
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
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 31));
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E);
}
__attribute__((target("avx2"))) inline __m128i Load16Reversed(const uint8_t* p, __m128i rev) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 15)), rev);
}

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
#endif

}  // namespace

bool Has(Path path) {
#ifdef QV_HAVE_AVX2_PATH
  if (path == Path::Avx2) return __builtin_cpu_supports("avx2");
#endif
  return path == Path::Portable;
}

Kernels For(Path path) {
#ifdef QV_HAVE_AVX2_PATH
  if (path == Path::Avx2) return {MaxRowsAvx2, MaxRowsReversedAvx2};
#endif
  (void)path;
  return {MaxRowsPortable, nullptr};
}

Kernels Best() { return For(Has(Path::Avx2) ? Path::Avx2 : Path::Portable); }

}  // namespace qv::stamp_rows
