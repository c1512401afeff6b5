#include "game/scenes/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/scenes/SessionObjects.h"
#include "game/scenes/ShowcaseScene.h"

namespace game {

void RegisterScenes() { engine::SceneManager::RegisterScene("Showcase", BuildShowcase); }

void Bootstrap() { AddSessionObjects(engine::Engine::Get().activeScene()); }

std::string FirstScene() { return "Showcase"; }

}  // namespace game
