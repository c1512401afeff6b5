/*
 * Checks delayed and repeating calls against the game clock. Each test schedules methods of a
 * Caller component, advances the engine by frames or seconds, and reads the counters the calls
 * leave behind. Calls run during frames, never inside Invoke itself.
 */
#include <gtest/gtest.h>

#include "engine/core/InvokeScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

struct Caller : Component {
  int once = 0, ticks = 0;
  std::vector<double> tickTimes;
  void Once() { ++once; }
  void Tick() {
    ++ticks;
    tickTimes.push_back(Time::time);
  }
};

class InvokeTest : public testsupport::EngineTest {
 protected:
  Caller* caller = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    caller = engine->activeScene().CreateRoot("C")->AddComponent<Caller>();
  }
};

TEST_F(InvokeTest, InvokeRunsOnceAfterItsDelay) {
  caller->Invoke(&Caller::Once, 0.5);
  EXPECT_TRUE(caller->IsInvoking(&Caller::Once));
  Step(0.4);
  EXPECT_EQ(caller->once, 0);
  // The total is now about 0.6 s, past the 0.5 s delay.
  Step(0.2);
  EXPECT_EQ(caller->once, 1);
  Step(1);
  EXPECT_EQ(caller->once, 1);
  EXPECT_FALSE(caller->IsInvoking(&Caller::Once));
}

TEST_F(InvokeTest, ZeroDelayWaitsForTheNextFrame) {
  caller->Invoke(&Caller::Once, 0);
  EXPECT_EQ(caller->once, 0);
  Frames(1);
  EXPECT_EQ(caller->once, 1);
}

TEST_F(InvokeTest, RepeatingKeepsItsRemainderSoItDoesNotDrift) {
  // Period 0.25 s at 60 fps: due times fall between frames; counts must follow the clock exactly.
  caller->InvokeRepeating(&Caller::Tick, 0.25, 0.25);
  Step(10);
  // Ten seconds hold 40 periods of 0.25 s. The loop below then allows each call at most one frame
  // of delay: the third is due at 0.75 s.
  EXPECT_EQ(caller->ticks, 40);
  for (std::size_t i = 0; i < caller->tickTimes.size(); ++i)
    EXPECT_LT(caller->tickTimes[i] - 0.25 * (i + 1), kFrame + 1e-9) << "call " << i << " ran late";
}

TEST_F(InvokeTest, AFrameSpanningSeveralPeriodsRunsEachOfThem) {
  caller->InvokeRepeating(&Caller::Tick, 0.1, 0.1);
  Frames(1);
  // The clock goes from 1/60 to about 0.317 s, passing the due times 0.1, 0.2 and 0.3 but not 0.4.
  engine->Frame(0.3);  // one long frame (under the clamp) covering three periods
  EXPECT_EQ(caller->ticks, 3);
}

TEST_F(InvokeTest, CancelOneOrAll) {
  caller->Invoke(&Caller::Once, 0.1);
  caller->InvokeRepeating(&Caller::Tick, 0.1, 0.1);
  // Cancelling by method leaves the repeating Tick in place, while the call without arguments
  // below removes everything.
  caller->CancelInvoke(&Caller::Once);
  Step(0.5);
  EXPECT_EQ(caller->once, 0);
  EXPECT_GT(caller->ticks, 0);
  caller->CancelInvoke();
  int ticks = caller->ticks;
  Step(0.5);
  EXPECT_EQ(caller->ticks, ticks);
  EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(InvokeTest, DestroyedOwnerGetsNoCalls) {
  caller->InvokeRepeating(&Caller::Tick, 0.1, 0.1);
  Destroy(caller->gameObject);
  Step(1);  // would be a use-after-free under the sanitizer if it still ran
  // The caller pointer dangles by now, so only the scheduler is asked.
  EXPECT_EQ(engine->invokes().Count(), 0);
}

}  // namespace
