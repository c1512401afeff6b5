#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/LevelManager.h"
#include "game/lobby/RoomSelector.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/SaveSystem.h"
#include "game/round/PowerupBar.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SessionObjects.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/session/GameStatics.h"
#include "support/EngineTest.h"

// The lobby as the game runs it: the session objects first, then "RoomSelection" loaded by name,
// with a bare "CardSelection" to go to. The player plays offline so that no connection check
// runs unless a test asks for one.
class LobbyFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    // A player who has chosen a name, so the name pop-up does not cover the lobby.
    engine::Prefs::SetString("displayName", "Tester");
    // These screens are tested offline: no cloud login races the test's steps.
    game::BuildSettings::Current().cloud = "none";
    engine::SceneManager::RegisterScene("RoomSelection", game::BuildRoomSelection);
    engine::SceneManager::RegisterScene("CardSelection",
                                        [](engine::Scene& s) { s.CreateRoot("CardSelectionMarker"); });
    game::AddSessionObjects(engine->activeScene());
    // The session builds its player record 1.1 s after it starts; let that happen first, so
    // that the level a test gives the player stays.
    Step(1.2);
    game::GameState::isOfflinePlaying = true;
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetStatics();
    engine::Prefs::ResetStatics();
  }
  static void ResetStatics() {
    game::ResetAllStatics();
    game::LevelManager::ResetStatics();
    game::PowerupBar::ResetStatics();
    game::BuildSettings::ResetStatics();
    engine::Http::ResetStatics();
  }

  // Loads the lobby and lets its start-up (and a city-tour panel's page building) run.
  void OpenLobby(int level = 1) {
    if (game::GameState::instance) game::GameState::instance->player.level = level;
    engine::SceneManager::LoadScene("RoomSelection");
    Frames(3);
  }
  std::string ActiveScene() const { return engine::SceneManager::GetActiveScene()->name; }
  bool Shown(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  engine::GameObject* Find(const std::string& path) const {
    auto& roots = engine->activeScene().roots();
    auto slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& r : roots)
      if (r->name == root) return slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
    return nullptr;
  }
  template <class T>
  T* Get(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  game::SpecialRoomController* Tour() const {
    return Get<game::SpecialRoomController>("Canvas/CityTourPanel");
  }
  game::RoomSelector* Pager() const { return Get<game::RoomSelector>("Canvas/CityTourPanel/Body/Pager"); }
  void OpenTour() {
    Tap("Canvas/Lobby/CityTourCard");
    Frames(2);
  }
  // Arrow taps, each glide allowed to finish.
  void PageTo(int page) {
    while (Pager()->GetSelectedRoomID() < page) {
      Tap("Canvas/CityTourPanel/Body/NextBtn");
      Step(1);
    }
  }
};
