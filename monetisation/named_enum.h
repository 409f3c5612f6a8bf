#pragma once
// Enumerations whose fields are written and read as their enumerator names ("_start", "Level")
// rather than numbers: analytics records send the names, and content may spell them. Reading
// also accepts the number.
//
//   QV_NAMED_ENUM(UnlockType, "Level", "Ads", "DailyReward")   // at namespace qv scope
#include <array>
#include <string>
#include <string_view>

#include "platform/reflect.h"

namespace qv {

template <class E>
struct EnumNames;

template <class E>
std::string EnumText(E e) {
  const auto& names = EnumNames<E>::names;
  auto i = static_cast<long long>(e);
  if (i >= 0 && i < static_cast<long long>(names.size())) return names[static_cast<size_t>(i)];
  return std::to_string(i);
}

template <class E>
bool EnumFromText(std::string_view text, E& out) {
  const auto& names = EnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (text == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

template <class E>
struct NamedEnumCodec {
  static void Read(E& f, const Json& j, LoadContext&) {
    if (j.is_number_integer()) {
      auto i = j.get<long long>();
      if (i < 0 || i >= static_cast<long long>(EnumNames<E>::names.size())) detail::WrongType("enumeration value", j);
      f = static_cast<E>(i);
    } else if (!j.is_string() || !EnumFromText(j.get<std::string>(), f)) {
      detail::WrongType("enumeration name", j);
    }
  }
  static Json Write(const E& f, SaveContext&) { return EnumText(f); }
};

}  // namespace qv

#define QV_NAMED_ENUM(E, ...)                                                  \
  template <>                                                                  \
  struct EnumNames<E> {                                                        \
    static constexpr std::array names = {__VA_ARGS__};                         \
  };                                                                           \
  template <>                                                                  \
  struct FieldCodec<E, void> : NamedEnumCodec<E> {};
