#pragma once

#include <cmath>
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
  double At(int frame) {
    if (static_cast<size_t>(frame) >= times_.size()) Extend(frame);
    return times_[static_cast<size_t>(frame)];
  }
  // The first frame after `after` whose clock has reached `until`.
  int FirstReaching(double until, int after) {
    return FirstWhere([until](double t) { return t >= until; }, until, after);
  }
  // The first frame after `after` whose clock makes `holds` true; `holds` turns true once and
  // stays so, near the moment `around`. The frame is guessed from the step and then walked to.
  template <class Holds>
  int FirstWhere(Holds holds, double around, int after) {
    double guess = std::ceil((around - times_.front()) / step_);
    int f = guess > after + 1 ? (guess < 1e9 ? static_cast<int>(guess) : 1000000000) : after + 1;
    while (f > after + 1 && holds(At(f - 1))) --f;
    while (!holds(At(f))) ++f;
    return f;
  }

 private:
  void Extend(int frame) {
    while (static_cast<int>(times_.size()) <= frame) times_.push_back(times_.back() + step_);
  }

  double step_;
  std::vector<double> times_;
};

}  // namespace sim
