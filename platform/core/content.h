#pragma once
// Content: scenes and templates as JSON object trees, assets by path, loaded once and shared.
// The format is documented in content/README.md.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace qv {

// Bad content: the message names the file, the object and the field.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An authored object tree that can be instantiated (a level template, a dialog).
struct Prefab {
  std::string path;
  Json tree;
};

// Authored data (catalogues, tables, pools). Loaded from a JSON file whose "type" names the
// class; OnLoaded runs once the fields are set.
class DataAsset {
 public:
  virtual ~DataAsset() = default;
  virtual const char* TypeName() const = 0;
  virtual void Reflect(FieldVisitor& v) {}
  virtual void OnLoaded() {}
  std::string assetPath;
};

// The content file of scene `name` ("scenes/Game.json" for "Game").
std::string SceneFile(const std::string& name);

// Reads a content JSON file (path relative to the content folder). Throws ContentError naming
// the file when it is missing, unreadable, not JSON or nested too deep.
Json ReadContentJson(const std::string& relativePath);

// Reads a content file into a record with a field list (a sprite, a material file). Unknown
// members and wrong values fail naming the file, `kind` and the field:
//   "sprites/a.json: sprite: unknown field 'pivto'".
template <Reflectable T>
void ReadContentFile(const std::string& relativePath, const char* kind, T& out) {
  const Json j = ReadContentJson(relativePath);
  LoadContext ctx;
  ctx.rejectUnknown = true;
  try {
    if (!j.is_object()) detail::WrongType("object", j);
    CheckKnownFields(out, j);
    ReadFields(out, j, ctx);
  } catch (const FieldError& e) {
    throw ContentError(relativePath + ": " + kind + ": " + e.what());
  }
}

using DataAssetFactory = std::unique_ptr<DataAsset> (*)();
void RegisterDataAssetType(const char* name, DataAssetFactory f);

class Assets {
 public:
  // The content folder (default: share/quorvel/content beside the executable's folder, or the
  // content link of the build tree).
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  static std::string FullPath(const std::string& relative);

  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const std::string& relativePath, const std::string& fullPath)>;

  template <class T>
  static void RegisterLoader(Loader<T> loader) {
    Loaders()[std::type_index(typeid(T))] = [loader](const std::string& rel, const std::string& full) {
      return std::static_pointer_cast<void>(loader(rel, full));
    };
  }

  // Shares the loaded asset while anyone holds it; after the last holder lets go it is freed
  // and the next load reads the file again. Throws ContentError when the file is missing or
  // unreadable.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& relativePath) {
    if constexpr (std::is_base_of_v<DataAsset, T>) {
      auto any = LoadData(relativePath);
      auto typed = std::dynamic_pointer_cast<T>(any);
      if (!typed) throw ContentError(relativePath + ": data asset is a " + any->TypeName() + ", expected another type");
      return typed;
    } else {
      return std::static_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), relativePath));
    }
  }
  static std::shared_ptr<DataAsset> LoadData(const std::string& relativePath);
  // Path an asset was loaded from ("" for assets made in code).
  static std::string PathOf(const void* asset);
  // Assets loaded from content that someone still holds.
  static size_t LiveCount();
  // Forgets every cached asset (tests; content reload): later loads read the files again,
  // while assets still held stay alive with their holders.
  static void ClearCache();

 private:
  using AnyLoader = std::function<std::shared_ptr<void>(const std::string&, const std::string&)>;
  static std::unordered_map<std::type_index, AnyLoader>& Loaders();
  static std::shared_ptr<void> LoadAny(std::type_index type, const std::string& relativePath);
};

// A deep copy with references inside the copy pointing into the copy; creation runs at once.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(original->gameObject(), parent);
  // The copy's component at the same index.
  auto& src = original->gameObject()->components();
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == original) return dynamic_cast<T*>(copy->components()[i].get());
  return copy->GetComponent<T>();
}

// Builds objects from a tree (one object or {"objects": [...]}) into `scene` or under `parent`.
// Returns the roots. Throws ContentError naming `sourceName`, the object and the field.
std::vector<GameObject*> BuildFromJson(const Json& tree, const std::string& sourceName, Scene* scene,
                                       Transform* parent);
// Writes an object tree the way content is written (references inside it as local ids).
Json SaveToJson(GameObject* root);

// ---- references and assets as fields -------------------------------------------------------

namespace detail {
Object* ResolveExternal(const Json& j);
[[noreturn]] void BadReference(const std::string& id, const char* expected);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(Ref<T>& f, const Json& j, LoadContext& c) {
    if (j.is_null()) {
      f.reset();
      return;
    }
    auto assign = [&f](Object* o, const std::string& id) {
      if (!o) detail::BadReference(id, "an object of this file");
      T* t = dynamic_cast<T*>(o);
      if constexpr (!std::is_same_v<T, GameObject>) {
        if (!t)
          if (auto* go = dynamic_cast<GameObject*>(o)) t = go->GetComponent<T>();
        if (!t)
          if (auto* comp = dynamic_cast<Component*>(o)) t = comp->gameObject()->GetComponent<T>();
      } else {
        if (!t)
          if (auto* comp = dynamic_cast<Component*>(o)) t = comp->gameObject();
      }
      if (!t) detail::BadReference(id, "a reference of the field's type");
      f = Ref<T>(t);
    };
    if (j.is_string()) {
      std::string id = j.get<std::string>();
      c.Defer([&c, id, assign] { assign(c.Resolve(id), id); });
    } else if (j.is_object() && j.contains("$inst")) {
      assign(detail::ResolveExternal(j), j.dump());
    } else {
      detail::WrongType("reference (local id string or null)", j);
    }
  }
  static Json Write(const Ref<T>& f, SaveContext& c) {
    Object* p = f.object();
    if (!p) return nullptr;
    std::string id = c.IdOf(p);
    if (!id.empty()) return id;
    return Json{{"$inst", p->GetInstanceID()}};
  }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static void Read(std::shared_ptr<T>& f, const Json& j, LoadContext&) {
    if (j.is_null()) {
      f.reset();
      return;
    }
    if (!j.is_string()) detail::WrongType("asset path", j);
    try {
      f = Assets::Load<T>(j.get<std::string>());
    } catch (const ContentError& e) {
      throw FieldError(e.what());
    }
  }
  static Json Write(const std::shared_ptr<T>& f, SaveContext&) {
    if (!f) return nullptr;
    std::string p = Assets::PathOf(f.get());
    return p.empty() ? Json() : Json(p);
  }
};

}  // namespace qv

#define QV_DATA_ASSET(Type) \
 public:                    \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override { return kTypeName; }

#define QV_REGISTER_DATA_ASSET(Type)                                                   \
  namespace {                                                                          \
  const bool qv_registered_data_##Type = [] {                                          \
    ::qv::RegisterDataAssetType(#Type, []() -> std::unique_ptr<::qv::DataAsset> {     \
      return std::make_unique<Type>();                                                 \
    });                                                                                \
    return true;                                                                       \
  }();                                                                                 \
  }
