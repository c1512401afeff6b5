#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A list of callbacks that widgets fire: button->onClick.AddListener([] { ... }).
// Listeners run in the order they were added. A listener may add or remove listeners (itself
// included) while the signal is firing: removed ones are skipped from then on, added ones first
// run on the next Invoke, and the running callable stays alive until it returns.
template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener; an empty function is ignored and gets 0.
  int AddListener(Listener fn) {
    if (!fn) return 0;
    int id = nextId_++;
    entries_.push_back({id, std::make_shared<Listener>(std::move(fn))});
    return id;
  }

  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn.reset();
    Compact();
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e.fn.reset();
    Compact();
  }

  int ListenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.fn != nullptr; }));
  }

  void Invoke(const Args&... args) {
    ++depth_;
    // Only the listeners present now run; the size is re-read because removals never shrink
    // the list while it is being walked.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      std::shared_ptr<Listener> fn = entries_[i].fn;
      if (fn) (*fn)(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };

  void Compact() {
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.fn; }), entries_.end());
  }

  std::vector<Entry> entries_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
