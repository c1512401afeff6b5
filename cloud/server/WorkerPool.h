#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cloud {

// The threads that run the blocking part of a request (the core's calls into the storage and the
// rank index), so the server's I/O threads only ever wait on sockets. A job never waits for
// another job; the queue is bounded by the connections the server takes (one job each at most).
class WorkerPool {
 public:
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> job);
  // Jobs waiting for a thread now (for the metrics).
  size_t Waiting() const;
  size_t Size() const { return threads_.size(); }
  // Runs what is queued, then ends the threads. Posting after this is a mistake of the caller.
  void Stop();

 private:
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace cloud
