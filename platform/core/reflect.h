#pragma once
// One reflection mechanism for authored fields. A class lists its fields once:
//
//   void Reflect(FieldVisitor& v) override { Base::Reflect(v); v("speed", speed); v("target", target); }
//
// and the same list loads content, writes the player record and turns analytics records into
// name/value pairs in declaration order. A field type is supported through FieldCodec<T>.
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& f, const Json& j, LoadContext&) {
    if (j.is_number_integer()) f = static_cast<T>(j.get<long long>());
    else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) f = static_cast<T>(j.get<double>());
    else detail::WrongType("integer", j);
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

// Enumerations are stored as their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& f, const Json& j, LoadContext&) {
    if (j.is_number_integer()) f = static_cast<T>(j.get<long long>());
    else detail::WrongType("integer (enumeration value)", j);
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
  static void Read(T& f, const Json& j, LoadContext& c) { ReadFields(f, j, c); }
  static Json Write(const T& f, SaveContext& c) { return WriteFields(const_cast<T&>(f), c); }
};


// ---- enumerations written by name ----------------------------------------------------------
// Fields whose values are written and read as their enumerator names ("_start", "Level")
// rather than numbers: analytics records send the names, and content may spell them. Reading
// also accepts the number.
//
//   QV_NAMED_ENUM(UnlockType, "Level", "Ads", "DailyReward")   // at namespace qv scope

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
