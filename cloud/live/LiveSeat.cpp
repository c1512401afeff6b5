/*
 * Answers per-card questions about a seat; the power-up lookups give "none" for an index outside
 * their lists instead of failing.
 */
#include "cloud/live/LiveSeat.h"

#include <algorithm>

namespace cloud {

bool LiveSeat::HasWon(int card) const {
  return std::find(claimedCards.begin(), claimedCards.end(), card) != claimedCards.end();
}

// Also true for a seat without cards, as the loop finds none unwon.
bool LiveSeat::AllCardsWon() const {
  for (int card = 0; card < static_cast<int>(cards.size()); ++card) {
    if (!HasWon(card)) return false;
  }
  return true;
}

uint32_t LiveSeat::PowerMarks(int card) const {
  return card >= 0 && card < static_cast<int>(powerMarks.size()) ? powerMarks[card] : 0;
}

int LiveSeat::InstantCell(int card) const {
  return card >= 0 && card < static_cast<int>(instantCells.size()) ? instantCells[card] : -1;
}

}  // namespace cloud
