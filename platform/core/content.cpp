/*
 * Loads assets, templates and scenes from files below one content folder, and turns object trees
 * into JSON and back. An asset load checks the path, looks in a cache of weak entries, and on a
 * miss reads the file and returns a handle that unregisters itself. Trees go through
 * BuildFromJson, which holds back Awake while TreeLoader creates the objects and then settles the
 * references between them by id, before it wakes the roots. Cloning saves the original with
 * TreeSaver and builds the result again.
 */
#include "platform/core/content.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/json_parse.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// The shipped content sits beside the executable: share/quorvel/content of an installed
// prefix, or the content link the build tree makes next to its programs.
std::string FindContentRoot() {
  // The error_code overloads report a failure instead of throwing, so where the link can't be read
  // the search ends at the fallback.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    // The first candidate with a scenes folder wins, so an unrelated folder named content is
    // passed over.
    for (const fs::path& candidate : {dir / "../share/quorvel/content", dir / "content", dir / "../content"})
      if (fs::is_directory(candidate / "scenes", ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return "content";  // the working folder's, as a last resort
}

std::string& RootDir() {
  // Searched once, on first use; SetRoot assigns over the result.
  static std::string root = FindContentRoot();
  return root;
}

// One file can be loaded as different types, so the type is part of the key. By path alone, a
// second load could get an object of the wrong type behind the void pointer.
struct CacheKey {
  std::type_index type;
  std::string path;
  bool operator<(const CacheKey& o) const {
    if (type != o.type) return type < o.type;
    return path < o.path;
  }
};

// The cache only sees its assets: each lives while a scene, renderer or pool holds it, and
// a load after the last holder let go reads the file again.
struct Entry {
  std::weak_ptr<void> asset;
  // Lets Track's deleter recognize its own entry, since by then the weak pointer has expired and
  // can't tell.
  const void* object = nullptr;
};
struct Registry {
  // The last holder may let go on another thread (a sound on the audio thread).
  std::recursive_mutex lock;
  std::map<CacheKey, Entry> assets;
  std::unordered_map<const void*, std::string> paths;
};
// Never destroyed: assets held by static objects let go of their entries at exit.
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}
std::shared_ptr<void> Cached(const CacheKey& key) {
  std::lock_guard guard(Reg().lock);
  auto it = Reg().assets.find(key);
  // lock() also yields null for an entry whose last holder has just let go, and the caller then
  // loads afresh.
  return it == Reg().assets.end() ? nullptr : it->second.asset.lock();
}

// Data assets of different concrete types share this key type, because the concrete one is known
// only after the file is read.
const std::type_index kDataType = std::type_index(typeid(DataAsset));

// A handle to a freshly loaded asset that drops its cache entry when the last holder lets go.
template <class T>
std::shared_ptr<T> Track(CacheKey key, std::shared_ptr<T> loaded) {
  T* object = loaded.get();
  // The handle has a reference count of its own, while the deleter keeps the real owner, loaded,
  // alive. The address can't be reused before loaded is reset, so comparing entries with gone is
  // reliable.
  std::shared_ptr<T> handle(object, [key, loaded](T* gone) mutable {
    auto& r = Reg();
    std::unique_lock guard(r.lock);
    // After ClearCache or a second load the key may belong to a newer object, whose entry has to
    // stay.
    if (auto it = r.assets.find(key); it != r.assets.end() && it->second.object == gone) r.assets.erase(it);
    if (auto it = r.paths.find(gone); it != r.paths.end() && it->second == key.path) r.paths.erase(it);
    guard.unlock();
    loaded.reset();  // outside the lock: what the asset holds lets go of its own entries
  });
  std::lock_guard guard(Reg().lock);
  Reg().assets[key] = Entry{handle, object};
  Reg().paths[object] = key.path;
  return handle;
}

std::map<std::string, DataAssetFactory>& DataFactories() {
  // A function-local static exists from the first call on, so types can register during static
  // initialization in whatever order.
  static std::map<std::string, DataAssetFactory> f;
  return f;
}

// Content is trusted no more than any other file: bounded nesting, and any error names the file.
Json ReadJsonFile(const std::string& rel, const std::string& full) {
  std::ifstream in(full, std::ios::binary);
  if (!in) throw ContentError(rel + ": file not found (" + full + ")");
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw ContentError(rel + ": could not be read (" + full + ")");
  try {
    return ParseJson(ss.str());
  } catch (const JsonParseError& e) {
    throw ContentError(rel + ": malformed JSON: " + e.what());
  }
}

// A path inside the content folder; ".." and absolute paths would reach outside it.
std::string CheckedRelative(const std::string& rel) {
  fs::path p(rel);
  if (rel.empty() || p.is_absolute()) throw ContentError("'" + rel + "': not a path inside the content folder");
  // Checked before normalizing, which would fold a/../b into b and hide the part.
  for (auto& part : p)
    if (part == "..") throw ContentError("'" + rel + "': not a path inside the content folder");
  // Normalizing lets a/./b.json and a/b.json share one cache entry.
  return p.lexically_normal().generic_string();
}

// The variable is there to run the registration at static initialization. A loaded template stays
// plain JSON, from which Instantiate builds new objects each time.
const bool kPrefabLoader = [] {
  Assets::RegisterLoader<Prefab>([](const std::string& rel, const std::string& full) {
    auto p = std::make_shared<Prefab>();
    p->path = rel;
    p->tree = ReadJsonFile(rel, full);
    if (!p->tree.is_object()) throw ContentError(rel + ": a template is one JSON object");
    return p;
  });
  return true;
}();

// ---- building trees ------------------------------------------------------------------------

class TreeLoader : public LoadContext {
 public:
  TreeLoader(std::string source) : source_(std::move(source)) { rejectUnknown = true; }

  // Remembers the object, component and field being read, because by the time Finish runs the
  // fixup the loader has moved on and couldn't say where an error belongs.
  void Defer(std::function<void()> fixup) override {
    fixups_.push_back({where_, currentField, std::move(fixup)});
  }
  // Ids further down the tree are unknown until they are built, so a lookup is complete only in
  // the fixups that Finish runs.
  Object* Resolve(const std::string& id) override {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  }

  // Creates one object with its components, then its children by recursion. The path is the
  // parent's names joined by slashes and serves the error messages. Children are passed a null
  // scene, as they belong under their parent.
  GameObject* Build(const Json& j, Scene* scene, Transform* parent, const std::string& path) {
    if (!j.is_object()) Fail(path, "", "an object must be a JSON object");
    // Trees made in code (a copy of a deep hierarchy) never passed the parser's bound.
    if (treeDepth_ >= kMaxTreeDepth) Fail(path, "", "objects nest deeper than " + std::to_string(kMaxTreeDepth));
    // A guard object, so the count drops on every exit, exceptions included. The root counts as
    // level 1, and level 257 fails the check above.
    struct Deeper {
      int& d;
      explicit Deeper(int& depth) : d(++depth) {}
      ~Deeper() { --d; }
    } deeper(treeDepth_);
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(path, "", "field 'name': expected string, got " + std::string(j["name"].type_name()));
      name = j["name"].get<std::string>();
    }
    std::string here = path.empty() ? name : path + "/" + name;
    if (j.contains("template")) return BuildNested(j, scene, parent, here);
    auto& engine = Engine::Get();
    GameObject* go = engine.CreateGameObject(name, parent);
    // Recorded right after creation, so that BuildFromJson can destroy it if a later step throws.
    created_.push_back(go);
    if (!parent && scene) engine.MoveToScene(go, scene);
    static const char* kObjectKeys[] = {"name", "id", "active", "tag", "position", "rotation", "scale",
                                        "components", "children"};
    for (auto& [k, v] : j.items()) {
      bool known = false;
      for (const char* key : kObjectKeys) known = known || k == key;
      // A misspelt member would otherwise leave its default in place without a word.
      if (!known) Fail(here, "", "unknown member '" + k + "'");
    }
    try {
      if (j.contains("id")) Register(j["id"], go, here);
      if (j.contains("tag")) FieldCodec<std::string>::Read(go->tag, j["tag"], *this);
      if (j.contains("position")) FieldCodec<Vec3>::Read(go->transform().localPosition, j["position"], *this);
      if (j.contains("rotation")) FieldCodec<Vec3>::Read(go->transform().localEulerAngles, j["rotation"], *this);
      if (j.contains("scale")) FieldCodec<Vec3>::Read(go->transform().localScale, j["scale"], *this);
      if (j.contains("active")) {
        bool a = true;
        FieldCodec<bool>::Read(a, j["active"], *this);
        go->SetActive(a);
      }
    } catch (const FieldError& e) {
      Fail(here, "", e.what());
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) Fail(here, "", "'components' must be an array");
      for (auto& cj : j["components"]) BuildComponent(cj, go, here);
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) Fail(here, "", "'children' must be an array");
      for (auto& child : j["children"]) Build(child, nullptr, &go->transform(), here);
    }
    return go;
  }

  // {"template": "path.json", "name": ..., "id": ..., "position": ..., "active": ...}
  GameObject* BuildNested(const Json& j, Scene* scene, Transform* parent, const std::string& here) {
    std::shared_ptr<Prefab> prefab;
    if (!j["template"].is_string()) Fail(here, "", "field 'template': expected a path string");
    try {
      prefab = Assets::Load<Prefab>(j["template"].get<std::string>());
    } catch (const std::exception& e) {
      Fail(here, "", e.what());
    }
    // Each nested loader inherits the count, so a template that includes itself stops at the 17th
    // level instead of recursing without end.
    if (++depth_ > 16) Fail(here, "", "templates nest too deep (a template includes itself?)");
    // A copy, since the cached template is shared with later instances and the overrides below
    // must not stick to it.
    Json tree = prefab->tree;
    for (const char* key : {"name", "position", "rotation", "scale", "active"})
      if (j.contains(key)) tree[key] = j[key];
    // A loader of its own gives the template a separate id table, so two instances in one scene
    // can both contain the id "door" without a clash. The surrounding tree can name the instance's
    // root by the id registered below.
    TreeLoader inner(prefab->path);
    inner.depth_ = depth_;
    GameObject* go = inner.Build(tree, scene, parent, "");
    // The outer loader doesn't know these fixups, so they have to run while inner and its ids
    // exist.
    inner.Finish();
    created_.push_back(go);
    --depth_;
    if (j.contains("id")) Register(j["id"], go, here);
    return go;
  }

  void BuildComponent(const Json& cj, GameObject* go, const std::string& here) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      Fail(here, "", "a component needs a \"type\" string");
    std::string type = cj["type"].get<std::string>();
    Component* c = go->AddComponentByName(type);
    if (!c) Fail(here, type, "unknown component type");
    // Set before the fields are read, so that Defer notes this component for later errors.
    where_ = {here, type};
    if (cj.contains("id")) Register(cj["id"], c, here);
    auto names = FieldNames(*c);
    for (auto& [k, v] : cj.items()) {
      // The loader reads these two itself; they are not fields of the component.
      if (k == "type" || k == "id") continue;
      if (std::find(names.begin(), names.end(), k) == names.end()) Fail(here, type, "unknown field '" + k + "'");
    }
    try {
      ReadFields(*c, cj, *this);
    } catch (const FieldError& e) {
      Fail(here, type, e.what());
    }
  }

  void Register(const Json& id, Object* o, const std::string& here) {
    if (!id.is_string()) Fail(here, "", "\"id\" must be a string");
    auto s = id.get<std::string>();
    // Objects and components share one table, so a component can't reuse an object's id. emplace
    // keeps the first holder and reports the clash.
    if (!ids_.emplace(s, o).second) Fail(here, "", "duplicate id '" + s + "'");
  }

  // Call it once the whole tree is built and its ids are registered, so that references can point
  // forward as well as back.
  void Finish() {
    for (auto& f : fixups_) {
      try {
        f.fixup();
      } catch (const FieldError& e) {
        Fail(f.where.first, f.where.second, "field '" + f.field + "': " + e.what());
      }
    }
    fixups_.clear();
  }

  [[noreturn]] void Fail(const std::string& object, const std::string& component, const std::string& what) {
    // Gives messages such as: scenes/main.json: object 'Hall/Door' component 'AudioSource':
    // unknown field 'pitch'.
    std::string msg = source_ + ": object '" + object + "'";
    if (!component.empty()) msg += " component '" + component + "'";
    throw ContentError(msg + ": " + what);
  }

  std::vector<GameObject*> created_;

 private:
  struct Fixup {
    std::pair<std::string, std::string> where;
    std::string field;
    std::function<void()> fixup;
  };
  std::string source_;
  std::map<std::string, Object*> ids_;
  std::vector<Fixup> fixups_;
  std::pair<std::string, std::string> where_;
  int depth_ = 0;
  int treeDepth_ = 0;
  static constexpr int kMaxTreeDepth = 256;
};

