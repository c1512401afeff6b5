#pragma once

#include <cstdint>

namespace engine {

// One stream of uniform random numbers: xoshiro256** seeded through splitmix64. Small, fast and
// of good statistical quality; the bounded draws are unbiased (Lemire's multiply-and-reject), so
// a rule that repeats a try thousands of times a frame pays a few nanoseconds per draw.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 0) { Seed(seed); }

  void Seed(uint64_t seed) {
    for (auto& word : s_) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  // Uniform integer in [a, b); a when b - a <= 1, without using up a draw.
  int Range(int a, int b) {
    if (static_cast<int64_t>(b) - a <= 1) return a;
    const uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(Next() >> 32)) * range;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < range) {
      const uint32_t threshold = (0u - range) % range;
      while (low < threshold) {
        m = static_cast<uint64_t>(static_cast<uint32_t>(Next() >> 32)) * range;
        low = static_cast<uint32_t>(m);
      }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
  }

  // Uniform real in [a, b], both ends reachable; a when b <= a.
  float Range(float a, float b) {
    if (!(b > a)) return a;
    // 24 random bits spread over [0, 1] inclusive.
    const float u = static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f);
    const float v = a + (b - a) * u;
    return v > b ? b : (v < a ? a : v);
  }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t s_[4];
};

}  // namespace engine
