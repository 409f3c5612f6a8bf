#pragma once
// Floating-point numbers to and from text, as std::to_chars / std::from_chars give them. C++
// libraries without the floating-point overloads (the web build's) get a fallback through the
// C library that keeps their results: shortest text that reads back the same, whole-text reads.
#include <charconv>
#include <string>
#include <system_error>

namespace qv {

// The shortest text that reads back as exactly `value` ("1.5", "0.1", "1e+20").
std::string ShortestText(float value);

// As std::from_chars for a double: no leading space or '+', '.' as the decimal point; `ptr`
// is where reading stopped.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

namespace detail {
// The fallbacks, built everywhere so that the desktop's tests hold them to the standard ones.
std::string ShortestTextThroughPrintf(float value);
std::from_chars_result ReadDoubleThroughStrtod(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace qv
