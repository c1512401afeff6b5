#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/EventSystem.h"
#include "game/round/RoundSceneFixture.h"

namespace {

using game::CardController;
using game::GameController;
using game::MasterDataSaver;
using game::Summary;

// Whole rounds on the real gameplay screen, played through taps as a player would.
class RoundFlowTest : public roundtest::RoundSceneTest {
 protected:
  // What the cards showed just before the round handed over to the results.
  struct Tally {
    int marked = 0;  // daubed cells, free centres not counted
    int won = 0;
  };
  Tally Count() const {
    Tally t;
    for (CardController* card : Cards()) {
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) t.marked += (x != 2 || y != 2) && card->result.getValueFromResult(x, y);
      t.won += card->isCardBingoed ? 1 : 0;
    }
    return t;
  }
  bool Showing(const std::string& path) const { return engine::GameObject::FindPath(path) != nullptr; }

  // Taps every called number still open on the cards the player looks after; returns the taps made.
  int TapCalledNumbers(const std::vector<CardController*>& cards) {
    int taps = 0;
    for (CardController* card : cards) {
      if (card->isCardBingoed) continue;
      for (int i = 0; i < GameController::ballCalledIndex; ++i) {
        const game::Position p = card->FindNumber(GameController::callList[i]);
        if (p.x < 0 || p.Index() == CardController::kCentre || card->result.getValueFromResult(p.x, p.y)) continue;
        TapCell(card, p.x, p.y);
        ++taps;
      }
    }
    return taps;
  }
};

TEST_F(RoundFlowTest, APlayerDaubsClaimsBuysExtraBallsAndReachesTheResults) {
  MasterDataSaver::nGems = 15;
  const double start = StartRound(3, 1, 2.0f);
  Frames(2);
  std::vector<CardController*> cards = Cards();
  ASSERT_EQ(cards.size(), 3u);
  CardController* one = cards[0];
  CardController* two = cards[1];
  ASSERT_TRUE(cards[2]->isCardAutoDaubing);
  const std::vector<CardController*> mine{one, two};

  // The first ball comes half a ball after the screen starts.
  EXPECT_NEAR(WaitForBall() - start, 1.0, 1.5 / 60);

  // A claim on card 2 with nothing but the centre: a bad bingo, and its pop-up takes the card's taps.
  TapBingo(two);
  EXPECT_EQ(Summary::badBingo, 1);
  EXPECT_TRUE(two->IsBadBingoShowing());
  TapBingo(two);
  EXPECT_EQ(Summary::badBingo, 1);

  // One wrong daub on card 1, on a number not called (yet).
  int wrongTaps = 0;
  for (int y = 0; y < 5 && wrongTaps == 0; ++y)
    if (!GameController::CheckIfBallCalled(one->onBoardNumbers[0][y])) {
      TapCell(one, 0, y);
      TapCell(one, 0, y);  // and taken back: still one wrong daub
      ++wrongTaps;
    }
  EXPECT_EQ(Summary::badDaubs, 1);

  // Play the regular balls: daub what comes, claim the first card that completes a pattern and
  // (forgetfully) never the other one. At the tenth ball the player slows the balls down.
  CardController* claimed = nullptr;
  bool slowedDown = false;
  while (GameController::isBallCalling) {
    TapCalledNumbers(mine);
    for (CardController* card : mine)
      if (!claimed && !card->isCardBingoed && card->result.CountBingo() > 0 && !card->IsBadBingoShowing()) {
        claimed = card;
        const int patterns = card->result.CountBingo();
        TapBingo(card);
        TapBingo(card);  // a second tap lands on the pop-up
        EXPECT_TRUE(card->isCardBingoed);
        EXPECT_EQ(Summary::nBingo - (cards[2]->isCardBingoed ? cards[2]->result.CountBingo() : 0), patterns);
      }
    if (!slowedDown && GameController::ballCalledIndex >= 10) {
      slowedDown = true;
      Tap("Canvas/SettingsBtn");
      Tap("Canvas/SettingsPanel/Card/BallCallDurationMode");
      Tap("Canvas/Dropdown List/Panel/Content/Item 2");  // three cards: 6 - 2 = 4 s per ball
      Tap("Canvas/SettingsPanel/Card/CloseBtn");
      EXPECT_FLOAT_EQ(GameController::durationPerBallCall, 4.0f);
    }
    WaitForBall();
  }
  ASSERT_NE(claimed, nullptr) << "a card planned to win completes a pattern when all its numbers are daubed";
  EXPECT_EQ(GameController::ballCalledIndex, 25);
  CardController* forgotten = claimed == one ? two : one;
  EXPECT_FALSE(forgotten->isCardBingoed);

  // The extra-ball offer: buy once with 15 gems.
  ASSERT_TRUE(Showing("Canvas/ExtraBallPanel"));
  Tap("Canvas/ExtraBallPanel/Card/BuyBtn");
  EXPECT_EQ(MasterDataSaver::nGems, 5);
  ASSERT_TRUE(RunUntil([] { return GameController::ballCalledIndex == 30 || !GameController::isBallCalling; }, 60));
  while (GameController::isBallCalling) {
    TapCalledNumbers({forgotten});
    Frames(1);
  }
  TapCalledNumbers({forgotten});
  ASSERT_TRUE(Showing("Canvas/ExtraBallPanel")) << GameController::ballCalledIndex << " " << Summary::isGameOver << " "
                                                << Showing("Canvas/RoundOverPanel") << " " << Count().won;
  EXPECT_EQ(GameController::GetCallListLength(), 30);

  // The second offer: five gems are not enough; the shop opens on the gem packs over the offer,
  // which waits past its count-down. The player closes the shop without buying and declines.
  Tap("Canvas/ExtraBallPanel/Card/BuyBtn");
  EXPECT_TRUE(Showing("Canvas/ShopPanel"));
  Tap("Canvas/ExtraBallPanel/Card/BuyBtn");  // lands on the shop, not on the offer under it
  Step(10);
  EXPECT_TRUE(Showing("Canvas/ExtraBallPanel"));
  EXPECT_EQ(MasterDataSaver::nGems, 5);
  Tap("Canvas/ShopPanel/Card/CloseBtn");
  Tap("Canvas/ExtraBallPanel/Card/SkipBtn");

  // Declined after a purchase: a card with an unclaimed pattern wins now.
  EXPECT_EQ(forgotten->isCardBingoed, forgotten->result.CountBingo() > 0);
  ASSERT_TRUE(Showing("Canvas/RoundOverPanel"));
  const Tally tally = Count();
  const int daubs = Summary::nDaubs, wrong = Summary::badDaubs, bingos = Summary::nBingo;
  // Taps after the end change nothing: the round-over notice covers the cards.
  TapCalledNumbers(mine);
  TapBingo(forgotten);
  TapCell(one, 0, 0);
  EXPECT_EQ(Summary::nDaubs, daubs);
  EXPECT_EQ(Summary::badDaubs, wrong);
  EXPECT_EQ(Summary::nBingo, bingos);

  ASSERT_TRUE(RunUntil([&] { return SummaryLoaded(); }, 10));
  Step(3);
  EXPECT_EQ(summaryLoads, 1);
  EXPECT_TRUE(Summary::isGameOver);
  // Every daub counted once, and only daubs marked the cards.
  EXPECT_EQ(Summary::nDaubs, tally.marked);
  EXPECT_EQ(Summary::nCardBingoed, tally.won);
  EXPECT_EQ(Summary::badBingo, 1);
  EXPECT_EQ(Summary::badDaubs, wrongTaps);
  EXPECT_EQ(Summary::nCardPlaying, 3);
  EXPECT_EQ(MasterDataSaver::nGems, 5);
  // The player's bingos got their places among the opponents'.
  EXPECT_EQ(static_cast<int>(Summary::bingoedPositions.size()), Summary::nBingo);
}

