/*
 * Runs a write once per key and hands its answer to repeats. Run registers an unfinished entry
 * under mutex_, calls apply with the mutex free, then stores the answer and wakes the copies
 * waiting on finished_. Forget, called with mutex_ held, drops entries from the front of order_.
 */
#include "cloud/server/RequestReplay.h"

namespace cloud {

RequestReplay::Answer RequestReplay::Run(const std::string& key, double nowSeconds,
                                         const std::function<Answer()>& apply, bool* replayed) {
  // Shared, so a waiting copy still holds the entry after it is erased from entries_.
  std::shared_ptr<Entry> entry;
  {
    std::unique_lock lock(mutex_);
    Forget(nowSeconds);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      entry = it->second;
      finished_.wait(lock, [&] { return entry->done; });
      // The first copy failed in a way worth retrying: its entry is gone, so apply again below.
      if (entries_.count(key)) {
        if (replayed) *replayed = true;
        return entry->answer;
      }
    }
    entry = std::make_shared<Entry>();
    entries_[key] = entry;
    order_.push_back(key);
  }
  if (replayed) *replayed = false;
  Answer answer;
  try {
    answer = apply();
  } catch (...) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
    entry->done = true;
    finished_.notify_all();
    throw;
  }
  std::lock_guard lock(mutex_);
  entry->answer = answer;
  entry->done = true;
  entry->keptSince = nowSeconds;
  if (answer.status >= 500 || answer.status == 429) entries_.erase(key);
  finished_.notify_all();
  return answer;
}

void RequestReplay::Forget(double nowSeconds) {
  while (!order_.empty()) {
    auto it = entries_.find(order_.front());
    // Run erases failed answers from entries_ only; their keys leave order_ here, once they reach
    // the front.
    if (it == entries_.end()) {
      order_.pop_front();
      continue;
    }
    bool tooMany = entries_.size() > capacity_;
    bool old = it->second->done && nowSeconds - it->second->keptSince > keepSeconds_;
    if (!tooMany && !old) break;
    if (!it->second->done) break;  // still running: its copies wait on it
    entries_.erase(it);
    order_.pop_front();
  }
}

}  // namespace cloud
