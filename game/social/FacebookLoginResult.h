#pragma once

#include <string>

namespace game {

// What a Facebook sign-in came back with. A reply that is neither an error nor cancelled carries
// the provider's raw reply; an empty one is a sign-in that gave nothing.
struct FacebookLoginResult {
  std::string error;       // not empty when the provider reported an error
  bool cancelled = false;  // the player closed the provider's dialog
  std::string rawResult;   // the provider's reply; never logged
};

}  // namespace game
