#pragma once

namespace game {

// Puts every shared value of the game back to its start-up default: for tests, and for a
// profile restart. Stored data (preferences, save file) is left alone.
void ResetAllStatics();

}  // namespace game
