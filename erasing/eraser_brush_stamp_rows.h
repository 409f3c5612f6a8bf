#pragma once
// The inner loop of the brush stamp kernel: byte-wise maximum of table rows into target rows,
// one loop per instruction set, picked once for the processor.
#include <cstdint>

namespace qv::stamp_rows {

// d[i] = max(d[i], s[i]) for i < n over `rows` rows; reversed kernels read s[-i] instead (a
// mirrored table). Row pointers step by their own (signed) strides.
using MaxRowsFn = void (*)(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows);

// Short rows (n <= 16 * pieces, pieces 1 to 4) in whole 16-byte pieces, the table read forwards
// or backwards: no loop over a row's bytes and no tail, whose ends a round brush's stamps would
// mispredict. It reads 16 * pieces table bytes per row from s on (back from s when reversed),
// and reads and writes as many target bytes from d on; bytes past n keep their values.
inline constexpr int kPieceBytes = 16, kMaxPieces = 4;
using MaxPiecesFn = void (*)(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows, bool reversed,
                             int pieces);

struct Kernels {
  MaxRowsFn forward = nullptr;
  MaxRowsFn reversed = nullptr;  // none: mirrored tables are not shared on this path
  MaxPiecesFn pieces = nullptr;  // none on this path
};

enum class Path { Avx512, Avx2, Portable };  // Avx512 also needs AVX2 (short rows go there)
bool Has(Path path);  // whether this processor runs it
Kernels For(Path path);
Kernels Best();  // the fastest this processor has

}  // namespace qv::stamp_rows
