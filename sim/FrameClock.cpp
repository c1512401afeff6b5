#include "sim/FrameClock.h"

#include <algorithm>

namespace sim {

FrameClock::FrameClock(double startTime, double frameSeconds) : step_(frameSeconds > 0 ? frameSeconds : 1.0 / 60) {
  times_.reserve(1 << 15);
  times_.push_back(startTime);
}

void FrameClock::ExtendTo(double until) {
  while (times_.back() < until) times_.push_back(times_.back() + step_);
}

double FrameClock::At(int frame) {
  while (static_cast<int>(times_.size()) <= frame) times_.push_back(times_.back() + step_);
  return times_[static_cast<size_t>(frame)];
}

int FrameClock::FirstReaching(double until, int after) {
  ExtendTo(until);
  At(after + 1);
  const auto from = times_.begin() + after + 1;
  return static_cast<int>(std::lower_bound(from, times_.end(), until) - times_.begin());
}

}  // namespace sim
