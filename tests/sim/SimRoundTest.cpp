// The simulator's round against the game's: the same seed, the same player and the same choices
// played once on the real gameplay scene (headless, fast-forwarded frame by frame, the player's
// taps between frames) and once by the simulator must leave the same score sheet.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/rewards/Offer.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/round/RoundSceneFixture.h"
#include "game/session/Settings.h"
#include "sim/SimRound.h"

namespace {

using game::MasterDataSaver;
using game::Summary;

struct Player {
  int level = 1, xp = 0, cardBingoed = 0, cardsPlayed = 0;
  int gems = 100, tickets = 30, keys = 30;
  int singleDaub = 5, doubleDaub = 5, treasureChest = 5, gemBoost = 5, instantBingo = 5;
};

struct Case {
  const char* name;
  uint32_t seed;
  int cards;
  int extraBallPurchases;
  bool usePowerups;
  Player player;
  bool cityTour = false;
  int bet = 1;
  // Seconds into the round the power-up offer ends (the trusted clock's tick ends it); below 0,
  // no offer runs.
  double offerSeconds = -1;
};

// Longer frames than the screen's sixtieth of a second put more of the round's steps into the
// same frame, where the order within a frame decides; they also keep the test quick.
constexpr double kTestFrame = 0.05;

class SimRoundTest : public roundtest::RoundSceneTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The player as the round finds them, with the bags of the store empty.
  void SetPlayer(const Player& p) {
    // The opponents' statistics call draws from the rules' numbers once the cloud has logged in;
    // the cloud is no part of a round's outcome, so neither way of playing has one.
    game::CloudService::Shutdown();
    for (const char* key : {"willBingoList", "chestOpeningBonusList", "chestOpeningPowerupList"})
      engine::Prefs::DeleteKey(key);
    MasterDataSaver::level = p.level;
    MasterDataSaver::cardBingoed = p.cardBingoed;
    MasterDataSaver::cardsPlayed = p.cardsPlayed;
    MasterDataSaver::nGems = p.gems;
    MasterDataSaver::nBingoTickets = p.tickets;
    MasterDataSaver::nKeys = p.keys;
    MasterDataSaver::singleDaub = p.singleDaub;
    MasterDataSaver::doubleDaub = p.doubleDaub;
    MasterDataSaver::treasureChest = p.treasureChest;
    MasterDataSaver::gemBoost = p.gemBoost;
    MasterDataSaver::instantBingo = p.instantBingo;
    // The high-item-count quota of the city rounds, and a fresh collections service: as they were
    // before either round.
    game::EconomyController::ResetStatics();
    collections = std::make_unique<game::CollectionManager>();
    game::CollectionManager::Instance = collections.get();
    recordLevel = p.level;
    recordXp = p.xp;
    game::SummaryLinks::playerRecord = [this] {
      return game::SummaryLinks::PlayerRecord{&recordLevel, &recordXp};
    };
    game::SummaryLinks::autoDaubCards = [] { return game::AutoDaubManager::toAutoDaub; };
    game::SummaryLinks::isOfferPowerupActive = [] { return game::Offer::isOfferPowerupActive; };
    game::Offer::isOfferPowerupActive = GetParam().offerSeconds >= 0;
  }

  // The results screen's order: chests when there are any, opened as far as keys reach, then
  // the submission.
  static void SubmitResults() {
    if (Summary::CheckForTreasureChest()) {
      Summary::OpenTreasureChest();
      Summary::SubmitFinalScore();
    }
  }

  sim::RoundChoices Choices(const Case& c) const {
    sim::RoundChoices choices;
    choices.cards = c.cards;
    choices.ticketsPerCard = c.bet;
    choices.cityTour = c.cityTour;
    choices.autoDaubCards = c.cards;
    choices.extraBallPurchases = c.extraBallPurchases;
    choices.usePowerups = c.usePowerups;
    choices.utcHour = engine::Clock::NowUtc().Hour();
    choices.powerupOfferLeft = c.offerSeconds;
    return choices;
  }

  sim::RoundSheet PlayOnTheScene(const Case& c) {
    platform->SetFrameSeconds(kTestFrame);
    startTime = engine::Time::time;
    // Card selection as the simulator does it, then the real gameplay scene.
    sim::SimRound::EnterCardSelection(Choices(c));
    engine->LoadSceneNow("GamePlay");
    Frames(1);
    int purchases = 0;
    while (!SummaryLoaded() && engine::Time::time < startTime + 1000) {
      Frames(1);
      if (c.offerSeconds >= 0 && engine::Time::time - startTime >= c.offerSeconds)
        game::Offer::isOfferPowerupActive = false;
      game::GameController* gc = Controller();
      if (!gc || SummaryLoaded()) break;
      if (gc->extraBallPanel && gc->extraBallPanel->activeSelf()) {
        if (purchases < c.extraBallPurchases && MasterDataSaver::nGems >= gc->extraBallCost &&
            !Summary::isGameOver) {
          gc->PlayExtraBalls();
          ++purchases;
        } else {
          gc->SkipExtraBalls();
        }
      }
      game::PowerupBar* bar = gc->powerupBar;
      if (c.usePowerups && bar && bar->isActivePowerupBar && !bar->isCooling &&
          bar->activePowerup != game::PowerUp::None && !Summary::isGameOver)
        bar->ConsumePowerup();
    }
    const int balls = game::GameController::ballCalledIndex;
    SubmitResults();
    sim::RoundSheet sheet = sim::RoundSheet::FromSummary();
    sheet.extraBallPurchases = purchases;
    sheet.ballsCalled = balls;
    return sheet;
  }

