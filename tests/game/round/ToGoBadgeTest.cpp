#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "RoundSceneFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/round/RoundStanding.h"
#include "game/round/ToGoBadge.h"
#include "game/session/MotionSettings.h"
#include "game/ui/Palette.h"

namespace {

using game::ToGoBadge;

// "N to go" on a card of the real round screen, balls called by hand (a minute per ball keeps
// the round's own calls away).
class ToGoBadgeTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    StartRound(4, 0, 60);
    card = Cards()[0];
    badge = card->GetComponent<ToGoBadge>();
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->tabLabel, nullptr);
  }
  // Calls the numbers of the given cells of the card, and nothing else.
  void Call(std::initializer_list<std::pair<int, int>> cells) {
    for (auto [x, y] : cells) {
      game::GameController::callList.insert(game::GameController::callList.begin() +
                                                game::GameController::ballCalledIndex,
                                            card->onBoardNumbers[x][y]);
      game::GameController::ballCalledIndex += 1;
    }
    Frames(1);
  }
  std::string CardSays() const { return badge->label->text; }
  std::string TabSays() const { return badge->tabLabel->text; }
  bool Highlighted() const { return badge->nearGlow->activeSelf(); }

  game::CardController* card = nullptr;
  ToGoBadge* badge = nullptr;
};

TEST_F(ToGoBadgeTest, CountsCalledNumbersSoAMissedDaubShows) {
  EXPECT_EQ(CardSays(), "4 to go");
  EXPECT_EQ(TabSays(), "4 to go");
  EXPECT_FALSE(Highlighted());

  // Three of the middle row called and none daubed: the card is one number away all the same.
  Call({{0, 2}, {1, 2}, {3, 2}});
  EXPECT_EQ(CardSays(), "1 to go!");
  EXPECT_EQ(TabSays(), "1 to go");
  EXPECT_TRUE(Highlighted());
  // The results will say how near the closest card came.
  EXPECT_EQ(game::RoundStanding::closestToGo, 1);

  // Daubing them changes nothing: they were counted already.
  TapCell(card, 0, 2);
  TapCell(card, 1, 2);
  TapCell(card, 3, 2);
  Frames(1);
  EXPECT_EQ(CardSays(), "1 to go!");

  // The last one called and not yet daubed: the pattern is there for the daubing.
  Call({{4, 2}});
  EXPECT_EQ(CardSays(), "Daub it!");
  EXPECT_EQ(TabSays(), "Bingo!");
  TapCell(card, 4, 2);
  Frames(1);
  EXPECT_EQ(CardSays(), "Claim it!");

  TapBingo(card);
  Frames(1);
  EXPECT_TRUE(card->isCardBingoed);
  EXPECT_FALSE(badge->pill->gameObject->activeSelf());
  EXPECT_FALSE(Highlighted());
  EXPECT_EQ(TabSays(), "Won");
  EXPECT_EQ(game::RoundStanding::closestToGo, 0);
  EXPECT_EQ(game::RoundStanding::bingosInRound, 1);
}

TEST_F(ToGoBadgeTest, TheHighlightBreathesExceptInCalmMode) {
  Call({{0, 2}, {1, 2}, {3, 2}});
  ASSERT_TRUE(Highlighted());
  auto* ring = badge->nearGlow->GetComponent<engine::Image>();
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "calm" : "lively");
    game::MotionSettings::reducedMotion = calm;
    int lowest = 255, highest = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      lowest = std::min<int>(lowest, ring->color.a);
      highest = std::max<int>(highest, ring->color.a);
    }
    if (calm) {
      EXPECT_EQ(lowest, 255);
      EXPECT_EQ(highest, 255);
    } else {
      EXPECT_LT(lowest, highest - 60);
    }
  }
  game::MotionSettings::ResetStatics();
}

TEST_F(ToGoBadgeTest, AWrongDaubBringsTheCardNoNearer) {
  TapCell(card, 0, 2);  // not called: a wrong daub
  Frames(1);
  EXPECT_TRUE(card->ShowsWrongDaub(0, 2));
  EXPECT_EQ(CardSays(), "4 to go");
}

TEST_F(ToGoBadgeTest, EveryCardAndItsTabCountForThemselves) {
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 4u);
  // Card 3 alone gets three of a line called.
  game::CardController* third = cards[2];
  for (int x : {0, 1, 3}) {
    game::GameController::callList.insert(game::GameController::callList.begin() + game::GameController::ballCalledIndex,
                                          third->onBoardNumbers[x][2]);
    game::GameController::ballCalledIndex += 1;
  }
  Frames(1);
  for (auto* c : cards) {
    auto* b = c->GetComponent<ToGoBadge>();
    const bool isThird = c == third;
    // Another card may share a number by chance; it can only come nearer, never reach one.
    if (isThird) {
      EXPECT_EQ(b->tabLabel->text, "1 to go");
      EXPECT_EQ(b->tabPill->color, game::Palette::Gold);
    } else {
      EXPECT_GE(b->toGo(), 2) << c->cardID;
    }
  }
}

}  // namespace
