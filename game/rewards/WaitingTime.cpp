#include "game/rewards/WaitingTime.h"

#include "engine/io/Clock.h"

namespace game {

WaitingTime::WaitingTime(double durationInSecond)
    : duration(durationInSecond), lastTime(engine::Clock::NowUtc()) {}

bool WaitingTime::IsWaiting() {
  const engine::DateTime now = engine::Clock::NowUtc();
  const double passed = now.SecondsSince(lastTime);
  // A device clock put back (by hand, or at the end of summer time) would otherwise hold every
  // request back until the clock caught up again, for hours or days; it counts as a new interval.
  if (passed >= 0 && passed < duration) return true;
  lastTime = now;
  return false;
}

}  // namespace game
