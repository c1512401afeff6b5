#pragma once

#include <cstdint>

#include "engine/core/RandomStream.h"

namespace engine {

// The game's random numbers. Rules draw from one seedable stream so a test can fix every draw;
// cosmetic effects draw from a second stream so that they never shift the rules' draws.
// The draws are inline: card generation repeats its tries many times per card and a call per
// draw would cost more than the draw itself.
class Random {
 public:
  // Uniform integer in [a, b); a when b <= a.
  static int Range(int a, int b) { return rules_.Range(a, b); }
  // Uniform real in [a, b], both ends included.
  static float Range(float a, float b) { return rules_.Range(a, b); }
  static float value() { return Range(0.0f, 1.0f); }  // uniform in [0, 1]

  static int CosmeticRange(int a, int b) { return cosmetic_.Range(a, b); }
  static float CosmeticRange(float a, float b) { return cosmetic_.Range(a, b); }

  static void InitState(uint32_t seed);  // seeds both streams
  static void SeedFromDevice();

 private:
  static inline RandomStream rules_{12345};
  static inline RandomStream cosmetic_{54321};
};

}  // namespace engine
