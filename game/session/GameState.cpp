/*
 * Keeps one session object alive across scene loads and does the work each load calls for. Awake
 * claims the instance, restores the settings and schedules the loading of the player record. The
 * scene-loaded callback then restarts the fade, which OnGUI plays out, and starts the requests and
 * resets that belong to the new scene. The collections are held by CollectionManager during play,
 * so the writing methods copy them into the record first, and the methods that replace the record
 * push them back.
 */
#include "game/session/GameState.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/PlayerData.h"
#include "game/player/SaveSystem.h"
#include "game/results/Summary.h"
#include "game/round/CallListGenerator.h"
#include "game/session/BuildSettings.h"
#include "game/session/MotionSettings.h"
#include "game/session/Settings.h"

namespace game {

GameState* GameState::instance = nullptr;
RoomTypes GameState::RoomType = RoomTypes::None;
const engine::Sprite* GameState::currentThemeBG = nullptr;
int GameState::themeID = 0;
bool GameState::isOfflinePlaying = false;

void GameState::ResetStatics() {
  instance = nullptr;
  RoomType = RoomTypes::None;
  currentThemeBG = nullptr;
  themeID = 0;
  isOfflinePlaying = false;
}

void GameState::Awake() {
  // A duplicate leaves before it registers the listener or schedules InitPayer, so neither happens
  // twice.
  if (instance && instance != this) {
    // "Start" was loaded again: the session already running stays in charge.
    engine::Destroy(gameObject);
    return;
  }
  engine::DontDestroyOnLoad(gameObject);
  instance = this;
  isBuildForAmazonStore = BuildSettings::Current().isBuildForAmazonStore;
  sceneLoadedListener_ =
      engine::SceneManager::AddSceneLoaded([this](engine::Scene& s) { OnSceneWasLoaded(s); });
  Settings::GetSettingsData();
  MotionSettings::Load();
  // The phone names hold until a load of the start scene picks the layout by screen ratio.
  scenes.Clear();
  scenes.SetPhoneSceneNames();
  Invoke(&GameState::InitPayer, 1.1);
}

void GameState::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the pointer to the running session.
  if (instance != this) return;
  engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
  instance = nullptr;
}

void GameState::InitPayer() {
  if (auto stored = SaveSystem::LoadPlayer()) {
    player.SetPlayer(stored);
  } else {
    // With nothing stored, the defaults go in first and the master data is applied on top.
    player.SetToDefaultValue();
    player.SetToMasterData();
  }
  if (CollectionManager::Instance) CollectionManager::Instance->LoadCollections(player.collectionsStr);
  // Set last: from here on SetPlayerPrefsCopy may replace the stored copy.
  playerBuilt_ = true;
}

void GameState::OnSceneWasLoaded(engine::Scene& scene) {
  alpha = 1;
  fadeDir = -1;
  if (scene.name == scenes.start) {
    ChooseSceneNamesForScreen();
    return;
  }
  if (scene.name == scenes.loby) {
    backendService.GetPlayerStat();
    return;
  }
  // Opening card selection prepares a new round, so the last round's summary and collection are
  // cleared here.
  if (scene.name == scenes.cardSelection) {
    CallListGenerator::MakeCallList();
    backendService.GetPlayerStat();
    Summary::ResetSummary();
    if (CollectionManager::Instance) CollectionManager::Instance->ResetRoundCollection();
    if (BackendServiceApi::Instance)
      BackendServiceApi::Instance->GetOldLBBingoPoints("BingoPoints", 7, nullptr);
  }
}

void GameState::ChooseSceneNamesForScreen() {
  auto& p = engine::Engine::Get().platform();
  if (SceneNames::IsPhoneRatio(p.ScreenWidth(), p.ScreenHeight()))
    scenes.SetPhoneSceneNames();
  else
    scenes.SetTabSceneNames();
}

void GameState::OnGUI() {
  if (alpha <= 0.002f) return;
  // Snaps the tail of the fade to zero; the next call then returns at the check above. From 1, at
  // 0.7 a second, the fade takes about 1.4 seconds.
  if (alpha < 0.01f) alpha = 0;
  alpha = std::clamp(alpha + fadeSpeed * fadeDir * engine::Time::deltaTime, 0.0f, 1.0f);
  if (!fadeOutTexture) return;
  auto& p = engine::Engine::Get().platform();
  engine::DrawCommand c;
  c.kind = engine::DrawCommand::Kind::Sprite;
  c.sprite = fadeOutTexture;
  c.center = {p.ScreenWidth() / 2.0f, p.ScreenHeight() / 2.0f};
  c.size = {static_cast<float>(p.ScreenWidth()), static_cast<float>(p.ScreenHeight())};
  // The cast drops the fraction: an alpha of 0.5 gives 127.
  c.color = engine::Color::White().WithAlpha(static_cast<unsigned char>(alpha * 255));
  engine::Engine::Get().gui().Add(c);
}

void GameState::SavePlayer() {
  WritePlayer();
  // The flush comes last so that it covers what WritePlayer has just put into the preferences.
  engine::Prefs::Save();
}

void GameState::WritePlayer() {
  if (CollectionManager::Instance)
    player.collectionsStr = CollectionManager::Instance->GetCollectionsAsJsonString();
  SaveSystem::WritePlayer(player);
}

void GameState::SetPlayerPrefsCopy() {
  if (!playerBuilt_) return;
  if (CollectionManager::Instance)
    player.collectionsStr = CollectionManager::Instance->GetCollectionsAsJsonString();
  SaveSystem::SetPrefsCopy(player);
}

void GameState::DeletePlayer() {
  player.SetToDefaultValue();
  // Resets the manager too, or the next WritePlayer would copy the old collections back into the
  // record.
  if (CollectionManager::Instance) CollectionManager::Instance->LoadCollections(player.collectionsStr);
  SaveSystem::WritePlayer(player);
  playerBuilt_ = true;
}

void GameState::SetPlayer(const std::string& backendId, const std::string& playerDataJson) {
  // Works on a copy, so the record is replaced in one step. Unreadable text is only logged, and
  // the backend id is still taken over. Nothing is stored here.
  PlayerData copy(player);
  if (!copy.OverwriteFromJsonString(playerDataJson))
    engine::Debug::LogWarning("Player data from the cloud could not be read; keeping the local record");
  copy.backendID = backendId;
  player.SetPlayer(copy);
  if (CollectionManager::Instance) CollectionManager::Instance->LoadCollections(player.collectionsStr);
}

}  // namespace game
