#pragma once

namespace engine {
class Scene;
}

namespace game {

// The results screen: what the round earned, the treasure chests opened with keys or skipped, the
// missed-chest pop-up, the level-up pop-up and the way back to card selection.
void BuildSummary(engine::Scene& scene);

}  // namespace game
