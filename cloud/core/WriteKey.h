#pragma once

#include <string>

namespace cloud {

// What makes a write safe to send again: the client's idempotency key, already scoped by the
// caller to the operation and the player (so two players' keys never meet), and a hash of the
// request that came with it (the same key with another request is refused, not applied).
struct WriteKey {
  std::string key;
  std::string requestHash;
  // The write's operation ("UpdatePlayerStatistics", ...): some are kept in fewer steps.
  std::string operation;
};

}  // namespace cloud
