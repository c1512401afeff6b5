#pragma once

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;
class RateUs;

// The rating panel of the results screen: an object "RateUs" carrying the RateUs component (which
// decides RateUs::isShowing when the screen starts) and the hidden pop-up "RateUs/RateUsPanel".
// Show rateUsPanel when the player leaves the level-up display and RateUs::isShowing is true.
RateUs* BuildRatePanel(SceneBuilder& b, engine::GameObject* parent);

}  // namespace game