class TreeSaver : public SaveContext {
 public:
  explicit TreeSaver(GameObject* root) {
    // Ids are handed out for the whole tree before anything is written, so a reference can name an
    // object that is saved later. The prefix keeps the kinds apart: instance id 12 becomes o12 for
    // an object and c12 for a component.
    root->Walk([&](GameObject& g) {
      ids_[&g] = "o" + std::to_string(g.GetInstanceID());
      for (auto& c : g.components()) ids_[c.get()] = "c" + std::to_string(c->GetInstanceID());
    });
  }
  std::string IdOf(const Object* o) override {
    auto it = ids_.find(o);
    // An empty string tells the caller that the object lies outside the saved tree.
    return it == ids_.end() ? "" : it->second;
  }
  Json Save(GameObject& g) {
    Json j = Json::object();
    j["name"] = g.name;
    j["id"] = ids_[&g];
    j["active"] = g.activeSelf();
    if (!g.tag.empty()) j["tag"] = g.tag;
    j["position"] = FieldCodec<Vec3>::Write(g.transform().localPosition, *this);
    j["rotation"] = FieldCodec<Vec3>::Write(g.transform().localEulerAngles, *this);
    j["scale"] = FieldCodec<Vec3>::Write(g.transform().localScale, *this);
    Json comps = Json::array();
    for (auto& c : g.components()) {
      // A component that is already destroyed must not come back to life in a copy.
      if (!c->IsAlive()) continue;
      Json cj = Json::object();
      cj["type"] = c->TypeName();
      cj["id"] = ids_[c.get()];
      Json fields = WriteFields(*c, *this);
      // Fields sit on the same level as type and id, which is the form BuildComponent reads.
      for (auto& [k, v] : fields.items()) cj[k] = v;
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (Transform* t : g.transform().children()) kids.push_back(Save(*t->gameObject()));
    j["children"] = std::move(kids);
    return j;
  }

 private:
  std::map<const Object*, std::string> ids_;
};

}  // namespace

