#pragma once
// Runs a callback later on the main thread, as a timed step owned by a host component: after
// some seconds of game time, or in the next frame. A host disabled or destroyed first drops it.
#include <functional>

#include "platform/core/engine.h"

namespace qv {

class EventHandleUtility {
 public:
  static void ExecuteWithDelay(Component* host, std::function<void()> action, float delayTime);
  static void ExecuteNextFrame(Component* host, std::function<void()> action);
};

}  // namespace qv
