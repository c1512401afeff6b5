/*
 * Checks how power-up counts move between the player's saved totals in MasterDataSaver and the
 * round's own in GameController, and how treasure chests hand out power-ups from a bag kept in
 * Prefs. Both classes hold their counts in statics, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "PrefsScope.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/GameController.h"

namespace {

using game::GameController;
using game::MasterDataSaver;

class PowerupStock : public ::testing::Test {
 protected:
  void SetUp() override {
    MasterDataSaver::ResetStatics();
    GameController::ResetStatics();
    // A fixed seed makes the chest draws repeatable.
    engine::Random::InitState(9);
  }
  roundtest::PrefsScope prefs;
};

TEST_F(PowerupStock, StockTravelsBetweenThePlayerAndTheRound) {
  MasterDataSaver::singleDaub = 1;
  MasterDataSaver::doubleDaub = 2;
  MasterDataSaver::treasureChest = 3;
  MasterDataSaver::gemBoost = 4;
  MasterDataSaver::instantBingo = 5;
  MasterDataSaver::coinBoost = 6;
  GameController::SetPowerups();
  // 1+2+3+4+5 = 15; the 6 coin boosts are left out.
  EXPECT_EQ(GameController::GetTotalPowerups(), 15);

  // Changes one count down and one up, so the write-back must overwrite the player's values, not
  // add to them.
  GameController::singleDaub = 0;
  GameController::coinBoost = 40;
  GameController::UpdatePowerupData();
  EXPECT_EQ(MasterDataSaver::singleDaub, 0);
  EXPECT_EQ(MasterDataSaver::doubleDaub, 2);
  EXPECT_EQ(MasterDataSaver::treasureChest, 3);
  EXPECT_EQ(MasterDataSaver::gemBoost, 4);
  EXPECT_EQ(MasterDataSaver::instantBingo, 5);
  EXPECT_EQ(MasterDataSaver::coinBoost, 40);
  // Coin boosts are owned but not counted in the total.
  EXPECT_EQ(MasterDataSaver::nPowerUps, 14);
}

TEST_F(PowerupStock, OneChestBagCycleGivesTheWholeFill) {
  // One full bag holds 5+2+5+5+2 = 19 power-ups, so the counts are exact whatever the draw order.
  for (int i = 0; i < 19; ++i) GameController::AddAPowerupByOpeningTreasureChest();
  EXPECT_EQ(GameController::singleDaub, 5);
  EXPECT_EQ(GameController::doubleDaub, 2);
  EXPECT_EQ(GameController::treasureChest, 5);
  EXPECT_EQ(GameController::gemBoost, 5);
  EXPECT_EQ(GameController::instantBingo, 2);
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList"), "0");
  GameController::AddAPowerupByOpeningTreasureChest();
  EXPECT_EQ(GameController::GetTotalPowerups(), 20);
  // The used-up bag is stored as one character, so a refill less one draw gives 1+18 = 19.
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList").size(), 19u);
}

TEST_F(PowerupStock, DamagedChestBagStartsAFreshCycle) {
  engine::Prefs::SetString("chestOpeningPowerupList", "0779");
  GameController::AddAPowerupByOpeningTreasureChest();
  // The bad text still yields one power-up, and the stored length matches a new bag after its
  // first draw.
  EXPECT_EQ(GameController::GetTotalPowerups(), 1);
  EXPECT_EQ(engine::Prefs::GetString("chestOpeningPowerupList").size(), 19u);
}

}  // namespace
