#pragma once

namespace engine {

// Splits a stretch of time into fixed frames, keeping the leftover for next time.
// At most maxSteps frames are produced; time beyond the clamp is dropped, so a long stall
// never turns into a burst of hundreds of catch-up frames.
struct FrameSteps {
  int steps = 0;
  double remainder = 0;  // time carried to the next call (always < step)
  double dropped = 0;    // time thrown away by the clamp

  static FrameSteps Compute(double carried, double elapsed, double step, int maxSteps);
};

}  // namespace engine
