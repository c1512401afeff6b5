// The economy simulator's round: eight cards played to the end on the game's round rules without
// the screen, with the chests and the submission of the results, as bingo-sim plays each round.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/SummaryLinks.h"
#include "game/round/GameController.h"
#include "sim/SimRound.h"

namespace {

void PlayRounds(benchmark::State& state, int cards, bool powerups) {
  engine::Random::InitState(2024);
  engine::Prefs::ResetStatics();
  game::MasterDataSaver::ResetStatics();
  int level = 6, xp = 0;
  game::SummaryLinks::playerRecord = [&] { return game::SummaryLinks::PlayerRecord{&level, &xp}; };
  sim::SimRound round;
  sim::RoundChoices choices;
  choices.cards = cards;
  choices.usePowerups = powerups;
  int64_t rounds = 0, balls = 0;
  for (auto _ : state) {
    // The same player every round, so that the figures do not drift with a growing level.
    game::MasterDataSaver::level = 6;
    game::MasterDataSaver::cardBingoed = 100;
    game::MasterDataSaver::cardsPlayed = 400;
    game::MasterDataSaver::nGems = 100;
    game::MasterDataSaver::nBingoTickets = 100;
    game::MasterDataSaver::nKeys = 10;
    game::MasterDataSaver::singleDaub = game::MasterDataSaver::doubleDaub = 5;
    game::MasterDataSaver::treasureChest = game::MasterDataSaver::gemBoost = 5;
    game::MasterDataSaver::instantBingo = 5;
    level = 6;
    xp = 0;
    const sim::RoundSheet sheet = round.Play(choices);
    balls += sheet.ballsCalled;
    ++rounds;
  }
  state.SetItemsProcessed(rounds);
  state.counters["balls_per_round"] = benchmark::Counter(static_cast<double>(balls) / static_cast<double>(rounds ? rounds : 1));
}

void BM_SimRound_EightCards(benchmark::State& state) { PlayRounds(state, 8, true); }
void BM_SimRound_EightCardsNoPowerups(benchmark::State& state) { PlayRounds(state, 8, false); }
void BM_SimRound_OneCard(benchmark::State& state) { PlayRounds(state, 1, true); }

BENCHMARK(BM_SimRound_EightCards);
BENCHMARK(BM_SimRound_EightCardsNoPowerups);
BENCHMARK(BM_SimRound_OneCard);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
