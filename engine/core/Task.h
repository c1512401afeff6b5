#pragma once

#include "engine/core/Coroutine.h"
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// What a suspended task waits for. Checked by the TaskScheduler at the frame's task phase
// (game clock first, then real clock) or at the end of the frame.
struct TaskWait {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  double until = 0;
  int frameSet = 0;  // the frame in which the wait began: nothing resumes in that same task phase
  std::function<bool()> predicate;
};

// A timed task: a C++20 coroutine owned by a component and run by the engine's scheduler.
//   Task Blink() { for (;;) { co_await WaitForSeconds(0.5f); ... } }
//   StartCoroutine(Blink());
// A Task that is never started is destroyed with its object; a started one belongs to the
// scheduler and dies when it finishes, when it is stopped, or with its owner.
class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a task from inside another one runs it as a child: the parent resumes once the
  // child has finished. The child belongs to the same owner.
  struct ChildAwaiter {
    Task* child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{this}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. Each one records its wait in the awaiting task's promise.
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// The predicate may capture only things without destructors (pointers, numbers, `this`): g++ 12
// destroys temporaries of a co_await expression a second time when the coroutine is destroyed, so
// a captured shared_ptr or string would be released twice. The check below stops that at compile time.
struct WaitUntil {
  std::function<bool()> predicate;
  template <class F>
  explicit WaitUntil(F p) : predicate(std::move(p)) {
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only pointers or plain values in a WaitUntil predicate");
  }
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine
