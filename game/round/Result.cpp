/*
 * Marks daubed cells, checking coordinates first because Bit(0, 5) would otherwise land on cell
 * [1, 0].
 */
#include "game/round/Result.h"

#include <string>

#include "engine/core/Debug.h"

namespace game {

void Result::setValueToResult(int x, int y) {
  if (!OnBoard(x, y)) {
    engine::Debug::LogWarning("Result: cell off the board ignored: " + std::to_string(x) + ", " +
                              std::to_string(y));
    return;
  }
  cells |= Bit(x, y);
}

}  // namespace game
