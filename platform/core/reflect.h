#pragma once
// One reflection mechanism for authored fields. A class lists its fields once:
//
//   void Reflect(FieldVisitor& v) override { Base::Reflect(v); v("speed", speed); v("target", target); }
//
// and the same list loads content, writes the player record and turns analytics records into
// name/value pairs in declaration order. A field type is supported through FieldCodec<T>.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace qv {

using Json = nlohmann::ordered_json;

// A field that cannot take the value it was given. Loaders add the file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LoadContext;
class SaveContext;

struct FieldOps {
  void (*read)(void* field, const Json& value, LoadContext& ctx);
  Json (*write)(const void* field, SaveContext& ctx);
};

template <class T, class Enable = void>
struct FieldCodec;  // specialise: static void Read(T&, const Json&, LoadContext&); static Json Write(const T&, SaveContext&)

template <class T>
const FieldOps& OpsFor() {
  static const FieldOps ops{
      [](void* f, const Json& j, LoadContext& c) { FieldCodec<T>::Read(*static_cast<T*>(f), j, c); },
      [](const void* f, SaveContext& c) -> Json { return FieldCodec<T>::Write(*static_cast<const T*>(f), c); }};
  return ops;
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  template <class T>
  void operator()(const char* name, T& field) {
    Visit(name, &field, OpsFor<T>());
  }
  virtual void Visit(const char* name, void* field, const FieldOps& ops) = 0;
};

// Anything with a Reflect(FieldVisitor&) member.
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

// Contexts carry what codecs of references and assets need; plain values ignore them.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Called by reference codecs: resolve `id` later, once every object of the file exists.
  virtual void Defer(std::function<void()> fixup) { fixup(); }
  // Looks up an object or component by its local id; nullptr if unknown.
  virtual class Object* Resolve(const std::string& id) { return nullptr; }
  // Content folder relative asset paths are resolved against this.
  virtual std::string AssetBase() const { return ""; }
  // The field being read, so deferred errors can still name it.
  std::string currentField;
  // Content rejects members nested records do not list; the player record skips them.
  bool rejectUnknown = false;
};

class SaveContext {
 public:
  virtual ~SaveContext() = default;
  // Local id of an object or component inside the tree being written, or "" when outside.
  virtual std::string IdOf(const class Object* o) { return ""; }
};

// Reads the listed fields from a JSON object. Unknown members are reported through `unknown`
// (content treats them as errors; the player record ignores them).
void ReadFields(Reflectable auto& target, const Json& object, LoadContext& ctx);
Json WriteFields(Reflectable auto& target, SaveContext& ctx);

namespace detail {
std::string JsonTypeName(const Json& j);
[[noreturn]] void WrongType(const char* expected, const Json& j);
[[noreturn]] void WrongType(const std::string& expected, const Json& j);
[[noreturn]] void UnknownField(const std::string& name);

class ReadVisitor : public FieldVisitor {
 public:
  ReadVisitor(const Json& obj, LoadContext& ctx) : obj_(obj), ctx_(ctx) {}
  void Visit(const char* name, void* field, const FieldOps& ops) override {
    auto it = obj_.find(name);
    if (it == obj_.end()) return;
    ctx_.currentField = name;
    try {
      ops.read(field, *it, ctx_);
    } catch (const FieldError& e) {
      throw FieldError(std::string("field '") + name + "': " + e.what());
    }
  }

 private:
  const Json& obj_;
  LoadContext& ctx_;
};

class WriteVisitor : public FieldVisitor {
 public:
  WriteVisitor(Json& out, SaveContext& ctx) : out_(out), ctx_(ctx) {}
  void Visit(const char* name, void* field, const FieldOps& ops) override { out_[name] = ops.write(field, ctx_); }

 private:
  Json& out_;
  SaveContext& ctx_;
};

class NameVisitor : public FieldVisitor {
 public:
  std::vector<std::string> names;
  void Visit(const char* name, void*, const FieldOps&) override { names.emplace_back(name); }
};
}  // namespace detail

