#pragma once

namespace engine {
class Scene;
}

namespace game {

// A scene that exercises the engine and the presentation helpers: a pager of rooms with arrow
// buttons and swipes, entrance animations, a pop-up and the reward message panel.
void BuildShowcase(engine::Scene& scene);

}  // namespace game