  sim::RoundSheet PlayInTheSimulator(const Case& c) {
    sim::SimRound round(startTime, kTestFrame);
    const sim::RoundSheet sheet = round.Play(Choices(c));
    paidPowerups = round.paidPowerups();
    freePowerups = round.freePowerups();
    return sheet;
  }

  void TearDown() override {
    game::CollectionManager::Instance = nullptr;
    RoundSceneTest::TearDown();
  }

  std::unique_ptr<game::CollectionManager> collections;
  int recordLevel = 1, recordXp = 0;
  double startTime = 0;
  int paidPowerups = 0, freePowerups = 0;
};

TEST_P(SimRoundTest, LeavesTheScoreSheetTheGameLeaves) {
  const Case& c = GetParam();
  SetPlayer(c.player);
  engine::Random::InitState(c.seed);
  const sim::RoundSheet game = PlayOnTheScene(c);
  const double gameEnd = engine::Time::time;
  const bool gameOfferAfter = game::Offer::isOfferPowerupActive;
  const Player after{recordLevel,
                     recordXp,
                     MasterDataSaver::cardBingoed,
                     MasterDataSaver::cardsPlayed,
                     MasterDataSaver::nGems,
                     MasterDataSaver::nBingoTickets,
                     MasterDataSaver::nKeys,
                     MasterDataSaver::singleDaub,
                     MasterDataSaver::doubleDaub,
                     MasterDataSaver::treasureChest,
                     MasterDataSaver::gemBoost,
                     MasterDataSaver::instantBingo};

  SetPlayer(c.player);
  engine::Random::InitState(c.seed);
  const sim::RoundSheet simulated = PlayInTheSimulator(c);

  EXPECT_EQ(simulated, game) << "simulator: " << simulated.Describe() << "\ngame:      " << game.Describe();
  EXPECT_GT(game.nDaubs, 0) << "the round was played";
  EXPECT_EQ(MasterDataSaver::nGems, after.gems);
  EXPECT_EQ(MasterDataSaver::nBingoTickets, after.tickets);
  EXPECT_EQ(MasterDataSaver::nKeys, after.keys);
  EXPECT_EQ(MasterDataSaver::cardBingoed, after.cardBingoed);
  EXPECT_EQ(MasterDataSaver::singleDaub + MasterDataSaver::doubleDaub + MasterDataSaver::treasureChest +
                MasterDataSaver::gemBoost + MasterDataSaver::instantBingo,
            after.singleDaub + after.doubleDaub + after.treasureChest + after.gemBoost + after.instantBingo);
  EXPECT_EQ(recordLevel, after.level);
  EXPECT_EQ(recordXp, after.xp);
  // The simulator's clock ended the round on the frame the game loaded its results.
  EXPECT_NEAR(engine::Time::time, gameEnd, kTestFrame * 1.5);
  // Every use is paid from the stock or free while the power-up offer runs (and from the bag it
  // filled); the offer ends within the round when its time is up.
  EXPECT_EQ(game::Offer::isOfferPowerupActive, gameOfferAfter);
  const int stockBefore = c.player.singleDaub + c.player.doubleDaub + c.player.treasureChest +
                          c.player.gemBoost + c.player.instantBingo;
  if (c.offerSeconds < 0) {
    EXPECT_EQ(freePowerups, 0);
    EXPECT_EQ(paidPowerups, simulated.nPowerupUsed);
  } else {
    EXPECT_GT(freePowerups, 0) << "the offer's power-ups were used";
    if (c.offerSeconds > 1000) {
      EXPECT_EQ(paidPowerups, 0);
      EXPECT_TRUE(game::Offer::isOfferPowerupActive);
    } else {
      EXPECT_FALSE(game::Offer::isOfferPowerupActive);
    }
  }
  // Power-ups held move by what chests and the level-up gave and what the stock paid.
  const int stockAfter = MasterDataSaver::singleDaub + MasterDataSaver::doubleDaub +
                         MasterDataSaver::treasureChest + MasterDataSaver::gemBoost +
                         MasterDataSaver::instantBingo;
  EXPECT_EQ(stockAfter - stockBefore, simulated.powerupByOpeningTreasure +
                                          (simulated.isLevelup ? Summary::levelupBonuspwrup : 0) -
                                          paidPowerups);
}

const Player kNewPlayer{};
const Player kSeasoned{9, 200, 300, 1000, 40, 80, 3, 8, 2, 7, 4, 1};
const Player kNoPowerups{4, 10, 20, 60, 100, 30, 0, 0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Rounds, SimRoundTest,
    ::testing::Values(Case{"OneCardNewPlayer", 5, 1, 0, true, kNewPlayer},
                      Case{"FourCardsNoStock", 17, 4, 0, true, kNoPowerups},
                      Case{"EightCardsPowerupsAndExtraBalls", 29, 8, 3, true, kSeasoned},
                      Case{"EightCardsBarUnused", 41, 8, 1, false, kSeasoned},
                      Case{"TwoCardsExtraBalls", 53, 2, 9, true, kNewPlayer},
                      Case{"CityTourFourCardsAtBetThree", 67, 4, 0, true, kSeasoned, true, 3},
                      Case{"CityTourOneCardAtBetFour", 71, 1, 0, true, kNewPlayer, true, 4},
                      Case{"PowerupOfferAllRoundNoStock", 83, 4, 0, true, kNoPowerups, false, 1, 1e9},
                      Case{"PowerupOfferEndsMidRound", 89, 8, 2, true, kSeasoned, false, 1, 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
