#include "platform/headless/RealTimePacer.h"

#include <chrono>
#include <thread>

namespace engine {

RealTimePacer::RealTimePacer()
    : RealTimePacer(
          [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) {}

RealTimePacer::RealTimePacer(SteadySeconds now, Sleep sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)) {}

void RealTimePacer::Pace(double virtualSeconds, bool linked) {
  if (!linked) {
    marked_ = false;
    return;
  }
  const double real = now_();
  if (!marked_) {
    marked_ = true;
    virtualAtMark_ = virtualSeconds;
    realAtMark_ = real;
    return;
  }
  const double ahead = (virtualSeconds - virtualAtMark_) - (real - realAtMark_);
  if (ahead > 0) {
    sleep_(ahead);
  } else if (ahead < 0) {
    // The machine fell behind (a slow frame): start again from here rather than rush later
    // frames through with no wait to make the lost time up.
    virtualAtMark_ = virtualSeconds;
    realAtMark_ = real;
  }
}

}  // namespace engine
