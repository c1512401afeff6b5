#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/backend/BackendServiceApi.h"
#include "game/player/Player.h"
#include "game/round/RoomTypes.h"
#include "game/session/SceneNames.h"
#include "game/social/WebServiceApi.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace game {

// The session: created with the first scene, it survives every scene change. It owns the player
// record, keeps the scene names in force and the values that pass from one screen to the next,
// fades each new scene in, and prepares a round each time card selection opens.
class GameState : public engine::Component {
 public:
  static GameState* instance;
  static RoomTypes RoomType;
  static const engine::Sprite* currentThemeBG;
  static int themeID;
  static bool isOfflinePlaying;

  bool isBuildForAmazonStore = false;
  SceneNames scenes;
  BackendServiceApi backendService;
  Player player;
  WebServiceApi webService;
  const engine::Sprite* fadeOutTexture = nullptr;
  float fadeSpeed = 0.7f;
  float alpha = 0;
  int fadeDir = -1;

  void Awake() override;
  void OnGUI() override;
  void OnDestroy() override;

  void InitPayer();
  void OnSceneWasLoaded(engine::Scene& scene);
  // Phone or tablet round scene for the current screen (each "Start" load, and a direct --scene start).
  void ChooseSceneNamesForScreen();
  // Writes the save file and the record's preferences copy and flushes the preferences.
  void SavePlayer();
  // The same without the flush: for a caller whose own preferences save follows at once, so the
  // record and the player's values land in one write.
  void WritePlayer();
  // Puts the record's copy into the preferences (unflushed), once the record has been built:
  // before that the record is the default one and must not replace what is stored.
  void SetPlayerPrefsCopy();
  // Resets the record and writes it like WritePlayer; the profile deletion saves right after.
  void DeletePlayer();
  void SetPlayer(const std::string& backendId, const std::string& playerDataJson);

  static void ResetStatics();

 private:
  int sceneLoadedListener_ = 0;
  bool playerBuilt_ = false;
};

}  // namespace game
