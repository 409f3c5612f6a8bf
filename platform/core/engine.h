#pragma once
// The engine: scene objects with components, transforms, activation, the lifecycle callbacks,
// scenes, time, and Engine::Step(dt), which runs one frame. Everything runs on the main thread.
//
// Lifecycle: Awake when the object is first active in the hierarchy (at once on AddComponent,
// Instantiate or scene load); OnEnable/OnDisable as the component or its object turns on or
// off; Start before the component's first Update; OnDestroy when destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace qv {

class Engine;
class GameObject;
class Component;
class Transform;
class Scene;

// Base of everything with an identity that can be destroyed.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  // Destroyed objects are never reachable through a Ref; this is for the object itself.
  bool IsAlive() const { return static_cast<bool>(life_); }
  std::weak_ptr<void> LifeToken() const { return life_; }

 protected:
  friend class Engine;
  void Kill() { life_.reset(); }

 private:
  int instanceId_;
  std::shared_ptr<int> life_;
};

// Weak handle: reads as none once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(LifeOf(p)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }
  // The object behind it: itself, or for an interface the component that implements it.
  Object* object() const {
    if constexpr (std::is_base_of_v<Object, T>) return get();
    else return dynamic_cast<Object*>(get());
  }

 private:
  // A Ref may name an interface that a component implements; it lives as long as the component.
  static std::weak_ptr<void> LifeOf(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return p ? p->LifeToken() : std::weak_ptr<void>();
    } else {
      auto* o = dynamic_cast<Object*>(p);
      return o ? o->LifeToken() : std::weak_ptr<void>();
    }
  }
  T* ptr_ = nullptr;
  std::weak_ptr<void> life_;
};

