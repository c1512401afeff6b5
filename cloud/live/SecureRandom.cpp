#include "cloud/live/SecureRandom.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace cloud {

uint32_t SecureRandom::Below(uint32_t bound) {
  if (bound <= 1) return 0;
  // Values at or above the largest multiple of `bound` are drawn again, so that no remainder is
  // likelier than another.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
      throw std::runtime_error("the secure random generator failed");
    if (value < limit) return value % bound;
  }
}

}  // namespace cloud
