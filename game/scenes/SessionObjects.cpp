/*
 * Creates the long-lived game objects in one deferred batch: each service gets its own root and
 * component, and the objects that need references have them filled in before the batch closes. The
 * picture for the fade is drawn in code on first use and then taken from the resource registry by
 * name. The music player receives its audio source and four clips here.
 */
#include "game/scenes/SessionObjects.h"

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/lobby/CollectionManager.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/Purchaser.h"
#include "game/rewards/TimeTracker.h"
#include "game/session/BackgroundMusic.h"
#include "game/session/GameState.h"

namespace game {

namespace {

// The registry check makes drawing happen once; later calls reuse the entry. The rectangle is 1 by
// 1 around (0.5, 0.5), so it fills the unit square from 0 to 1.
const engine::Sprite* FadePicture() {
  if (!engine::Resources::HasSprite("Art/Fade")) {
    auto sprite = std::make_shared<engine::Sprite>();
    engine::DrawCommand c;
    c.kind = engine::DrawCommand::Kind::Rect;
    c.center = {0.5f, 0.5f};
    c.size = {1, 1};
    c.color = engine::Color::Hex(0x0b0c22);
    sprite->shapes.push_back(c);
    engine::Resources::RegisterSprite("Art/Fade", sprite);
  }
  return engine::Resources::LoadSprite("Art/Fade");
}

}  // namespace

void AddSessionObjects(engine::Scene& scene) {
  auto& e = engine::Engine::Get();
  // Built as one batch so every object has its fields before any Awake runs.
  e.BeginDeferredAwake();
  scene.CreateRoot("MasterDataSaver")->AddComponent<MasterDataSaver>();
  scene.CreateRoot("CollectionManager")->AddComponent<CollectionManager>();
  scene.CreateRoot("TimeTracker")->AddComponent<TimeTracker>();
  scene.CreateRoot("Purchaser")->AddComponent<Purchaser>();
  auto* session = scene.CreateRoot("GameState")->AddComponent<GameState>();
  session->fadeOutTexture = FadePicture();
  engine::GameObject* musicObject = scene.CreateRoot("BackgroundMusic");
  auto* source = musicObject->AddComponent<engine::AudioSource>();
  source->loop = true;
  auto* music = musicObject->AddComponent<BackgroundMusic>();
  // The source sits on the same object as the player, so both share one lifetime.
  music->backGroundSoundSource = source;
  music->BGMusicStart = engine::Resources::LoadClip("Music/start");
  music->BGMusicCard = engine::Resources::LoadClip("Music/cards");
  music->BGMusicGame = engine::Resources::LoadClip("Music/round");
  music->BGMusicSummary = engine::Resources::LoadClip("Music/summary");
  // Must come after the last field assignment, since the held-back Awake calls may read those
  // fields.
  e.EndDeferredAwake();
}

}  // namespace game
