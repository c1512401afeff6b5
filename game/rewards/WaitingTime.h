#pragma once

#include "engine/io/DateTime.h"

namespace game {

// A rate limiter of one duration: asking it while the duration has not yet passed since the last
// accepted ask answers "still waiting"; otherwise the ask is accepted and starts a new interval.
class WaitingTime {
 public:
  // The first interval starts now (the device clock's instant).
  explicit WaitingTime(double durationInSecond);

  // True while fewer than `duration` seconds have passed since the last accepted ask; false
  // accepts this ask and restarts the interval from now.
  bool IsWaiting();

  double Duration() const { return duration; }

 private:
  double duration;
  engine::DateTime lastTime;
};

}  // namespace game
