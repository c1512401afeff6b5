// Frame cost of the engine with a busy scene, and start-up of the headless game.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Something per object that does a little work each frame, as game components do.
struct Spinner : engine::Component {
  void Update() override { transform().localEulerAngles.z += 30 * engine::Time::deltaTime; }
};

// One frame (update, layout and the draw list) of a scene with 2,000 active objects:
// 40 panels in a grid, each holding 49 cells with a picture, a label or a spinning marker.
void BM_FrameWith2000Objects(benchmark::State& state) {
  engine::HeadlessPlatform platform(1920, 1080);
  engine::Engine engine(platform);
  auto* canvas = engine.activeScene().CreateRoot("Canvas");
  canvas->AddComponent<engine::Canvas>();
  int objects = 1;
  auto* grid = canvas->AddChild("Grid");
  grid->transform().Stretch();
  auto* layout = grid->AddComponent<engine::GridLayout>();
  layout->cellSize = {230, 130};
  for (int p = 0; p < 40 && objects < 2000; ++p) {
    auto* panel = grid->AddChild("Panel" + std::to_string(p));
    panel->AddComponent<engine::Image>()->cornerRadius = 12;
    ++objects;
    for (int c = 0; c < 49 && objects < 2000; ++c, ++objects) {
      auto* cell = panel->AddChild("Cell");
      cell->transform().sizeDelta = {28, 16};
      cell->transform().anchoredPosition = {-100.0f + (c % 7) * 32, -50.0f + (c / 7) * 17};
      if (c % 3 == 0) {
        cell->AddComponent<engine::Text>()->text = std::to_string(c + 1);
      } else {
        cell->AddComponent<engine::Image>()->shape = engine::Image::Shape::Ellipse;
        if (c % 3 == 2) cell->AddComponent<Spinner>();
      }
    }
  }
  while (objects < 2000) {
    canvas->AddChild("Extra")->AddComponent<engine::Image>();
    ++objects;
  }
  engine.Tick();  // Awake, Start
  for (auto _ : state) {
    engine.Tick();
    benchmark::DoNotOptimize(engine.drawList().Size());
  }
  state.counters["objects"] = objects;
  state.counters["draw_commands"] = static_cast<double>(engine.drawList().Size());
}
BENCHMARK(BM_FrameWith2000Objects)->Unit(benchmark::kMicrosecond);

// Start-up of `bingo --headless` to its first rendered frame, as a whole process.
void BM_HeadlessStartup(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "bingo-bench-startup";
  std::filesystem::create_directories(dir);
  std::string cmd = std::string(BINGO_BINARY) + " --headless --data-dir " + dir.string() + " >/dev/null 2>&1";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) {
      state.SkipWithError("bingo --headless failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
