/*
 * Checks the score sheet's rules without a scene or a running engine. SummaryTest replaces the
 * links to the rest of the game with functions on its own fields, so the tests can see record
 * changes, saves and collected items. A round runs in a fixed order: reset, set cards and cost,
 * optionally charge, record what happens, end it, which scores it once, then submit, which moves
 * the sheet into MasterDataSaver once. Parameter tables cover scoring, chest opening and
 * level-ups, where bounds and rounding matter most.
 */
#include "game/results/Summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../round/PrefsScope.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/SummaryLinks.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"

namespace {

using game::GameController;
using game::MasterDataSaver;
using game::Summary;
using game::SummaryLinks;

// A score sheet with every static reset, and the links pointed at a player record of its own.
class SummaryTest : public ::testing::Test {
 protected:
  // The resets come first because the links are installed on top of them: resetting SummaryLinks
  // afterwards would remove them again.
  void SetUp() override {
    MasterDataSaver::ResetStatics();
    Summary::ResetStatics();
    SummaryLinks::ResetStatics();
    GameController::ResetStatics();
    game::EconomyController::ResetStatics();
    // A fixed seed makes the chest draws repeat from run to run.
    engine::Random::InitState(21);
    // Hands out pointers to the fixture's own fields, so a submission writes the new level and
    // experience straight into recordLevel and recordXp.
    SummaryLinks::playerRecord = [this] { return SummaryLinks::PlayerRecord{&recordLevel, &recordXp}; };
    SummaryLinks::savePlayer = [this] { ++playerSaves; };
    SummaryLinks::isCityTourRound = [this] { return cityTour; };
    SummaryLinks::addCollectionToCurrentCity = [this](const std::string& items) { addedItems.push_back(items); };
    SummaryLinks::isOfferPowerupActive = [this] { return offerActive; };
    SummaryLinks::autoDaubCards = [this] { return autoDaub; };
  }
  // The links capture this fixture, which is destroyed after the test; left in place they would
  // point at a dead object.
  void TearDown() override { SummaryLinks::ResetStatics(); }

