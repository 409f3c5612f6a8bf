/*
 * Runs the life of game objects, components and scenes, from creation through activation to
 * destruction. Creating an object or calling SetActive leads to RefreshActive, which carries the
 * active state down the tree and passes components to Activate or Deactivate, where Awake,
 * OnEnable and OnDisable are called. Destroy only marks and queues; ProcessPendingDestroys does
 * the work, and Compact later drops the dead objects from the list. While awakeSuspended_ is above
 * zero, a tree can be built without callbacks, and ResumeAwake delivers them afterwards.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <map>

#include "platform/core/main_thread.h"
#include "platform/core/tween.h"

namespace qv {
namespace {
Engine* g_engine = nullptr;
int g_nextInstanceId = 1;

// Built on first use, so a registration that runs during static initialization finds the map ready
// whatever the order of initialization.
std::map<std::string, ComponentFactory>& Factories() {
  static std::map<std::string, ComponentFactory> f;
  return f;
}
}  // namespace

namespace detail {
double NowGameTime() { return Engine::Get().time(); }
double NowRealTime() { return Engine::Get().realtimeSinceStartup(); }
std::uint64_t NowFrame() { return Engine::Get().frameCount(); }
}  // namespace detail

// A second registration under the same name replaces the first.
void RegisterComponentType(const char* name, ComponentFactory f) { Factories()[name] = f; }
ComponentFactory FindComponentType(const std::string& name) {
  auto it = Factories().find(name);
  return it == Factories().end() ? nullptr : it->second;
}
std::vector<std::string> ComponentTypeNames() {
  std::vector<std::string> out;
  for (auto& [n, f] : Factories()) out.push_back(n);
  return out;
}

// ---- Object -------------------------------------------------------------------------------

Object::Object() : instanceId_(g_nextInstanceId++), life_(std::make_shared<int>(0)) {}
Object::~Object() = default;

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}
GameObject::~GameObject() = default;

// Only the root's scene_ counts, so moving a root takes its whole tree along. A child's own value
// may be null.
Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->transform_.parent_) g = g->transform_.parent_->gameObject_;
  return g->scene_;
}

// Parents come before their children, and ResumeAwake takes its callback order from this.
void GameObject::Walk(const std::function<void(GameObject&)>& f) {
  f(*this);
  // Copy: the callback may reparent.
  auto kids = transform_.children_;
  for (Transform* c : kids) c->gameObject_->Walk(f);
}

// On an inactive object, or while awakening is suspended, the component is only stored;
// RefreshActive or ResumeAwake activates it later. The owner is set and the component listed
// first, because Awake may already look for both.
void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && Engine::Exists() && Engine::Get().awakeSuspended_ == 0) Engine::Get().Activate(raw);
}

Component* GameObject::AddComponentByName(const std::string& typeName) {
  auto f = FindComponentType(typeName);
  if (!f) return nullptr;
  auto c = f();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = transform_.parent_ ? transform_.parent_->gameObject_->activeInHierarchy_ : true;
  RefreshActive(parentActive);
}

// An object is active when its parent is, its own switch is on and no destruction is pending.
void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_;
  if (Engine::Exists() && Engine::Get().awakeSuspended_ > 0 && now) {
    // Built from content: callbacks come once the whole tree is in place.
    activeInHierarchy_ = now;
    for (Transform* c : transform_.children_) c->gameObject_->RefreshActive(now);
    return;
  }
  // The children depend on this state, so when it stays the same they need no visit. Switching on
  // an object under an inactive parent ends here.
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  if (Engine::Exists()) {
    // Snapshot: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // A callback may have destroyed this object or switched it back. A nested call has then
      // dealt with the components and children, so this outdated pass must stop.
      if (!IsAlive() || activeInHierarchy_ != now) return;
      if (now) Engine::Get().Activate(c);
      else Engine::Get().Deactivate(c);
    }
  }
  auto kids = transform_.children_;
  // Passes the member rather than `now`, because the last callback in the loop may have changed
  // it.
  for (Transform* c : kids) c->gameObject_->RefreshActive(activeInHierarchy_);
}

// ---- Scene --------------------------------------------------------------------------------

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : Engine::Get().objects())
    if (go->IsAlive() && !go->transform().parent() && go->scene() == this) out.push_back(go.get());
  return out;
}

// ---- Engine -------------------------------------------------------------------------------

Engine::Engine() : previous_(g_engine) {
  // Engines can nest: the newest becomes the current one, and the destructor puts back the one
  // remembered in previous_.
  g_engine = this;
  active_ = CreateScene("Main");
  auto dd = std::make_unique<Scene>("DontDestroyOnLoad");
  dontDestroy_ = dd.get();
  scenes_.push_back(std::move(dd));
}

Engine::~Engine() {
  Engine* outer = previous_;
  // Callbacks during teardown reach the engine through Get(), so this one must be current until
  // its objects are gone.
  g_engine = this;
  // Tweens hold callbacks into the objects about to go.
  Tweens().KillAll();
  // Tear everything down with the callbacks a destruction would give.
  for (auto& go : objects_)
    if (go->IsAlive() && !go->transform().parent()) DestroyNow(go.get());
  objects_.clear();
  ClearMainThreadQueue();
  g_engine = outer;
}

Engine& Engine::Get() {
  if (!g_engine) {
    log::Error("No engine exists; creating one");
    // The constructor sets g_engine itself, so the pointer kept here is not needed for the return
    // below.
    static Engine* fallback = new Engine();
    (void)fallback;
  }
  return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

void Engine::Register(Component* c) { pendingStart_.emplace_back(c); }

// Awake runs once in a component's life, OnEnable each time it becomes active and enabled. Until
// it has started, OnEnable is followed by a place in the queue for Start.
void Engine::Activate(Component* c) {
  if (!c->IsAlive() || c->destroyPending_) return;
  if (!c->awoken_) {
    // Set before the call, so that a nested activation from inside Awake does not run it again.
    c->awoken_ = true;
    c->Awake();
    // Awake may destroy the component or deactivate its object, and OnEnable must not follow then.
    if (!c->IsAlive() || c->destroyPending_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) Register(c);
  }
}

// Does nothing unless OnEnable was delivered, which keeps the two callbacks paired and lets the
// destroy methods call this unconditionally. Routines stop before OnDisable runs.
void Engine::Deactivate(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->StopAllRoutines();
    c->OnDisable();
  }
}

// Suspensions nest, and only the outermost resume delivers: from a count of 2 the first call
// leaves 1 and returns, the second reaches 0 and walks the tree under its own root.
void Engine::ResumeAwake(GameObject* root) {
  if (awakeSuspended_ > 0) --awakeSuspended_;
  if (awakeSuspended_ > 0 || !root) return;
  // Every object of the new tree is in place: deliver creation in hierarchy order.
  std::vector<Ref<GameObject>> order;
  root->Walk([&](GameObject& g) { order.emplace_back(&g); });
  for (auto& r : order) {
    GameObject* g = r.get();
    // An earlier callback may have destroyed or deactivated this object; the weak reference then
    // reads null.
    if (!g || !g->activeInHierarchy_) continue;
    std::vector<Component*> comps;
    for (auto& c : g->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!r || !g->activeInHierarchy_) break;
      Activate(c);
    }
  }
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  raw->scene_ = active_;
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->scene_ = nullptr;
  }
  bool parentActive = parent ? parent->gameObject_->activeInHierarchy_ : true;
  // RefreshActive ignores a state that does not change, so the object begins inactive and is then
  // given its real state.
  raw->activeInHierarchy_ = false;
  raw->RefreshActive(parentActive);
  return raw;
}

// The object stays alive until ProcessPendingDestroys. The pending flag keeps a second call from
// queueing it twice.
void Engine::Destroy(GameObject* go) {
  if (!go || !go->IsAlive() || go->destroyPending_) return;
  go->destroyPending_ = true;
  pendingDestroyObjects_.push_back(go);
}

void Engine::Destroy(Component* c) {
  if (!c || !c->IsAlive() || c->destroyPending_) return;
  c->destroyPending_ = true;
  pendingDestroyComponents_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  DestroyNow(go);
  needsCompact_ = true;
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || !c->IsAlive()) return;
  DestroyComponentNow(c);
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  Deactivate(c);
  // OnDestroy goes only to components that had their Awake.
  if (c->awoken_) c->OnDestroy();
  c->routines_.clear();
  c->Kill();
  auto& v = go->components_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
  // The list owns the component, so `c` is freed here and must not be used afterwards.
  if (it != v.end()) v.erase(it);
}

void Engine::DestroyNow(GameObject* go) {
  if (!go->IsAlive()) return;
  // Children first, deepest first, as their parent goes away.
  auto kids = go->transform_.children_;
  for (Transform* k : kids) DestroyNow(k->gameObject_);
  // Three passes over the components: all are disabled before the first OnDestroy, and none is
  // killed until the last OnDestroy is over, so siblings can still reach each other in their
  // callbacks.
  for (auto& c : go->components_) {
    if (!c->IsAlive()) continue;
    Deactivate(c.get());
  }
  for (auto& c : go->components_) {
    if (!c->IsAlive()) continue;
    if (c->awoken_) c->OnDestroy();
    c->routines_.clear();
  }
  for (auto& c : go->components_) c->Kill();
  if (go->transform_.parent_) {
    auto& pc = go->transform_.parent_->children_;
    pc.erase(std::find(pc.begin(), pc.end(), &go->transform_));
    go->transform_.parent_ = nullptr;
  }
  go->activeInHierarchy_ = false;
  go->Kill();
  // The object stays in objects_ for now, since erasing it here would break loops over that list
  // such as the one in ~Engine.
  needsCompact_ = true;
}

// After 16 rounds the remainder stays queued for the next call, so callbacks that keep destroying
// more cannot hang a frame.
void Engine::ProcessPendingDestroys() {
  // Destruction may queue further destruction; run until quiet.
  for (int guard = 0; guard < 16 && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()); ++guard) {
    // Taken out first, because callbacks add to the member list while this batch runs.
    auto comps = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (Component* c : comps)
      if (c->IsAlive()) DestroyComponentNow(c);
    auto objs = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    // Weak references, because one destruction can take others of the batch along, as when a
    // parent and its child are both queued.
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs)
      if (r) DestroyNow(r.get());
  }
}

// Frees dead objects, so raw pointers to them end here.
void Engine::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& g) { return !g->IsAlive(); }),
                 objects_.end());
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  GameObject* root = go;
  while (root->transform_.parent_) root = root->transform_.parent_->gameObject_;
  root->scene_ = dontDestroy_;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& go : objects_)
    if (go->IsAlive() && go->activeInHierarchy_ && go->name == name) return go.get();
  return nullptr;
}

// Unlike Find, this also reaches inactive objects. Components and objects draw ids from one
// counter, so an id matches at most one of them.
Object* Engine::FindByInstanceId(int id) const {
  for (auto& go : objects_) {
    if (!go->IsAlive()) continue;
    if (go->GetInstanceID() == id) return go.get();
    for (auto& c : go->components_)
      if (c->IsAlive() && c->GetInstanceID() == id) return c.get();
  }
  return nullptr;
}

Scene* Engine::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name));
  return scenes_.back().get();
}

Scene* Engine::GetScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name && s->loaded_ && !s->unloading_) return s.get();
  return nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->loaded_ && !s->unloading_ && s.get() != dontDestroy_) out.push_back(s.get());
  return out;
}

void Engine::MoveToScene(GameObject* root, Scene* s) {
  if (root && !root->transform_.parent_) root->scene_ = s;
}

// Only queues the request; nothing is loaded during this call.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, bool additive) {
  auto op = std::make_shared<AsyncOperation>();
  loads_.push_back({name, additive, op});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  Scene* s = GetScene(name);
  if (!s) {
    log::Warning("Cannot unload scene '{}': it is not loaded", name);
    // Returned already finished, since StepUnloads will not see this operation.
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  // Hides the scene from GetScene and LoadedScenes at once, though its objects go over later
  // steps.
  s->unloading_ = true;
  if (active_ == s) {
    // Stays null when no other scene is loaded, and new root objects then belong to no scene.
    active_ = nullptr;
    for (auto& other : scenes_)
      if (other.get() != s && other.get() != dontDestroy_ && other->loaded_ && !other->unloading_) {
        active_ = other.get();
        break;
      }
  }
  unloads_.push_back({s, op, s->GetRootGameObjects().size()});
  return op;
}

void Engine::StepUnloads() {
  // A few roots per frame: unloading a large level never stalls one frame.
  constexpr int kRootsPerFrame = 4;
  for (auto it = unloads_.begin(); it != unloads_.end();) {
    auto roots = it->scene->GetRootGameObjects();
    int n = 0;
    for (GameObject* g : roots) {
      if (n++ >= kRootsPerFrame) break;
      DestroyNow(g);
    }
    size_t left = roots.size() > static_cast<size_t>(kRootsPerFrame) ? roots.size() - kRootsPerFrame : 0;
    // Measured against the root count at the request: 10 roots give 0.4 with 6 left, 0.8 with 2
    // left, then 1.
    it->op->progress_ = it->total ? 1.0f - static_cast<float>(left) / static_cast<float>(it->total) : 1.0f;
    if (left == 0) {
      it->scene->loaded_ = false;
      it->op->done_ = true;
      it->op->progress_ = 1;
      // Keeps the operation alive for its callback once the entry is erased.
      auto op = it->op;
      it = unloads_.erase(it);
      if (op->completed) op->completed();
    } else {
      ++it;
    }
  }
}

void Engine::NotifyPause(bool paused) {
  for (Component* c : FindObjectsOfType<Component>())
    if (c->IsAlive() && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Engine::NotifyQuit() {
  if (quitting_) return;
  // Set before the callbacks, so a call from inside OnApplicationQuit returns at once.
  quitting_ = true;
  for (Component* c : FindObjectsOfType<Component>())
    if (c->IsAlive() && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  // The function is shared, so RunHooks copies a hook cheaply and one that removes itself stays
  // alive until it returns.
  hooks_.push_back({nextHook_, phase, std::make_shared<const std::function<void()>>(std::move(hook))});
  return nextHook_++;
}

void Engine::RemoveFrameHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.id == id; }), hooks_.end());
}

void Engine::RunHooks(FramePhase phase) {
  // Copy: a hook may add or remove hooks. The copy reuses its storage, so a frame allocates
  // nothing here; a run started from inside a hook takes its own.
  std::vector<Hook> nested;
  std::vector<Hook>& run = hookRunDepth_ == 0 ? hookRun_ : nested;
  run.clear();
  // The list is fixed here: a hook added during the run waits for the next one, and a removed one
  // still runs this time.
  for (const Hook& h : hooks_)
    if (h.phase == phase) run.push_back(h);
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    // A destructor, so the depth also drops when a hook throws.
    ~Depth() { --d; }
  } depth(hookRunDepth_);
  for (size_t i = 0; i < run.size(); ++i) (*run[i].fn)();
  // Releases the functions of removed hooks but keeps the storage.
  run.clear();
}

}  // namespace qv
