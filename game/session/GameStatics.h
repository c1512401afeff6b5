#pragma once

namespace game {

// Puts every shared value of the game back to its start-up default, as a fresh process has them;
// test fixtures call it between cases. Stored data (preferences, save file) is left alone.
void ResetAllStatics();

}  // namespace game
