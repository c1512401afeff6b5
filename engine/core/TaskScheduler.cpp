#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

TaskScheduler::~TaskScheduler() { Clear(); }

Coroutine TaskScheduler::Start(Component* owner, Task task) {
  if (!task.Valid()) return {};
  entries_.push_back({nextId_++, owner, task.Release()});
  uint64_t id = entries_.back().id;
  // Run at once up to the first wait, like a plain call.
  std::size_t index = entries_.size() - 1;
  Resume(entries_[index]);
  Compact();
  bool stillRunning = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  return stillRunning ? Coroutine{id} : Coroutine{};
}

void TaskScheduler::StartChild(Task task) { Start(currentOwner_, std::move(task)); }

void TaskScheduler::Stop(Coroutine c) {
  for (auto& e : entries_)
    if (e.id == c.id) e.stopRequested = true;
  Compact();
}

void TaskScheduler::StopAll(Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.stopRequested = true;
  Compact();
}

bool TaskScheduler::IsDue(const TaskWait& w, bool realPass) const {
  if (w.frameSet >= Time::frameCount) return false;  // started or re-armed during this frame
  switch (w.kind) {
    case TaskWait::Kind::GameSeconds: return !realPass && Time::time >= w.until;
    case TaskWait::Kind::NextFrame: return !realPass;
    case TaskWait::Kind::Until: return !realPass && (!w.predicate || w.predicate());
    case TaskWait::Kind::RealSeconds: return realPass && Time::unscaledTime >= w.until;
    case TaskWait::Kind::None: return !realPass;
    case TaskWait::Kind::EndOfFrame: return false;
  }
  return false;
}

void TaskScheduler::Resume(Entry& e) {
  if (e.stopRequested || !e.handle || e.handle.done()) return;
  e.running = true;
  auto handle = e.handle;
  uint64_t id = e.id;
  Component* savedOwner = currentOwner_;
  currentOwner_ = e.owner;
  ++depth_;
  handle.resume();
  --depth_;
  currentOwner_ = savedOwner;
  // The vector may have grown during the resume: find the entry again.
  for (auto& x : entries_)
    if (x.id == id) {
      x.running = false;
      if (handle.done()) x.stopRequested = true;
    }
}

void TaskScheduler::RunDue() {
  for (int pass = 0; pass < 2; ++pass) {
    const bool realPass = pass == 1;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
      auto& e = entries_[i];
      if (e.stopRequested || !e.handle || e.handle.done()) continue;
      if (IsDue(e.handle.promise().wait, realPass)) Resume(entries_[i]);
    }
  }
  Compact();
}

void TaskScheduler::RunEndOfFrame() {
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
    auto& e = entries_[i];
    if (e.stopRequested || !e.handle || e.handle.done()) continue;
    // Tasks that begin this wait during this pass are past the snapshot and run next frame.
    if (e.handle.promise().wait.kind == TaskWait::Kind::EndOfFrame) Resume(entries_[i]);
  }
  Compact();
}

void TaskScheduler::Compact() {
  if (depth_ > 0) return;
  // stable_partition, not remove_if: the finished entries must still be intact past the split,
  // because their coroutine frames are destroyed below.
  auto it = std::stable_partition(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return !(e.stopRequested && !e.running); });
  std::vector<Task::Handle> dead;
  for (auto j = it; j != entries_.end(); ++j) dead.push_back(j->handle);
  entries_.erase(it, entries_.end());
  // Destroying a frame runs destructors of its locals, which may stop other tasks: do it last.
  for (auto h : dead)
    if (h) h.destroy();
}

void TaskScheduler::Clear() {
  std::vector<Task::Handle> dead;
  for (auto& e : entries_) dead.push_back(e.handle);
  entries_.clear();
  for (auto h : dead)
    if (h) h.destroy();
}

int TaskScheduler::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopRequested; }));
}

int TaskScheduler::CountFor(const Component* owner) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return !e.stopRequested && e.owner == owner; }));
}

}  // namespace engine