void ReadFields(Reflectable auto& target, const Json& object, LoadContext& ctx) {
  if (!object.is_object()) detail::WrongType("object", object);
  detail::ReadVisitor v(object, ctx);
  target.Reflect(v);
}

Json WriteFields(Reflectable auto& target, SaveContext& ctx) {
  Json out = Json::object();
  detail::WriteVisitor v(out, ctx);
  target.Reflect(v);
  return out;
}

// Field names in declaration order.
std::vector<std::string> FieldNames(Reflectable auto& target) {
  detail::NameVisitor v;
  target.Reflect(v);
  return v.names;
}

// Throws FieldError for the first member of `object` that `target` does not list (members in
// `extra` are the caller's own, such as "type" and "id").
void CheckKnownFields(Reflectable auto& target, const Json& object, std::initializer_list<std::string_view> extra = {}) {
  if (!object.is_object()) return;
  const auto names = FieldNames(target);
  for (auto& [k, v] : object.items()) {
    bool known = std::find(names.begin(), names.end(), k) != names.end();
    for (std::string_view e : extra) known = known || k == e;
    if (!known) detail::UnknownField(k);
  }
}

// ---- codecs of plain values --------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static void Read(bool& f, const Json& j, LoadContext&) {
    if (j.is_boolean()) f = j.get<bool>();
    else if (j.is_number_integer()) f = j.get<long long>() != 0;
    else detail::WrongType("boolean", j);
  }
  static Json Write(const bool& f, SaveContext&) { return f; }
};

namespace detail {
// An integer of T's range, checked before any conversion; whole-valued doubles count.
template <class T>
bool ReadInteger(const Json& j, T& out) {
  using L = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (!std::in_range<T>(u)) return false;
    out = static_cast<T>(u);
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (!std::in_range<T>(i)) return false;
    out = static_cast<T>(i);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // max() + 1 is exact in double for every integer width; NaN fails both comparisons.
    if (!(std::floor(d) == d && d >= static_cast<double>(L::min()) && d < static_cast<double>(L::max()) + 1.0))
      return false;
    out = static_cast<T>(d);
  } else {
    return false;
  }
  return true;
}
template <class T>
std::string IntegerRange() {
  return "integer in " + std::to_string(std::numeric_limits<T>::min()) + ".." + std::to_string(std::numeric_limits<T>::max());
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& f, const Json& j, LoadContext&) {
    if (!detail::ReadInteger(j, f)) detail::WrongType(detail::IntegerRange<T>(), j);
  }
  static Json Write(const T& f, SaveContext&) { return f; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& f, const Json& j, LoadContext&) {
    if (j.is_number()) f = static_cast<T>(j.get<double>());
    else detail::WrongType("number", j);
  }
  static Json Write(const T& f, SaveContext&) { return f; }
};

// Enumerator names, index = value: QV_ENUM_NAMES(E, "A", "B") at namespace qv scope.
template <class E>
struct EnumNames {};
template <class E>
concept HasEnumNames = requires { EnumNames<E>::names.size(); };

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

// Enumerations are stored as their integer value; content may also spell an enumerator by name
// when the enumeration has QV_ENUM_NAMES.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& f, const Json& j, LoadContext&) {
    using U = std::underlying_type_t<T>;
    U u{};
    if constexpr (HasEnumNames<T>) {
      if (j.is_string()) {
        if (!EnumFromText(j.get<std::string>(), f)) detail::WrongType("enumeration name or value", j);
        return;
      }
    }
    if (!detail::ReadInteger(j, u)) detail::WrongType("enumeration value (" + detail::IntegerRange<U>() + ")", j);
    f = static_cast<T>(u);
  }
  static Json Write(const T& f, SaveContext&) { return static_cast<long long>(f); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& f, const Json& j, LoadContext&) {
    if (j.is_string()) f = j.get<std::string>();
    else detail::WrongType("string", j);
  }
  static Json Write(const std::string& f, SaveContext&) { return f; }
};

