/*
 * Appends the AudioNumbers clips to GameController's static list by a delayed call; nothing is
 * cleared first, so each further run adds them again.
 */
#include "game/ui/ResourceLoader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "game/round/GameController.h"

namespace game {

void ResourceLoader::Awake() {
  engine::Debug::LogWarning("No need resourceLoader anymore.");
  Invoke(&ResourceLoader::loadResources, 3.0);
}

void ResourceLoader::loadResources() {
  for (const engine::AudioClip* clip : engine::Resources::LoadAllClips("AudioNumbers"))
    GameController::acNumbers.push_back(clip);
}

}  // namespace game
