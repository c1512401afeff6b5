#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// The cloud's answer to a purchase of extra balls: accepted (the balls follow as calls to this
// player, numbered on from the last one they had), or refused with the reason ("NotOffered":
// balls called to the player are still to come or the round's calls are not over; "OfferClosed":
// the offer ran out or was declined; "NoMoreExtraBalls"; "AllCardsWon"; "NoBingosLeft";
// "NotSeated"; "RoundNotRunning"; "WrongRound"). `bought` is how many purchases the player has
// made this round, this one included when accepted.
struct ExtraBallsResultMessage {
  int64_t round = 0;
  bool accepted = false;
  std::string reason;
  int bought = 0;
};

}  // namespace cloud
