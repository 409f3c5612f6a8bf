/*
 * Counts bracket depth in one pass, without recursion or checking that the text is valid JSON, so
 * ParseJson can call it ahead of the real parse.
 */
#include "platform/core/json_parse.h"

namespace qv {

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // With limit 2, "[[[" returns 3 at the third bracket.
        if (++depth > deepest && (deepest = depth) > limit) return deepest;
        break;
      case ']':
      case '}': --depth; break;
      default: break;
    }
  }
  return deepest;
}

}  // namespace qv
