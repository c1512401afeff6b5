#pragma once

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/results/SummaryLinks.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/CallListGenerator.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/GameController.h"
#include "game/session/BackgroundMusic.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "support/EngineTest.h"

namespace resultstest {

// A headless engine with a running session object (created in a first, empty scene and kept
// across loads, as the game's bootstrap does), a fresh preferences store and save folder, and
// the statics of everything card selection and the results screen touch back at their defaults.
// Scenes the screens move to are registered as empty markers so a test can see the load.
class SetupSessionFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::GameState::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    game::Summary::ResetStatics();
    game::SummaryLinks::ResetStatics();
    game::CardSceneController::ResetStatics();
    game::BetTicketPerCard::ResetStatics();
    game::AutoDaubManager::ResetStatics();
    game::GameController::ResetStatics();
    game::Settings::ResetStatics();
    game::BackgroundMusic::ResetStatics();
    game::CollectionManager::ResetStatics();
    game::SpecialRoomController::ResetStatics();
    game::CallListGenerator::ResetStatics();
    game::TimeTracker::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
  }

  void TearDown() override {
    EngineTest::TearDown();
    game::GameState::ResetStatics();
    game::SummaryLinks::ResetStatics();
    engine::Prefs::ResetStatics();
  }

  void RegisterMarker(const std::string& name) {
    engine::SceneManager::RegisterScene(name, [](engine::Scene& s) { s.CreateRoot("Marker"); });
  }

  // The session object, with its player record built (1.1 s after it wakes).
  void StartSession() {
    engine->activeScene().CreateRoot("GameState")->AddComponent<game::GameState>();
    Step(1.2);
  }

  std::string ActiveScene() { return engine->activeScene().name; }
};

}  // namespace resultstest
