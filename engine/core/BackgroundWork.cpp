/*
 * A mutex-guarded count of outstanding jobs, with a condition variable that wakes waiters. Each
 * Begin needs a matching End.
 */
#include "engine/core/BackgroundWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::condition_variable g_idle;
int g_pending = 0;
}  // namespace

void BackgroundWork::Begin() {
  std::lock_guard lock(g_mutex);
  ++g_pending;
}

void BackgroundWork::End() {
  {
    std::lock_guard lock(g_mutex);
    if (g_pending > 0) --g_pending;
  }
  g_idle.notify_all();
}

int BackgroundWork::Pending() {
  std::lock_guard lock(g_mutex);
  return g_pending;
}

bool BackgroundWork::WaitIdle(double seconds) {
  std::unique_lock lock(g_mutex);
  // The count is tested again after each wake-up, so ending one of two jobs does not release the
  // waiter.
  return g_idle.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_pending == 0; });
}

}  // namespace engine
