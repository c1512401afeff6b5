/*
 * Runs coroutines on a component and checks when each wait resumes and what ends a task early. The
 * task bodies call Mark, which records game time and frame number, and the tests read those lists
 * after moving the engine on with Frames or Step. StartCoroutine runs a body up to its first wait
 * before returning, so a mark placed ahead of that wait is there at once. The scheduler's counts
 * show whether finished or stopped tasks have left it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Notes the game clock at each step of its tasks.
struct Timed : Component {
  std::vector<double> marks;
  std::vector<int> frames;
  bool finished = false;
  // The two lists grow together, so the same index in marks and frames describes one step.
  void Mark() {
    marks.push_back(Time::time);
    frames.push_back(Time::frameCount);
  }
  Task GameWaits() {
    Mark();
    co_await WaitForSeconds(1);
    Mark();
    co_await WaitForSeconds(0.5);
    Mark();
    finished = true;
  }
  Task RealWait() {
    co_await WaitForSecondsRealtime(1);
    Mark();
  }
  Task FrameWaits() {
    co_await NextFrame();
    Mark();
    co_await EndOfFrame();
    Mark();
  }
  bool flag = false;
  Task Until() {
    // The predicate captures this, so the component has to exist for as long as the task can be
    // polled.
    co_await WaitUntil([this] { return flag; });
    Mark();
  }
  Task Child() {
    co_await WaitForSeconds(0.5);
    Mark();
  }
  Task Parent() {
    // The parent's frame stays suspended here until Child has run to its end, so the child's mark
    // comes first.
    co_await Child();
    Mark();
  }
  Task Forever() {
    for (;;) {
      co_await NextFrame();
      Mark();
    }
  }
};

class TaskTest : public testsupport::EngineTest {
 protected:
  Timed* timed = nullptr;
  GameObject* obj = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    obj = engine->activeScene().CreateRoot("Timed");
    timed = obj->AddComponent<Timed>();
  }
};

TEST_F(TaskTest, GameClockWaitsResumeOnTheFirstFrameAtOrPastTheirTime) {
  Frames(1);
  timed->StartCoroutine(timed->GameWaits());
  ASSERT_EQ(timed->marks.size(), 1u) << "the body runs at once up to its first wait";
  double start = timed->marks[0];
  Step(2);
  ASSERT_TRUE(timed->finished);
  EXPECT_GE(timed->marks[1] - start, 1.0 - 1e-9);
  // A wait resumes on a frame boundary, so it may overshoot by up to one frame; the 1e-9 absorbs
  // rounding in the summed clock.
  EXPECT_LT(timed->marks[1] - start, 1.0 + kFrame + 1e-9);
  EXPECT_GE(timed->marks[2] - timed->marks[1], 0.5 - 1e-9);
  EXPECT_EQ(engine->tasks().CountFor(timed), 0) << "a finished task leaves the scheduler";
}

TEST_F(TaskTest, TimeScaleSlowsGameWaitsButNotRealWaits) {
  Time::timeScale = 0.5f;
  timed->StartCoroutine(timed->GameWaits());
  timed->StartCoroutine(timed->RealWait());
  // At half speed 1.1 real seconds move the game clock by about 0.55, so the marks are the opening
  // one of GameWaits and the one of RealWait.
  Step(1.1);
  // The real-time wait is over after one real second; the game wait needs two.
  ASSERT_EQ(timed->marks.size(), 2u);
  // Game time is now about 1.05, past the first wait of 1 but short of the 1.5 needed to finish.
  Step(1.0);
  EXPECT_EQ(timed->marks.size(), 3u);
  Time::timeScale = 0;
  Step(5);
  EXPECT_FALSE(timed->finished) << "a paused game clock holds game waits";
}

TEST_F(TaskTest, FrameWaitsAndPredicates) {
  Frames(1);
  int startFrame = Time::frameCount;
  timed->StartCoroutine(timed->FrameWaits());
  EXPECT_TRUE(timed->marks.empty());
  Frames(1);
  ASSERT_EQ(timed->frames.size(), 2u) << "next frame, then the end of that same frame";
  EXPECT_EQ(timed->frames[0], startFrame + 1);
  EXPECT_EQ(timed->frames[1], startFrame + 1);

  // Starting from an empty list lets the size alone tell whether the predicate let the task
  // through.
  timed->marks.clear();
  timed->StartCoroutine(timed->Until());
  Frames(3);
  EXPECT_TRUE(timed->marks.empty());
  timed->flag = true;
  Frames(1);
  EXPECT_EQ(timed->marks.size(), 1u);
}

TEST_F(TaskTest, AwaitedChildFinishesBeforeItsParent) {
  timed->StartCoroutine(timed->Parent());
  Step(1);
  ASSERT_EQ(timed->marks.size(), 2u);
  EXPECT_LE(timed->marks[0], timed->marks[1]);
}

TEST_F(TaskTest, StoppedByHandleByStopAllByDeactivationAndWithTheOwner) {
  auto c = timed->StartCoroutine(timed->Forever());
  Frames(2);
  EXPECT_EQ(timed->marks.size(), 2u);
  timed->StopCoroutine(c);
  Frames(2);
  EXPECT_EQ(timed->marks.size(), 2u);

  // Forever marks after its first wait, so a task stopped before the next frame adds nothing and
  // the size stays at 2.
  timed->StartCoroutine(timed->Forever());
  timed->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(timed->marks.size(), 2u);

  timed->StartCoroutine(timed->Forever());
  obj->SetActive(false);
  // Switching the object back on does not revive the task, otherwise two more marks would follow.
  obj->SetActive(true);
  Frames(2);
  EXPECT_EQ(timed->marks.size(), 2u) << "deactivating the object stops its tasks";

  timed->StartCoroutine(timed->Forever());
  Frames(1);
  Destroy(obj);
  Frames(3);
  EXPECT_EQ(engine->tasks().Count(), 0) << "a task never outlives its owner";
}

TEST_F(TaskTest, TaskStoppingItselfIsSafe) {
  struct SelfStop : Component {
    int steps = 0;
    Task Run() {
      for (;;) {
        ++steps;
        // The stop comes from inside the running body, which still goes on to the co_await below.
        // Its frame therefore has to stay alive until it suspends. Steps 1, 2 and 3 happen at the
        // start and in the next two frames, and the other four frames add none.
        if (steps == 3) StopAllCoroutines();
        co_await NextFrame();
      }
    }
  };
  auto* s = obj->AddComponent<SelfStop>();
  s->StartCoroutine(s->Run());
  Frames(6);
  EXPECT_EQ(s->steps, 3);
}

}  // namespace

namespace {

// A short task finishing while a longer one started after it keeps running must leave the
// longer one alive and well (the scheduler once freed the wrong coroutine here).
TEST_F(TaskTest, AFinishedTaskLeavesTheOthersRunning) {
  struct Pair : Component {
    int longSteps = 0;
    bool shortDone = false;
    Task Short() {
      // This ends after about a tenth of a second, while Long is still partway through its 30
      // frames.
      co_await WaitForSeconds(0.1);
      shortDone = true;
    }
    Task Long() {
      for (int i = 0; i < 30; ++i) {
        co_await NextFrame();
        ++longSteps;
      }
    }
  };
  auto* p = obj->AddComponent<Pair>();
  p->StartCoroutine(p->Short());
  p->StartCoroutine(p->Long());
  Step(1);
  EXPECT_TRUE(p->shortDone);
  // The loop takes one frame per pass, so Step(1) has to cover at least 30 frames for this to
  // hold.
  EXPECT_EQ(p->longSteps, 30);
  EXPECT_EQ(engine->tasks().Count(), 0);
}

}  // namespace

