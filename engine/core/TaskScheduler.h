#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class Component;

// A started task, as the owner sees it: pass it to StopCoroutine.
struct Coroutine {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Runs every started task. Tasks are resumed in the order they were started.
class TaskScheduler {
 public:
  ~TaskScheduler();
  // Runs the task at once up to its first wait, like a call; returns a null Coroutine when it
  // finished without waiting.
  Coroutine Start(Component* owner, Task task);
  // Starts a task for the owner of the task being resumed right now (a child awaited by it).
  void StartChild(Task task);
  void Stop(Coroutine c);
  void StopAll(Component* owner);
  // The frame's task phase: game-clock waits, frame waits and predicates, then real-clock waits.
  void RunDue();
  void RunEndOfFrame();
  void Clear();
  int Count() const;
  int CountFor(const Component* owner) const;

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    Task::Handle handle;
    bool running = false;
    bool stopRequested = false;
  };
  void Resume(Entry& e);
  void Compact();
  bool IsDue(const TaskWait& w, bool realPass) const;

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  Component* currentOwner_ = nullptr;
  int depth_ = 0;  // >0 while resuming, so removals wait until the loop is done
};

}  // namespace engine
