#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/round/NumberGenerator.h"

namespace game {

class Result;

// The thirteen winning patterns of a card as 25-bit cell masks (bit 5x + y, x the letter group),
// and what a player wants to know about them: how many numbers a card still needs, and which
// cells make up the patterns it has completed. Pure rules; the round's screens show them.
class BingoPatterns {
 public:
  using Cells = std::uint32_t;
  static constexpr int kCount = 13;
  static constexpr Cells kCentre = Cells{1} << 12;

  static constexpr Cells Bit(int x, int y) { return Cells{1} << (5 * x + y); }
  // The five lines of each index, the two diagonals and the four corners, in counting order.
  static const std::array<Cells, kCount>& All();

  // The fewest cells that any one pattern still lacks; 0 when a pattern is complete. The free
  // centre always counts as covered.
  static int NumbersToGo(Cells covered);
  // Every cell that belongs to a completed pattern; 0 when none is complete.
  static Cells CompletedCells(Cells covered);

  // The cells a player has daubed, or could daub: marked on the card's daub board, or holding a
  // number that has been called. Counting the called ones too means a daub the player missed
  // still brings the card nearer, so the count tells them something is waiting on the card.
  static Cells Daubable(const Result& board, const NumberGenerator::Board& numbers,
                        const std::function<bool(int)>& isCalled);
  // The cells marked on the daub board.
  static Cells Marked(const Result& board);
};

}  // namespace game
