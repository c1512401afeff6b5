#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/RealTimeLinks.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/RealTimePacer.h"

namespace engine {
namespace {

// A machine whose clock moves only when the pacer sleeps, or when a test says a frame was slow.
struct FakeMachine {
  double now = 1000;
  std::vector<double> sleeps;
  RealTimePacer Pacer() {
    return RealTimePacer([this] { return now; },
                         [this](double s) {
                           sleeps.push_back(s);
                           now += s;
                         });
  }
  double Slept() const {
    double total = 0;
    for (double s : sleeps) total += s;
    return total;
  }
};

TEST(RealTimePacerTest, WithoutALinkFramesNeverWait) {
  FakeMachine machine;
  RealTimePacer pacer = machine.Pacer();
  for (int frame = 1; frame <= 3600 * 60; ++frame) pacer.Pace(frame / 60.0, false);
  EXPECT_TRUE(machine.sleeps.empty());
}

TEST(RealTimePacerTest, WhileLinkedVirtualTimeNeverRunsAheadOfRealTime) {
  FakeMachine machine;
  RealTimePacer pacer = machine.Pacer();
  const double start = machine.now;
  // 10 s of frames at once with a link: the machine's clock is made to follow.
  for (int frame = 0; frame <= 600; ++frame) {
    pacer.Pace(5 + frame / 60.0, true);
    EXPECT_LE(frame / 60.0, machine.now - start + 1e-9) << "frame " << frame;
  }
  EXPECT_NEAR(machine.now - start, 10.0, 1e-6);
}

TEST(RealTimePacerTest, ASlowFrameIsNotMadeUpForByRushingLaterOnes) {
  FakeMachine machine;
  RealTimePacer pacer = machine.Pacer();
  pacer.Pace(0, true);
  pacer.Pace(0.1, true);
  EXPECT_NEAR(machine.Slept(), 0.1, 1e-9);
  // The machine stalls for two seconds during one frame.
  machine.now += 2;
  pacer.Pace(0.2, true);
  EXPECT_NEAR(machine.Slept(), 0.1, 1e-9) << "behind real time: no wait";
  // From there each frame waits its own step again, instead of running unpaced for 1.9 s.
  pacer.Pace(0.3, true);
  EXPECT_NEAR(machine.Slept(), 0.2, 1e-9);
}

TEST(RealTimePacerTest, ALinkOpenedLaterStartsFromWhereBothClocksStand) {
  FakeMachine machine;
  RealTimePacer pacer = machine.Pacer();
  for (int frame = 0; frame < 100; ++frame) pacer.Pace(frame, false);
  // An hour of virtual time passed unpaced; a link opening now waits only for what comes after.
  pacer.Pace(3600, true);
  pacer.Pace(3601, true);
  EXPECT_NEAR(machine.Slept(), 1, 1e-9);
  pacer.Pace(4000, false);
  pacer.Pace(5000, true);
  EXPECT_NEAR(machine.Slept(), 1, 1e-9);
  pacer.Pace(5000.5, true);
  EXPECT_NEAR(machine.Slept(), 1.5, 1e-9);
}

TEST(RealTimePacerTest, TheHeadlessPlatformPacesOnlyWhileARealTimeLinkIsOpen) {
  RealTimeLinks::ResetStatics();
  FakeMachine machine;
  HeadlessPlatform platform(100, 100, 0.5);
  platform.SetPacer(machine.Pacer());
  for (int i = 0; i < 10; ++i) platform.NextFrame();
  EXPECT_TRUE(machine.sleeps.empty());
  const uint64_t link = RealTimeLinks::Begin();
  for (int i = 0; i < 5; ++i) platform.NextFrame();
  // The first linked frame marks the clocks; the four after it wait half a second each.
  EXPECT_NEAR(machine.Slept(), 2.0, 1e-9);
  RealTimeLinks::End(link);
  for (int i = 0; i < 10; ++i) platform.NextFrame();
  EXPECT_NEAR(machine.Slept(), 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(platform.RealTime(), 12.5);
}

TEST(RealTimePacerTest, TheMachinesOwnClockIsWaitedFor) {
  RealTimePacer pacer;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame <= 5; ++frame) pacer.Pace(frame * 0.02, true);
  // A lower bound only: a loaded machine takes longer, never less.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1 - 1e-3);
}

}  // namespace
}  // namespace engine
