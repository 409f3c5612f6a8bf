/*
 * Turns a rejected JSON value or member name into the FieldError text that the read visitor and
 * codecs extend.
 */
#include "platform/core/reflect.h"

namespace qv::detail {

std::string JsonTypeName(const Json& j) { return j.type_name(); }
void WrongType(const char* expected, const Json& j) { WrongType(std::string(expected), j); }
void WrongType(const std::string& expected, const Json& j) {
  std::string shown = j.dump();
  // A 50-byte dump becomes 37 bytes plus three dots.
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  throw FieldError("expected " + expected + ", got " + j.type_name() + " " + shown);
}
void UnknownField(const std::string& name) { throw FieldError("unknown field '" + name + "'"); }

}  // namespace qv::detail
