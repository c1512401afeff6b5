#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Vector2;

// A control's hit area is at least 7 mm of the screen, however small its picture: a tap close by
// reaches it, unless it lands on another control or on a pop-up drawn over it.
class HitAreaTest : public uitest::UiTest {
 protected:
  // Half of the smallest hit area, in window pixels (= canvas units at the reference size).
  float HalfMinimum() const {
    return engine::Selectable::kMinimumHitMillimetres * platform->PixelsPerMillimetre() / 2;
  }
};

TEST_F(HitAreaTest, ATapBesideASmallButtonStillPressesIt) {
  int small = 0;
  CountingButton(canvas, "Small", small, {0, 0}, {60, 60});
  Frames(1);
  ASSERT_GT(HalfMinimum(), 40) << "7 mm is far more than 60 pixels on a phone-sized window";
  struct Case {
    Vector2 at;
    int presses;
  };
  const Case cases[] = {
      {{0, 0}, 1},                  // on the picture
      {{0, HalfMinimum() - 2}, 1},  // above it, inside 7 mm
      {{HalfMinimum() - 2, 0}, 1},  // beside it
      {{0, HalfMinimum() + 4}, 0},  // beyond
  };
  for (const Case& c : cases) {
    small = 0;
    TapAt(Screen(c.at));
    EXPECT_EQ(small, c.presses) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(HitAreaTest, TheNeighbourYouTouchAndThePopupInFrontWin) {
  int left = 0, right = 0, behind = 0;
  CountingButton(canvas, "Left", left, {-40, 0}, {60, 60});
  CountingButton(canvas, "Right", right, {40, 0}, {60, 60});
  TapAt(Screen({15, 0}));  // on Right's picture, inside Left's widened area
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  TapAt(Screen({0, 0}));  // between them: the nearer picture (a tie goes to the one in front)
  EXPECT_EQ(left + right, 2);

  CountingButton(canvas, "Behind", behind, {0, -300}, {60, 60});
  auto* shade = Picture(canvas, "Popup", {1920, 1080}, {}, engine::Color::Black().WithAlpha(150));
  Frames(1);
  TapAt(Screen({0, -300 + 45}));
  EXPECT_EQ(behind, 0) << "a pop-up covers what lies under it, widened or not";
  shade->gameObject->SetActive(false);
  Frames(1);
  TapAt(Screen({0, -300 + 45}));
  EXPECT_EQ(behind, 1);
}

TEST_F(HitAreaTest, AControlCanKeepItsHitAreaToItsPicture) {
  int taps = 0;
  CountingButton(canvas, "Exact", taps, {0, 0}, {60, 60})->minimumHitMillimetres = 0;
  Frames(1);
  TapAt(Screen({0, 45}));
  EXPECT_EQ(taps, 0);
}

}  // namespace
