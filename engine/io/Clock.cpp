/*
 * Answers what time it is and how far local time is from UTC, using replaceable functions when set
 * and the system otherwise. Both functions sit in one mutex-guarded Sources object. The DateTime
 * forms build on NowUnixMicros, and NowLocal comes back through LocalOffsetSeconds by way of
 * DateTime::ToLocalTime.
 */
#include "engine/io/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct Sources {
  std::mutex mutex;
  std::function<int64_t()> now;
  std::function<int(int64_t)> offset;
};

Sources& sources() {
  static Sources s;
  return s;
}

// The only place in the game that reads the system clock.
int64_t SystemUnixMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemOffsetSeconds(int64_t utcUnixMicros) {
  // Rounds down, where plain division would round towards zero: -1,500,000 microseconds gives -1 -
  // 1 = -2 seconds.
  const int64_t seconds = utcUnixMicros / 1'000'000 - (utcUnixMicros % 1'000'000 < 0 ? 1 : 0);
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  // Seconds east of UTC, including any daylight saving in force at that instant.
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace

int64_t Clock::NowUnixMicros() {
  std::function<int64_t()> now;
  {
    auto& s = sources();
    std::lock_guard lock(s.mutex);
    // Copied under the lock but called after its release, so the function may use Clock itself
    // without deadlock. A call already under way can still run the old function after SetSource
    // returns.
    now = s.now;
  }
  return now ? now() : SystemUnixMicros();
}

int Clock::LocalOffsetSeconds(int64_t utcUnixMicros) {
  std::function<int(int64_t)> offset;
  {
    auto& s = sources();
    std::lock_guard lock(s.mutex);
    offset = s.offset;
  }
  return offset ? offset(utcUnixMicros) : SystemOffsetSeconds(utcUnixMicros);
}

DateTime Clock::NowUtc() { return DateTime::FromUnixMicros(NowUnixMicros(), DateTimeKind::Utc); }

DateTime Clock::NowLocal() { return NowUtc().ToLocalTime(); }

void Clock::SetSource(std::function<int64_t()> utcMicrosNow) {
  auto& s = sources();
  std::lock_guard lock(s.mutex);
  s.now = std::move(utcMicrosNow);
}

void Clock::SetLocalOffsetFunction(std::function<int(int64_t utcMicros)> offsetSeconds) {
  auto& s = sources();
  std::lock_guard lock(s.mutex);
  s.offset = std::move(offsetSeconds);
}

void Clock::ResetStatics() {
  auto& s = sources();
  std::lock_guard lock(s.mutex);
  s.now = nullptr;
  s.offset = nullptr;
}

}  // namespace engine