  // Draws left in the stored chest bag.
  static int ChestDrawsLeft() { return static_cast<int>(engine::Prefs::GetString("chestOpeningBonusList", "0").size()) - 1; }

  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the
  // preferences are available to both.
  roundtest::PrefsScope prefs;
  int recordLevel = 1;
  int recordXp = 0;
  int playerSaves = 0;
  bool cityTour = false;
  bool offerActive = false;
  int autoDaub = 0;
  std::vector<std::string> addedItems;
};

// One row for ScoreTable: the round's counters, then the expected experience and points. placings
// holds the finishing places of the bingos; cardsBingoed and bingos differ because one card can
// win more than once.
struct ScoreCase {
  const char* name;
  int cards, bet, level;
  int daubs, badDaubs, cardsBingoed, bingos, powerups, badBingo;
  std::vector<int> placings;
  int xps, points;
};

class ScoreTable : public SummaryTest, public ::testing::WithParamInterface<ScoreCase> {};

// Fills the counters directly and scores them without ending a round, so rows can hold
// combinations that play would rarely produce, such as more placings than bingos.
TEST_P(ScoreTable, ExperienceTicketsGemsAndPoints) {
  const ScoreCase& c = GetParam();
  Summary::SetCardCost(c.cards, c.bet);
  Summary::level = c.level;
  Summary::nDaubs = c.daubs;
  Summary::badDaubs = c.badDaubs;
  Summary::nCardBingoed = c.cardsBingoed;
  Summary::nBingo = c.bingos;
  Summary::nPowerupUsed = c.powerups;
  Summary::badBingo = c.badBingo;
  Summary::bingoedPositions = c.placings;
  Summary::nGems = 2;          // picked up on the cards
  Summary::nBingoTickets = 9;  // replaced, not added to
  Summary::CalculateFinalScore();
  EXPECT_EQ(Summary::nXps, c.xps);
  // Tickets are paid per winning card, not per bingo, while gems are paid per bingo. With one
  // card, two bingos and bet 1, that is 1 ticket and 2 gems.
  EXPECT_EQ(Summary::nBingoTickets, c.cardsBingoed * c.bet);
  EXPECT_EQ(Summary::nGems, 2 + c.bingos);
  EXPECT_EQ(Summary::GetPoints(), c.points);
}

// Experience is daubs times the payout multiplier, plus cards, winning cards and power-ups, less
// half the wrong daubs. It is raised to at least cards plus bingos, then capped by what the level
// needs, then truncated; the level 0 rows fix that order. For points, a wrong claim costs 50 and a
// wrong daub 1, and a penalty that reaches the sum halves the sum instead of being subtracted.
const ScoreCase kScores[] = {
    // x = 20 + (1 + 1 + 1) = 23, capped by the 20 a level-1 player needs.
    {"CappedAtLevelOne", 1, 1, 1, 20, 0, 1, 2, 1, 0, {}, 20, 35},
    {"LevelFiveKeepsAll", 1, 1, 5, 20, 0, 1, 2, 1, 0, {1, 7}, 23, 1878},
    {"WrongClaimAndDaubs", 1, 1, 5, 20, 3, 1, 2, 1, 1, {1, 7}, 20, 1822},
    // x = 4 + 3 - 15 = -8, raised to 2 cards + 1 bingo; the penalty 30 beats the sum 13.
    {"ManyWrongDaubs", 2, 1, 5, 4, 30, 1, 1, 0, 0, {}, 3, 6},
    // 2.5 per daub at four tickets a card: 17.5 + 1 = 18.5.
    {"TopBetTruncates", 1, 4, 3, 7, 0, 0, 0, 0, 0, {}, 18, 23},
    // Level 0 needs nothing, so the lower bound 2 exceeds the cap 0: x = 0 is raised, x = 12 lowered.
    {"LowerBoundAboveCapFromBelow", 1, 1, 0, 1, 6, 1, 1, 0, 0, {}, 2, 1},
    {"LowerBoundAboveCapFromAbove", 1, 1, 0, 10, 0, 1, 1, 0, 0, {}, 0, 5},
    // 920 + 850 + 760 + 700 + 630 + 610, no daubs so no daub bonus.
    {"PlacingBands", 4, 1, 10, 0, 0, 4, 6, 0, 0, {5, 6, 15, 16, 30, 31}, 10, 4470},
    {"FewerPlacingsThanBingos", 1, 1, 10, 0, 0, 1, 3, 0, 0, {2}, 4, 980},
    {"PlacingsBeyondTheBingosIgnored", 1, 1, 10, 0, 0, 1, 1, 0, 0, {1, 2, 3}, 2, 1000},
    // Placing 46 is worth 565; a penalty of 50 + 515 equals it, so half the sum, truncated.
    {"PenaltyEqualToSum", 1, 1, 10, 0, 515, 1, 1, 0, 1, {46}, 2, 282},
};

// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Summary, ScoreTable, ::testing::ValuesIn(kScores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, CardCostSetsTheMultiplierAndLogsIt) {
  Summary::SetCardCost(3, 2);
  EXPECT_EQ(Summary::nCardPlaying, 3);
  EXPECT_EQ(Summary::cardCost, 2);
  // Half is added for each ticket above the first: cost 1 gives 1.0, cost 2 gives 1.5 and cost 4
  // gives 2.5.
  EXPECT_FLOAT_EQ(Summary::payoutMultiplyer, 1.5f);
  EXPECT_TRUE(prefs.log->Contains("cardCost: 2  payoutMultiplyer: 1.5"));
}

