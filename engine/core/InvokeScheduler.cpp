/*
 * Keeps delayed and repeating calls in one list and runs those whose time has come on the game
 * clock. Cancelling only marks an entry; RunDue removes marked entries after its walk, so indexes
 * stay valid when a running call cancels something.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void InvokeScheduler::Add(Component* owner, std::string key, std::function<void()> fn, double first,
                          double every) {
  // A negative delay counts as zero, and the frame number lets RunDue hold the entry back until a
  // later frame.
  entries_.push_back({owner, std::move(key), std::move(fn), Time::time + std::max(0.0, first), every,
                      Time::frameCount});
}

void InvokeScheduler::Cancel(Component* owner, const std::string& key) {
  for (auto& e : entries_)
    if (e.owner == owner && e.key == key) e.cancelled = true;
}

void InvokeScheduler::CancelAll(Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component* owner, const std::string& key) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == owner && e.key == key; });
}

bool InvokeScheduler::IsInvoking(const Component* owner) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

int InvokeScheduler::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void InvokeScheduler::RunDue() {
  // Calls may add or cancel entries; new ones wait for the next frame, so walk by index over
  // the entries that existed when the phase began.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].cancelled || entries_[i].frameAdded >= Time::frameCount) continue;
    while (!entries_[i].cancelled && Time::time >= entries_[i].due) {
      if (entries_[i].period <= 0) {
        // Marked before the call, so IsInvoking is already false inside it and the callback may
        // schedule the same key again.
        entries_[i].cancelled = true;
        auto fn = std::move(entries_[i].fn);
        fn();
        break;
      }
      // With due 1.0, period 0.5 and time 2.1, the call runs for 1.0, 1.5 and 2.0, leaving due at
      // 2.5. A cancel from inside the call ends the loop.
      entries_[i].due += entries_[i].period;
      auto fn = entries_[i].fn;  // the vector may grow during the call
      fn();
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                 entries_.end());
}

}  // namespace engine
