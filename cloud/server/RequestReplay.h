#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cloud {

// Makes a write safe to send again: the answer to a request that carried a request id is kept
// for a while, and the same request with the same id gets that answer again instead of being
// applied twice. A copy that arrives while the first is still running waits for its answer.
// Answers of requests that changed nothing (5xx, 429) are not kept, so those can be tried again.
//
// Kept in this process's memory: a client retries against the node it reached, and a restarted
// node starts empty (the game's writes are whole values or sums posted once per round).
class RequestReplay {
 public:
  struct Answer {
    int status = 0;
    std::string body;
    int retryAfterSeconds = 0;
  };

  RequestReplay(size_t capacity = 100'000, double keepSeconds = 600)
      : capacity_(capacity), keepSeconds_(keepSeconds) {}

  // Runs `apply` once per `key` while its answer is kept; answers the kept one otherwise.
  // `replayed` tells which happened.
  Answer Run(const std::string& key, double nowSeconds, const std::function<Answer()>& apply, bool* replayed);

 private:
  struct Entry {
    bool done = false;
    Answer answer;
    double keptSince = 0;
  };
  void Forget(double nowSeconds);

  size_t capacity_;
  double keepSeconds_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::unordered_map<std::string, std::shared_ptr<Entry>> entries_;
  std::list<std::string> order_;  // oldest first
};

}  // namespace cloud
