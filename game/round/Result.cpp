#include "game/round/Result.h"

#include <string>

#include "engine/core/Debug.h"

namespace game {

namespace {
bool OnBoard(int x, int y) { return x >= 0 && x < Result::kSize && y >= 0 && y < Result::kSize; }
}  // namespace

Result::Result() {
  for (auto& group : items) group.fill(false);
}

void Result::ResetResultBoard() {
  for (auto& group : items) group.fill(false);
  items[2][2] = true;
}

void Result::setValueToResult(int x, int y) {
  if (!OnBoard(x, y)) {
    engine::Debug::LogWarning("Result: cell off the board ignored: " + std::to_string(x) + ", " +
                              std::to_string(y));
    return;
  }
  items[x][y] = true;
}

bool Result::getValueFromResult(int x, int y) const { return OnBoard(x, y) && items[x][y]; }

int Result::CountBingo() {
  int count = 0;
  // Lines along the second index: one whole letter group each.
  for (int i = 0; i < kSize; ++i) {
    bool full = true;
    for (int j = 0; j < kSize && full; ++j) full = items[i][j];
    if (full) ++count;
  }
  // Lines along the first index: the same slot of every group.
  for (int j = 0; j < kSize; ++j) {
    bool full = true;
    for (int i = 0; i < kSize && full; ++i) full = items[i][j];
    if (full) ++count;
  }
  bool diagonal = true, antiDiagonal = true;
  for (int i = 0; i < kSize; ++i) {
    diagonal = diagonal && items[i][i];
    antiDiagonal = antiDiagonal && items[i][kSize - 1 - i];
  }
  if (diagonal) ++count;
  if (antiDiagonal) ++count;
  if (items[0][0] && items[0][kSize - 1] && items[kSize - 1][0] && items[kSize - 1][kSize - 1]) ++count;
  nBingo = count;
  return count;
}

bool Result::CheckIfBingo() { return CountBingo() > 0; }

}  // namespace game
