#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "game/scenes/SceneBuilder.h"

namespace game {

class PowerupBar;

// The power-up bar of the gameplay screen: the bar with the offered power-up's picture on its
// button, the insta-power button (2 gems) beside it and the notice shown when no power-up is
// left. The root is named "PowerupBar" and carries the PowerupBar component, set up and bound;
// its size is 600 x 170 units, centred on `pos` inside `parent`.
// Paths under the root: "Bar" (slider), "PowerupButton" (ConsumePowerup),
// "InstaPowerButton" (InstaPowerActivation), "NoPowerupPanel".
// `iappanel` is the shop panel, when the scene has one (nullptr: the shop is skipped).
// The round controller forwards daubs to root->GetComponent<PowerupBar>().
engine::GameObject* BuildPowerupBar(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                                    engine::GameObject* iappanel = nullptr);

}  // namespace game
