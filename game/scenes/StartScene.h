#pragma once

namespace engine {
class Scene;
}

namespace game {

// The screen the game opens on: the session objects first, then the title, the loading bar and
// the guest / Facebook / Apple sign-in buttons driven by StartController, which logs into the
// cloud, syncs the player's data and moves on to the lobby.
void BuildStart(engine::Scene& scene);

}  // namespace game
