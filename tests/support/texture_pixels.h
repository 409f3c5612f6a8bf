#pragma once
// A texture's pixels with the row padding left out, for comparing and counting in tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/render.h"

namespace qv::test {

inline std::vector<uint8_t> PackedPixels(const Texture& t) {
  const size_t row = static_cast<size_t>(t.rowBytes());
  std::vector<uint8_t> out(row * t.height());
  for (int y = 0; y < t.height(); ++y) std::memcpy(out.data() + y * row, t.data() + y * static_cast<size_t>(t.stride()), row);
  return out;
}

}  // namespace qv::test
