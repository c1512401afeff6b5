#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace game {

// The screen between the lobby and the round: card-count buttons with their level locks, the bet
// panel of city-tour rooms, the auto-daub choice, the no-ticket pop-up and the count-down into
// the round.
void BuildCardSelection(engine::Scene& scene);

// Opening card selection straight from the command line: sets the room type and, for a city-tour
// room, the current city, as the lobby does before it loads card selection. An unknown city keeps
// the current one.
void ConfigureCardSelectionStart(bool cityTour, const std::string& city);

}  // namespace game