// The reset copies the level from MasterDataSaver, so the player's level has to be set before it
// is called.
TEST_F(SummaryTest, ResetClearsTheSheetButKeepsCardsAndBonusFields) {
  MasterDataSaver::level = 7;
  Summary::SetCardCost(3, 4);
  Summary::nDaubs = 5;
  Summary::nGems = 4;
  Summary::bingoedPositions = {1};
  Summary::collectionItems = "AB";
  Summary::isGameOver = true;
  Summary::nTreasureOpening = 2;
  Summary::levelupBonusValus = 9;
  Summary::levelupBonuspwrup = 9;
  Summary::ResetSummary();
  EXPECT_EQ(Summary::level, 7);
  // The cost falls back to 1 and the multiplier with it, although the card count stays.
  // SetCardCost therefore has to follow the reset in every new round.
  EXPECT_EQ(Summary::cardCost, 1);
  EXPECT_FLOAT_EQ(Summary::payoutMultiplyer, 1.0f);
  EXPECT_EQ(Summary::nDaubs, 0);
  EXPECT_EQ(Summary::nGems, 0);
  EXPECT_TRUE(Summary::bingoedPositions.empty());
  EXPECT_EQ(Summary::collectionItems, "");
  EXPECT_FALSE(Summary::isGameOver);
  EXPECT_EQ(Summary::nCardPlaying, 3);
  EXPECT_EQ(Summary::nTreasureOpening, 2);
  EXPECT_EQ(Summary::levelupBonusValus, 9);
  EXPECT_EQ(Summary::levelupBonuspwrup, 9);
}

// The first argument of CardBingoed is the number of bingos on that card, so 1 and 2 make 3. The
// round ends by itself when the winning cards reach the number playing, which also stops the ball
// calls.
TEST_F(SummaryTest, LastCardToWinEndsTheRoundOnce) {
  cityTour = true;
  Summary::ResetSummary();
  Summary::SetCardCost(2, 1);
  GameController::isBallCalling = true;
  Summary::nDaubs = 10;
  Summary::CardBingoed(1, "A");
  EXPECT_FALSE(Summary::isGameOver);
  EXPECT_TRUE(GameController::isBallCalling);
  EXPECT_FALSE(Summary::IsAllCardsBingoed());
  Summary::CardBingoed(2, "");
  Summary::CardBingoed(0, "B");  // a late claim after the end changes the sheet but scores nothing again
  EXPECT_TRUE(Summary::isGameOver);
  EXPECT_FALSE(GameController::isBallCalling);
  EXPECT_EQ(Summary::collectionItems, "AB");
  EXPECT_TRUE(prefs.log->Contains("-----------------------Collection collected:   collItem-A"));
  // Scored at the second card: 10 + (2 + 2) = 14 experience, 3 bingos.
  EXPECT_EQ(Summary::nXps, 14);
  EXPECT_EQ(Summary::nGems, 3);
  // The items are handed over at the moment the round ends, so the late B is on the sheet but
  // never reaches the city.
  ASSERT_EQ(addedItems.size(), 1u);
  EXPECT_EQ(addedItems[0], "A");

  // Changes an input of the score so that a second scoring would show up in the experience.
  Summary::nDaubs = 100;
  Summary::SetGameOver();
  EXPECT_EQ(Summary::nXps, 14);
  EXPECT_EQ(addedItems.size(), 1u);
}

// With a single card in play, one claim ends the round, and that is when the items are handed
// over. Both conditions are needed: a city tour and a non-empty item list.
TEST_F(SummaryTest, CollectionItemsGoToTheCityOnlyInACityTourWithItems) {
  struct Case {
    bool cityTour;
    const char* item;
    bool added;
  };
  for (const Case c : {Case{true, "Q", true}, Case{false, "Q", false}, Case{true, "", false}}) {
    // Also clears the game-over flag; without that the second and third cases would not end a
    // round at all.
    Summary::ResetSummary();
    Summary::SetCardCost(1, 1);
    addedItems.clear();
    cityTour = c.cityTour;
    Summary::CardBingoed(1, c.item);
    EXPECT_EQ(addedItems.size(), c.added ? 1u : 0u) << c.cityTour << " '" << c.item << "'";
  }
}

// Covers the end by running out of calls, with one of three cards won. Either way of ending leaves
// an already scored sheet alone.
TEST_F(SummaryTest, RoundOverWithoutAllCardsWonStillScoresOnce) {
  Summary::ResetSummary();
  Summary::SetCardCost(3, 1);
  Summary::CardBingoed(1, "");
  Summary::nDaubs = 8;
  Summary::SetGameOver();
  EXPECT_TRUE(Summary::isGameOver);
  EXPECT_EQ(Summary::nXps, 12);  // 8 + (1 + 3)
  Summary::GameOver();
  Summary::nDaubs = 50;
  Summary::SetGameOver();
  EXPECT_EQ(Summary::nXps, 12);
}

