/*
 * Seeds both streams, from one number or from std::random_device.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

void Random::InitState(uint32_t seed) {
  rules_.Seed(seed);
  // With equal seeds both streams would give identical draws.
  cosmetic_.Seed(seed ^ 0x9E3779B9u);
}

void Random::SeedFromDevice() {
  std::random_device rd;
  rules_.Seed(static_cast<uint64_t>(rd()) << 32 | rd());
  cosmetic_.Seed(static_cast<uint64_t>(rd()) << 32 | rd());
}

}  // namespace engine
