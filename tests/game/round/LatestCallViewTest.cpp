#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/LatestCallView.h"

namespace {

class LatestCallViewTest : public roundtest::RoundSceneTest {
 protected:
  game::LatestCallView* View() const {
    return engine::GameObject::FindPath("Canvas/BallPanel")->GetComponent<game::LatestCallView>();
  }
  std::string PlateSays() const { return View()->letterText->text + View()->numberText->text; }
  static std::string Expected(int n) { return std::string(1, "BINGO"[(n - 1) / 15]) + std::to_string(n); }
  // The board cell the marker lies on.
  game::AllNumberListItem* MarkedCell() const {
    engine::GameObject* marker = View()->boardMarker;
    return marker && marker->activeSelf() && marker->parent() ? marker->parent()->GetComponent<game::AllNumberListItem>()
                                                              : nullptr;
  }
};

// Through every part of a call (the ball dropping in, sliding to the row, the wait for the next
// one) the plate shows the number just called, and the board marks the same number.
TEST_F(LatestCallViewTest, TheLatestCallStaysReadableUntilTheNextOne) {
  StartRound(1, 0, 4);
  EXPECT_FALSE(View()->plate->activeSelf());
  EXPECT_EQ(MarkedCell(), nullptr);
  for (int call = 1; call <= 3; ++call) {
    WaitForBall();
    const int n = game::GameController::callList[call - 1];
    for (double t = 0; t < 3.4; t += 0.5) {
      SCOPED_TRACE("call " + std::to_string(call) + " at " + std::to_string(t));
      ASSERT_EQ(game::GameController::ballCalledIndex, call);
      EXPECT_TRUE(View()->plate->activeInHierarchy());
      EXPECT_EQ(PlateSays(), Expected(n));
      ASSERT_NE(MarkedCell(), nullptr);
      EXPECT_EQ(MarkedCell()->_numberText->text, std::to_string(n));
      EXPECT_TRUE(MarkedCell()->IsCalled());
      EXPECT_EQ(MarkedCell()->_itemBG->color.g, 255);
      Step(0.5);
    }
  }
}

// On the smallest phone screen and on a tablet the plate's letter and number are drawn big.
TEST_F(LatestCallViewTest, TheLatestCallIsDrawnLargeOnEveryLayout) {
  struct Case {
    const char* scene;
    int width, height;
  };
  const Case cases[] = {{"GamePlay", 1280, 720}, {"GamePlayTab", 2048, 1536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    platform->SetScreenSize(c.width, c.height);
    StartRound(1, 0, 4, c.scene);
    WaitForBall();
    Frames(1);
    // The size each is drawn at, after a line too wide for its box is shrunk to fit it.
    const float pixelsPerUnit = c.height / 1080.0f;
    auto drawn = [&](engine::Text* label) {
      const float size = label->EffectiveFontSize();
      const engine::Vector2 m = platform->MeasureText(label->text, size, label->bold);
      return size * std::min(1.0f, label->transform().ComputedSize().x / m.x) * pixelsPerUnit;
    };
    ASSERT_FALSE(View()->letterText->text.empty());
    const float letter = drawn(View()->letterText), number = drawn(View()->numberText);
    EXPECT_GE(letter, 24) << "pixels";
    EXPECT_GE(number, 36) << "pixels";
  }
}

TEST_F(LatestCallViewTest, TappingThePlateSaysTheCallAgainWhenTheVoiceIsOn) {
  for (bool voice : {true, false}) {
    SCOPED_TRACE(voice ? "voice on" : "voice off");
    game::Settings::playVoice = voice;
    StartRound(1, 0, 6);
    WaitForBall();
    Step(2);  // the call itself has been said by now
    const int n = game::GameController::callList[0];
    const std::size_t before = platform->Plays().size();
    TapObject(View()->plate);
    Step(1);
    const auto& plays = platform->Plays();
    int letters = 0, numbers = 0;
    for (std::size_t i = before; i < plays.size(); ++i) {
      if (plays[i].path.find("Letters/" + std::string(1, "BINGO"[(n - 1) / 15])) != std::string::npos) ++letters;
      if (plays[i].path.find("AudioNumbers/" + std::to_string(n) + ".") != std::string::npos) ++numbers;
    }
    EXPECT_EQ(letters, voice ? 1 : 0);
    EXPECT_EQ(numbers, voice ? 1 : 0);
  }
}

}  // namespace
