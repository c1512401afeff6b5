#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's random numbers. Rules draw from one seedable stream so a test can fix every draw;
// cosmetic effects draw from a second stream so that they never shift the rules' draws.
class Random {
 public:
  // Uniform integer in [a, b); a when b <= a.
  static int Range(int a, int b);
  // Uniform real in [a, b], both ends included.
  static float Range(float a, float b);
  static float value();  // uniform in [0, 1]

  static int CosmeticRange(int a, int b);
  static float CosmeticRange(float a, float b);

  static void InitState(uint32_t seed);  // seeds both streams
  static void SeedFromDevice();

 private:
  static std::mt19937& Rules();
  static std::mt19937& Cosmetic();
  static int RangeOn(std::mt19937& g, int a, int b);
  static float RangeOn(std::mt19937& g, float a, float b);
};

}  // namespace engine