void RegisterDataAssetType(const char* name, DataAssetFactory f) { DataFactories()[name] = f; }

void Assets::SetRoot(const std::string& dir) {
  RootDir() = dir;
  // Without this, a path could still return the asset loaded from the old folder.
  ClearCache();
}
const std::string& Assets::Root() { return RootDir(); }
std::string Assets::FullPath(const std::string& relative) { return RootDir() + "/" + CheckedRelative(relative); }

std::unordered_map<std::type_index, Assets::AnyLoader>& Assets::Loaders() {
  static std::unordered_map<std::type_index, AnyLoader> l;
  return l;
}

std::shared_ptr<void> Assets::LoadAny(std::type_index type, const std::string& relativePath) {
  const std::string rel = CheckedRelative(relativePath);
  CacheKey key{type, rel};
  if (auto live = Cached(key)) return live;
  auto loader = Loaders().find(type);
  if (loader == Loaders().end()) throw ContentError(rel + ": no loader for assets of this kind");
  const std::string full = RootDir() + "/" + rel;
  // A name too long for the file system or a symlink loop is a missing asset too, not a crash.
  std::error_code ec;
  // A file that simply isn't there leaves ec clear, so the system's reason appears in the message
  // only for other failures.
  if (!fs::exists(full, ec)) throw ContentError(rel + ": missing asset (" + (ec ? ec.message() + ": " : "") + full + ")");
  std::shared_ptr<void> asset;
  try {
    // Runs without the registry lock, so a slow read doesn't hold up lookups on other threads.
    asset = loader->second(rel, full);
  } catch (const ContentError&) {
    throw;
  } catch (const std::exception& e) {
    throw ContentError(rel + ": " + e.what());
  }
  // A loader may report failure by returning null; the throw spares callers of LoadAny a null
  // check.
  if (!asset) throw ContentError(rel + ": could not be loaded");
  return Track(std::move(key), std::move(asset));
}

