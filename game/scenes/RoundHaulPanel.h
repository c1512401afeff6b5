#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "game/scenes/SceneBuilder.h"

namespace game {

class RoundHaul;

// The strip of the round's winnings, "Haul": a caption and the tickets and gems won so far, each
// with its picture ("Haul/Tickets/Icon", "Haul/Gems/Icon"), where a bingo's rewards land.
RoundHaul* BuildRoundHaul(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size);

}  // namespace game
