#pragma once

#include <algorithm>
#include <vector>

namespace sim {

// The game clock of a round as the engine advances it: frame f starts at the time of frame f - 1
// plus one fixed frame step, summed the way the engine sums it. Timed steps of the round (a ball
// every D seconds, an opponent's bingo after its wait) happen at the first frame whose clock has
// reached their moment, so the simulator reads the same frames to order them as the game would.
class FrameClock {
 public:
  FrameClock(double startTime, double frameSeconds);

  double frameSeconds() const { return step_; }
  // The clock during frame f (frame 0: the moment before the first frame).
  double At(int frame);
  // The first frame after `after` whose clock has reached `until`.
  int FirstReaching(double until, int after);
  // The first frame after `after` whose clock makes `holds` true; `holds` turns true once and
  // stays so, at the latest when the clock passes `by`.
  template <class Holds>
  int FirstWhere(Holds holds, double by, int after) {
    ExtendTo(by + step_);
    At(after + 1);
    auto from = times_.begin() + after + 1;
    return static_cast<int>(std::partition_point(from, times_.end(), [&](double t) { return !holds(t); }) -
                            times_.begin());
  }

 private:
  void ExtendTo(double until);
  double step_;
  std::vector<double> times_;
};

}  // namespace sim