template <int N>
struct VecCodec {
  template <class V>
  static void Read(V& f, const Json& j, LoadContext&) {
    if (!j.is_array() || j.size() < 2 || j.size() > static_cast<size_t>(N)) detail::WrongType("array of numbers", j);
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) detail::WrongType("array of numbers", j);
      f[static_cast<int>(i)] = j[i].get<float>();
    }
  }
  template <class V>
  static Json Write(const V& f, SaveContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(f[i]);
    return a;
  }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4> {};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& f, const Json& j, LoadContext& c) {
    if (!j.is_array()) detail::WrongType("array", j);
    f.clear();
    f.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(f[i], j[i], c);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::vector<T>& f, SaveContext& c) {
    Json a = Json::array();
    for (const T& x : f) a.push_back(FieldCodec<T>::Write(x, c));
    return a;
  }
};

// Exactly N values: a rectangle, a key frame, a mesh vertex.
template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(std::array<T, N>& f, const Json& j, LoadContext& c) {
    if (!j.is_array() || j.size() != N) detail::WrongType("array of " + std::to_string(N), j);
    for (size_t i = 0; i < N; ++i) {
      try {
        FieldCodec<T>::Read(f[i], j[i], c);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static Json Write(const std::array<T, N>& f, SaveContext& c) {
    Json a = Json::array();
    for (const T& x : f) a.push_back(FieldCodec<T>::Write(x, c));
    return a;
  }
};

// A JSON object read as name/value pairs in the order written.
template <class T>
struct FieldCodec<std::vector<std::pair<std::string, T>>> {
  static void Read(std::vector<std::pair<std::string, T>>& f, const Json& j, LoadContext& c) {
    if (!j.is_object()) detail::WrongType("object", j);
    f.clear();
    for (auto& [k, v] : j.items()) {
      T value{};
      try {
        FieldCodec<T>::Read(value, v, c);
      } catch (const FieldError& e) {
        throw FieldError("'" + k + "': " + e.what());
      }
      f.emplace_back(k, std::move(value));
    }
  }
  static Json Write(const std::vector<std::pair<std::string, T>>& f, SaveContext& c) {
    Json o = Json::object();
    for (auto& [k, v] : f) o[k] = FieldCodec<T>::Write(v, c);
    return o;
  }
};

template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(std::optional<T>& f, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      f.reset();
      return;
    }
    T v{};
    FieldCodec<T>::Read(v, j, c);
    f = std::move(v);
  }
  static Json Write(const std::optional<T>& f, SaveContext& c) { return f ? FieldCodec<T>::Write(*f, c) : Json(); }
};

// Nested plain structs with their own field list.
template <class T>
  requires Reflectable<T> && (!std::is_pointer_v<T>)
struct FieldCodec<T> {
  static void Read(T& f, const Json& j, LoadContext& c) {
    if (c.rejectUnknown) CheckKnownFields(f, j);
    ReadFields(f, j, c);
  }
  static Json Write(const T& f, SaveContext& c) { return WriteFields(const_cast<T&>(f), c); }
};


// ---- enumerations written by name ----------------------------------------------------------
// Fields whose values are written and read as their enumerator names ("_start", "Level")
// rather than numbers: analytics records send the names, and content may spell them. Reading
// also accepts the number.
//
//   QV_NAMED_ENUM(UnlockType, "Level", "Ads", "DailyReward")   // at namespace qv scope

template <class E>
std::string EnumText(E e) {
  const auto& names = EnumNames<E>::names;
  auto i = static_cast<long long>(e);
  if (i >= 0 && i < static_cast<long long>(names.size())) return names[static_cast<size_t>(i)];
  return std::to_string(i);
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

// Names content may spell; the field is still written as its number (stored files keep theirs).
#define QV_ENUM_NAMES(E, ...)                                                  \
  template <>                                                                  \
  struct EnumNames<E> {                                                        \
    static constexpr std::array names = {__VA_ARGS__};                         \
  };

// Names both read and written (analytics records send the names).
#define QV_NAMED_ENUM(E, ...)                                                  \
  QV_ENUM_NAMES(E, __VA_ARGS__)                                                \
  template <>                                                                  \
  struct FieldCodec<E, void> : NamedEnumCodec<E> {};
