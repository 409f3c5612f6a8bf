#include "platform/core/json_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJson, BoundsNestingAndTurnsEveryLibraryErrorIntoOne) {
  struct Case {
    std::string text;
    bool parses;
    const char* what;  // part of the error
  };
  const Case cases[] = {
      {Nested(256), true, ""},
      {Nested(257), false, "nested deeper than 256"},
      {Nested(100000), false, "nested deeper than 256"},
      {"{\"a\": \"" + std::string(1000, '[') + "\"}", true, ""},  // brackets inside a string are text
      {"{\"a\": \"\\\"" + std::string(300, '{') + "\"}", true, ""},  // after an escaped quote too
      {"[1e999]", false, "number overflow"},  // used to escape as out_of_range, found by fuzzing
      {"{\"a\": 1,", false, "parse error"},
      {"", false, "parse error"},
  };
  for (const Case& c : cases) {
    try {
      ParseJson(c.text);
      EXPECT_TRUE(c.parses) << c.text.substr(0, 40);
    } catch (const JsonParseError& e) {
      EXPECT_FALSE(c.parses) << c.text.substr(0, 40);
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qv
