#pragma once

#include <optional>
#include <string>

#include "cloud/live/LiveRoundState.h"

namespace cloud {

// The stored text of a live round. Reading checks what a round must be (25 distinct calls, a
// count within them, cards of their groups' numbers, placings in order), so a damaged row is
// reported instead of being played on.
class LiveRoundStateJson {
 public:
  static std::string Write(const LiveRoundState& state);
  // Nothing, with `error` saying why, when the text is not a sound round.
  static std::optional<LiveRoundState> Read(const std::string& text, std::string* error);
};

}  // namespace cloud
