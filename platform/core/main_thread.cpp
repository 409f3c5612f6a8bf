#include "platform/core/main_thread.h"

#include <mutex>
#include <vector>

namespace qv {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void PostToMainThread(std::function<void()> call) {
  if (!call) return;
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(call));
}

int DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  for (auto& call : batch) call();
  return static_cast<int>(batch.size());
}

void ClearMainThreadQueue() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace qv
