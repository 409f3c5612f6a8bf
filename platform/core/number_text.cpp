/*
 * Converts floats to short text and text to doubles, through <charconv> or, when
 * QV_NO_FLOAT_CHARCONV is defined, through printf and strtod. The detail functions are compiled
 * either way.
 */
#include "platform/core/number_text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qv {

namespace detail {

std::string ShortestTextThroughPrintf(float value) {
  char buf[64];
  // Nine significant digits identify any 32-bit float, so a finite value ends the loop by then;
  // 0.1f stops at one digit with "0.1". NaN equals nothing, so it runs all nine rounds.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

std::from_chars_result ReadDoubleThroughStrtod(const char* first, const char* last, double& value) {
  // strtod also takes spaces, a sign '+' and hexadecimal, which from_chars does not: it reads
  // "0x10" as the 0 before the x.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+') return {first, std::errc::invalid_argument};
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // "-0x10" yields -0.0, with the returned pointer on the x.
    value = p == first ? 0.0 : -0.0;
    return {p + 1, std::errc()};
  }
  const std::string text(first, last);  // strtod needs the end marked
  char* end = nullptr;
  // strtod sets errno only on failure, so an old ERANGE would otherwise be taken for this call's.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // `end` points into the copy, so its offset is carried over to the caller's buffer.
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}

}  // namespace detail

#ifndef QV_NO_FLOAT_CHARCONV

std::string ShortestText(float value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

std::string ShortestText(float value) { return detail::ShortestTextThroughPrintf(value); }

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  return detail::ReadDoubleThroughStrtod(first, last, value);
}

#endif

}  // namespace qv
