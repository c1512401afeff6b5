/*
 * Checks a slider both from code, through its setters, and from the user's side, through taps,
 * drags and arrow keys. A listener appends reported values to heard, so tests can compare
 * notifications as well as the final value, and some clear the list after their own preparation.
 * Tests that set no range rely on the slider starting with 0 to 1 and a value of 0. Since the
 * track is 400 units wide, a move of 100 is a quarter of the range.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

// A 400-unit track at the canvas centre (x from -200 to 200) with a fill and a 20-unit handle.
class SliderTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Image* track = Picture(canvas, "Slider", {400, 40}, {}, Color::Hex(0x333333));
    slider = track->gameObject->AddComponent<Slider>();
    Image* fill = Picture(track->gameObject, "Fill", {0, 0}, {}, Color::Hex(0x33aa33));
    // The fill has no width of its own and spans the track's height, so the width seen later comes
    // from the slider. The handle is anchored the same way but keeps its 20 units.
    fill->transform().anchorMin = {0, 0};
    fill->transform().anchorMax = {0, 1};
    Image* handle = Picture(track->gameObject, "Handle", {20, 0});
    handle->transform().anchorMin = {0, 0};
    handle->transform().anchorMax = {0, 1};
    slider->fillRect = &fill->transform();
    slider->handleRect = &handle->transform();
    slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    Frames(1);
  }

  Slider* slider = nullptr;
  std::vector<float> heard;
};

TEST_F(SliderTest, SetValueClampsIntoTheRange) {
  struct Case {
    float min, max, set, expected;
  };
  // Equal limits leave one possible value. In the reversed case 3 lies above both limits, so the
  // larger one, 1, is the result.
  const Case cases[] = {
      {0, 1, 0.25f, 0.25f},
      {0, 1, -3, 0},
      {0, 1, 7, 1},
      {10, 20, 0, 10},
      {10, 20, 25, 20},
      {5, 5, 9, 5},
      {1, -1, 3, 1},  // a reversed range still bounds the value
  };
  for (const auto& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SliderTest, WholeNumbersRound) {
  struct Case {
    float min, max, set, expected;
  };
  // Rounding has to respect the limits too. Between 0.5 and 2.7 the whole numbers are 1 and 2, so
  // 2.6 gives 2 instead of 3, and 0.5 gives 1 instead of 0.
  const Case cases[] = {
      {0, 10, 2.4f, 2}, {0, 10, 2.6f, 3}, {0, 10, -0.4f, 0}, {0, 10, 12.5f, 10},
      {0.5f, 2.7f, 2.6f, 2},  // rounding up would leave the range
      {0.5f, 2.7f, 0.5f, 1},
  };
  slider->wholeNumbers = true;
  for (const auto& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SliderTest, NotifiesOnlyWhenTheValueChanges) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(3);  // clamps to 1
  slider->SetValue(2);  // still 1
  // NaN compares unequal to everything, itself included, so a plain test for a changed value would
  // report it. The list below shows that it is not reported.
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  slider->SetValueWithoutNotify(0.2f);
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
  EXPECT_FLOAT_EQ(slider->value(), 0.2f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->SetValue(25);
  Frames(1);
  GameObject* fill = canvas->Find("Slider/Fill");
  GameObject* handle = canvas->Find("Slider/Handle");
  // A quarter of 400 is 100, so the fill spans -200 to -100 with its centre at -150, and the
  // handle's centre sits at the fill's right end.
  EXPECT_NEAR(fill->transform().ComputedSize().x, 100, 1e-3);
  EXPECT_NEAR(CentreOf(fill).x, -150, 1e-3);
  EXPECT_NEAR(CentreOf(handle).x, -100, 1e-3);
}

TEST_F(SliderTest, ATapSetsTheValueWhereTheFingerIs) {
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // (100 + 200) / 400 = 0.75 of the range 0 to 10.
  TapAt(Screen({100, 0}));  // three quarters along the track
  EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds up
  EXPECT_EQ(heard, (std::vector<float>{8}));
}

TEST_F(SliderTest, DraggingMovesTheValueWithTheFinger) {
  slider->SetValue(0.5f);
  Frames(1);
  // Drops the notification caused by the preparation, so what remains comes from the drag.
  heard.clear();
  // The handle starts at x = 0, and 100 units to the left take 100 / 400 = 0.25 off the value.
  Drag("Canvas/Slider/Handle", {-100, 0}, 0.2);
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back(), 0.25f, 1e-4);

  // Beyond the end of the track the value stops at the end.
  Drag("Canvas/Slider/Handle", {600, 0}, 0.2);
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, GrabbingTheHandleOffCentreDoesNotJump) {
  slider->SetValue(0.5f);
  Frames(1);
  heard.clear();
  // The handle reaches 10 units to either side, so this point is still on it. The grab offset of 8
  // must be kept: without it the press would set 0.52 and the move would end at 0.62.
  Press(Screen({8, 0}));  // on the handle, 8 units right of its centre
  EXPECT_TRUE(heard.empty());
  MoveTo(Screen({48, 0}));
  Release(Screen({48, 0}));
  // The finger travelled 40 units, which adds 40 / 400 = 0.1 to the 0.5.
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresTheFinger) {
  slider->interactable = false;
  Drag("Canvas/Slider", {150, 0}, 0.2);
  TapAt(Screen({-150, 0}));
  // If the slider listened, the drag would end near 0.875 and the tap would leave 0.125, so 0
  // shows that both were ignored.
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, ArrowKeysStepTheFocusedSlider) {
  slider->minValue = 0;
  slider->maxValue = 5;
  slider->wholeNumbers = true;
  // Focus is given directly, since a tap on the track would also change the value and add to
  // heard.
  engine->events().SetFocus(slider);
  Key(KeyCode::Right);
  Key(KeyCode::Right);
  Key(KeyCode::Left);
  // With whole numbers an arrow key moves the value by 1, and the steps are reported one by one.
  EXPECT_EQ(heard, (std::vector<float>{1, 2, 1}));
}

}  // namespace
