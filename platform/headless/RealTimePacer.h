#pragma once

#include <functional>

namespace engine {

// Keeps a virtual clock from running ahead of real time while something real-time is connected.
//
// A headless run advances its clock by a whole frame at once, far faster than real time. That is
// what tests and scripted runs want, until the game talks to a server that lives in real time
// (a live room calling a ball every few seconds): then a frame may only end once as much real time
// has passed since the link opened as virtual time has. Without a link, Pace never waits, so runs
// without one stay exactly as fast and deterministic as before.
class RealTimePacer {
 public:
  using SteadySeconds = std::function<double()>;
  using Sleep = std::function<void(double seconds)>;

  // The machine's monotonic clock and a real sleep.
  RealTimePacer();
  // Any clock and sleep (tests).
  RealTimePacer(SteadySeconds now, Sleep sleep);

  // Called once the virtual clock reads `virtualSeconds`, with whether a real-time link is open.
  // The first paced frame marks where both clocks stand; later ones wait until real time caught up.
  // A frame that took longer than its virtual step is not made up for: virtual time stays behind.
  void Pace(double virtualSeconds, bool linked);

 private:
  SteadySeconds now_;
  Sleep sleep_;
  bool marked_ = false;
  double virtualAtMark_ = 0;
  double realAtMark_ = 0;
};

}  // namespace engine
