#pragma once

namespace game {

// One cell of a 5 by 5 card: x is the letter group (B, I, N, G, O), y the slot within it.
struct Position {
  int x = 0;
  int y = 0;

  Position() = default;
  Position(int x_, int y_) : x(x_), y(y_) {}

  // The card's flat cell number, 0 to 24; the free centre is 12.
  int Index() const { return 5 * x + y; }
  static Position FromIndex(int p) { return Position(p / 5, p % 5); }

  bool operator==(const Position&) const = default;
};

}  // namespace game
