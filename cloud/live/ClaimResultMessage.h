#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cloud {

// The cloud's answer to one claim: accepted with the placings its card's bingos took, or
// refused with the reason (a card that claimed before: with the placings that claim took) ("BeforeItsBall",
// "NotYourCard", "AlreadyClaimed", "PatternIncomplete", "NoBingosLeft", "RoundNotRunning", "WrongRound").
struct ClaimResultMessage {
  int64_t round = 0;
  int card = 0;
  bool accepted = false;
  std::string reason;
  std::vector<int> placings;
};

}  // namespace cloud