// The bag holds twelve entries and an entry drawn is removed, so a full cycle gives a fixed mix in
// random order. Sorting takes the order out of the comparison.
TEST_F(SummaryTest, ChestBagDrawsEachRewardOncePerCycle) {
  std::vector<int> drawn;
  for (int i = 0; i < 12; ++i) drawn.push_back(Summary::GetBonusAsInt());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<int>{1, 1, 2, 2, 2, 4, 4, 4, 5, 6, 6, 6}));
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningBonusList"), "0");
  // The thirteenth draw finds the bag empty, refills it and takes one, leaving 11.
  Summary::GetBonusAsInt();
  EXPECT_EQ(ChestDrawsLeft(), 11);
}

// The counts add up to the twelve draws: 2 tickets, 3 gems, 3 keys, 1 power-up and 3 experience
// rewards. Coins are not part of a regular cycle.
TEST_F(SummaryTest, ChestRewardsOfAWholeCycle) {
  GameController::SetPowerups();
  for (int i = 0; i < 12; ++i) Summary::GetATreasure();
  EXPECT_EQ(Summary::nBingoTickets, 2);
  EXPECT_EQ(Summary::nGems, 3);
  EXPECT_EQ(Summary::nKey, 3);
  EXPECT_EQ(Summary::nCoins, 0);
  EXPECT_EQ(Summary::powerupByOpeningTreasure, 1);
  // SetPowerups gives 25 to start with, and the one from the bag makes 26.
  EXPECT_EQ(GameController::GetTotalPowerups(), 26);
  // Three experience rewards of 1 to 4 each.
  EXPECT_GE(Summary::nXps, 3);
  EXPECT_LE(Summary::nXps, 12);
}

// While the offer runs, a drawn power-up is dropped and another draw is made for the same chest.
// If it came out last, eleven rewards would leave it in the bag, so the result relies on the seed
// set in SetUp.
TEST_F(SummaryTest, PowerupRewardIsPassedOverWhileTheOfferRuns) {
  offerActive = true;
  GameController::SetPowerups();
  // Eleven rewards use up the whole cycle of twelve: the power-up digit is drawn and discarded.
  for (int i = 0; i < 11; ++i) Summary::GetATreasure();
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningBonusList"), "0");
  EXPECT_EQ(Summary::powerupByOpeningTreasure, 0);
  EXPECT_EQ(GameController::GetTotalPowerups(), 25);
  // 2 tickets, 3 gems and 3 keys; the other three of the eleven rewards are experience.
  EXPECT_EQ(Summary::nBingoTickets + Summary::nGems + Summary::nKey, 8);
}

// A stored bag is used as found, without checking that its entries belong to a regular cycle. An
// unknown entry is still removed, so it cannot block later draws.
TEST_F(SummaryTest, StoredChestBagWithAForeignDigitGivesNothingForIt) {
  engine::Prefs::SetString("chestOpeningBonusList", "07");
  Summary::GetATreasure();
  EXPECT_EQ(Summary::nBingoTickets + Summary::nGems + Summary::nKey + Summary::nXps + Summary::nCoins, 0);
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningBonusList"), "0");
  engine::Prefs::SetString("chestOpeningBonusList", "03");
  Summary::GetATreasure();
  EXPECT_EQ(Summary::nCoins, 20);
}

// One row for ChestTable: chests and keys before opening, then the expected chests opened, bag
// draws, and keys and chests left.
struct ChestCase {
  const char* name;
  int chests, keys;
  int opened, draws, keysLeft, chestsLeft;
};

class ChestTable : public SummaryTest, public ::testing::WithParamInterface<ChestCase> {};

