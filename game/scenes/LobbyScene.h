#pragma once

namespace engine {
class Scene;
}

namespace game {

// The lobby: the top bar with the player's wallet, the theme-room buttons, the city-tour panel with
// its pager of cities and collection screen, the share and settings buttons and the empty slots the
// shop, profile, bonus and offer pop-ups fill later.
void BuildRoomSelection(engine::Scene& scene);

}  // namespace game
