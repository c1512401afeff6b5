/*
 * Ties each scene name to the function that builds it and prepares what a session needs before the
 * first scene is built. Scenes are loaded by these names, as the lobby does with "LiveRoom", so a
 * renamed entry must be renamed at its callers too.
 */
#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/art/CityArt.h"
#include "game/rewards/InstallSandboxStore.h"
#include "game/scenes/CardSelectionScene.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LiveRoomScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SessionObjects.h"
#include "game/scenes/ShowcaseScene.h"
#include "game/scenes/StartScene.h"
#include "game/scenes/SummaryScene.h"

namespace game {

void RegisterScenes() {
  using engine::SceneManager;
  // The order is the build index: "Start" must come first.
  SceneManager::RegisterScene("Start", BuildStart);
  SceneManager::RegisterScene("RoomSelection", BuildRoomSelection);
  SceneManager::RegisterScene("CardSelection", BuildCardSelection);
  SceneManager::RegisterScene("GamePlay", BuildGamePlay);
  SceneManager::RegisterScene("GamePlayTab", BuildGamePlayTab);
  SceneManager::RegisterScene("Summary", BuildSummary);
  SceneManager::RegisterScene("Showcase", BuildShowcase);
  SceneManager::RegisterScene("LiveRoom", BuildLiveRoom);
}

void Bootstrap() {
  InstallSandboxStore();
  RegisterCityArt();
  // The session objects join whichever scene is active at this moment, so one must already exist.
  AddSessionObjects(engine::Engine::Get().activeScene());
}

std::string FirstScene() { return "Start"; }

}  // namespace game