// Opens as many chests as there are keys, at one key each. With 3 chests and 2 keys, 2 open, no
// key is left and 1 chest stays closed. The bag loses one entry more than the chests opened, and
// none when nothing opens.
TEST_P(ChestTable, OpensWhatTheKeysAllow) {
  const ChestCase& c = GetParam();
  Summary::nTreasureChest = c.chests;
  MasterDataSaver::nKeys = c.keys;
  Summary::OpenTreasureChest();
  EXPECT_EQ(Summary::nTreasureOpening, c.opened);
  EXPECT_EQ(12 - (c.draws ? ChestDrawsLeft() : 12), c.draws);
  EXPECT_EQ(MasterDataSaver::nKeys, c.keysLeft);
  EXPECT_EQ(Summary::nTreasureChest, c.chestsLeft);
}

// A negative key count opens nothing and is left as it is, neither spent further nor corrected to
// zero.
const ChestCase kChests[] = {
    {"ThreeChestsTwoKeys", 3, 2, 2, 3, 0, 1},
    {"ThreeChestsFiveKeys", 3, 5, 3, 4, 2, 0},
    {"OneChestOneKey", 1, 1, 1, 2, 0, 0},
    {"NoKeys", 2, 0, 0, 0, 0, 2},
    {"NoChests", 0, 4, 0, 0, 4, 0},
    {"DamagedNegativeKeys", 2, -1, 0, 0, -1, 2},
};

INSTANTIATE_TEST_SUITE_P(Summary, ChestTable, ::testing::ValuesIn(kChests),
                         [](const auto& info) { return std::string(info.param.name); });

// The check has a side effect: it answers true and leaves everything alone while a chest waits,
// but submits the round itself before answering false.
TEST_F(SummaryTest, ChestCheckSubmitsOnlyWhenNoChestWaits) {
  Summary::ResetSummary();
  Summary::SetCardCost(1, 1);
  Summary::nTreasureChest = 1;
  EXPECT_TRUE(Summary::CheckForTreasureChest());
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 0);
  EXPECT_EQ(playerSaves, 0);
  Summary::nTreasureChest = 0;
  EXPECT_FALSE(Summary::CheckForTreasureChest());
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 1);
  EXPECT_EQ(playerSaves, 1);
}

// Follows one round from counters to stored values. Experience goes to two places: the running
// total rises from 400 to 425, and the record's progress in its level from 10 to 35, short of the
// 160 that level 5 needs.
TEST_F(SummaryTest, SubmissionMovesTheSheetIntoThePlayersValuesOnce) {
  recordLevel = 5;
  recordXp = 10;
  // Must be set before ResetSummary, which copies it into the sheet. Scored at level 1, the 25
  // experience would be capped at 20.
  MasterDataSaver::level = 5;
  MasterDataSaver::nBingoTickets = 3;
  MasterDataSaver::nXps = 400;
  autoDaub = 2;
  Summary::ResetSummary();
  GameController::SetPowerups();
  Summary::SetCardCost(3, 1);
  Summary::nDaubs = 20;
  Summary::nCardBingoed = 1;
  Summary::nBingo = 1;
  Summary::nKey = 2;
  Summary::nPowerupUsed = 1;
  // Stands for the one power-up used, so the stored total drops from 25 to 24.
  GameController::singleDaub -= 1;
  Summary::SetGameOver();  // 20 + (1 + 3 + 1) = 25 experience, 1 ticket, 1 gem
  Summary::nCoins = 20;
  Summary::SubmitFinalScore();

  EXPECT_EQ(MasterDataSaver::nXps, 425);
  EXPECT_EQ(recordXp, 35);
  EXPECT_EQ(recordLevel, 5);
  EXPECT_FALSE(Summary::isLevelup);
  // 1 ticket won, 3 cards and 2 auto-daub cards charged.
  EXPECT_EQ(Summary::nBingoTickets, -4);
  // 3 owned minus the sheet's 4 gives -1: the balance is not held at zero when a round costs more
  // than is there.
  EXPECT_EQ(MasterDataSaver::nBingoTickets, -1);
  EXPECT_EQ(MasterDataSaver::nGems, 101);
  EXPECT_EQ(MasterDataSaver::nCoins, 20);
  EXPECT_EQ(MasterDataSaver::nKeys, 32);
  EXPECT_EQ(MasterDataSaver::level, 5);
  EXPECT_EQ(MasterDataSaver::cardBingoed, 1);
  EXPECT_EQ(MasterDataSaver::daubs, 20);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 3);
  EXPECT_EQ(MasterDataSaver::boostsUsed, 1);
  EXPECT_EQ(MasterDataSaver::singleDaub, 4);
  EXPECT_EQ(MasterDataSaver::nPowerUps, 24);
  EXPECT_EQ(playerSaves, 1);
  EXPECT_EQ(engine::Prefs::GetInt("nGems", -1), 101);

  // A second submission of the same round would pay it twice.
  Summary::SubmitFinalScore();
  EXPECT_EQ(MasterDataSaver::nGems, 101);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 3);
  EXPECT_EQ(playerSaves, 1);
}

