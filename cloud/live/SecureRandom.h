#pragma once

#include <cstdint>

namespace cloud {

// Draws for live rounds (calls, cards, the crowd) from OpenSSL's generator, which nobody can
// predict from earlier draws: a player who saw every call so far learns nothing of the next.
class SecureRandom {
 public:
  // A uniform integer in [0, bound); 0 when bound is 0. Throws std::runtime_error when the
  // generator fails (a round is never dealt from a weak source).
  static uint32_t Below(uint32_t bound);
};

}  // namespace cloud
