#pragma once
// The inner loop of the brush stamp kernel: byte-wise maximum of table rows into target rows,
// one loop per instruction set, picked once for the processor.
#include <cstdint>

namespace qv::stamp_rows {

// d[i] = max(d[i], s[i]) for i < n over `rows` rows; reversed kernels read s[-i] instead (a
// mirrored table). Row pointers step by their own (signed) strides.
using MaxRowsFn = void (*)(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows);

// Short rows (n <= 16 * pieces, pieces 1 to 4) in whole 16-byte pieces, the table read forwards
// or backwards. A round brush's stamps differ in their row count (one more or less) as a coin
// toss, and a mispredicted loop end costs a good part of writing the stamp: it runs `span` rows
// whatever `rows` is (span - 2 <= rows <= span), the last two masked. It reads 16 * pieces table
// bytes per row from s on (back from s when reversed), and reads and writes as many target
// bytes from d on; bytes past n or past `rows` keep their values.
inline constexpr int kPieceBytes = 16, kMaxPieces = 4, kMaskedRows = 2;
using MaxPiecesFn = void (*)(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows, int span,
                             bool reversed, int pieces);

struct Kernels {
  MaxRowsFn forward = nullptr;
  MaxRowsFn reversed = nullptr;  // none: mirrored tables are not shared on this path
  MaxPiecesFn pieces = nullptr;  // none on this path
};

enum class Path { Avx2, Portable };
bool Has(Path path);  // whether this processor runs it
Kernels For(Path path);
Kernels Best();  // the fastest this processor has

}  // namespace qv::stamp_rows
