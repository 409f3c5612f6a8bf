#pragma once
// The screen the UI lays out on, and presses bound in content to registered operations.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace qv {

// ---- the screen ----------------------------------------------------------------------------

namespace Screen {
// Pixels of the rendered frame (the frame renderer's size).
int width();
int height();
// The area free of notches and status bars, in pixels with y measured from the BOTTOM edge;
// the whole screen unless a platform set one.
Rect safeArea();
void SetSafeArea(const Rect& area);
void ResetSafeArea();
}  // namespace Screen

// ---- authored events -----------------------------------------------------------------------

// One call bound in content: an object or component of the same file and one of its registered
// operations, with the argument the operation takes (if any).
struct AuthoredCall {
  Ref<Object> target;
  std::string method;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;

  void Reflect(FieldVisitor& v) {
    v("target", target);
    v("method", method);
    v("boolArgument", boolArgument);
    v("intArgument", intArgument);
    v("floatArgument", floatArgument);
    v("stringArgument", stringArgument);
  }
};

// A press or other moment that calls what content bound to it and what code added. Authored as
// an array of calls. Code listeners are separate: RemoveAllListeners leaves the authored ones.
class AuthoredEvent {
 public:
  std::vector<AuthoredCall> calls;

  int AddListener(std::function<void()> f);
  void RemoveListener(int id);
  void RemoveAllListeners();
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Authored calls first, then listeners in the order added. Safe against listeners that add
  // or remove listeners.
  void Invoke() const;

 private:
  struct Listener {
    int id;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

template <>
struct FieldCodec<AuthoredEvent> {
  static void Read(AuthoredEvent& f, const Json& j, LoadContext& c) { FieldCodec<std::vector<AuthoredCall>>::Read(f.calls, j, c); }
  static Json Write(const AuthoredEvent& f, SaveContext& c) { return FieldCodec<std::vector<AuthoredCall>>::Write(f.calls, c); }
};

// Operations that content may bind by name. An invoker answers false when the target is not of
// its type, so one name may be registered by several classes (and base-class operations work).
using OperationInvoker = bool (*)(Object* target, const AuthoredCall& call);
void RegisterOperation(const char* method, OperationInvoker invoker);
// False (logged) when no registered operation of that name fits the target.
bool InvokeOperation(Object* target, const AuthoredCall& call);
bool HasOperation(const std::string& method);

namespace detail {
template <class T>
void CallOperation(T* t, void (T::*m)(), const AuthoredCall&) { (t->*m)(); }
template <class T>
void CallOperation(T* t, void (T::*m)(bool), const AuthoredCall& c) { (t->*m)(c.boolArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(int), const AuthoredCall& c) { (t->*m)(c.intArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(float), const AuthoredCall& c) { (t->*m)(c.floatArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(const std::string&), const AuthoredCall& c) { (t->*m)(c.stringArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(std::string), const AuthoredCall& c) { (t->*m)(c.stringArgument); }
}  // namespace detail

}  // namespace qv

// In one .cpp: lets content bind Type::Method (no argument, or one bool, int, float or string).
#define QV_REGISTER_OPERATION(Type, Method)                                                        \
  namespace {                                                                                      \
  const bool qv_operation_##Type##_##Method = (::qv::RegisterOperation(                            \
      #Method, [](::qv::Object* o, const ::qv::AuthoredCall& c) {                                  \
        auto* t = dynamic_cast<Type*>(o);                                                          \
        if (t) ::qv::detail::CallOperation<Type>(t, &Type::Method, c);                             \
        return t != nullptr;                                                                       \
      }), true);                                                                                   \
  }

namespace qv {

}  // namespace qv
