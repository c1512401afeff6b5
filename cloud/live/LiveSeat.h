#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/LiveCard.h"

namespace cloud {

// A real player's place in one live round: the cards the cloud dealt them, and what they did
// with them of their own (extra balls, power-ups), which other players do not share.
struct LiveSeat {
  std::string playerId;
  std::string displayName;
  std::vector<LiveCard> cards;
  // Indexes of the cards whose bingo the cloud accepted (a card claims once).
  std::vector<int> claimedCards;

  // Extra balls: purchases of five made, and how many of the balls bought were called to the
  // player (the k-th is the round's extraCalls[k - 1]). Each bought ball's due time, in the order
  // they are called.
  int extraBought = 0;
  int extraCalled = 0;
  std::vector<int64_t> extraDueMicros;
  // The player wants no more extra balls this round.
  bool declined = false;
  // The player's part of the round is over (their rewards were granted then, or at the room's
  // end): nothing more is called to them or accepted from them in this round.
  bool ended = false;

  // When their last power-up was accepted (0: none this round).
  int64_t powerUpAtMicros = 0;
  // Per card: the cells power-ups daubed (bits p = 5 * group + slot), and the card's instant-bingo
  // cell (-1: none). As many entries as cards.
  std::vector<uint32_t> powerMarks;
  std::vector<int> instantCells;

  int PendingExtraBalls() const { return static_cast<int>(extraDueMicros.size()) - extraCalled; }
  bool HasWon(int card) const;
  bool AllCardsWon() const;
  uint32_t PowerMarks(int card) const;
  int InstantCell(int card) const;
};

}  // namespace cloud
