/*
 * Starts posted jobs in queue order on a fixed set of threads that share one queue, one stop flag
 * and the mutex guarding both.
 */
#include "cloud/server/WorkerPool.h"

#include <algorithm>

namespace cloud {

WorkerPool::WorkerPool(size_t threads) {
  // Asking for 0 still starts one thread, or posted jobs would never run.
  for (size_t i = 0; i < std::max<size_t>(1, threads); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

size_t WorkerPool::Waiting() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void WorkerPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  // Since the flag changed under the mutex, no worker can miss this between its check and its
  // sleep.
  wake_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

void WorkerPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Held during the job, the lock would make jobs run one at a time and block Post().
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace cloud
