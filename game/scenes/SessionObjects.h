#pragma once

namespace engine {
class Scene;
}

namespace game {

// The long-lived objects the first scene holds: the session, the player values, the collections
// service, the trusted clock, the store's purchaser and the music player. Each lives on its own root and keeps one instance across scene loads.
void AddSessionObjects(engine::Scene& scene);

}  // namespace game