std::shared_ptr<DataAsset> Assets::LoadData(const std::string& relativePath) {
  const std::string rel = CheckedRelative(relativePath);
  CacheKey key{kDataType, rel};
  // Entries under kDataType are stored below from a DataAsset pointer, so this cast restores the
  // type that went in.
  if (auto live = Cached(key)) return std::static_pointer_cast<DataAsset>(live);
  Json j = ReadJsonFile(rel, RootDir() + "/" + rel);
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw ContentError(rel + ": a data asset is a JSON object with a \"type\" string");
  std::string type = j["type"].get<std::string>();
  auto f = DataFactories().find(type);
  if (f == DataFactories().end()) throw ContentError(rel + ": unknown data asset type '" + type + "'");
  std::shared_ptr<DataAsset> asset = f->second();
  asset->assetPath = rel;
  auto names = FieldNames(*asset);
  for (auto& [k, v] : j.items())
    if (k != "type" && std::find(names.begin(), names.end(), k) == names.end())
      throw ContentError(rel + ": " + type + ": unknown field '" + k + "'");
  // Serves only as the reading context here: no objects are built, so its id table stays empty and
  // Resolve finds nothing.
  TreeLoader ctx(rel);
  try {
    ReadFields(*asset, j, ctx);
    ctx.Finish();
  } catch (const FieldError& e) {
    throw ContentError(rel + ": " + type + ": " + e.what());
  }
  // Comes before Track, so an asset whose OnLoaded throws does not enter the cache.
  asset->OnLoaded();
  return Track(std::move(key), std::move(asset));
}

