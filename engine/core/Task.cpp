/*
 * Turns each co_await in a timed task into a TaskWait stored in the task's promise, which
 * TaskScheduler later checks to decide when to resume it. Deadlines are absolute clock values.
 * Each wait also notes the current frame, which keeps the task phase from resuming it in that same
 * frame.
 */
#include "engine/core/Task.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

// Swallowing the exception lets the coroutine go on to final_suspend, which sets done, so a parent
// awaiting this task still resumes.
void Task::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Debug::LogError(std::string("A timed task stopped with an error: ") + e.what());
  } catch (...) {
    Debug::LogError("A timed task stopped with an unknown error");
  }
}

void WaitForSeconds::await_suspend(Task::Handle h) const {
  h.promise().wait = {TaskWait::Kind::GameSeconds, Time::time + seconds, Time::frameCount, {}};
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) const {
  h.promise().wait = {TaskWait::Kind::RealSeconds, Time::unscaledTime + seconds, Time::frameCount, {}};
}

void NextFrame::await_suspend(Task::Handle h) const {
  h.promise().wait = {TaskWait::Kind::NextFrame, 0, Time::frameCount, {}};
}

// IsDue refuses this kind; RunEndOfFrame resumes it without checking frameSet.
void EndOfFrame::await_suspend(Task::Handle h) const {
  h.promise().wait = {TaskWait::Kind::EndOfFrame, 0, Time::frameCount, {}};
}

void WaitUntil::await_suspend(Task::Handle h) {
  h.promise().wait = {TaskWait::Kind::Until, 0, Time::frameCount, std::move(predicate)};
}

void Task::ChildAwaiter::await_suspend(Handle parent) {
  std::shared_ptr<bool> done;
  if (child->Valid()) {
    // Take the flag before the move empties the child. Sharing it keeps it readable after the
    // child's frame is destroyed.
    done = child->handle_.promise().done;
    Engine::Get().tasks().StartChild(std::move(*child));
  }
  parent.promise().wait = {TaskWait::Kind::Until, 0, Time::frameCount,
                           [done] { return !done || *done; }};
}

}  // namespace engine
