#pragma once

namespace engine {
class Scene;
}

namespace game {

// The long-lived objects the first scene holds: the session, the player values and the
// collections service. Each lives on its own root and keeps one instance across scene loads.
void AddSessionObjects(engine::Scene& scene);

}  // namespace game
