#include "game/session/GameStatics.h"

#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/round/CallListGenerator.h"
#include "game/round/EconomyController.h"
#include "game/round/GameController.h"
#include "game/session/BackgroundMusic.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"

namespace game {

void ResetAllStatics() {
  GameState::ResetStatics();
  Settings::ResetStatics();
  BackgroundMusic::ResetStatics();
  MasterDataSaver::ResetStatics();
  SaveSystem::ResetStatics();
  CollectionManager::ResetStatics();
  SpecialRoomController::ResetStatics();
  CallListGenerator::ResetStatics();
  EconomyController::ResetStatics();
  GameController::ResetStatics();
  Summary::ResetStatics();
  CardSceneController::ResetStatics();
  BetTicketPerCard::ResetStatics();
  SummaryLinks::ResetStatics();
}

}  // namespace game
