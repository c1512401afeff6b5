// The gameplay screen on the headless engine: the cost of one frame with eight cards in the
// middle of a round (updates, tasks, layout and the draw list), and whole rounds of eight
// auto-daub cards fast-forwarded on virtual time from the first ball to the results.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/round/AutoDaubManager.h"
#include "game/round/CallListGenerator.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/scenes/GamePlayScene.h"
#include "game/session/Settings.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A headless engine with the gameplay scene registered and "Summary" as an empty stop.
class Bench {
 public:
  Bench() {
    engine::Debug::SetConsoleEnabled(false);
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() / ("bingo-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    engine::Time::ResetStatics();
    engine::SceneManager::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open((folder_ / "prefs.json").string());
    engine::Resources::ResetStatics();
    engine::Resources::SetAssetFolder((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
    game::GameController::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::Settings::ResetStatics();
    game::PowerupBar::ResetStatics();
    engine::Random::InitState(2024);
    platform_ = std::make_unique<engine::HeadlessPlatform>(1920, 1080, kFrame, folder_.string());
    engine_ = std::make_unique<engine::Engine>(*platform_);
    engine::SceneManager::RegisterScene("GamePlay", game::BuildGamePlay);
    engine::SceneManager::RegisterScene("Summary", [](engine::Scene& s) { s.CreateRoot("SummaryLoaded"); });
  }
  ~Bench() {
    engine_.reset();
    platform_.reset();
    engine::SceneManager::ResetStatics();
    game::GameController::ResetStatics();
    engine::Resources::ResetStatics();
    engine::Prefs::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Enters a round as card selection does.
  void StartRound(int cards, int autoCards, float secondsPerBall) {
    game::CallListGenerator::MakeCallList();
    game::Summary::ResetSummary();
    game::Summary::SetCardCost(cards, 1);
    game::CardSceneController::noOfCardSelected = cards;
    game::AutoDaubManager::toAutoDaub = autoCards;
    game::GameController::durationPerBallCall = secondsPerBall;
    engine_->LoadSceneNow("GamePlay");
  }
  void Frame() { engine_->Frame(kFrame); }
  bool SummaryLoaded() const { return engine::GameObject::FindPath("SummaryLoaded") != nullptr; }
  engine::Engine& engine() { return *engine_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::unique_ptr<engine::Engine> engine_;
};

void BM_GameplayFrame_EightCardsMidRound(benchmark::State& state) {
  Bench bench;
  // Four of the eight daub by themselves, so cards win and pop-ups show as in a real round.
  bench.StartRound(8, 4, 4.0f);
  while (game::GameController::ballCalledIndex < 12) bench.Frame();
  // After the next ball the round holds still (a very long wait), so every measured frame is a
  // mid-round frame: the row, the bar, the crowd and eight cards on screen.
  game::GameController::durationPerBallCall = 36000;
  while (game::GameController::ballCalledIndex < 13) bench.Frame();
  int64_t frames = 0;
  size_t commands = 0;
  for (auto _ : state) {
    bench.Frame();
    commands += bench.engine().drawList().Size();
    ++frames;
  }
  state.SetItemsProcessed(frames);
  state.counters["draw_commands"] = benchmark::Counter(static_cast<double>(commands) / static_cast<double>(frames ? frames : 1));
}

void BM_WholeRound_EightAutoCards(benchmark::State& state) {
  Bench bench;
  int64_t rounds = 0, frames = 0;
  for (auto _ : state) {
    bench.StartRound(8, 8, 4.0f);
    while (!bench.SummaryLoaded()) {
      bench.Frame();
      ++frames;
    }
    ++rounds;
  }
  state.SetItemsProcessed(rounds);
  state.counters["rounds_per_s"] = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
  state.counters["frames_per_round"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(rounds ? rounds : 1));
}

BENCHMARK(BM_GameplayFrame_EightCardsMidRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRound_EightAutoCards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
