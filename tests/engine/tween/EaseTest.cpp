/*
 * Checks the easing curves as pure functions from time to progress. A table pins points along the
 * way, and a second list checks the ends of the curves and their handling of times outside 0 to 1.
 * The curves that leave that range midway are tested for doing so.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

struct EaseCase {
  Ease ease;
  float at;
  float expected;
};

class TweenEaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(TweenEaseTest, CurveValue) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 1e-5f);
}

// The values follow from the formulas. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InOutQuad is 2
// * t * t in its first half, so 0.25 gives 0.125, and its mirror in the second, so 0.75 gives
// 0.875.
INSTANTIATE_TEST_SUITE_P(
    TweenEase, TweenEaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InSine, 0.5f, 0.29289322f},
                      EaseCase{Ease::OutSine, 0.5f, 0.70710678f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}));

// Kept by hand: a new ease gets the end checks below when it is added here.
const Ease kAll[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,   Ease::InOutQuad,  Ease::InCubic,
                     Ease::OutCubic, Ease::InOutCubic, Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
                     Ease::InBack,   Ease::OutBack,    Ease::InOutBack, Ease::OutElastic, Ease::OutBounce};

TEST(TweenEaseEnds, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease e : kAll) {
    SCOPED_TRACE(static_cast<int>(e));
    // Compared without tolerance, because a curve ending at 0.9999 would leave a tween just short
    // of its end value.
    EXPECT_EQ(EaseValue(e, 0), 0.0f);
    EXPECT_EQ(EaseValue(e, 1), 1.0f);
    // Out of range and not-a-number times are held to the ends.
    EXPECT_EQ(EaseValue(e, -2), 0.0f);
    EXPECT_EQ(EaseValue(e, 3), 1.0f);
    EXPECT_EQ(EaseValue(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

TEST(TweenEaseEnds, BackAndElasticOvershootOnTheWay) {
  EXPECT_GT(EaseValue(Ease::OutBack, 0.6f), 1.0f);
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
