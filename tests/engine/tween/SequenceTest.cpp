/*
 * Checks how a sequence lays tweens, gaps and calls on one timeline and plays them. The helpers
 * build linear tweens on one box, so the value expected at any moment is plain proportion. Each
 * test builds a sequence, steps the engine to chosen times and reads the box. Later tests cover
 * loops, sequences inside sequences, and the manager's count, which shows who is driving what.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

class SequenceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = MakeCanvas();
    box = canvas->AddChild("Box");
  }
  float X() const { return box->transform().anchoredPosition.x; }
  float Y() const { return box->transform().anchoredPosition.y; }
  float Scale() const { return box->transform().localScale.x; }
  // Linear replaces the default out-quad ease, under which a move to 100 would stand at 75 at half
  // time instead of 50.
  std::shared_ptr<Tween> MoveX(float to, float d) {
    return Tweens::DOLocalMoveX(box, to, d)->SetEase(Ease::Linear);
  }
  std::shared_ptr<Tween> MoveY(float to, float d) {
    return Tweens::DOLocalMoveY(box, to, d)->SetEase(Ease::Linear);
  }
  std::shared_ptr<Tween> ScaleTo(float to, float d) {
    return Tweens::DOScale(box, to, d)->SetEase(Ease::Linear);
  }

  GameObject* canvas = nullptr;
  GameObject* box = nullptr;
};

TEST_F(SequenceTest, AppendedTweensPlayOneAfterAnother) {
  int completed = 0;
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 1))->Append(ScaleTo(2, 1));
  seq->OnComplete([&] { ++completed; });
  EXPECT_FLOAT_EQ(seq->Duration(), 2);
  Step(0.5);
  EXPECT_NEAR(X(), 50, 0.1);
  EXPECT_FLOAT_EQ(Scale(), 1);
  // Now at 1.5 seconds: the move is over and the scale is halfway from 1 to 2.
  Step(1.0);
  EXPECT_FLOAT_EQ(X(), 100);
  EXPECT_NEAR(Scale(), 1.5f, 1e-3);
  // Goes to 2.05, a little past the end, so that frame rounding cannot leave the last frame
  // unplayed. Other tests here use the same margin.
  Step(0.55);
  EXPECT_FLOAT_EQ(Scale(), 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_EQ(engine->tweens().Count(), 0);
}

TEST_F(SequenceTest, IntervalHoldsTheNextTweenBack) {
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 0.5f))->AppendInterval(1)->Append(MoveY(100, 0.5f));
  // The gap runs from 0.5 to 1.5, so at 1.25 the first move is done and the second has not begun.
  // The next step reaches 1.75, halfway through it.
  Step(1.25);
  EXPECT_FLOAT_EQ(X(), 100);
  EXPECT_FLOAT_EQ(Y(), 0);
  Step(0.5);
  EXPECT_NEAR(Y(), 50, 0.1);
}

TEST_F(SequenceTest, CallbackFiresOnceWhenTheTimelineReachesIt) {
  int calls = 0;
  double calledAt = -1;
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 0.5f))->AppendCallback([&] {
    ++calls;
    calledAt = Time::time;
  });
  seq->Append(MoveY(100, 0.5f));
  Step(0.45);
  EXPECT_EQ(calls, 0);
  Step(0.15);
  EXPECT_EQ(calls, 1);
  // A call can run no earlier than the frame that reaches its time, so up to one frame of 1/60
  // second is allowed.
  EXPECT_NEAR(calledAt, 0.5, 1.0 / 60 + 1e-6);
  Step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, CallbackRunsBeforeATweenThatStartsWithIt) {
  // The scale tween must start from what the call set, not from what was there before.
  auto seq = Tweens::NewSequence();
  seq->AppendCallback([&] { box->transform().localScale = {0, 0, 1}; })->Append(ScaleTo(1, 1));
  Step(0.5);
  // Growing from 0 to 1 gives 0.5 here. A start value taken before the call would be 1, and the
  // scale would not move at all.
  EXPECT_NEAR(Scale(), 0.5f, 1e-3);
}

TEST_F(SequenceTest, JoinRunsWithThePreviousAppend) {
  auto seq = Tweens::NewSequence();
  // The moves both start at 0 and the longer one ends at 1, so the scale runs from 1 to 1.5
  // seconds and is halfway at 1.25.
  seq->Append(MoveX(100, 1))->Join(MoveY(100, 0.5f))->Append(ScaleTo(2, 0.5f));
  Step(0.25);
  EXPECT_NEAR(X(), 25, 0.1);
  EXPECT_NEAR(Y(), 50, 0.1);
  Step(0.5);
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_FLOAT_EQ(Scale(), 1);  // waits for the longer of the two
  Step(0.5);
  EXPECT_NEAR(Scale(), 1.5f, 1e-3);
}

TEST_F(SequenceTest, InsertPlacesATweenAtItsTime) {
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 1))->Insert(0.5f, MoveY(100, 0.5f));
  Step(0.4);
  EXPECT_FLOAT_EQ(Y(), 0);
  Step(0.35);
  EXPECT_NEAR(Y(), 50, 0.1);
  // The inserted move ends at 0.5 + 0.5 = 1, the same time as the first, so the timeline grows no
  // longer.
  EXPECT_FLOAT_EQ(seq->Duration(), 1);
}

TEST_F(SequenceTest, ChainedRelativeMovesComposeAndEachLoopReplaysFromTheStart) {
  box->transform().anchoredPosition.x = 3;
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::DOLocalMoveX(box, 10, 0.5f, true)->SetEase(Ease::Linear));
  seq->Append(Tweens::DOLocalMoveX(box, 10, 0.5f, true)->SetEase(Ease::Linear));
  seq->SetLoops(2);
  Step(0.9);
  // The first move went from 3 to 13, and the second is 0.4 of its 0.5 seconds in: 13 + 8 = 21.
  EXPECT_NEAR(X(), 21, 0.1);  // the second move started where the first ended
  Step(0.35);                 // a quarter into the second loop: replayed from the start
  EXPECT_NEAR(X(), 8, 0.1);
  Step(1);
  // Both loops cover 3 to 23. If the second loop built on the first, it would end at 43.
  EXPECT_FLOAT_EQ(X(), 23);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackToTheStart) {
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 0.5f))->Append(MoveY(100, 0.5f))->SetLoops(2, LoopType::Yoyo);
  // At 1.25 the timeline has turned at 1 and stands at 0.75. After the next step it stands at
  // 0.25, where the second tween must be back at its start and the first is half undone.
  Step(1.25);  // on the way back, inside the second tween
  EXPECT_FLOAT_EQ(X(), 100);
  EXPECT_NEAR(Y(), 50, 0.1);
  Step(0.5);
  EXPECT_NEAR(X(), 50, 0.1);
  EXPECT_FLOAT_EQ(Y(), 0);
  Step(0.3);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, EndlessLoopKeepsGoingUntilKilled) {
  int loops = 0;
  auto seq = Tweens::NewSequence();
  seq->Append(MoveX(100, 1))->AppendCallback([&] { ++loops; });
  seq->SetLoops(-1);
  // The call sits at the end of each one second loop, so it has run at 1, 2 and 3, and the fourth
  // loop is half done.
  Step(3.5);
  EXPECT_EQ(loops, 3);
  EXPECT_NEAR(X(), 50, 0.1);
  EXPECT_TRUE(seq->IsActive());
  seq->Kill();
  // Kill leaves the value where it is, neither finishing the move nor going back, and takes the
  // sequence out of the manager.
  float held = X();
  Step(2);
  EXPECT_EQ(loops, 3);
  EXPECT_FLOAT_EQ(X(), held);
  EXPECT_FALSE(seq->IsActive());
  EXPECT_EQ(engine->tweens().Count(), 0);
}

TEST_F(SequenceTest, NestedSequencesPlayInTurnDrivenOnlyByTheOuterOne) {
  // Each inner sequence is registered on its own first, as a helper building one would do.
  auto first = Tweens::NewSequence();
  first->Append(MoveX(100, 1));
  auto second = Tweens::NewSequence();
  second->Append(MoveY(100, 1));
  int done = 0;
  auto outer = Tweens::NewSequence();
  outer->Append(first)->Append(second)->AppendCallback([&] { ++done; });
  // Appending hands the inner sequences over to the outer one. If the manager still drove them
  // too, both would play from time 0 and Y would already be moving during the first second.
  EXPECT_EQ(engine->tweens().Count(), 1);
  Step(0.5);
  EXPECT_NEAR(X(), 50, 0.1);
  EXPECT_FLOAT_EQ(Y(), 0);
  Step(1);
  EXPECT_NEAR(Y(), 50, 0.1);
  EXPECT_EQ(done, 0);
  Step(0.55);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(Y(), 100);
}

TEST_F(SequenceTest, EndlessLoopReplaysTheCallsOfNestedSequences) {
  int calls = 0;
  auto inner = Tweens::NewSequence();
  inner->AppendInterval(0.25f)->AppendCallback([&] { ++calls; });
  auto outer = Tweens::NewSequence();
  outer->Append(inner)->AppendInterval(0.75f)->SetLoops(-1);
  // One outer loop lasts 1 second, so the inner call comes at 0.25, 1.25 and 2.25. A call marked
  // as done for good after the first loop would give 1.
  Step(2.5);
  EXPECT_EQ(calls, 3);
}

TEST_F(SequenceTest, RefusesToHoldItselfOrTheSequenceHoldingIt) {
  auto inner = Tweens::NewSequence();
  auto outer = Tweens::NewSequence();
  outer->Append(inner);
  // The three refused appends return the sequence all the same, so the chain goes on. Outer is
  // refused because it already holds inner, inner because it is itself, and null because there is
  // nothing to hold.
  inner->Append(outer)->Append(inner)->Append(nullptr);
  EXPECT_TRUE(inner->Children().empty());
  ASSERT_EQ(outer->Children().size(), 1u);
  Step(0.1);  // would recurse forever if either had been taken
  // With nothing but an empty child, the sequence has no length and ends at once.
  EXPECT_FALSE(outer->IsActive());
}

}  // namespace
