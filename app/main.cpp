// The game's entry point: options, data folder, platform, engine, and the frame loop.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DataFolder.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "engine/script/ScriptRunner.h"
#include "game/backend/CloudService.h"
#include "game/player/SaveSystem.h"
#include "game/scenes/CardSelectionScene.h"
#include "game/scenes/GameScenes.h"
#include "game/session/GameState.h"
#include "game/session/BuildSettings.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SystemClock.h"

namespace {

struct Options {
  bool headless = false;
  std::string script;
  std::string screenshotDir;
  std::string dataDir;
  std::string settings;
  std::string window = "1280x720";
  long long seed = -1;
  std::string scene;
  std::string city;
  double maxSeconds = 0;  // headless runs without a script stop after this much game time
  std::string clock;      // the instant the device clock starts at; empty = the machine's clock
  std::string timeZone;   // the local zone; empty = the machine's (TZ)
};

// "2027-03-10T14:00:00Z" as Unix microseconds; a text without a zone is UTC.
bool ParseClock(const std::string& text, int64_t& unixMicros) {
  auto value = engine::DateTimeText::Read(text, engine::DateTimeKind::Utc);
  if (!value) return false;
  unixMicros = value->UnixMicros();
  return true;
}

// Needs both numbers and a size from 320x240 to 8192x8192: "1280x200" is refused because 200 is
// below 240. On failure w and h may already have been written, so they must not be used.
bool ParseWindow(const std::string& text, int& w, int& h) {
  return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 8192 && h <= 8192;
}

// The device clock: the platform's own, or one that starts at a pinned instant and runs on with the
// platform's real time (virtual in a headless run), so a run is the same on any day.
void WireClock(engine::Platform& platform, std::optional<int64_t> pinnedStart) {
  if (pinnedStart) {
    engine::Clock::SetSource([&platform, start = *pinnedStart, real0 = platform.RealTime()] {
      return start + static_cast<int64_t>(std::llround((platform.RealTime() - real0) * 1e6));
    });
  } else {
    engine::Clock::SetSource([&platform] { return platform.NowUtcMicros(); });
  }
  engine::Clock::SetLocalOffsetFunction([&platform](int64_t utc) { return platform.LocalOffsetSeconds(utc); });
}

void WireDevice(engine::Platform& platform) {
  engine::DeviceHandlers handlers;
  handlers.openURL = [&platform](const std::string& url) { return platform.OpenUrl(url); };
  handlers.share = [&platform](const std::string& text) { platform.Share(text); };
  handlers.setBusyIndicator = [&platform](bool shown) { platform.SetBusyIndicator(shown); };
  handlers.quit = [&platform] { platform.Quit(); };
  engine::Device::SetHandlers(handlers);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{"Bingo: a 75-ball bingo game"};
  app.add_flag("--headless", opt.headless, "Run without a window (virtual clocks, screenshots on request)");
  app.add_option("--script", opt.script, "Play a script of taps, drags, typing, waits, checks and screenshots")
      ->check(CLI::ExistingFile);
  app.add_option("--screenshot-dir", opt.screenshotDir, "Folder for the script's screenshots");
  app.add_option("--data-dir", opt.dataDir, "Folder for saves, preferences and logs");
  app.add_option("--settings", opt.settings, "Settings file (default: bingo.json in the data folder)");
  app.add_option("--window", opt.window, "Window size as WIDTHxHEIGHT")->default_val("1280x720");
  app.add_option("--seed", opt.seed, "Seed for the game's random numbers");
  app.add_option("--scene", opt.scene, "Open this scene first (for development)");
  app.add_option("--city", opt.city, "With --scene CardSelection: play a city-tour round in this city");
  app.add_option("--max-seconds", opt.maxSeconds, "Headless without a script: stop after this many game seconds");
  app.add_option("--clock", opt.clock,
                 "For tests and demonstrations: start the device clock, the trusted clock and the embedded "
                 "cloud at this instant (2027-03-10T14:00:00Z) instead of the machine's time");
  app.add_option("--time-zone", opt.timeZone,
                 "For tests and demonstrations: the device's time zone (Europe/Berlin, UTC, +05:30); "
                 "default: the machine's (TZ)");
  CLI11_PARSE(app, argc, argv);

  std::optional<int64_t> pinnedStart;
  if (!opt.clock.empty()) {
    int64_t micros = 0;
    if (!ParseClock(opt.clock, micros)) {
      std::fprintf(stderr, "--clock must be an instant such as 2027-03-10T14:00:00Z (got %s)\n", opt.clock.c_str());
      return 2;
    }
    pinnedStart = micros;
  }
  if (!opt.timeZone.empty()) {
    const std::string problem = engine::SystemClock::UseTimeZone(opt.timeZone);
    if (!problem.empty()) {
      std::fprintf(stderr, "--time-zone: %s\n", problem.c_str());
      return 2;
    }
  }

  int width = 0, height = 0;
  if (!ParseWindow(opt.window, width, height)) {
    std::fprintf(stderr, "--window must look like 1280x720 (got %s)\n", opt.window.c_str());
    return 2;
  }

  std::string dataDir = opt.dataDir.empty() ? engine::DataFolder::Default() : opt.dataDir;
  if (!engine::DataFolder::Ensure(dataDir)) {
    std::fprintf(stderr, "The data folder %s could not be created\n", dataDir.c_str());
    return 2;
  }
  auto fileLog = std::make_shared<engine::FileLogSink>((std::filesystem::path(dataDir) / "bingo.log").string());
  engine::Debug::AddSink(fileLog);

  game::BuildSettings::LoadFile(opt.settings.empty() ? (std::filesystem::path(dataDir) / "bingo.json").string()
                                                     : opt.settings);
  if (opt.seed >= 0)
    engine::Random::InitState(static_cast<uint32_t>(opt.seed));
  else
    engine::Random::SeedFromDevice();

  std::unique_ptr<engine::Platform> platform;
  engine::HeadlessPlatform* headless = nullptr;
  if (opt.headless) {
    auto h = std::make_unique<engine::HeadlessPlatform>(width, height, 1.0 / 60.0, dataDir);
    if (pinnedStart) h->SetNowUtcMicros(*pinnedStart);
    headless = h.get();
    platform = std::move(h);
  } else {
    auto s = std::make_unique<engine::SdlPlatform>(width, height, dataDir);
    if (!s->IsOpen()) {
      std::fprintf(stderr, "No window could be opened; try --headless\n");
      return 1;
    }
    platform = std::move(s);
  }

  engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
  engine::Prefs::Open((std::filesystem::path(dataDir) / "prefs.json").string());
  engine::Device::SetDataFolder(dataDir);
  game::SaveSystem::SetDataFolder(dataDir);

  int exitCode = 0;
  {
    engine::Engine engine(*platform);
    WireDevice(*platform);
    // A headless platform keeps the pinned instant itself, readable from any thread.
    WireClock(*platform, headless ? std::nullopt : pinnedStart);

    std::unique_ptr<engine::ScriptRunner> script;
    if (!opt.script.empty()) {
      script = std::make_unique<engine::ScriptRunner>(engine, *platform, opt.screenshotDir);
      if (headless) script->resizeHandler = [headless](int w, int h) { headless->SetScreenSize(w, h); };
      if (!script->Load(opt.script)) return 2;
    }

    game::RegisterScenes();
    game::Bootstrap();
    std::string first = opt.scene.empty() ? game::FirstScene() : opt.scene;
    if (!engine::SceneManager::HasScene(first)) {
      engine::Debug::LogError("There is no scene called " + first);
      return 2;
    }
    if (first == "CardSelection") game::ConfigureCardSelectionStart(!opt.city.empty(), opt.city);
    // Opening a later scene directly skips "Start", where the round's layout is chosen.
    if (game::GameState::instance) game::GameState::instance->ChooseSceneNamesForScreen();
    engine.LoadSceneNow(first);

    for (;;) {
      if (script) {
        script->BeforeFrame();
        if (script->finished()) {
          if (script->failed()) exitCode = 1;
          if (headless || script->failed()) break;
          script.reset();  // a windowed run goes on for the player
        }
      } else if (headless && opt.maxSeconds > 0 && engine::Time::time >= opt.maxSeconds) {
        break;
      } else if (headless && opt.maxSeconds <= 0) {
        break;  // nothing to play headless: one frame was enough to show the game starts
      }
      // Headless frames run far faster than real time: let answers of background work (the game
      // cloud) arrive before the next frame, as they would on a device.
      if (headless) engine::BackgroundWork::WaitIdle(5.0);
      engine.Tick();
      if (engine.quitRequested || (headless && headless->QuitRequested())) break;
    }
    engine::Prefs::Save();
    game::CloudService::Shutdown();  // its worker answers through the engine, so it goes first
  }
  engine::Debug::RemoveSink(fileLog);
  return exitCode;
}