enum class HideFlags : std::uint8_t { None = 0, HideInHierarchy = 1, DontSave = 2, HideAndDontSave = 3 };

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}

  GameObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* Find(std::string_view childName) const;  // direct child by name; "a/b" for paths

  // Reparents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);

  Vec3 localPosition{0};
  Vec3 localEulerAngles{0};  // degrees; applied Z, then X, then Y
  Vec3 localScale{1};

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;
  float eulerZ() const;  // world rotation about z, degrees
  void SetEulerZ(float worldDegrees);
  // World Euler angles in degrees (the local ones composed with the parents'). Under parents
  // without rotation the angles are kept as given, unwrapped.
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 worldDegrees);
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  bool IsChildOf(const Transform* other) const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Type name used by content ("SpriteRenderer").
  virtual const char* TypeName() const = 0;
  virtual void Reflect(FieldVisitor& v) { v("enabled", enabled_); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // Runs the routine up to its first wait now; it resumes once per frame after that. Refused
  // (with a warning) while the component is not active and enabled, as it would never resume.
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();
  int RunningRoutines() const;

  template <class T>
  T* GetComponent() const;

 private:
  friend class Engine;
  friend class GameObject;
  struct Slot {
    Routine routine;
    std::uint64_t id;
    bool cancelled = false;
  };
  void TickRoutines();
  static bool Resume(Slot& slot);  // true while the routine lives on

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyPending_ = false;
  int runningDepth_ = 0;
  std::vector<std::unique_ptr<Slot>> routines_;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;
  HideFlags hideFlags = HideFlags::None;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponentByName(const std::string& typeName);  // nullptr for unknown types

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    Walk([&](GameObject& g) {
      if (found || (!includeInactive && !g.activeInHierarchy())) return;
      found = g.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    Walk([&](GameObject& g) {
      if (!includeInactive && !g.activeInHierarchy()) return;
      for (T* t : g.GetComponents<T>()) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first, this object first, children in order.
  void Walk(const std::function<void(GameObject&)>& f);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);

  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  Scene* scene_ = nullptr;  // on roots; children take their root's
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

// Pending scene load or unload.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // Why a finished load failed (bad content); empty when it succeeded.
  const std::string& error() const { return error_; }
  std::function<void()> completed;

 private:
  friend class Engine;
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
};

class Scene {
 public:
  explicit Scene(std::string n) : name_(std::move(n)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  std::string name_;
  bool loaded_ = true;
  bool unloading_ = false;
};

enum class FramePhase { Input, PreUpdate, LateUpdate, PostRoutines, EndOfFrame, Render };

class Engine {
 public:
  Engine();  // becomes the current engine until destroyed
  ~Engine();
  static Engine& Get();
  static bool Exists();

  // One frame with frame time dt (seconds of real time).
  void Step(double dt);

  // Objects.
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);
  void DontDestroyOnLoad(GameObject* go);

  template <class T>
  T* FindObjectOfType() const {
    for (auto& go : objects_)
      if (go->IsAlive() && go->activeInHierarchy() && !go->destroyPending_)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& go : objects_)
      if (go->IsAlive() && go->activeInHierarchy() && !go->destroyPending_)
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
  }
  GameObject* Find(std::string_view name) const;  // first active object with that name
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  Object* FindByInstanceId(int id) const;

  // Scenes.
  Scene* CreateScene(const std::string& name);
  Scene* GetScene(const std::string& name) const;
  Scene* ActiveScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  Scene* DontDestroyScene() const { return dontDestroy_; }
  std::vector<Scene*> LoadedScenes() const;
  // Loads content/scenes/<name>.json. Additive keeps the other scenes; otherwise every other
  // scene (but the survive-scene-change one) is unloaded first.
  Scene* LoadScene(const std::string& name, bool additive = false);
  // Loaded in a later frame; completion fires then.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive = true);
  // Destroys the scene's objects over the following frames.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  void MoveToScene(GameObject* root, Scene* s);

  // Time.
  double time() const { return time_; }
  double unscaledTime() const { return realTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double realtimeSinceStartup() const { return realTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  float timeScale = 1.0f;
  int targetFrameRate = 60;

  // Application notifications, delivered to every active component.
  void NotifyPause(bool paused);
  void NotifyQuit();
  bool quitting() const { return quitting_; }
  // The game cannot go on (its content is broken): the run loop ends after this frame and
  // reports `reason` with a failing status.
  void RequestStop(std::string reason) {
    if (stopReason_.empty()) stopReason_ = std::move(reason);
  }
  const std::string& stopReason() const { return stopReason_; }
  // The game asks to end (a quit button): at the end of the frame the components get their quit
  // callback, and the window or headless loop stops.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // A platform module's once-per-frame work in a phase. Returns an id for RemoveFrameHook.
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // Deferred awakening while a tree is being built from content.
  void SuspendAwake() { ++awakeSuspended_; }
  void ResumeAwake(GameObject* root);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void RunHooks(FramePhase phase);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ProcessPendingDestroys();
  void StepUnloads();
  void Compact();
  void Activate(Component* c);    // Awake/OnEnable as due
  void Deactivate(Component* c);  // OnDisable as due
  void Register(Component* c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* dontDestroy_ = nullptr;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<GameObject*> pendingDestroyObjects_;
  std::vector<Component*> pendingDestroyComponents_;
  struct Hook {
    int id;
    FramePhase phase;
    std::shared_ptr<const std::function<void()>> fn;  // shared, so a frame's copy allocates nothing
  };
  std::vector<Hook> hooks_;
  std::vector<Hook> hookRun_;  // the running phase's copy; its storage is kept between frames
  int hookRunDepth_ = 0;
  int nextHook_ = 1;
  struct Unload {
    Scene* scene;
    std::shared_ptr<AsyncOperation> op;
    size_t total;
  };
  std::vector<Unload> unloads_;
  struct PendingLoad {
    std::string name;
    bool additive;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<PendingLoad> loads_;
  int awakeSuspended_ = 0;
  bool needsCompact_ = false;
  bool quitting_ = false;
  std::string stopReason_;

  Engine* previous_ = nullptr;  // engines nest (a test may make its own)
  double time_ = 0, realTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  bool quitRequested_ = false;
  std::uint64_t frameCount_ = 0;
};

// Short forms for game code.
namespace Time {
inline float deltaTime() { return Engine::Get().deltaTime(); }
inline float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
inline double time() { return Engine::Get().time(); }
inline double realtimeSinceStartup() { return Engine::Get().realtimeSinceStartup(); }
inline std::uint64_t frameCount() { return Engine::Get().frameCount(); }
inline float timeScale() { return Engine::Get().timeScale; }
inline void SetTimeScale(float s) { Engine::Get().timeScale = s; }
}  // namespace Time

inline void Destroy(GameObject* go) { Engine::Get().Destroy(go); }
inline void Destroy(Component* c) { Engine::Get().Destroy(c); }
template <class T>
T* FindObjectOfType() {
  return Engine::Get().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return Engine::Get().FindObjectsOfType<T>();
}

// ---- component types by name ---------------------------------------------------------------

using ComponentFactory = std::unique_ptr<Component> (*)();
void RegisterComponentType(const char* name, ComponentFactory f);
ComponentFactory FindComponentType(const std::string& name);
std::vector<std::string> ComponentTypeNames();

}  // namespace qv

// In the class body: names the type for content.
#define QV_COMPONENT(Type) \
 public:                   \
  static constexpr const char* kTypeName = #Type; \
  const char* TypeName() const override { return kTypeName; }

// In one .cpp: makes the type creatable from content by its name.
#define QV_REGISTER_COMPONENT(Type)                                                            \
  namespace {                                                                                  \
  const bool qv_registered_##Type = [] {                                                       \
    ::qv::RegisterComponentType(#Type, []() -> std::unique_ptr<::qv::Component> {             \
      return std::make_unique<Type>();                                                         \
    });                                                                                        \
    return true;                                                                               \
  }();                                                                                         \
  }

// Reference and asset fields need their codecs wherever a component lists its fields.
#include "platform/core/content.h"