// Spending the last ticket must not swallow the winnings: 3 owned, 3 charged and 2 won leave 2.
TEST_F(SummaryTest, ThreeTicketsBuyThreeCardsAndLeaveWhatWasWon) {
  MasterDataSaver::nBingoTickets = 3;
  Summary::ResetSummary();
  Summary::SetCardCost(3, 1);
  Summary::CardBingoed(1, "");
  Summary::CardBingoed(1, "");
  Summary::SetGameOver();
  Summary::SubmitFinalScore();
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 0 + 2);
}

// A reload or a killed game in the middle of a round must not hand the round's tickets back:
// they leave the stored values when the round starts, and the submission does not take them again.
TEST_F(SummaryTest, TheRoundsTicketsAreStoredAsTakenWhenItStarts) {
  MasterDataSaver::nBingoTickets = 36;
  autoDaub = 1;
  Summary::ResetSummary();
  Summary::SetCardCost(2, 1);
  // Takes 2 cards at 1 ticket plus 1 auto-daub card, 3 in all, and writes the new balance to the
  // preferences at once. The cards, cost and auto-daub count must be set by then.
  Summary::ChargeRound();
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 33);
  engine::Prefs::ResetStatics();  // what a reload finds
  engine::Prefs::Open(prefs.Folder() + "/prefs.json");
  EXPECT_EQ(engine::Prefs::GetInt("nBingoTickets", -1), 33);

  Summary::ChargeRound();  // once per round
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 33);
  Summary::CardBingoed(1, "");
  Summary::CardBingoed(1, "");
  Summary::SetGameOver();  // 2 tickets won
  Summary::SubmitFinalScore();
  // The sheet still shows the round's net result, 2 won less 3 charged, while the player's balance
  // gains just the 2, as the 3 were taken at the start.
  EXPECT_EQ(Summary::nBingoTickets, 2 - 3);
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 36 - 3 + 2);

  // The next round is charged again.
  Summary::ResetSummary();
  // The reset above lifts the once-per-round guard. One card at cost 2 then takes 2 from the 35.
  Summary::SetCardCost(1, 2);
  autoDaub = 0;
  Summary::ChargeRound();
  EXPECT_EQ(MasterDataSaver::nBingoTickets, 35 - 2);
}

// One row for LevelupTable. The experience values count within the level, not over the player's
// lifetime, and bonus is the amount paid once in tickets and once in gems.
struct LevelupCase {
  const char* name;
  int level, xpBefore, roundXps;
  bool levelUp;
  int levelAfter, xpAfter, bonus, powerups;
};

class LevelupTable : public SummaryTest, public ::testing::WithParamInterface<LevelupCase> {};

// The record and the stored level start out equal, and after the submission the record, the stored
// values and the sheet must agree again.
TEST_P(LevelupTable, RaisesTheLevelOnceAndPaysTheBonus) {
  const LevelupCase& c = GetParam();
  recordLevel = c.level;
  recordXp = c.xpBefore;
  MasterDataSaver::level = c.level;
  Summary::ResetSummary();
  GameController::SetPowerups();
  // Set after the reset, which would clear it, and without scoring, so a row can use more
  // experience than the cap would let through.
  Summary::nXps = c.roundXps;
  Summary::isGameOver = true;  // the sheet is closed; only the submission is under test
  const int ticketsBefore = MasterDataSaver::nBingoTickets;
  const int gemsBefore = MasterDataSaver::nGems;
  Summary::SubmitFinalScore();
  EXPECT_EQ(Summary::isLevelup, c.levelUp);
  EXPECT_EQ(recordLevel, c.levelAfter);
  EXPECT_EQ(recordXp, c.xpAfter);
  EXPECT_EQ(MasterDataSaver::level, c.levelAfter);
  EXPECT_EQ(Summary::level, c.levelAfter);
  // One card at one ticket is charged; the bonus comes as tickets, gems and power-ups.
  EXPECT_EQ(MasterDataSaver::nBingoTickets - ticketsBefore, c.bonus - 1);
  EXPECT_EQ(MasterDataSaver::nGems - gemsBefore, c.bonus);
  EXPECT_EQ(MasterDataSaver::nPowerUps, 25 + c.powerups);
  if (c.levelUp) {
    EXPECT_EQ(Summary::levelupBonusValus, c.bonus);
    EXPECT_EQ(Summary::levelupBonuspwrup, c.powerups);
  }
}

