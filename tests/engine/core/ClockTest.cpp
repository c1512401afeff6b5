/*
 * Checks how elapsed time becomes fixed steps, how random draws behave at their bounds, and how
 * the game clock follows the frames. The step cases are plain calls with everything passed in.
 * Random keeps one shared state, so each test seeds it before drawing. The clock test drives whole
 * engine frames and reads the static Time values after them.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/FrameSteps.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

TEST(FrameStepsTest, SplitsTimeIntoFixedFramesWithAClamp) {
  struct Case {
    const char* name;
    double carried, elapsed, step;
    int maxSteps;
    int steps;
    double remainder, dropped;
  };
  const double f = 1.0 / 60;
  // In the stall case 10 s at 1/60 s would need 600 steps. Only 20 are allowed, covering 0.333 s,
  // and the other 9.667 s are dropped, not carried into the next call.
  const Case cases[] = {
      {"exactly one second", 0, 1.0, f, 1000, 60, 0, 0},
      {"half a frame waits", 0, f / 2, f, 10, 0, f / 2, 0},
      {"carried half plus half", f / 2, f / 2, f, 10, 1, 0, 0},
      {"long stall is clamped", 0, 10.0, f, 20, 20, 0, 10.0 - 20 * f},
      {"negative elapsed counts as none", f / 4, -1.0, f, 10, 0, f / 4, 0},
      {"zero step drops everything", 0, 1.0, 0, 10, 0, 0, 1.0},
  };
  for (const auto& c : cases) {
    auto r = FrameSteps::Compute(c.carried, c.elapsed, c.step, c.maxSteps);
    EXPECT_EQ(r.steps, c.steps) << c.name;
    EXPECT_NEAR(r.remainder, c.remainder, 1e-9) << c.name;
    EXPECT_NEAR(r.dropped, c.dropped, 1e-9) << c.name;
  }
}

TEST(RandomTest, IntegerRangeExcludesTheTopAndHandlesEmptyRanges) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  // An empty or reversed range answers its lower bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, RealRangeIncludesBothEnds) {
  Random::InitState(7);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(0.25f, 0.75f);
    ASSERT_GE(v, 0.25f);
    ASSERT_LE(v, 0.75f);
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SeedRepeatsAndCosmeticDrawsDoNotShiftTheRules) {
  Random::InitState(42);
  int a1 = Random::Range(0, 1000000), a2 = Random::Range(0, 1000000);
  // Reseeding rewinds the sequence. Had the cosmetic draws used the same one, the next two values
  // would no longer match a1 and a2.
  Random::InitState(42);
  Random::CosmeticRange(0, 100);  // a sparkle in between
  Random::CosmeticRange(0.0f, 1.0f);
  EXPECT_EQ(Random::Range(0, 1000000), a1);
  EXPECT_EQ(Random::Range(0, 1000000), a2);
}

class TimeTest : public testsupport::EngineTest {};

TEST_F(TimeTest, GameClockFollowsScaleAndClampsLongFrames) {
  engine->Frame(0.1);
  EXPECT_NEAR(Time::time, 0.1, 1e-9);
  Time::timeScale = 2;
  engine->Frame(0.1);
  EXPECT_NEAR(Time::time, 0.3, 1e-6);
  EXPECT_NEAR(Time::unscaledTime, 0.2, 1e-9);
  Time::timeScale = 1;
  engine->Frame(5.0);  // the app was suspended
  // The scaled clock gains only the clamp for this frame, while the unscaled one gains the full 5
  // s, from 0.2 to 5.2.
  EXPECT_NEAR(Time::time, 0.3 + Time::maximumDeltaTime, 1e-6);
  EXPECT_NEAR(Time::unscaledTime, 5.2, 1e-9);
  EXPECT_EQ(Time::frameCount, 3);
}
