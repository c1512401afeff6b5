#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

// Calls scheduled by method on the game clock. A repeating call keeps its remainder: the next
// due time is the previous due time plus the period, so it never drifts with the frame rate.
// When one frame spans several periods, the call runs once for every period that came due in
// that frame (in one go, before the frame goes on), so counts over time stay exact.
class InvokeScheduler {
 public:
  void Add(Component* owner, std::string key, std::function<void()> fn, double first, double every);
  void Cancel(Component* owner, const std::string& key);
  void CancelAll(Component* owner);
  bool IsInvoking(const Component* owner, const std::string& key) const;
  bool IsInvoking(const Component* owner) const;
  void RunDue();
  void Clear() { entries_.clear(); }
  int Count() const;

 private:
  struct Entry {
    Component* owner;
    std::string key;
    std::function<void()> fn;
    double due;
    double period;  // <= 0: once
    int frameAdded;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
