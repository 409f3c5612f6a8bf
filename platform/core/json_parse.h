#pragma once
// The one way text becomes JSON: the player record, preferences, remote values and content all
// come through here, so a hostile file cannot nest deep enough to exhaust the stack in the
// recursive copies and dumps that follow a parse.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kJsonMaxDepth = 256;

// Text that is not JSON, or nests deeper than allowed. what() says which and where.
struct JsonParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Deepest array/object nesting of `text` (strings skipped), stopping early once past `limit`.
int JsonNestingDepth(std::string_view text, int limit = kJsonMaxDepth);

template <class J = nlohmann::ordered_json>
J ParseJson(std::string_view text, int maxDepth = kJsonMaxDepth) {
  if (JsonNestingDepth(text, maxDepth) > maxDepth)
    throw JsonParseError("nested deeper than " + std::to_string(maxDepth) + " levels");
  try {
    return J::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // parse_error, and out_of_range for a number too large for a double ("1e999").
    throw JsonParseError(e.what());
  }
}

}  // namespace qv
