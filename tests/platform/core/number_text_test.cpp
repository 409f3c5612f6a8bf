#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace qv {
namespace {

// The web build's C++ library has no floating-point charconv; its fallbacks must read and
// write what the standard functions do, or remote values and event texts differ there.
TEST(NumberText, TheFallbackReadsWhatFromCharsReads) {
  const char* cases[] = {
      "0", "1.5", "-2.25", "1e3", "1E-3", ".5", "5.", "0.1", "123456789.125", "1e400",  // out of range
      "", "+1", " 1", "-", "abc", "0x10", "1.5abc", "inf", "-nan", "1e", "--1",
  };
  for (const char* text : cases) {
    const char* end = text + std::strlen(text);
    double expected = -7, got = -7;
    const auto want = std::from_chars(text, end, expected);
    const auto have = detail::ReadDoubleThroughStrtod(text, end, got);
    EXPECT_EQ(have.ec, want.ec) << '"' << text << '"';
    EXPECT_EQ(have.ptr - text, want.ptr - text) << '"' << text << '"';
    if (want.ec == std::errc() && expected == expected) EXPECT_EQ(got, expected) << '"' << text << '"';
  }
}

TEST(NumberText, TheFallbackWritesTextsThatReadBackExactly) {
  // The standard's shortest form may spell the exponent differently; what counts is that the
  // value comes back and no longer text would have been needed.
  const float cases[] = {0.0f, 1.5f, 0.1f, 2.6f, 1.0f / 3, 12345.678f, 1e-7f, 3.4e38f,
                         std::numeric_limits<float>::denorm_min(), -0.25f};
  for (float v : cases) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    const std::string standard(buf, res.ptr), fallback = detail::ShortestTextThroughPrintf(v);
    EXPECT_EQ(std::strtof(fallback.c_str(), nullptr), v) << fallback;
    EXPECT_LE(fallback.size(), standard.size() + 2) << fallback << " against " << standard;
    EXPECT_EQ(ShortestText(v), standard);
  }
}

}  // namespace
}  // namespace qv
