/*
 * Gathers callbacks from any thread in a static vector behind a mutex and runs them from the
 * component's Update. An atomic flag mirrors whether the vector is empty, so an idle frame takes
 * no lock. The queue belongs to the class, not to an instance, so callbacks posted before
 * Initialize stay queued until a component updates.
 */
#include "platform/services/ad_main_thread.h"

#include <exception>

namespace qv {

void CallBackMainThreadBack::Initialize() {
  if (IsActive()) return;
  auto& engine = Engine::Get();
  GameObject* host = engine.CreateGameObject(kHostName);
  host->hideFlags = HideFlags::HideAndDontSave;
  engine.DontDestroyOnLoad(host);
  instance_ = Ref<CallBackMainThreadBack>(host->AddComponent<CallBackMainThreadBack>());
}

bool CallBackMainThreadBack::IsActive() { return instance_.get() != nullptr; }

void CallBackMainThreadBack::ExecuteInUpdate(std::function<void()> callback) {
  std::lock_guard lock(adEventsQueueLock_);
  adEventsQueue_.push_back(std::move(callback));
  // Set while the lock is held, or a batch swap on the main thread could overwrite it and leave
  // this callback unnoticed until the next post.
  adEventsQueueEmpty_.store(false, std::memory_order_release);
}

void CallBackMainThreadBack::ClearQueue() {
  std::lock_guard lock(adEventsQueueLock_);
  adEventsQueue_.clear();
  adEventsQueueEmpty_.store(true, std::memory_order_release);
}

size_t CallBackMainThreadBack::QueuedCount() {
  std::lock_guard lock(adEventsQueueLock_);
  return adEventsQueue_.size();
}

void CallBackMainThreadBack::Awake() { Engine::Get().DontDestroyOnLoad(gameObject()); }

void CallBackMainThreadBack::OnEnable() {
  if (!instance_) instance_ = Ref<CallBackMainThreadBack>(this);
}

void CallBackMainThreadBack::OnDisable() {
  // A second copy being disabled must not unregister the active one.
  if (instance_.get() == this) instance_.reset();
}

void CallBackMainThreadBack::Update() {
  if (adEventsQueueEmpty_.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(adEventsQueueLock_);
    // Running the batch outside the lock lets a callback post again without deadlock: if A of A, B
    // posts C, C waits.
    batch.swap(adEventsQueue_);
    adEventsQueueEmpty_.store(true, std::memory_order_release);
  }
  for (auto& callback : batch) {
    if (!callback) continue;
    // One failing handler must not take the rest of the SDK's reports with it.
    try {
      callback();
    } catch (const std::exception& e) {
      log::Error("Main-thread callback failed: {}", e.what());
    } catch (...) {
      log::Error("Main-thread callback failed with an unknown error");
    }
  }
}

QV_REGISTER_COMPONENT(CallBackMainThreadBack)

}  // namespace qv
