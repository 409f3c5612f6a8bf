#include "foundation/event_handle_utility.h"

namespace qv {
namespace {
// Parameters are copied into the coroutine frame, so the action outlives the call.
Routine DelayThen(std::function<void()> action, float delay) {
  co_await WaitForSeconds(delay);
  if (action) action();
}
Routine NextFrameThen(std::function<void()> action) {
  co_await NextFrame();
  if (action) action();
}
}  // namespace

void EventHandleUtility::ExecuteWithDelay(Component* host, std::function<void()> action, float delayTime) {
  if (!host) return;
  host->StartRoutine(DelayThen(std::move(action), delayTime));
}

void EventHandleUtility::ExecuteNextFrame(Component* host, std::function<void()> action) {
  if (!host) return;
  host->StartRoutine(NextFrameThen(std::move(action)));
}

}  // namespace qv
