#include "game/round/GameController.h"

#include "game/player/MasterDataSaver.h"
#include "game/round/Bag.h"

namespace game {

namespace {
constexpr const char* kChestPowerupKey = "chestOpeningPowerupList";
constexpr const char* kChestPowerupBag = "01111122333334444455";
}  // namespace

bool GameController::isBallCalling = false;
int GameController::singleDaub = 0;
int GameController::gemBoost = 0;
int GameController::coinBoost = 0;
int GameController::treasureChest = 0;
int GameController::doubleDaub = 0;
int GameController::instantBingo = 0;

void GameController::SetPowerups() {
  singleDaub = MasterDataSaver::singleDaub;
  gemBoost = MasterDataSaver::gemBoost;
  coinBoost = MasterDataSaver::coinBoost;
  treasureChest = MasterDataSaver::treasureChest;
  doubleDaub = MasterDataSaver::doubleDaub;
  instantBingo = MasterDataSaver::instantBingo;
}

void GameController::UpdatePowerupData() {
  MasterDataSaver::singleDaub = singleDaub;
  MasterDataSaver::gemBoost = gemBoost;
  MasterDataSaver::coinBoost = coinBoost;
  MasterDataSaver::treasureChest = treasureChest;
  MasterDataSaver::doubleDaub = doubleDaub;
  MasterDataSaver::instantBingo = instantBingo;
  MasterDataSaver::nPowerUps = GetTotalPowerups();
}

int GameController::GetTotalPowerups() { return doubleDaub + singleDaub + treasureChest + gemBoost + instantBingo; }

void GameController::AddAPowerupByOpeningTreasureChest() {
  switch (Bag::DrawFromPrefs(kChestPowerupKey, kChestPowerupBag, "12345")) {
    case '1': ++singleDaub; break;
    case '2': ++doubleDaub; break;
    case '3': ++treasureChest; break;
    case '4': ++gemBoost; break;
    case '5': ++instantBingo; break;
    default: break;
  }
}

void GameController::ResetStatics() {
  isBallCalling = false;
  singleDaub = 0;
  gemBoost = 0;
  coinBoost = 0;
  treasureChest = 0;
  doubleDaub = 0;
  instantBingo = 0;
}

}  // namespace game
