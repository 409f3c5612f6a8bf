#include "platform/core/engine.h"

#include <algorithm>
#include <map>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/main_thread.h"
#include "platform/core/tween.h"

namespace qv {
namespace {
Engine* g_engine = nullptr;
int g_nextInstanceId = 1;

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

// ---- Component ----------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (e) Engine::Get().Activate(this);
  else Engine::Get().Deactivate(this);
}

std::uint64_t Component::StartRoutine(Routine routine) {
  static std::uint64_t nextId = 1;
  if (!routine.Valid()) return 0;
  if (!isActiveAndEnabled()) {
    log::Warning("Routine couldn't be started because '{}' ({}) is inactive or disabled",
                 gameObject_ ? gameObject_->name : "?", TypeName());
    return 0;
  }
  auto slot = std::make_unique<Slot>();
  slot->routine = std::move(routine);
  slot->id = nextId++;
  std::uint64_t id = slot->id;
  Slot* raw = slot.get();
  routines_.push_back(std::move(slot));
  // Run synchronously up to the first wait.
  ++runningDepth_;
  bool alive = Resume(*raw);
  --runningDepth_;
  if (!alive || raw->cancelled) {
    if (runningDepth_ == 0) {
      auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& s) { return s.get() == raw; });
      if (it != routines_.end()) routines_.erase(it);
    } else {
      raw->cancelled = true;
    }
  }
  return id;
}

bool Component::Resume(Slot& slot) {
  auto root = slot.routine.handle();
  detail::RoutinePromise* leaf = &root.promise();
  while (leaf->child) leaf = leaf->child;
  leaf->wait = detail::WaitKind::None;
  leaf->condition = nullptr;
  detail::RunRoutine(std::coroutine_handle<detail::RoutinePromise>::from_promise(*leaf));
  if (root.done()) {
    if (root.promise().error) {
      try {
        std::rethrow_exception(root.promise().error);
      } catch (const std::exception& e) {
        log::Error("Routine failed: {}", e.what());
      } catch (...) {
        log::Error("Routine failed with an unknown error");
      }
    }
    return false;
  }
  return true;
}

void Component::TickRoutines() {
  if (routines_.empty()) return;
  const auto frame = Engine::Get().frameCount();
  const double game = Engine::Get().time();
  const double real = Engine::Get().realtimeSinceStartup();
  constexpr double kEps = 1e-7;  // frame times summed in double land a hair either side
  ++runningDepth_;
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Slot& s = *routines_[i];
    if (s.cancelled || !s.routine.Valid() || s.routine.Done()) continue;
    detail::RoutinePromise* leaf = &s.routine.handle().promise();
    while (leaf->child) leaf = leaf->child;
    if (leaf->frameQueued >= frame) continue;  // waits begun this frame resume later
    bool ready = false;
    switch (leaf->wait) {
      case detail::WaitKind::None:
      case detail::WaitKind::Frame: ready = true; break;
      case detail::WaitKind::GameSeconds: ready = game + kEps >= leaf->until; break;
      case detail::WaitKind::RealSeconds: ready = real + kEps >= leaf->until; break;
      case detail::WaitKind::Until: ready = !leaf->condition || leaf->condition(); break;
    }
    if (!ready) continue;
    if (!Resume(s)) s.cancelled = true;
    if (!IsAlive()) break;
  }
  --runningDepth_;
  if (runningDepth_ == 0)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->cancelled; }),
                    routines_.end());
}

void Component::StopRoutine(std::uint64_t id) {
  for (auto& s : routines_)
    if (s->id == id) s->cancelled = true;
  if (runningDepth_ == 0)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->cancelled; }),
                    routines_.end());
}

void Component::StopAllRoutines() {
  if (runningDepth_ == 0) {
    routines_.clear();
    return;
  }
  // A routine of ours is executing right now: its frame is destroyed once it suspends.
  for (auto& s : routines_) s->cancelled = true;
}

int Component::RunningRoutines() const {
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->cancelled; }));
}

// ---- Transform ----------------------------------------------------------------------------

Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition);
  const Vec3 r = glm::radians(localEulerAngles);
  m = glm::rotate(m, r.y, Vec3(0, 1, 0));
  m = glm::rotate(m, r.x, Vec3(1, 0, 0));
  m = glm::rotate(m, r.z, Vec3(0, 0, 1));
  return glm::scale(m, localScale);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::position() const { return Vec3(LocalToWorld()[3]); }

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  localPosition = Vec3(parent_->WorldToLocal() * Vec4(world, 1.0f));
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale;
  return s;
}

float Transform::eulerZ() const {
  float z = localEulerAngles.z;
  for (const Transform* p = parent_; p; p = p->parent_) z += p->localEulerAngles.z;
  return z;
}

void Transform::SetEulerZ(float worldDegrees) {
  localEulerAngles.z += worldDegrees - eulerZ();
}

namespace {
bool RotatedAncestors(const Transform* t) {
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (p->localEulerAngles != Vec3(0)) return true;
  return false;
}
// Rotation of the Euler angles in the order the local matrix applies them (z, then x, then y).
glm::quat EulerQuat(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) * glm::angleAxis(r.z, Vec3(0, 0, 1));
}
Vec3 QuatEuler(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return glm::degrees(Vec3(x, y, z));
}
glm::quat ParentsQuat(const Transform* t) {
  glm::quat q(1, 0, 0, 0);
  for (const Transform* p = t->parent(); p; p = p->parent()) q = EulerQuat(p->localEulerAngles) * q;
  return q;
}
}  // namespace

