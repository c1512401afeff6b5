#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoundSceneFixture.h"
#include "engine/ui/Text.h"
#include "game/round/BingoPatterns.h"
#include "game/round/ExtraBallStakes.h"

namespace {

using game::GameController;

// The extra-ball offer of the real round screen over two cards, opened by hand once the 25 regular
// balls are called: the given numbers of the cards, the rest numbers on neither card.
class ExtraBallStakesTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    StartRound(2, 0, 60);
    Frames(2);  // the controller finds its cards
    ASSERT_EQ(Controller()->_cardControllers.size(), 2u);
  }
  void OpenOfferAfter(std::vector<int> called) {
    for (int n = 1; n <= 75 && called.size() < 25; ++n) {
      bool onACard = false;
      for (auto* c : Cards()) onACard = onACard || c->FindNumber(n).x >= 0;
      if (!onACard) called.push_back(n);
    }
    ASSERT_EQ(called.size(), 25u);
    GameController::callList = called;
    GameController::ballCalledIndex = 25;
    GameController::isBallCalling = false;
    Controller()->ShowExtraBallPanel();
    Frames(1);
    ASSERT_NE(engine::GameObject::FindPath("Canvas/ExtraBallPanel"), nullptr);
  }
  std::string Says() const {
    return engine::GameObject::FindPath("Canvas/ExtraBallPanel/Card/StakesText")->GetComponent<engine::Text>()->text;
  }
  int ToGo(game::CardController* c) const {
    return game::BingoPatterns::NumbersToGo(
        game::BingoPatterns::Daubable(c->result, c->onBoardNumbers, &GameController::CheckIfBallCalled));
  }
};

TEST_F(ExtraBallStakesTest, TheOfferNamesTheClosestCardAndWhatItNeeds) {
  auto cards = Cards();
  // Card 2 has three of its middle row called (not daubed: the offer counts them anyway).
  OpenOfferAfter({cards[1]->onBoardNumbers[0][2], cards[1]->onBoardNumbers[1][2], cards[1]->onBoardNumbers[3][2]});
  ASSERT_GE(ToGo(cards[0]), 2);
  EXPECT_EQ(Says(), "Card 2 needs just 1 number!");
  // The count-down says what it counts.
  EXPECT_EQ(engine::GameObject::FindPath("Canvas/ExtraBallPanel/Card/ClockCaption")->GetComponent<engine::Text>()->text,
            "seconds left");
  EXPECT_EQ(Controller()->extraBallCountText->text, "8");
}

TEST_F(ExtraBallStakesTest, EqualCardsGoByNumberAndWonCardsAreLeftOut) {
  OpenOfferAfter({});
  EXPECT_EQ(Says(), "Card 1 is closest: 4 numbers to go");
  Controller()->SkipExtraBalls();
  Frames(1);
  Cards()[0]->isCardBingoed = true;
  Controller()->_extraBallIndex = 0;
  OpenOfferAfter({});
  EXPECT_EQ(Says(), "Card 2 is closest: 4 numbers to go");
}

}  // namespace