TEST_F(RoundFlowTest, EightAutoCardsEndTheRoundWhenTheLastOneWinsOrTheBallsRunOut) {
  for (uint32_t seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    summaryLoads = 0;
    StartRound(8, 7, 1.5f);
    Tally tally;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (!SummaryLoaded()) tally = Count();
          return SummaryLoaded();
        },
        200));
    EXPECT_EQ(summaryLoads, 1);
    EXPECT_EQ(Summary::nCardBingoed, tally.won);
    EXPECT_EQ(Summary::nDaubs, tally.marked);
    // Card 1 is the player's and nobody tapped it.
    EXPECT_LE(tally.won, 7);
  }
}

TEST_F(RoundFlowTest, TapsAnywhereAtAnyTimeNeverBreakTheRound) {
  const int gems = MasterDataSaver::nGems = 60;
  StartRound(4, 2, 0.5f);
  engine::Random::InitState(99);
  Tally tally;
  int frames = 0;
  // A finger everywhere: two taps a frame at random places, through every pop-up that opens.
  while (!SummaryLoaded() && frames < 60 * 900) {
    tally = Count();
    for (int i = 0; i < 2; ++i)
      TapAt({static_cast<float>(engine::Random::CosmeticRange(0, kWidth)),
             static_cast<float>(engine::Random::CosmeticRange(0, kHeight))});
    frames += 2;
  }
  ASSERT_TRUE(SummaryLoaded());
  Step(5);
  EXPECT_EQ(summaryLoads, 1);
  EXPECT_EQ(Summary::nDaubs, tally.marked);
  EXPECT_EQ(Summary::nCardBingoed, tally.won);
  // Each purchase charged once: ten gems for every five extra balls, two for each insta power.
  const int purchases = (GameController::GetCallListLength() - 25) / 5;
  EXPECT_EQ(MasterDataSaver::nGems, gems - 10 * purchases - 2 * Summary::InstaPowerUsed);
  EXPECT_GE(MasterDataSaver::nGems, 0);
}

}  // namespace
