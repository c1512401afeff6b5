#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "cloud/live/LiveDealer.h"

namespace cloud {

// A repeatable source for the live rooms' deals, for tests that need to know what a round will
// bring: the same seed gives the same calls and cards in the same order of draws. Never secure;
// a cloud that players use draws from SecureRandom.
inline LiveDealer::RandomBelow SeededRandom(uint32_t seed) {
  auto generator = std::make_shared<std::mt19937>(seed);
  return [generator](uint32_t bound) -> uint32_t {
    if (bound <= 1) return 0;
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(*generator);
  };
}

}  // namespace cloud
