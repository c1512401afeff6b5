#include "sim/SimCard.h"

#include "cloud/live/LiveDealer.h"
#include "engine/core/Random.h"
#include "game/results/Summary.h"
#include "game/round/OnlinePlayers.h"

namespace sim {

void SimCard::DealAtRandom() {
  // The run's seeded stream, so a run with live cards is as repeatable as any other.
  const cloud::LiveCard card = cloud::LiveDealer::DealCard([](uint32_t bound) {
    return static_cast<uint32_t>(engine::Random::Range(0, static_cast<int>(bound)));
  });
  game::NumberGenerator::Board numbers{};
  for (int p = 0; p < 25; ++p) numbers[p / 5][p % 5] = card.numbers[p];
  UseNumbers(numbers);
}

void SimCard::TellOnlinePlayers(int nBingo) {
  if (!players) return;
  const size_t before = game::Summary::bingoedPositions.size();
  players->PlayerGotBingo(nBingo);
  const auto& all = game::Summary::bingoedPositions;
  placings.insert(placings.end(), all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

}  // namespace sim
