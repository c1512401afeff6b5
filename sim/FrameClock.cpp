/*
 * Seeds the clock's frame times; a non-positive step becomes 1/60 s.
 */
#include "sim/FrameClock.h"

namespace sim {

FrameClock::FrameClock(double startTime, double frameSeconds) : step_(frameSeconds > 0 ? frameSeconds : 1.0 / 60) {
  times_.reserve(1 << 15);
  times_.push_back(startTime);
}

}  // namespace sim
