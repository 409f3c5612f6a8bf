#pragma once
// Counters in the player record stop at their type's end instead of wrapping: a wrapped level
// would be mended to 1 at the next start, which is progress lost.
#include <limits>
#include <type_traits>

namespace qv {

template <class T>
  requires std::is_integral_v<T>
constexpr T SaturatingAdd(T a, T b) {
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace qv
