#pragma once
// The inner loop of the brush stamp kernel: byte-wise maximum of table rows into target rows,
// one loop per instruction set, picked once for the processor.
#include <cstdint>

namespace qv::stamp_rows {

// d[i] = max(d[i], s[i]) for i < n over `rows` rows; reversed kernels read s[-i] instead (a
// mirrored table). Row pointers step by their own (signed) strides.
using MaxRowsFn = void (*)(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows);

struct Kernels {
  MaxRowsFn forward = nullptr;
  MaxRowsFn reversed = nullptr;  // none: mirrored tables are not shared on this path
};

enum class Path { Avx2, Portable };
bool Has(Path path);  // whether this processor runs it
Kernels For(Path path);
Kernels Best();  // the fastest this processor has

}  // namespace qv::stamp_rows
