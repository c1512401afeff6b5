#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "engine/core/Random.h"

namespace game {

// The game's shuffle: each index i, from 0 up, swaps with a uniform index in [0, i). The result
// is a uniform random single cycle through all positions.
//
// Step i has i equally likely choices, so steps i to k together are one uniform choice among
// i x (i + 1) x ... x k. For the list lengths the round uses every time (25, 50, 75) the steps are
// taken in runs whose product stays below 2^31: one draw per run, read digit by digit in mixed
// radix with divisions by constants. Same odds for every outcome, a fraction of the draws.
class CyclicShuffle {
 public:
  template <size_t N>
  static void Shuffle(std::span<int, N> list) {
    Runs<N, 1>(list.data());
  }

  // Any length, one draw per step.
  static void Shuffle(std::span<int> list) {
    const int n = static_cast<int>(list.size());
    for (int i = 1; i < n; ++i) {
      const int j = engine::Random::Range(0, i);
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
  }

 private:
  static constexpr uint64_t kLimit = uint64_t{1} << 31;

  // The last step of the run that starts at `from`.
  static constexpr int RunEnd(int from, int n) {
    uint64_t product = static_cast<uint64_t>(from);
    int to = from;
    while (to + 1 < n && product * static_cast<uint64_t>(to + 1) < kLimit)
      product *= static_cast<uint64_t>(++to);
    return to;
  }
  static constexpr uint32_t Product(int from, int to) {
    uint64_t p = 1;
    for (int i = from; i <= to; ++i) p *= static_cast<uint64_t>(i);
    return static_cast<uint32_t>(p);
  }

  template <int I>
  static void Step(int* a, uint32_t& r) {
    const uint32_t j = r % static_cast<uint32_t>(I);
    r /= static_cast<uint32_t>(I);
    std::swap(a[I], a[j]);
  }

  template <size_t N, int From>
  static void Runs(int* a) {
    if constexpr (From < static_cast<int>(N)) {
      constexpr int To = RunEnd(From, static_cast<int>(N));
      constexpr uint32_t kOutcomes = Product(From, To);
      uint32_t r = static_cast<uint32_t>(engine::Random::Range(0, static_cast<int>(kOutcomes)));
      [&]<int... k>(std::integer_sequence<int, k...>) { (Step<From + k>(a, r), ...); }
      (std::make_integer_sequence<int, To - From + 1>{});
      Runs<N, To + 1>(a);
    }
  }
};

}  // namespace game
