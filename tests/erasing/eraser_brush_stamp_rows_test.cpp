#include "erasing/eraser_brush_stamp_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qv {
namespace {

using stamp_rows::Path;

// Every row loop this processor runs takes the byte-wise maximum exactly, at row lengths on
// both sides of each piece size it uses (4, 8, 16, 32, 64 bytes, and their overlapping tails),
// reading the table forwards and backwards, top down and bottom up, and touches no byte
// outside the rows it was given.
TEST(StampRows, EveryPathTakesTheExactMaximum) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(0, 255);
  const int lengths[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 127, 128, 129, 130, 191, 192, 193, 250};
  constexpr int kRows = 5, kStride = 270, kTableStride = 260, kMargin = 70;
  for (Path path : {Path::Avx512, Path::Avx2, Path::Portable}) {
    if (!stamp_rows::Has(path)) continue;
    const stamp_rows::Kernels k = stamp_rows::For(path);
    for (int n : lengths)
      for (bool reversed : {false, true})
        for (bool bottomUp : {false, true}) {
          const stamp_rows::MaxRowsFn fn = reversed ? k.reversed : k.forward;
          if (!fn) continue;
          std::vector<uint8_t> table(kTableStride * kRows + 2 * kMargin), target(kStride * kRows);
          for (auto& v : table) v = static_cast<uint8_t>(byte(rng));
          for (auto& v : target) v = static_cast<uint8_t>(byte(rng));
          std::vector<uint8_t> want = target;
          const int x0 = 7;
          // Row r reads table row (bottomUp ? kRows - 1 - r : r), from column c0 on (or back from it).
          const int c0 = reversed ? n - 1 + 3 : 3;
          auto at = [&](int r, int i) {
            const int row = bottomUp ? kRows - 1 - r : r;
            return table[kMargin + row * kTableStride + c0 + (reversed ? -i : i)];
          };
          for (int r = 0; r < kRows; ++r)
            for (int i = 0; i < n; ++i) want[r * kStride + x0 + i] = std::max(want[r * kStride + x0 + i], at(r, i));
          const uint8_t* s = table.data() + kMargin + (bottomUp ? (kRows - 1) * kTableStride : 0) + c0;
          fn(target.data() + x0, kStride, s, bottomUp ? -kTableStride : kTableStride, n, kRows);
          EXPECT_EQ(target, want) << "path " << static_cast<int>(path) << " length " << n << (reversed ? " reversed" : "")
                                  << (bottomUp ? " bottom up" : "");
        }
  }
}

// The piece loop (whole 16-byte pieces, the direction a flag): the exact maximum over the rows
// and lengths asked for, and every other byte it reads and writes (past the length) keeps its value.
TEST(StampRows, PiecesTakeTheExactMaximumAndLeaveTheRest) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> byte(0, 255);
  constexpr int kRows = 5, kStride = 100, kTableStride = 70, kMargin = 80;
  for (Path path : {Path::Avx512, Path::Avx2, Path::Portable}) {
    if (!stamp_rows::Has(path) || !stamp_rows::For(path).pieces) continue;
    const stamp_rows::MaxPiecesFn fn = stamp_rows::For(path).pieces;
    for (int n : {1, 5, 16, 17, 31, 32, 33, 47, 63, 64})
      for (int pieces = 1; pieces <= stamp_rows::kMaxPieces; ++pieces)
        for (bool reversed : {false, true})
          for (bool bottomUp : {false, true}) {
            if (n > pieces * stamp_rows::kPieceBytes) continue;
            std::vector<uint8_t> table(kTableStride * kRows + 2 * kMargin), target(kStride * (kRows + 1));
            for (auto& v : table) v = static_cast<uint8_t>(byte(rng));
            for (auto& v : target) v = static_cast<uint8_t>(byte(rng));
            std::vector<uint8_t> want = target;
            const int x0 = 3, c0 = reversed ? 64 : 2;
            for (int r = 0; r < kRows; ++r)
              for (int i = 0; i < n; ++i) {
                const int row = bottomUp ? kRows - 1 - r : r;
                uint8_t& w = want[r * kStride + x0 + i];
                w = std::max(w, table[kMargin + row * kTableStride + c0 + (reversed ? -i : i)]);
              }
            const uint8_t* s = table.data() + kMargin + (bottomUp ? (kRows - 1) * kTableStride : 0) + c0;
            fn(target.data() + x0, kStride, s, bottomUp ? -kTableStride : kTableStride, n, kRows, reversed, pieces);
            EXPECT_EQ(target, want) << "length " << n << " pieces " << pieces << (reversed ? " reversed" : "")
                                    << (bottomUp ? " bottom up" : "");
          }
  }
}

}  // namespace
}  // namespace qv