// Gives an empty string for a pointer the registry doesn't hold, which includes assets forgotten
// by ClearCache.
std::string Assets::PathOf(const void* asset) {
  std::lock_guard guard(Reg().lock);
  auto it = Reg().paths.find(asset);
  return it == Reg().paths.end() ? "" : it->second;
}

size_t Assets::LiveCount() {
  std::lock_guard guard(Reg().lock);
  size_t n = 0;
  // An expired entry can remain until its deleter gets the lock, so the map's size could count too
  // many.
  for (auto& [key, entry] : Reg().assets) n += entry.asset.expired() ? 0 : 1;
  return n;
}

// Only forgets the entries: holders keep their assets, and the next load of such a path makes a
// second object beside the old one.
void Assets::ClearCache() {
  std::lock_guard guard(Reg().lock);
  Reg().assets.clear();
  Reg().paths.clear();
}

namespace detail {
Object* ResolveExternal(const Json& j) {
  // An instance id names an object of the running engine, so it can reach outside the tree being
  // built, where its id table can't.
  if (!j["$inst"].is_number_integer()) return nullptr;
  return Engine::Get().FindByInstanceId(j["$inst"].get<int>());
}
void BadReference(const std::string& id, const char* expected) {
  throw FieldError("reference '" + id + "' does not name " + expected);
}
}  // namespace detail

