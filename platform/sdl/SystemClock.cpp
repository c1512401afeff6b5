#include "platform/sdl/SystemClock.h"

#include <chrono>
#include <ctime>

namespace engine {

int64_t SystemClock::NowUtcMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalOffsetSeconds(int64_t utcMicros) {
  // Round towards the past so instants before 1970 land in the right second.
  int64_t seconds = utcMicros / 1000000;
  if (utcMicros % 1000000 < 0) --seconds;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
