#pragma once

#include <functional>
#include <string>

#include "cloud/core/Outcome.h"
#include "cloud/core/WriteAnswer.h"
#include "cloud/core/WriteKey.h"

namespace cloud {

class CloudService;

// Makes a write safe to send again: a write that carries an Idempotency-Key is applied once per
// key, and a copy of it sent again gets the first answer instead of being applied twice, on any
// node and after any fault (the node killed, the database stopped, Redis stalled, a 5xx answer
// whose write had committed). The key and the answer are kept in the database, in the write's
// own transaction (CloudService::WriteOnce), for settings' idempotencyKeepSeconds. The same key
// with another body is refused with 422.
//
// A player's keys are their own: the key is scoped to the operation and the player, not to the
// session ticket, so a retry after a new login still finds its first answer.
class RequestReplay {
 public:
  // The key a write is kept under and the hash of its body.
  static WriteKey KeyOf(const std::string& operation, const std::string& playerId,
                        const std::string& idempotencyKey, const std::string& body);

  // Runs `apply` on `service` once per key (with `service` inside the write's transaction; `apply`
  // makes its write through that service alone), or answers the kept answer (`replayed`).
  // Errors: 422 "IdempotencyKeyReused", or the storage's 5xx when the key could not be read or
  // kept (nothing applied then).
  Outcome<WriteAnswer> Run(CloudService& service, const WriteKey& key,
                           const std::function<WriteAnswer(CloudService&)>& apply);
};

}  // namespace cloud
