/*
 * Runs the ResetStatics of one class after another, in a fixed order, so that a test case doesn't
 * inherit static values from the one before it. Classes don't register themselves: one that gains
 * static state needs its own call in this list, or its values leak into the next case.
 */
#include "game/session/GameStatics.h"

#include "game/rewards/IAPManager.h"
#include "game/rewards/Purchaser.h"
#include "game/social/Links.h"
#include "game/social/RateUs.h"
#include "game/rewards/HourlyBonus.h"
#include "game/backend/BackendServiceApi.h"
#include "game/backend/CloudService.h"
#include "game/live/LiveClient.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/LevelManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/BackendSync.h"
#include "game/player/SaveSystem.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/round/CallListGenerator.h"
#include "game/round/EconomyController.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/GameController.h"
#include "game/round/RoundStanding.h"
#include "game/round/PowerupBar.h"
#include "game/rewards/Offer.h"
#include "game/rewards/TimeTracker.h"
#include "game/session/BackgroundMusic.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "game/session/GameState.h"
#include "game/session/MotionSettings.h"
#include "game/session/Settings.h"

namespace game {

void ResetAllStatics() {
  // This only drops the pointer to the session and doesn't destroy the object. Code that runs
  // after it finds GameState::instance null, so it must check before using it.
  GameState::ResetStatics();
  Settings::ResetStatics();
  MotionSettings::ResetStatics();
  BackgroundMusic::ResetStatics();
  MasterDataSaver::ResetStatics();
  SaveSystem::ResetStatics();
  CollectionManager::ResetStatics();
  SpecialRoomController::ResetStatics();
  LevelManager::ResetStatics();
  CallListGenerator::ResetStatics();
  EconomyController::ResetStatics();
  GameController::ResetStatics();
  RoundStanding::ResetStatics();
  Summary::ResetStatics();
  CardSceneController::ResetStatics();
  BetTicketPerCard::ResetStatics();
  SummaryLinks::ResetStatics();
  AutoDaubManager::ResetStatics();
  PowerupBar::ResetStatics();
  Offer::ResetStatics();
  HourlyBonus::ResetStatics();
  RateUs::ResetStatics();
  Links::ResetStatics();
  Purchaser::ResetStatics();
  IAPManager::ResetStatics();
  TimeTracker::ResetStatics();
  BackendServiceApi::ResetStatics();
  BackendSync::ResetStatics();
  // The live connection goes before the cloud client whose ticket opened it.
  LiveClient::ResetStatics();
  CloudService::ResetStatics();
  FBController::ResetStatics();
  // Clears the signed-in flag and destroys the installed provider, so a test that needs one has to
  // install it again. The stored flag stays in the preferences, and the controller's Start reads
  // it back from there.
  AppleSignInController::ResetStatics();
}

}  // namespace game
