/*
 * Checks single tweens from creation to end: the values of the shortcut calls, delays, pauses and
 * loops, and what stops a tween early. The fixture gives one box on a canvas, and tests move time
 * by whole frames and then read the box or the manager's count. Tables drive the cases that differ
 * just in values, such as shortcuts, kills and bad input. The last tests change the manager's
 * tweens from inside its own update, where the order of creation decides what still runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class TweenTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = MakeCanvas();
    box = canvas->AddChild("Box");
  }
  RectTransform& rt() { return box->transform(); }
  TweenManager& tweens() { return engine->tweens(); }

  GameObject* canvas = nullptr;
  GameObject* box = nullptr;
};

// ---------------------------------------------------------------- shortcut values

struct ShortcutCase {
  std::string name;
  std::function<std::shared_ptr<Tween>(GameObject*)> start;  // a one-second tween
  std::function<float(GameObject*)> read;
  float from, mid, to;
};

class TweenShortcutTest : public TweenTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(TweenShortcutTest, MiddleAndEndValues) {
  const ShortcutCase& c = GetParam();
  // Layout runs first because one row reads a world position, which has to be current when the
  // start value is checked.
  engine->Layout();
  auto t = c.start(box);
  EXPECT_FLOAT_EQ(c.read(box), c.from);
  Step(0.5);
  // The tolerance is a thousandth of the distance, so it fits both scales and moves: 0.1 for a
  // move of 100 and 0.002 for a scale from 1 to 3.
  EXPECT_NEAR(c.read(box), c.mid, std::fabs(c.to - c.from) * 1e-3f);
  Step(0.55);
  EXPECT_FLOAT_EQ(c.read(box), c.to);
  EXPECT_FALSE(t->IsActive());
}

// Plain functions with one signature, so the table can take them as its read function and the
// tests below can call them directly.
float X(GameObject* o) { return o->transform().anchoredPosition.x; }
float Y(GameObject* o) { return o->transform().anchoredPosition.y; }
float ScaleX(GameObject* o) { return o->transform().localScale.x; }
float ScaleY(GameObject* o) { return o->transform().localScale.y; }
float RotZ(GameObject* o) { return o->transform().localEulerAngles.z; }
float WorldX(GameObject* o) { return o->transform().position().x; }

// The default ease is out-quad: three quarters of the way at half time.
INSTANTIATE_TEST_SUITE_P(
    TweenShortcuts, TweenShortcutTest,
    ::testing::Values(
        ShortcutCase{"LocalMoveX_OutQuad", [](GameObject* o) { return Tweens::DOLocalMoveX(o, 100, 1); }, X,
                     0, 75, 100},
        ShortcutCase{"LocalMoveX_Linear",
                     [](GameObject* o) { return Tweens::DOLocalMoveX(o, 100, 1)->SetEase(Ease::Linear); }, X,
                     0, 50, 100},
        ShortcutCase{"LocalMoveY_OutQuad", [](GameObject* o) { return Tweens::DOLocalMoveY(o, -40, 1); }, Y,
                     0, -30, -40},
        ShortcutCase{"LocalMove_OutQuad",
                     [](GameObject* o) {
                       return Tweens::DOLocalMove(o, {0, -200, 0}, 1);
                     },
                     Y, 0, -150, -200},
        ShortcutCase{"Move_Linear",
                     [](GameObject* o) {
                       return Tweens::DOMove(o, {300, 0, 0}, 1)->SetEase(Ease::Linear);
                     },
                     WorldX, 0, 150, 300},
        ShortcutCase{"Scale_OutQuad", [](GameObject* o) { return Tweens::DOScale(o, 3.0f, 1); }, ScaleY, 1,
                     2.5f, 3},
        ShortcutCase{
            "Scale_Linear",
            [](GameObject* o) { return Tweens::DOScale(o, Vector3(3, 3, 1), 1)->SetEase(Ease::Linear); },
            ScaleX, 1, 2, 3},
        ShortcutCase{"ScaleX_Linear",
                     [](GameObject* o) { return Tweens::DOScaleX(o, 0, 1)->SetEase(Ease::Linear); }, ScaleX,
                     1, 0.5f, 0},
        ShortcutCase{"ScaleY_OutQuad", [](GameObject* o) { return Tweens::DOScaleY(o, 0, 1); }, ScaleY, 1,
                     0.25f, 0},
        // The plain way round: 0 to 190 passes 95, not the short way through -85.
        ShortcutCase{"Rotate_Linear",
                     [](GameObject* o) {
                       return Tweens::DORotate(o, {0, 0, 190}, 1)->SetEase(Ease::Linear);
                     },
                     RotZ, 0, 95, 190},
        ShortcutCase{"Rotate_OutQuad",
                     [](GameObject* o) {
                       return Tweens::DORotate(o, {0, 0, 190}, 1);
                     },
                     RotZ, 0, 142.5f, 190}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

TEST_F(TweenTest, MoveInWorldUnitsLandsTheObjectThereUnderAMovedParent) {
  GameObject* panel = canvas->AddChild("Panel");
  panel->transform().anchoredPosition = {200, 100};
  box->SetParent(panel);
  // A frame passes after the new parent is set, so the move is made with the panel's place already
  // worked out.
  Frames(1);
  Tweens::DOMove(box, {-50, 40, 0}, 0.5f);
  Step(0.6);
  // The tween has changed the box, so layout runs again before the world position is read.
  engine->Layout();
  EXPECT_NEAR(rt().position().x, -50, 1e-3);
  EXPECT_NEAR(rt().position().y, 40, 1e-3);
  // The end point is turned into the parent's space: -50 - 200 = -250 across and 40 - 100 = -60
  // up.
  EXPECT_NEAR(rt().anchoredPosition.x, -250, 1e-3);
  EXPECT_NEAR(rt().anchoredPosition.y, -60, 1e-3);
}

// ---------------------------------------------------------------- start values, relative, delay

TEST_F(TweenTest, RelativeMoveStartsFromTheValueWhenItsDelayEnds) {
  rt().anchoredPosition.x = 10;
  auto t = Tweens::DOLocalMoveX(box, 5, 0.5f, true)->SetDelay(0.5f);
  Step(0.25);
  EXPECT_FLOAT_EQ(X(box), 10);  // still waiting
  // Changed while the delay still runs. The move must add its 5 to this 100; a start value taken
  // at creation would end at 15.
  rt().anchoredPosition.x = 100;
  Step(1.0);
  EXPECT_FLOAT_EQ(X(box), 105);
}

TEST_F(TweenTest, DelayHoldsTheValueThenPlaysForTheDuration) {
  rt().anchoredPosition.x = 20;
  int completed = 0;
  auto t = Tweens::DOLocalMoveX(box, 120, 1)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnComplete([&] {
    ++completed;
  });
  // The delay comes on top of the duration: the move runs from 0.5 to 1.5 seconds, so at 1.45 it
  // has not completed and at 1.55 it has.
  Step(0.45);
  EXPECT_FLOAT_EQ(X(box), 20);
  Step(0.55);  // one second in: half of the move
  EXPECT_NEAR(X(box), 70, 0.1);
  Step(0.45);
  EXPECT_EQ(completed, 0);
  Step(0.1);
  EXPECT_FLOAT_EQ(X(box), 120);
  EXPECT_EQ(completed, 1);
}

// ---------------------------------------------------------------- dying with the target

TEST_F(TweenTest, DestroyedTargetKillsItsTweensAndSequencesWithoutFurtherWrites) {
  int writes = 0;
  float value = 0;
  // A tween with its own getter and setter lets the test count writes, which would show a tween
  // still running after its target is gone.
  auto valueTween = Tweens::DOFloat(
      box, [&] { return value; },
      [&](float v) {
        value = v;
        ++writes;
      },
      1, 1);
  auto scale = Tweens::DOScale(box, 2.0f, 1);
  auto seq = Tweens::NewSequence();
  // The move inside is still behind its interval when the box goes, so a sequence must also end
  // for a target it has not yet touched.
  seq->AppendInterval(0.5f)->Append(Tweens::DOLocalMoveX(box, 50, 1));
  Step(0.25);
  ASSERT_GT(writes, 0);
  Destroy(box);
  Frames(1);  // the object goes at the end of this frame
  // Read after the frame in which the box goes, since the tween may still write during that frame.
  int writesAtDestroy = writes;
  Step(1.5);
  EXPECT_EQ(writes, writesAtDestroy);
  EXPECT_FALSE(valueTween->IsActive());
  EXPECT_FALSE(scale->IsActive());
  EXPECT_FALSE(seq->IsActive());
  EXPECT_EQ(tweens().Count(), 0);
}

TEST_F(TweenTest, TargetGoneWithoutTheEngineKnowingStillStopsTheTween) {
  // An object outside every scene: nothing tells the manager when it goes.
  auto loose = std::make_unique<GameObject>("Loose");
  int writes = 0;
  // The getter and setter do not touch the object, so the test can keep counting writes after it
  // is freed. The tween itself has to find out that its target is gone.
  auto t = Tweens::DOFloat(
      loose.get(), [] { return 0.0f; }, [&](float) { ++writes; }, 1, 1);
  Frames(2);
  ASSERT_GT(writes, 0);
  int before = writes;
  loose.reset();
  Frames(2);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(t->IsActive());
}

// What killing must leave behind a quarter of the way in: a plain stop keeps x at 25 and scale at
// 1.5 with no completion calls, while completing jumps to 100 and 3 and calls both.
struct KillCase {
  bool complete;
  float x, scale;
  int completions;
};

class TweenKillTargetTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKillTargetTest, KillsTweensAndSequencesOnTheTarget) {
  const KillCase& c = GetParam();
  int completions = 0;
  Tweens::DOLocalMoveX(box, 100, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::DOScale(box, 3.0f, 1)->SetEase(Ease::Linear));
  seq->OnComplete([&] { ++completions; });
  GameObject* other = canvas->AddChild("Other");
  auto bystander = Tweens::DOLocalMoveX(other, 100, 1);
  Step(0.25);
  // The count is 2, one for the move and one for the sequence. The scale tween belongs to the
  // sequence and is not counted by itself.
  EXPECT_EQ(tweens().KillTarget(box, c.complete), 2);
  EXPECT_NEAR(X(box), c.x, 0.5);
  EXPECT_NEAR(ScaleX(box), c.scale, 0.02);
  EXPECT_EQ(completions, c.completions);
  // The same checks after another second show that nothing plays on and that no completion call
  // comes late or twice. The tween on the other object runs to its end meanwhile.
  Step(1);
  EXPECT_NEAR(X(box), c.x, 0.5);
  EXPECT_NEAR(ScaleX(box), c.scale, 0.02);
  EXPECT_EQ(completions, c.completions);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_FLOAT_EQ(X(other), 100);
}

INSTANTIATE_TEST_SUITE_P(TweenKill, TweenKillTargetTest,
                         ::testing::Values(KillCase{false, 25, 1.5f, 0}, KillCase{true, 100, 3, 2}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.complete ? "Complete" : "Stop");
                         });

// ---------------------------------------------------------------- frames and clocks

// Creates its tween from Update, in the middle of a frame.
class StartsTweenInUpdate : public Component {
 public:
  std::shared_ptr<Tween> tween;
  void Update() override {
    // Made once and kept, so later frames do not start it again and the test can look at it.
    if (!tween) tween = Tweens::DOLocalMoveX(gameObject, 60, 1)->SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, TweenMadeDuringAFrameFirstMovesOnTheNextFrame) {
  auto* starter = box->AddComponent<StartsTweenInUpdate>();
  Frames(1);
  ASSERT_NE(starter->tween, nullptr);
  // The tween is already counted by the manager but has not moved, so an object keeps its start
  // value in the frame that starts its tween.
  EXPECT_FLOAT_EQ(X(box), 0);
  EXPECT_EQ(tweens().Count(), 1);
  Frames(1);
  EXPECT_NEAR(X(box), 1, 1e-3);  // one frame of sixty units a second
}

TEST_F(TweenTest, UnscaledTweenKeepsGoingWhileTheGameClockStands) {
  // With the game clock at zero, frames go on but scaled time does not. SetUpdate(true) moves the
  // second tween to the unscaled clock, so it finishes while the first stays active at its start.
  Time::timeScale = 0;
  auto scaled = Tweens::DOLocalMoveX(box, 100, 1)->SetEase(Ease::Linear);
  auto unscaled = Tweens::DOLocalMoveY(box, 100, 1)->SetEase(Ease::Linear)->SetUpdate(true);
  Step(0.5);
  EXPECT_FLOAT_EQ(X(box), 0);
  EXPECT_NEAR(Y(box), 50, 0.1);
  Step(0.55);
  EXPECT_FLOAT_EQ(Y(box), 100);
  EXPECT_TRUE(scaled->IsActive());
  EXPECT_FALSE(unscaled->IsActive());
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
  auto t = Tweens::DOLocalMoveX(box, 100, 1)->SetEase(Ease::Linear);
  Step(0.25);
  t->Pause();
  float held = X(box);
  Step(0.5);
  EXPECT_FLOAT_EQ(X(box), held);
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_NEAR(t->Elapsed(), 0.25f, 1e-3);
  t->Play();
  // One second has passed in all, but half of it was paused. The tween has played 0.25 + 0.25
  // seconds and stands at 50.
  Step(0.25);
  EXPECT_NEAR(X(box), 50, 0.1);
}

// ---------------------------------------------------------------- loops

TEST_F(TweenTest, YoyoLoopComesBackToTheStart) {
  rt().anchoredPosition.x = 7;
  int completed = 0;
  // The two loops are one trip out and one back, and completion is called once after both, not
  // after each.
  Tweens::DOLocalMoveX(box, 107, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] {
    ++completed;
  });
  Step(1.5);
  // Half a second into the way back: 107 - 50 = 57.
  EXPECT_NEAR(X(box), 57, 0.1);
  Step(0.55);
  EXPECT_FLOAT_EQ(X(box), 7);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EndlessRestartLoopReplaysUntilKilled) {
  int completed = 0;
  auto t = Tweens::DOLocalMoveX(box, 100, 1)->SetEase(Ease::Linear)->SetLoops(-1)->OnComplete([&] {
    ++completed;
  });
  // Two loops are done and the third is halfway, which gives 50 again because each restart goes
  // back to 0.
  Step(2.5);
  EXPECT_NEAR(X(box), 50, 0.1);
  EXPECT_TRUE(t->IsActive());
  t->Kill();
  float held = X(box);
  Step(1);
  EXPECT_FLOAT_EQ(X(box), held);
  // Neither the ends of the loops nor Kill count as completion, so the callback has not run.
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens().Count(), 0);
}

TEST_F(TweenTest, CompletingAnEndlessLoopEndsOnTheEndValue) {
  int completed = 0;
  auto t = Tweens::DOLocalMoveX(box, 100, 1)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completed; });
  Step(1.5);  // on the way back
  // An endless loop has no last pass, so completing settles on the tween's own end value of 100
  // even when it was heading back to 0. It takes effect at once, with no frame in between.
  t->Complete();
  EXPECT_FLOAT_EQ(X(box), 100);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t->IsActive());
}

// ---------------------------------------------------------------- bad input

struct BadCase {
  std::string name;
  std::function<std::shared_ptr<Tween>(GameObject*)> start;
  float x;  // after one frame
  bool completesAtOnce;
};

class TweenBadInputTest : public TweenTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TweenBadInputTest, NeverCrashesAndSettlesSensibly) {
  const BadCase& c = GetParam();
  rt().anchoredPosition.x = 10;
  int completed = 0;
  auto t = c.start(box);
  ASSERT_NE(t, nullptr);
  // The callback is attached after the tween is made and must still run, so a tween without length
  // may not complete unheard during its creation.
  t->OnComplete([&] { ++completed; })->SetEase(Ease::OutBack);  // chaining works on every one
  Frames(1);
  EXPECT_FLOAT_EQ(X(box), c.x);
  EXPECT_EQ(completed, c.completesAtOnce ? 1 : 0);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(tweens().Count(), 0);
}

// Kept at namespace scope so that the table's lambdas can use it without a capture.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Negative and NaN durations act like zero: the value lands on 50 in one frame. A NaN end value
// must not reach the box, so x stays at 10 though the tween completes. A null target still gives a
// tween that can be chained, but it never completes.
INSTANTIATE_TEST_SUITE_P(
    TweenInputs, TweenBadInputTest,
    ::testing::Values(
        BadCase{"ZeroDuration", [](GameObject* o) { return Tweens::DOLocalMoveX(o, 50, 0); }, 50, true},
        BadCase{"NegativeDuration", [](GameObject* o) { return Tweens::DOLocalMoveX(o, 50, -1); }, 50, true},
        BadCase{"NaNDuration", [](GameObject* o) { return Tweens::DOLocalMoveX(o, 50, kNaN); }, 50, true},
        BadCase{"NaNEndValue", [](GameObject* o) { return Tweens::DOLocalMoveX(o, kNaN, 0); }, 10, true},
        BadCase{"NaNDelay", [](GameObject* o) { return Tweens::DOLocalMoveX(o, 50, 0)->SetDelay(kNaN); }, 50,
                true},
        BadCase{"NullTarget", [](GameObject*) { return Tweens::DOLocalMoveX(nullptr, 50, 1); }, 10, false}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- callbacks during the update

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensWhileTheManagerUpdates) {
  int laterUpdates = 0;
  // Declared before the callback that captures them by reference, because later is assigned after
  // that callback is written and created is set from inside it.
  std::shared_ptr<Tween> later;
  std::shared_ptr<Tween> created;
  // With no duration it completes in the first frame, and being made first it is updated before
  // later. Made in the other order, later would already have moved by the time it is killed.
  auto first = Tweens::DOLocalMoveY(box, 10, 0)->OnComplete([&] {
    later->Kill();
    created = Tweens::DOScale(box, 2.0f, 1)->SetEase(Ease::Linear);
  });
  later = Tweens::DOLocalMoveX(box, 100, 1)->OnUpdate([&] { ++laterUpdates; });
  Frames(1);
  EXPECT_FLOAT_EQ(Y(box), 10);
  EXPECT_EQ(laterUpdates, 0);  // killed before its turn in the same frame
  EXPECT_FLOAT_EQ(X(box), 0);
  ASSERT_NE(created, nullptr);
  EXPECT_FLOAT_EQ(ScaleX(box), 1);  // made during the update: waits a frame
  // The first is complete and the second killed, so the one left is the tween made in the
  // callback.
  EXPECT_EQ(tweens().Count(), 1);
  Frames(1);
  EXPECT_GT(ScaleX(box), 1);
}

TEST_F(TweenTest, ClearFromACallbackStopsEverything) {
  // Empties the manager while it is going through its tweens. The second tween comes after this
  // one in the same pass and must not move, which the x of 0 shows.
  auto a = Tweens::DOLocalMoveY(box, 10, 0)->OnComplete([&] { tweens().Clear(); });
  auto b = Tweens::DOLocalMoveX(box, 100, 1);
  Frames(2);
  EXPECT_FLOAT_EQ(X(box), 0);
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(tweens().Count(), 0);
}

}  // namespace
