/*
 * Keeps a mutex-guarded queue that any thread may fill and that draining empties in one swap.
 */
#include "platform/core/main_thread.h"

#include "platform/core/log.h"

#include <exception>
#include <mutex>
#include <vector>

namespace qv {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void PostToMainThread(std::function<void()> call) {
  // Calling an empty std::function would throw, so it never enters the queue.
  if (!call) return;
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(call));
}

int DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // The calls run after the lock is released, so one that posts again does not deadlock on
    // g_mutex.
    batch.swap(g_queue);
  }
  for (auto& call : batch) {
    // A failing continuation is reported; the ones after it still run.
    try {
      call();
    } catch (const std::exception& e) {
      log::Error("Main-thread call failed: {}", e.what());
    } catch (...) {
      log::Error("Main-thread call failed with an unknown error");
    }
  }
  // Calls that threw are counted too.
  return static_cast<int>(batch.size());
}

void ClearMainThreadQueue() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace qv
