/*
 * Turns carried plus elapsed time into a count of whole steps and a leftover, counting negative
 * elapsed time as zero.
 */
#include "engine/core/FrameSteps.h"

#include <cmath>

namespace engine {

FrameSteps FrameSteps::Compute(double carried, double elapsed, double step, int maxSteps) {
  FrameSteps r;
  if (step <= 0 || maxSteps <= 0) {
    r.dropped = carried + (elapsed > 0 ? elapsed : 0);
    return r;
  }
  double total = carried + (elapsed > 0 ? elapsed : 0);
  // A small epsilon keeps 1.0 / (1/60) from becoming 59 steps and a crumb.
  double exact = std::floor(total / step + 1e-9);
  // With step 0.1, maxSteps 5 and total 1.0, exact is 10: 5 steps run, 0.5 is dropped and nothing
  // is carried.
  if (exact > maxSteps) {
    r.steps = maxSteps;
    r.dropped = total - maxSteps * step;
    r.remainder = 0;
    return r;
  }
  r.steps = static_cast<int>(exact);
  r.remainder = total - r.steps * step;
  if (r.remainder < 0) r.remainder = 0;
  return r;
}

}  // namespace engine
