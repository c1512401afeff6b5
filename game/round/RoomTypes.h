#pragma once

namespace game {

// The kind of room a round is played in: a city-tour room or a regular theme room.
enum class RoomTypes : int {
  Voyara = 0,
  None = 1,
};

}  // namespace game
