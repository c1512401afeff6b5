/*
 * Fills the scene names for either layout; the tablet set starts from the phone set and replaces
 * only the round's scene.
 */
#include "game/session/SceneNames.h"

namespace game {

void SceneNames::SetPhoneSceneNames() {
  start = "Start";
  loby = "RoomSelection";
  cardSelection = "CardSelection";
  gameplay = "GamePlay";
  summary = "Summary";
}

void SceneNames::SetTabSceneNames() {
  SetPhoneSceneNames();
  gameplay = "GamePlayTab";
}

bool SceneNames::IsPhoneRatio(int width, int height) {
  if (height <= 0) return true;
  // 1920x1080 gives about 1.78, a phone; 1280x800 gives 1.6, a tablet.
  float ratio = static_cast<float>(width) / static_cast<float>(height);
  return ratio > 1.74f;
}

}  // namespace game
