#include <string>
#include <vector>

#include "RoundSceneFixture.h"
#include "engine/ui/Text.h"

namespace {

using game::CallListGenerator;
using game::CardController;
using game::GameController;
using game::MasterDataSaver;
using game::PowerUp;
using game::Summary;

constexpr double kFrame = 1.0 / 60.0;

// Rounds played to the end of their called list, at one second per ball, one card nobody taps.
class ExtraBallTest : public roundtest::RoundSceneTest {
 protected:
  void SetUp() override {
    RoundSceneTest::SetUp();
    StartRound(1, 0, 1);
  }
  // Runs until the called list is used up (the offer opens, or the round ends without one).
  void PlayToTheOffer() { ASSERT_TRUE(RunUntil([] { return !GameController::isBallCalling; }, 120)); }
  bool OfferOpen() const { return engine::GameObject::FindPath("Canvas/ExtraBallPanel") != nullptr; }
  bool RoundOverShown() const { return engine::GameObject::FindPath("Canvas/RoundOverPanel") != nullptr; }
  bool LastWarningShown() const {
    return engine::GameObject::FindPath("Canvas/ExtraBallPanel/Card/LastExtraBallWarning") != nullptr;
  }
  std::string CountText() const { return Controller()->extraBallCountText->text; }
  void Buy() { Tap("Canvas/ExtraBallPanel/Card/BuyBtn"); }
  void Decline() { Tap("Canvas/ExtraBallPanel/Card/SkipBtn"); }
};

TEST_F(ExtraBallTest, TheOfferCountsDownFromEightAndDeclinesItselfAfterNineSeconds) {
  const int gems = MasterDataSaver::nGems;
  PlayToTheOffer();
  ASSERT_TRUE(OfferOpen());
  const double opened = engine::Time::time;
  EXPECT_EQ(GameController::ballCalledIndex, 25);
  std::vector<std::string> seen{CountText()};
  while (OfferOpen() && engine::Time::time - opened < 20) {
    Frames(1);
    if (OfferOpen() && CountText() != seen.back()) seen.push_back(CountText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_NEAR(engine::Time::time - opened, 9, 1.5 * kFrame);
  EXPECT_TRUE(RoundOverShown());
  EXPECT_FALSE(LastWarningShown());
  // With D below 5 the results follow 3 seconds later.
  const double declined = engine::Time::time;
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
  EXPECT_NEAR(engine::Time::time - declined, 3, 2.5 * kFrame);
  EXPECT_EQ(summaryLoads, 1);
  EXPECT_EQ(MasterDataSaver::nGems, gems);
}

TEST_F(ExtraBallTest, OnePurchaseCostsTenGemsAndCallsFiveOffListBallsThenOffersAgain) {
  MasterDataSaver::nGems = 14;
  PlayToTheOffer();
  const std::vector<int> off(dealtOffList.begin(), dealtOffList.begin() + 5);
  Buy();
  EXPECT_EQ(MasterDataSaver::nGems, 4);
  EXPECT_EQ(GameController::GetCallListLength(), 30);
  EXPECT_TRUE(GameController::isExtraBallTaken);
  EXPECT_FALSE(OfferOpen());
  // A second tap in the same offer buys nothing more.
  Controller()->PlayExtraBalls();
  EXPECT_EQ(MasterDataSaver::nGems, 4);
  EXPECT_EQ(GameController::GetCallListLength(), 30);
  PlayToTheOffer();
  EXPECT_EQ(GameController::ballCalledIndex, 30);
  EXPECT_TRUE(OfferOpen());
  const std::vector<int> extra(GameController::callList.begin() + 25, GameController::callList.end());
  EXPECT_EQ(extra, off);
  // Not enough gems for the second one: the offer stays, nothing is charged.
  Buy();
  Buy();
  EXPECT_EQ(MasterDataSaver::nGems, 4);
  EXPECT_TRUE(OfferOpen());
  EXPECT_TRUE(engine::GameObject::FindPath("Canvas/ShopPanel") != nullptr) << "the shop opens on the gem packs";
}

TEST_F(ExtraBallTest, BuyingWithTooFewGemsKeepsTheOfferOpenUntilThePlayerDecides) {
  MasterDataSaver::nGems = 9;
  PlayToTheOffer();
  Buy();
  Step(12);  // well past the count-down
  EXPECT_TRUE(OfferOpen());
  EXPECT_EQ(MasterDataSaver::nGems, 9);
  EXPECT_EQ(summaryLoads, 0);
  // Gems arrive (from the shop, which opened): the same offer now sells, once.
  MasterDataSaver::nGems = 25;
  Tap("Canvas/ShopPanel/Card/CloseBtn");
  Buy();
  EXPECT_EQ(MasterDataSaver::nGems, 15);
  EXPECT_EQ(GameController::GetCallListLength(), 30);
  // And the charge is saved with the player's values.
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 15);
}

TEST_F(ExtraBallTest, TheNinthOfferIsTheLastOne) {
  MasterDataSaver::nGems = 1000;
  for (int offer = 1; offer <= 9; ++offer) {
    SCOPED_TRACE(offer);
    PlayToTheOffer();
    ASSERT_TRUE(OfferOpen());
    EXPECT_EQ(LastWarningShown(), offer == 9);
    Buy();
  }
  EXPECT_EQ(MasterDataSaver::nGems, 1000 - 90);
  EXPECT_EQ(GameController::GetCallListLength(), 70);
  PlayToTheOffer();
  EXPECT_EQ(GameController::ballCalledIndex, 70);
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(RoundOverShown());
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
}

TEST_F(ExtraBallTest, CityTourRoundsNeverOfferExtraBalls) {
  game::GameState::RoomType = game::RoomTypes::Voyara;
  MasterDataSaver::nGems = 100;
  StartRound(1, 0, 1);
  PlayToTheOffer();
  EXPECT_FALSE(OfferOpen());
  EXPECT_TRUE(RoundOverShown());
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
  EXPECT_EQ(MasterDataSaver::nGems, 100);
  EXPECT_EQ(GameController::GetCallListLength(), 25);
}

TEST_F(ExtraBallTest, AnUnclaimedPatternWinsAtTheEndOnlyAfterAPurchase) {
  for (bool buy : {false, true}) {
    SCOPED_TRACE(buy ? "after a purchase" : "without one");
    MasterDataSaver::nGems = 10;
    StartRound(1, 0, 1);
    Frames(2);  // a fresh round: the card has started
    CardController* card = Cards()[0];
    // A pattern the player never claims: power-up daubs until one is complete.
    while (card->result.CountBingo() == 0) card->SetAPowerup(PowerUp::SingleDaub);
    PlayToTheOffer();
    if (buy) {
      Buy();
      PlayToTheOffer();
    }
    Decline();
    EXPECT_EQ(card->isCardBingoed, buy);
    EXPECT_EQ(Summary::nCardBingoed, buy ? 1 : 0);
    ASSERT_TRUE(RunUntil([&] { return SummaryLoaded(); }, 10));
  }
}

TEST_F(ExtraBallTest, DecliningTwiceOrBuyingAfterDecliningChangesNothing) {
  MasterDataSaver::nGems = 50;
  PlayToTheOffer();
  Decline();
  GameController* gc = Controller();
  gc->SkipExtraBalls();
  gc->PlayExtraBalls();
  EXPECT_EQ(MasterDataSaver::nGems, 50);
  EXPECT_EQ(GameController::GetCallListLength(), 25);
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
  Step(5);
  EXPECT_EQ(summaryLoads, 1);
}

TEST_F(ExtraBallTest, APurchaseAfterEveryCardHasWonOnlyDeclines) {
  MasterDataSaver::nGems = 50;
  PlayToTheOffer();
  // The last card wins while the offer is up (say, from a claim in the same frame).
  Cards()[0]->CardBingoed(1);
  ASSERT_TRUE(Summary::isGameOver);
  Buy();
  EXPECT_EQ(MasterDataSaver::nGems, 50);
  EXPECT_FALSE(OfferOpen());
  ASSERT_TRUE(RunUntil([&] { return summaryLoads > 0; }, 10));
}

}  // namespace
