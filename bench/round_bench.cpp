// Card generation and pattern counting of a round, the work done in the first frame of the
// gameplay scene (up to eight cards) and on every daub.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/CallListGenerator.h"
#include "game/round/NumberGenerator.h"
#include "game/round/Result.h"

namespace {

constexpr int kCardsPerRound = 8;

void GenerateCards(benchmark::State& state, bool win) {
  engine::Random::InitState(2024);
  engine::Prefs::ResetStatics();
  game::MasterDataSaver::ResetStatics();
  game::CallListGenerator::MakeCallList();
  int64_t outcomeTries = 0, boardTries = 0, cards = 0;
  for (auto _ : state) {
    // A new deal every round's worth of cards, so the figures average over many call lists.
    if (cards % kCardsPerRound == 0) game::CallListGenerator::MakeCallList();
    engine::Prefs::SetString("willBingoList", win ? "01" : "00");
    game::NumberGenerator generator;
    benchmark::DoNotOptimize(generator.GetOnBoardList());
    outcomeTries += generator.nOutcomeTries;
    boardTries += generator.nBoardTries;
    ++cards;
  }
  state.SetItemsProcessed(cards);
  state.counters["outcome_tries_per_card"] =
      benchmark::Counter(static_cast<double>(outcomeTries) / static_cast<double>(cards ? cards : 1));
  state.counters["board_tries_per_card"] =
      benchmark::Counter(static_cast<double>(boardTries) / static_cast<double>(cards ? cards : 1));
}

void BM_GetOnBoardList_PlannedWin(benchmark::State& state) { GenerateCards(state, true); }
void BM_GetOnBoardList_PlannedLoss(benchmark::State& state) { GenerateCards(state, false); }

void BM_CountBingo(benchmark::State& state) {
  // Boards from barely daubed to full, as a card sees them during a round.
  engine::Random::InitState(7);
  std::vector<game::Result> boards(256);
  for (size_t i = 0; i < boards.size(); ++i) {
    boards[i].ResetResultBoard();
    const int daubs = static_cast<int>(i % 25);
    for (int d = 0; d < daubs; ++d) boards[i].setValueToResult(engine::Random::Range(0, 5), engine::Random::Range(0, 5));
  }
  size_t next = 0;
  int64_t total = 0;
  for (auto _ : state) {
    total += boards[next].CountBingo();
    next = (next + 1) & 255;
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_GetOnBoardList_PlannedWin);
BENCHMARK(BM_GetOnBoardList_PlannedLoss);
BENCHMARK(BM_CountBingo);

}  // namespace

int main(int argc, char** argv) {
  // Each deal logs a line; the console would drown the figures.
  engine::Debug::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