// Takes either a single object or the scene form with an "objects" array, whose entries become the
// roots in order.
std::vector<GameObject*> BuildFromJson(const Json& tree, const std::string& sourceName, Scene* scene,
                                       Transform* parent) {
  auto& engine = Engine::Get();
  TreeLoader loader(sourceName);
  std::vector<GameObject*> roots;
  // Held back so that no Awake runs while siblings are missing or references unset. Both the
  // failing and the normal path below match this with a ResumeAwake.
  engine.SuspendAwake();
  try {
    if (tree.is_object() && tree.contains("objects")) {
      if (!tree["objects"].is_array()) loader.Fail("", "", "'objects' must be an array");
      for (auto& o : tree["objects"]) roots.push_back(loader.Build(o, scene, parent, ""));
    } else {
      roots.push_back(loader.Build(tree, scene, parent, ""));
    }
    loader.Finish();
  } catch (...) {
    // Leave nothing half-built behind.
    std::vector<Ref<GameObject>> made(loader.created_.begin(), loader.created_.end());
    engine.ResumeAwake(nullptr);
    // Destroying a parent takes its children along, and they are listed here too. Their Ref then
    // tests false, so nothing is destroyed twice.
    for (auto& g : made)
      if (g) engine.DestroyImmediate(g.get());
    throw;
  }
  // Creation for every root, once everything exists.
  engine.ResumeAwake(nullptr);
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs) {
    // Waking an earlier root can run code that destroys a later one.
    if (!r) continue;
    engine.SuspendAwake();
    engine.ResumeAwake(r.get());
  }
  return roots;
}

Json ReadContentJson(const std::string& relativePath) {
  const std::string rel = CheckedRelative(relativePath);
  return ReadJsonFile(rel, RootDir() + "/" + rel);
}

Json SaveToJson(GameObject* root) {
  TreeSaver saver(root);
  return saver.Save(*root);
}

// The active scene is passed only when there is no parent to place the object under. Returns null
// if the template's tree has an empty "objects" array.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  auto roots = BuildFromJson(prefab.tree, prefab.path, parent ? nullptr : Engine::Get().ActiveScene(), parent);
  return roots.empty() ? nullptr : roots.front();
}

// Copies by saving and building again, so references inside the tree point to the copied objects,
// and state that isn't written as a field starts from its default.
GameObject* Instantiate(GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  Json tree = SaveToJson(original);
  tree["name"] = original->name + "(Clone)";
  auto roots = BuildFromJson(tree, "instance of '" + original->name + "'",
                             parent ? nullptr : Engine::Get().ActiveScene(), parent);
  // The saved tree is one object without an "objects" member, so exactly one root comes back.
  return roots.front();
}

std::string SceneFile(const std::string& name) { return "scenes/" + name + ".json"; }

Scene* Engine::LoadScene(const std::string& name, bool additive) {
  const std::string rel = SceneFile(name);
  // Read before anything is unloaded, so a missing or malformed file throws here and leaves the
  // current scenes as they are.
  Json tree = ReadJsonFile(rel, Assets::FullPath(rel));
  if (!additive) {
    for (Scene* s : LoadedScenes()) {
      for (GameObject* g : s->GetRootGameObjects()) DestroyNow(g);
      s->loaded_ = false;
    }
  }
  Scene* scene = CreateScene(name);
  Scene* previous = active_;
  // Set before the build, so code that asks for the active scene meanwhile gets the new one. An
  // additive load takes over only if no scene was active.
  if (!additive || !active_) active_ = scene;
  try {
    BuildFromJson(tree, rel, scene, nullptr);
  } catch (...) {
    scene->loaded_ = false;
    // The previous scene returns only if it is still loaded, as after a failed additive load. A
    // failed full load has already unloaded it, so active_ goes from the new scene to null.
    active_ = previous && previous->loaded_ ? previous : active_ == scene ? nullptr : active_;
    throw;
  }
  log::Info("Scene '{}' loaded", name);
  return scene;
}

}  // namespace qv
