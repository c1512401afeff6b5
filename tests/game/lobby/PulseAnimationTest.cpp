/*
 * Watches a pulsing highlight for sixty frames in each motion mode and compares the extremes it
 * reaches. The pulse scales its own object and fades the graphic it is given, so both are sampled
 * after every frame.
 */
#include "game/lobby/PulseAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/session/MotionSettings.h"
#include "support/EngineTest.h"

namespace {

class PulseAnimationTest : public testsupport::EngineTest {
 protected:
  // The motion setting is static, so calm mode would otherwise carry over into later tests.
  void TearDown() override {
    game::MotionSettings::ResetStatics();
    EngineTest::TearDown();
  }
};

// A throbbing highlight swells and fades; in calm mode it stays lit and still.
TEST_F(PulseAnimationTest, ThrobsExceptInCalmMode) {
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "lively");
    // Set before the pulse is created, so that its very first frame already runs in the right
    // mode.
    game::MotionSettings::reducedMotion = calm;
    engine::GameObject* canvas = MakeCanvas(calm ? "Calm" : "Lively");
    engine::GameObject* glow = canvas->AddChild("Glow");
    glow->transform().SetSize(100, 100);
    auto* image = glow->AddComponent<engine::Image>();
    auto* pulse = glow->AddComponent<game::PulseAnimation>();
    pulse->fadeGraphic = image;
    float biggest = 0;
    // Starts at full opacity and can only fall, so 255 at the end means the image never faded.
    int faintest = 255;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      biggest = std::max(biggest, glow->transform().localScale.x);
      faintest = std::min<int>(faintest, image->color.a);
    }
    if (calm) {
      EXPECT_FLOAT_EQ(biggest, 1);
      EXPECT_EQ(faintest, 255);
    } else {
      // Loose limits are enough: they prove a visible swell of over 5% and a fade below half
      // opacity without fixing the exact curve.
      EXPECT_GT(biggest, 1.05f);
      EXPECT_LT(faintest, 120);
    }
  }
}

}  // namespace
