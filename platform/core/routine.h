#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine runs synchronously up to its
// first wait when started, then resumes once per frame when its wait is over. It ends when its
// component is disabled or destroyed. Write routines as member functions (never as lambdas with
// captures: the captures would die before the routine does).
//
// Control passes between a routine and one it awaits in one of two ways. Directly: the awaiter
// hands the next frame to the compiler as a tail call. Through the trampoline: it leaves the
// next frame with the engine's resume loop (detail::RunRoutine), which resumes it, so no tail
// call is needed. Builds defining QV_ROUTINE_NO_TAIL_CALLS (the web build, whose compiler
// miscompiles code built for tail calls) only have the trampoline; elsewhere both exist and the
// tests run the routines in each.
#include "platform/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace qv {

class Routine;

enum class RoutineResume { Direct, Trampoline };
// Process-wide; Direct by default where tail calls exist.
void SetRoutineResume(RoutineResume mode);
RoutineResume RoutineResumeMode();

namespace detail {

// What an awaiter's await_suspend returns when it passes control on.
#ifdef QV_ROUTINE_NO_TAIL_CALLS
using Transfer = void;
#else
using Transfer = std::coroutine_handle<>;
#endif
// Leaves `next` for the resume loop; the only one waiting (control goes there at once).
void QueueTransfer(std::coroutine_handle<> next);
// Passes control to `next`, or, with none, back to whoever resumed the suspending routine.
inline Transfer TransferTo(std::coroutine_handle<> next) {
#ifdef QV_ROUTINE_NO_TAIL_CALLS
  if (next) QueueTransfer(next);
#else
  if (RoutineResumeMode() == RoutineResume::Direct) return next ? next : std::noop_coroutine();
  if (next) QueueTransfer(next);
  return std::noop_coroutine();
#endif
}
// Resumes `h`, then every frame control was passed to, until one waits.
void RunRoutine(std::coroutine_handle<> h);

enum class WaitKind { None, Frame, GameSeconds, RealSeconds, Until };

struct RoutinePromise {
  WaitKind wait = WaitKind::None;
  double until = 0;                 // target time for the second waits
  std::function<bool()> condition;  // for Until
  std::uint64_t frameQueued = 0;    // frame in which the wait began
  RoutinePromise* child = nullptr;  // innermost awaited sub-routine
  std::coroutine_handle<> parent;   // routine awaiting this one
  std::exception_ptr error;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    Transfer await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace detail

// Move-only owner of a coroutine frame.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  // Awaiting a routine runs it to completion inside the awaiting one.
  bool await_ready() const noexcept { return Done(); }
  detail::Transfer await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    handle_.promise().parent = parent;
    parent.promise().child = &handle_.promise();
    return detail::TransferTo(handle_);
  }
  void await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  Handle handle_;
};

inline Routine detail::RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

inline detail::Transfer detail::RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> h) noexcept {
  auto parent = h.promise().parent;
  if (parent) std::coroutine_handle<RoutinePromise>::from_address(parent.address()).promise().child = nullptr;
  return TransferTo(parent);
}

namespace detail {
// Filled in by the engine: current clocks and frame number for the waits.
double NowGameTime();
double NowRealTime();
std::uint64_t NowFrame();

struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
struct NextFrame : detail::WaitBase {
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Frame;
    p.frameQueued = detail::NowFrame();
  }
};

// Resumes on the first frame at which `seconds` of scaled game time have passed.
struct WaitForSeconds : detail::WaitBase {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::GameSeconds;
    p.until = detail::NowGameTime() + seconds;
    p.frameQueued = detail::NowFrame();
  }
};

// As WaitForSeconds, in real time: unaffected by the time scale.
struct WaitForSecondsRealtime : detail::WaitBase {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::RealSeconds;
    p.until = detail::NowRealTime() + seconds;
    p.frameQueued = detail::NowFrame();
  }
};

// Resumes on the first later frame at which the condition holds (checked once per frame).
//
// GCC 12 destroys a temporary lambda inside a co_await expression twice, so a condition that
// owns what it captures (a Ref, a shared_ptr, a handle) is built outside the co_await:
//   WaitUntil loaded([op] { return op->isDone(); });
//   co_await loaded;
// Captures with nothing to release ([this], [&], plain values) may stay inline.
struct WaitUntil : detail::WaitBase {
  std::function<bool()> condition;
  template <class F>
    requires std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F&& c) : condition(std::forward<F>(c)) {}
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Until;
    p.condition = std::exchange(condition, nullptr);
    p.frameQueued = detail::NowFrame();
  }
};

}  // namespace qv
