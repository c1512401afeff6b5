#pragma once

#include <functional>

namespace engine {

// Work finished on another thread hands its result back through Post; the engine drains the
// queue at the start of every frame, so callbacks always run on the main thread.
class MainThread {
 public:
  static void Post(std::function<void()> fn);
  // Runs everything posted so far (and what those callbacks post in turn is left for next time).
  static int Drain();
  static void Clear();
};

}  // namespace engine
