#include "engine/core/Random.h"

#include <cmath>

namespace engine {

std::mt19937& Random::Rules() {
  static std::mt19937 g(12345);
  return g;
}

std::mt19937& Random::Cosmetic() {
  static std::mt19937 g(54321);
  return g;
}

int Random::RangeOn(std::mt19937& g, int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(g);
}

float Random::RangeOn(std::mt19937& g, float a, float b) {
  if (b <= a) return a;
  // uniform_real_distribution is half-open; stepping the upper bound past b makes b reachable.
  std::uniform_real_distribution<float> d(a, std::nextafter(b, INFINITY));
  float v = d(g);
  return v > b ? b : v;
}

int Random::Range(int a, int b) { return RangeOn(Rules(), a, b); }
float Random::Range(float a, float b) { return RangeOn(Rules(), a, b); }
float Random::value() { return Range(0.0f, 1.0f); }
int Random::CosmeticRange(int a, int b) { return RangeOn(Cosmetic(), a, b); }
float Random::CosmeticRange(float a, float b) { return RangeOn(Cosmetic(), a, b); }

void Random::InitState(uint32_t seed) {
  Rules().seed(seed);
  Cosmetic().seed(seed ^ 0x9E3779B9u);
}

void Random::SeedFromDevice() {
  std::random_device rd;
  Rules().seed(rd());
  Cosmetic().seed(rd());
}

}  // namespace engine
