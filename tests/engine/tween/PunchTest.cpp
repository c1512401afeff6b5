/*
 * Checks the punch tweens, which shake a scale, position or rotation and bring it back to where it
 * was. Most tests start a punch through PunchOn, step the engine and read the property through
 * ValueOf, so one test body serves the three kinds. Samples records the offset from rest frame by
 * frame, and SideChanges turns that record into a count of crossings. The last tests cover punches
 * that overlap, loop or have no length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtensions.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

// Which property a punch shakes, read back as the one component the punch moves.
enum class Kind { Scale, Position, Rotation };

std::shared_ptr<Tween> PunchOn(Kind kind, GameObject* o, Vector3 punch, float d, int vibrato,
                               float elasticity) {
  switch (kind) {
    case Kind::Scale:
      return Tweens::DOPunchScale(o, punch, d, vibrato, elasticity);
    case Kind::Position:
      return Tweens::DOPunchPosition(o, punch, d, vibrato, elasticity);
    case Kind::Rotation:
      return Tweens::DOPunchRotation(o, punch, d, vibrato, elasticity);
  }
  return nullptr;
}

Vector3 ValueOf(Kind kind, GameObject* o) {
  RectTransform& t = o->transform();
  switch (kind) {
    case Kind::Scale:
      return t.localScale;
    case Kind::Position:
      return t.localPosition();
    case Kind::Rotation:
      return t.localEulerAngles;
  }
  return {};
}

class PunchTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The rest values are uneven on purpose: a punch that returned to 0 or 1, or that left a
    // rounding error behind, would fail the exact comparisons.
    box = MakeCanvas()->AddChild("Box");
    box->transform().localScale = {1.3f, 0.7f, 1};
    box->transform().anchoredPosition = {12.5f, -3.25f};
    box->transform().localEulerAngles = {0, 0, 17.3f};
  }
  // One sample of the punched component (minus its start) per frame, until the punch is over.
  std::vector<float> Samples(Kind kind, float Vector3::*axis, float seconds) {
    // The start is read here, so call this right after the punch is made and before any frame
    // runs; later it would measure from a value already shaken.
    float start = ValueOf(kind, box).*axis;
    std::vector<float> out;
    // Rounds to whole frames and adds three so that the record includes the rest after the end:
    // 0.8 seconds gives 48 + 3 = 51 samples.
    int frames = static_cast<int>(seconds * 60 + 0.5) + 3;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      out.push_back(ValueOf(kind, box).*axis - start);
    }
    return out;
  }
  // Counts how often the offsets switch sign. With ignoreBelow 0, the offsets 5, -3, 0, -2, 1 give
  // 2: the zero is skipped and leaves the side as it was, so it neither adds nor hides a crossing.
  static int SideChanges(const std::vector<float>& offsets, float ignoreBelow) {
    int changes = 0, side = 0;
    for (float v : offsets) {
      if (std::fabs(v) <= ignoreBelow) continue;  // resting on the start is no side
      int s = v > 0 ? 1 : -1;
      if (side != 0 && s != side) ++changes;
      side = s;
    }
    return changes;
  }

  GameObject* box = nullptr;
};

struct PunchCase {
  std::string name;
  Kind kind;
  Vector3 punch;
  float duration;
  int vibrato;
  float elasticity;
};

// PunchTest already brings in the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class PunchShapeTest : public PunchTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(PunchShapeTest, EndsExactlyOnTheStartValue) {
  const PunchCase& c = GetParam();
  Vector3 start = ValueOf(c.kind, box);
  PunchOn(c.kind, box, c.punch, c.duration, c.vibrato, c.elasticity);
  // A third of the way in, the value must be off its start, or the end check would also pass for a
  // punch that did nothing.
  Step(c.duration / 3);
  EXPECT_NE(ValueOf(c.kind, box), start);
  Step(c.duration);
  EXPECT_EQ(ValueOf(c.kind, box), start);
}

TEST_P(PunchShapeTest, PeaksNearStartPlusPunchAndNeverBeyond) {
  const PunchCase& c = GetParam();
  // Takes the first component that is not zero, so the z of 1 in some cases is left out: {0, 0.6,
  // 1} is measured on y with an amount of 0.6.
  float Vector3::*axis = c.punch.x != 0 ? &Vector3::x : c.punch.y != 0 ? &Vector3::y : &Vector3::z;
  float amount = c.punch.*axis;
  PunchOn(c.kind, box, c.punch, c.duration, c.vibrato, c.elasticity);
  auto offsets = Samples(c.kind, axis, c.duration);
  float peak = 0;
  for (float v : offsets) {
    EXPECT_LE(std::fabs(v), std::fabs(amount) * (1 + 1e-5f));
    // Keeps the sign of the largest offset, so a punch of -40 that first swung to +40 would fail
    // the check below.
    if (std::fabs(v) > std::fabs(peak)) peak = v;
  }
  // The first swing is the full punch, toward its side; frames sample it within a few percent.
  EXPECT_NEAR(peak, amount, std::fabs(amount) * 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    PunchKinds, PunchShapeTest,
    ::testing::Values(PunchCase{"ScaleCentre", Kind::Scale, {0.25f, 0.25f, 1}, 0.8f, 3, 0.5f},
                      PunchCase{"ScaleVertical", Kind::Scale, {0, 0.6f, 1}, 1.2f, 3, 0.5f},
                      PunchCase{"PositionSideways", Kind::Position, {25, 0, 1}, 0.6f, 3, 0.5f},
                      PunchCase{"PositionManySwings", Kind::Position, {-40, 0, 0}, 1.0f, 10, 1},
                      PunchCase{"RotationCircular", Kind::Rotation, {0, 0, 30}, 1.5f, 6, 0.5f},
                      PunchCase{"RotationStiff", Kind::Rotation, {0, 0, -45}, 0.5f, 4, 0}),
    [](const ::testing::TestParamInfo<PunchCase>& info) { return info.param.name; });

// The sign of the product tells the side: it stays at or above zero when the offset and the punch
// point the same way. Samples runs past the end of the first punch, so the second starts from
// rest.
TEST_F(PunchTest, WithoutElasticityItNeverCrossesToTheOtherSide) {
  for (float amount : {25.0f, -25.0f}) {
    SCOPED_TRACE(amount);
    PunchOn(Kind::Position, box, {amount, 0, 0}, 1, 8, 0);
    auto offsets = Samples(Kind::Position, &Vector3::x, 1);
    for (float v : offsets) EXPECT_GE(v * amount, 0);
    EXPECT_EQ(SideChanges(offsets, 0), 0);
  }
}

struct SwingCase {
  int vibrato;
  float duration;
  int sideChanges;  // each swing after the first crosses to the other side
};

class PunchSwingTest : public PunchTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(PunchSwingTest, VibratoSetsTheNumberOfSwings) {
  const SwingCase& c = GetParam();
  // Elasticity 1 is used so that the swings to the other side are big enough to count.
  PunchOn(Kind::Position, box, {30, 0, 0}, c.duration, c.vibrato, 1);
  auto offsets = Samples(Kind::Position, &Vector3::x, c.duration);
  // Offsets up to 0.01 are taken as rest, so rounding noise around the start does not count as a
  // swing of a 30 unit punch.
  EXPECT_EQ(SideChanges(offsets, 0.01f), c.sideChanges);
}

// Vibrato is swings per second, so 10 over half a second gives 5 swings and 4 crossings. A vibrato
// of 0 still gives one swing and so none.
INSTANTIATE_TEST_SUITE_P(PunchSwings, PunchSwingTest,
                         ::testing::Values(SwingCase{0, 1, 0}, SwingCase{1, 1, 0}, SwingCase{3, 1, 2},
                                           SwingCase{6, 1, 5}, SwingCase{10, 0.5f, 4}),
                         [](const ::testing::TestParamInfo<SwingCase>& info) {
                           // Milliseconds keep the dot of 0.5 out of the name, since test names
                           // may hold letters, digits and underscores.
                           return "Vibrato" + std::to_string(info.param.vibrato) + "For" +
                                  std::to_string(static_cast<int>(info.param.duration * 1000)) + "ms";
                         });

TEST_F(PunchTest, OverlappingPunchesOnTheSamePropertyDoNotDrift) {
  Vector3 rest = box->transform().localScale;
  // Each punch lasts 0.6 seconds and a new one comes every 0.2, so up to three overlap. If one
  // took the shaken scale as its start, the box would settle at a wrong size.
  for (int tap = 0; tap < 4; ++tap) {
    Tweens::DOPunchScale(box, {0.3f, 0.3f, 0}, 0.6f, 5, 1);
    Step(0.2);  // tapped again mid-shake
  }
  Step(1);
  EXPECT_EQ(box->transform().localScale, rest);
}

TEST_F(PunchTest, RepeatedPunchesInAnEndlessSequenceReturnToStartEveryLoop) {
  float start = box->transform().localEulerAngles.z;
  auto seq = Tweens::NewSequence();
  seq->Append(Tweens::DOPunchRotation(box, {0, 0, 30}, 1, 5, 0.5f))->AppendInterval(1)->SetLoops(-1);
  // One loop is a 1 second punch and a 1 second pause. The steps read it at 0.3 and 1.5 and then
  // add 0.5, so each pass starts at the same point of the loop.
  for (int loop = 0; loop < 3; ++loop) {
    SCOPED_TRACE(loop);
    Step(0.3);
    EXPECT_NE(box->transform().localEulerAngles.z, start);
    Step(1.2);  // inside the pause
    EXPECT_EQ(box->transform().localEulerAngles.z, start);
    Step(0.5);
  }
  EXPECT_TRUE(seq->IsActive());
}

TEST_F(PunchTest, ZeroDurationPunchLeavesTheValueAlone) {
  Vector3 start = box->transform().localScale;
  auto t = Tweens::DOPunchScale(box, {1, 1, 0}, 0);
  Frames(1);
  EXPECT_EQ(box->transform().localScale, start);
  EXPECT_FALSE(t->IsActive());
}

}  // namespace
