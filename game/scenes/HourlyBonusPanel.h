#pragma once

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

class SceneBuilder;
class HourlyBonus;

// The hourly ticket bonus of the lobby: a 360 x 176 badge centred at `pos` (count-down and claim button) on an
// object named "HourlyBonus" carrying the HourlyBonus component, and its hidden claim pop-up
// "HourlyBonus/HourlyBonusPanel" (which also holds the one-time "+10 gems" button). With `popupLayer`
// the pop-up goes under it instead, so that it covers the rest of the screen.
HourlyBonus* BuildHourlyBonus(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                              engine::GameObject* popupLayer = nullptr);

}  // namespace game
