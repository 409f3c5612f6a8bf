#pragma once
// Everything the process holds beside the scene (installed services, current instances) puts
// itself on one list, so that a test can start from the state a fresh process has.
#include <functional>
#include <vector>

namespace qv {

class ProcessState {
 public:
  // `reset` runs on every Reset(), in the order things registered.
  static void OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
  static void Reset() {
    for (auto& reset : Resets()) reset();
  }

 private:
  static std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
  }
};

}  // namespace qv