// Reaching the need exactly is enough, and the need is subtracted: 230 + 20 - 240 leaves 10. The
// bonus follows the level reached: going from 100 to 101 pays 35, the amount for 101, while level
// 100 gives 34. Power-ups match the bonus on the lower rows but are 10 on the last.
const LevelupCase kLevelups[] = {
    {"NineToTen", 9, 230, 20, true, 10, 10, 4, 4},
    {"FourToFive", 4, 130, 15, true, 5, 5, 2, 2},
    {"ExactlyEnough", 1, 10, 10, true, 2, 0, 2, 2},
    {"OneShort", 3, 100, 19, false, 3, 119, 0, 0},
    // Surplus beyond a second level stays in the record: one level per submission.
    {"SurplusCarriesButOneLevelOnly", 1, 10, 200, true, 2, 190, 2, 2},
    {"PastTheTopLevel", 100, 2050, 20, true, 101, 10, 35, 10},
};

INSTANTIATE_TEST_SUITE_P(Summary, LevelupTable, ::testing::ValuesIn(kLevelups),
                         [](const auto& info) { return std::string(info.param.name); });

// The reset removes the links installed by SetUp. With no record to raise, even 500 experience
// brings no level-up, but the balances are still paid and a message is logged.
TEST_F(SummaryTest, WithoutAPlayerRecordTheSubmissionStillPaysTheRound) {
  SummaryLinks::ResetStatics();
  Summary::ResetSummary();
  Summary::SetCardCost(1, 1);
  Summary::nXps = 500;
  Summary::isGameOver = true;
  Summary::SubmitFinalScore();
  EXPECT_FALSE(Summary::isLevelup);
  EXPECT_EQ(MasterDataSaver::nXps, 500);
  EXPECT_EQ(MasterDataSaver::cardsPlayed, 1);
  EXPECT_TRUE(prefs.log->Contains("no player record"));
}

// The needs rise unevenly at first, 20, 60, 120, then by 20 a level up to 2060 at level 100.
// Beyond that they stay at 2100 and the bonus at 35. Levels of zero or below need nothing and
// still give the smallest bonus, 2.
TEST(SummaryCurve, ExperienceNeededAndLevelupBonusByLevel) {
  struct Case {
    int level, need, bonus;
  };
  const Case cases[] = {{-3, 0, 2},    {0, 0, 2},     {1, 20, 2},    {2, 60, 2},    {3, 120, 2},
                        {5, 160, 2},   {6, 180, 3},   {8, 220, 3},   {9, 240, 4},   {10, 260, 4},
                        {11, 280, 4},  {12, 300, 5},  {99, 2040, 34}, {100, 2060, 34}, {101, 2100, 35},
                        {5000, 2100, 35}};
  for (const Case& c : cases) {
    EXPECT_EQ(Summary::CalculateXpsForNextLevel(c.level), c.need) << "level " << c.level;
    EXPECT_EQ(Summary::GetLevelupBonusBTicket(c.level), c.bonus) << "level " << c.level;
  }
  // For the ordinary levels the bonus is a third of the level plus one.
  for (int lv = 6; lv <= 100; ++lv) EXPECT_EQ(Summary::GetLevelupBonusBTicket(lv), lv / 3 + 1) << lv;
}

}  // namespace
