#pragma once
// Base of the scene components of which the game keeps exactly one per type, reached from
// anywhere through Instance(). Later duplicates remove their own object on creation.
#include "platform/core/engine.h"
#include "platform/core/process_state.h"

namespace qv {

template <class T>
class SingletonComponent : public Component {
 public:
  // Whether the registered instance's object survives scene changes (authored per object).
  bool dontDestroyOnLoad = true;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("dontDestroyOnLoad", dontDestroyOnLoad);
  }

  static T* Instance() {
    if (T* t = instance_.get()) return t;
    auto& engine = Engine::Get();
    if (T* found = engine.FindObjectOfType<T>()) {
      instance_ = Ref<T>(found);
    } else {
      GameObject* go = engine.CreateGameObject(T::kTypeName);
      go->AddComponent<T>();  // creation registers it
      if (!instance_) instance_ = Ref<T>(go->GetComponent<T>());
    }
    T* t = instance_.get();
    if (t && t->dontDestroyOnLoad) engine.DontDestroyOnLoad(t->gameObject());
    return t;
  }
  // The registered instance without creating one; nullptr when none lives.
  static T* Existing() { return instance_.get(); }
  static bool IsInstanceExisting() { return existing_; }
  static bool IsInstanceDestroyed() { return destroyed_; }

  void Awake() override { Register(); }
  void OnDestroy() override {
    // Only the registered instance's end tears the type down: a duplicate removing itself
    // must not make masks believe the texture pool is gone.
    if (registeredSelf_) {
      destroyed_ = true;
      existing_ = false;
    }
  }

 protected:
  // False when this component was a duplicate and is removing itself; overrides of Awake
  // stop there.
  bool Register() {
    static const bool resettable = (ProcessState::OnReset([] {
                                      instance_.reset();
                                      existing_ = false;
                                      destroyed_ = false;
                                    }),
                                    true);
    (void)resettable;
    if (T* current = instance_.get()) {
      if (current == static_cast<T*>(this)) return true;
      duplicate_ = true;
      Engine::Get().Destroy(gameObject());
      return false;
    }
    instance_ = Ref<T>(static_cast<T*>(this));
    registeredSelf_ = true;
    destroyed_ = false;
    existing_ = true;
    if (dontDestroyOnLoad) Engine::Get().DontDestroyOnLoad(gameObject());
    return true;
  }
  bool IsDuplicate() const { return duplicate_; }

 private:
  bool registeredSelf_ = false;
  bool duplicate_ = false;
  static inline Ref<T> instance_;
  static inline bool existing_ = false;
  static inline bool destroyed_ = false;
};

}  // namespace qv