Vec3 Transform::eulerAngles() const {
  if (!RotatedAncestors(this)) return localEulerAngles;
  return QuatEuler(ParentsQuat(this) * EulerQuat(localEulerAngles));
}

void Transform::SetEulerAngles(Vec3 worldDegrees) {
  if (!RotatedAncestors(this)) {
    localEulerAngles = worldDegrees;
    return;
  }
  localEulerAngles = QuatEuler(glm::inverse(ParentsQuat(this)) * EulerQuat(worldDegrees));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::find(c.begin(), c.end(), this));
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    log::Error("Cannot parent '{}' under its own descendant", gameObject_->name);
    return;
  }
  Mat4 world = LocalToWorld();
  float worldZ = eulerZ();
  Vec3 worldScale = lossyScale();
  Scene* scene = gameObject_->scene();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    gameObject_->scene_ = nullptr;
  } else {
    gameObject_->scene_ = scene;
  }
  if (worldPositionStays) {
    Vec3 pos(world[3]);
    SetPosition(pos);
    SetEulerZ(worldZ);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localScale = Vec3(ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0);
  }
  bool parentActive = parent_ ? parent_->gameObject_->activeInHierarchy() : true;
  gameObject_->RefreshActive(parentActive);
}

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}
GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->transform_.parent_) g = g->transform_.parent_->gameObject_;
  return g->scene_;
}

void GameObject::Walk(const std::function<void(GameObject&)>& f) {
  f(*this);
  // Copy: the callback may reparent.
  auto kids = transform_.children_;
  for (Transform* c : kids) c->gameObject_->Walk(f);
}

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

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_;
  if (Engine::Exists() && Engine::Get().awakeSuspended_ > 0 && now) {
    // Built from content: callbacks come once the whole tree is in place.
    activeInHierarchy_ = now;
    for (Transform* c : transform_.children_) c->gameObject_->RefreshActive(now);
    return;
  }
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  if (Engine::Exists()) {
    // Snapshot: callbacks may add components.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (!IsAlive() || activeInHierarchy_ != now) return;
      if (now) Engine::Get().Activate(c);
      else Engine::Get().Deactivate(c);
    }
  }
  auto kids = transform_.children_;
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
  g_engine = this;
  active_ = CreateScene("Main");
  auto dd = std::make_unique<Scene>("DontDestroyOnLoad");
  dontDestroy_ = dd.get();
  scenes_.push_back(std::move(dd));
}

Engine::~Engine() {
  Engine* outer = previous_;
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
    static Engine* fallback = new Engine();
    (void)fallback;
  }
  return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

void Engine::Register(Component* c) { pendingStart_.emplace_back(c); }

void Engine::Activate(Component* c) {
  if (!c->IsAlive() || c->destroyPending_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->IsAlive() || c->destroyPending_ || !c->gameObject_->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) Register(c);
  }
}

void Engine::Deactivate(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->StopAllRoutines();
    c->OnDisable();
  }
}

void Engine::ResumeAwake(GameObject* root) {
  if (awakeSuspended_ > 0) --awakeSuspended_;
  if (awakeSuspended_ > 0 || !root) return;
  // Every object of the new tree is in place: deliver creation in hierarchy order.
  std::vector<Ref<GameObject>> order;
  root->Walk([&](GameObject& g) { order.emplace_back(&g); });
  for (auto& r : order) {
    GameObject* g = r.get();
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
  raw->activeInHierarchy_ = false;
  raw->RefreshActive(parentActive);
  return raw;
}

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
  if (c->awoken_) c->OnDestroy();
  c->routines_.clear();
  c->Kill();
  auto& v = go->components_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
  if (it != v.end()) v.erase(it);
}

void Engine::DestroyNow(GameObject* go) {
  if (!go->IsAlive()) return;
  // Children first, deepest first, as their parent goes away.
  auto kids = go->transform_.children_;
  for (Transform* k : kids) DestroyNow(k->gameObject_);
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
  needsCompact_ = true;
}

void Engine::ProcessPendingDestroys() {
  // Destruction may queue further destruction; run until quiet.
  for (int guard = 0; guard < 16 && (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()); ++guard) {
    auto comps = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (Component* c : comps)
      if (c->IsAlive()) DestroyComponentNow(c);
    auto objs = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    for (auto& r : refs)
      if (r) DestroyNow(r.get());
  }
}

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
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  s->unloading_ = true;
  if (active_ == s) {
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
    it->op->progress_ = it->total ? 1.0f - static_cast<float>(left) / static_cast<float>(it->total) : 1.0f;
    if (left == 0) {
      it->scene->loaded_ = false;
      it->op->done_ = true;
      it->op->progress_ = 1;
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
  quitting_ = true;
  for (Component* c : FindObjectsOfType<Component>())
    if (c->IsAlive() && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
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
  for (const Hook& h : hooks_)
    if (h.phase == phase) run.push_back(h);
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(hookRunDepth_);
  for (size_t i = 0; i < run.size(); ++i) (*run[i].fn)();
  run.clear();
}

}  // namespace qv
