#pragma once
// The mobile-ads SDK's main-thread executor: any thread posts callbacks, and a hidden host
// component that survives scene changes runs them on the main thread once per frame, in the
// order they were posted. Callbacks posted while a batch runs wait for the next frame.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/engine.h"

namespace qv {

class CallBackMainThreadBack : public Component {
  QV_COMPONENT(CallBackMainThreadBack)
 public:
  static constexpr const char* kHostName = "MobileAdsMainThreadExecuter";

  // Creates the host in the current engine unless one is active.
  static void Initialize();
  static bool IsActive();
  // Any thread.
  static void ExecuteInUpdate(std::function<void()> callback);
  // Any thread: raises `event` (a multicast event without arguments) on the main thread.
  static void InvokeInUpdate(std::function<void()> event) { ExecuteInUpdate(std::move(event)); }

  static CallBackMainThreadBack* instance() { return instance_.get(); }
  // Drops the backlog (tests).
  static void ClearQueue();
  static size_t QueuedCount();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static inline Ref<CallBackMainThreadBack> instance_;
  static inline std::mutex adEventsQueueLock_;
  static inline std::vector<std::function<void()>> adEventsQueue_;
  static inline std::atomic<bool> adEventsQueueEmpty_{true};
};

}  // namespace qv
