#include "cloud/live/LiveDealer.h"

#include <array>
#include <numeric>
#include <utility>

namespace cloud {
namespace {

// Fisher-Yates: each of the n! orders equally likely. (A cyclic shuffle would never leave a ball
// where it started, which a watcher of many rounds could use.)
template <size_t N>
void Shuffle(std::array<int, N>& values, const LiveDealer::RandomBelow& random) {
  for (size_t i = N - 1; i > 0; --i) {
    size_t j = random(static_cast<uint32_t>(i + 1));
    std::swap(values[i], values[j]);
  }
}

}  // namespace

std::vector<int> LiveDealer::DealOrder(const RandomBelow& random) {
  std::array<int, 75> balls{};
  std::iota(balls.begin(), balls.end(), 1);
  Shuffle(balls, random);
  return std::vector<int>(balls.begin(), balls.end());
}

std::vector<int> LiveDealer::DealCalls(const RandomBelow& random) {
  std::vector<int> order = DealOrder(random);
  order.resize(kCalls);
  return order;
}

LiveCard LiveDealer::DealCard(const RandomBelow& random) {
  LiveCard card;
  for (int group = 0; group < 5; ++group) {
    std::array<int, 15> range{};
    std::iota(range.begin(), range.end(), 15 * group + 1);
    Shuffle(range, random);
    for (int slot = 0; slot < 5; ++slot) card.numbers[5 * group + slot] = range[slot];
  }
  card.numbers[LiveCard::kCentre] = 0;
  return card;
}

}  // namespace cloud
