#include "platform/core/routine.h"

#include <cassert>

#include "platform/core/process_state.h"

namespace qv {
namespace {

#ifdef QV_ROUTINE_NO_TAIL_CALLS
constexpr RoutineResume kDefaultResume = RoutineResume::Trampoline;
#else
constexpr RoutineResume kDefaultResume = RoutineResume::Direct;
#endif

RoutineResume& Mode() {
  static RoutineResume mode = [] {
    ProcessState::OnReset([] { Mode() = kDefaultResume; });
    return kDefaultResume;
  }();
  return mode;
}

// A suspending routine leaves at most one frame here, and control goes straight back to the
// loop that resumed it, so one place is enough however deeply loops nest.
std::coroutine_handle<> g_next;

}  // namespace

void SetRoutineResume(RoutineResume mode) {
#ifdef QV_ROUTINE_NO_TAIL_CALLS
  mode = RoutineResume::Trampoline;  // the only one this build has
#endif
  Mode() = mode;
}

RoutineResume RoutineResumeMode() { return Mode(); }

void detail::QueueTransfer(std::coroutine_handle<> next) {
  assert(!g_next && "a routine passed control on twice without waiting");
  g_next = next;
}

void detail::RunRoutine(std::coroutine_handle<> h) {
  h.resume();
  while (g_next) std::exchange(g_next, {}).resume();
}

}  // namespace qv
