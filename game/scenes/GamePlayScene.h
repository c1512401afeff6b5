#pragma once

namespace engine {
class Scene;
}

namespace game {

// The round on a wide phone: up to eight cards shown two at a time with the card switcher, the
// row of called balls, the called-number board, the power-up bar, the online players, the
// extra-ball offer, the round-over notice and the settings pop-up.
void BuildGamePlay(engine::Scene& scene);

// The same round laid out for a tablet (a screen ratio of 1.74 or less, down to 4:3): the cards
// take the middle and the side columns are narrower so that everything fits 1440 units.
void BuildGamePlayTab(engine::Scene& scene);

}  // namespace game
