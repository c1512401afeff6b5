#pragma once

namespace engine {

// Counts work handed to other threads whose answer will come back through MainThread::Post.
// A headless run waits for it before each frame, so answers arrive at the same point of the
// virtual timeline however fast or slow the machine is.
class BackgroundWork {
 public:
  static void Begin();
  // Call after the answer has been posted to the main thread.
  static void End();
  static int Pending();
  // Waits until nothing is pending, at most `seconds` of real time; true when idle.
  static bool WaitIdle(double seconds);
};

}  // namespace engine
