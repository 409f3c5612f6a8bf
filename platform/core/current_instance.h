#pragma once
// Base of the components the game reaches as "the current one" through a static accessor
// (each class keeps its own name for it: Current(), current(), instance()). The handle is
// weak: a destroyed component counts as none. ProcessState::Reset() forgets it.
//
//   class GameController : public Component, public CurrentInstance<GameController> {
//     static GameController* Current() { return Held(); }
//     void Awake() override { MakeCurrent(this); }
//     void OnDestroy() override { ClearCurrent(this); }
//   };
#include "platform/core/engine.h"
#include "platform/core/process_state.h"

namespace qv {

template <class T>
class CurrentInstance {
 protected:
  static T* Held() { return Handle().get(); }
  // The held instance, else the first live one in the loaded scenes, which is then held.
  static T* HeldOrFound() {
    if (T* t = Held()) return t;
    if (!Engine::Exists()) return nullptr;
    Handle() = Ref<T>(Engine::Get().FindObjectOfType<T>());
    return Held();
  }
  static void MakeCurrent(T* self) { Handle() = Ref<T>(self); }
  // Only while `self` is still the current one: a newer instance keeps its place.
  static void ClearCurrent(const T* self) {
    if (Held() == self) Handle().reset();
  }
  static void ForgetCurrent() { Handle().reset(); }

 private:
  static Ref<T>& Handle() {
    static Ref<T> handle;
    static const bool registered = (ProcessState::OnReset([] { handle.reset(); }), true);
    (void)registered;
    return handle;
  }
};

}  // namespace qv
