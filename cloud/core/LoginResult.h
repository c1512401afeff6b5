#pragma once

#include <optional>
#include <string>

namespace cloud {

// The answer of every login. The session ticket is not here: the client keeps it to itself.
struct LoginResult {
  std::string playerId;                    // the account id, 16 upper-case hex digits
  bool newlyCreated = false;               // this login created the account
  std::optional<std::string> displayName;  // absent while the player has not chosen one
};

}  // namespace cloud
