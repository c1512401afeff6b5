// The browser's entry point: the page has mounted the data folder (filled from IndexedDB) and
// loaded the fonts before this runs. The same game as on the desktop starts here; the browser
// then calls one frame per animation frame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/player/SaveSystem.h"
#include "game/results/CardSceneController.h"
#include "game/scenes/CardSelectionScene.h"
#include "game/scenes/GameScenes.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "platform/web/AccessibleScreen.h"
#include "platform/web/BrowserWebSocket.h"
#include "platform/web/Fetch.h"
#include "platform/web/FetchCloudTransport.h"
#include "platform/web/JsBridge.h"
#include "platform/web/TestHook.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebStorage.h"

namespace {

// Where the page mounted the IndexedDB-backed folder.
constexpr const char* kDataFolder = "/data";

struct Game {
  std::unique_ptr<engine::WebPlatform> platform;
  std::unique_ptr<engine::Engine> engine;
  bool stopped = false;  // another tab plays the profile now
};
Game* g_game = nullptr;

void WireDevice(engine::Platform& platform) {
  engine::DeviceHandlers handlers;
  handlers.openURL = [&platform](const std::string& url) { return platform.OpenUrl(url); };
  handlers.share = [&platform](const std::string& text) { platform.Share(text); };
  handlers.setBusyIndicator = [&platform](bool shown) { platform.SetBusyIndicator(shown); };
  handlers.quit = [&platform] { platform.Quit(); };
  engine::Device::SetHandlers(handlers);
  engine::Clock::SetSource([&platform] { return platform.NowUtcMicros(); });
  engine::Clock::SetLocalOffsetFunction(
      [&platform](int64_t utc) { return platform.LocalOffsetSeconds(utc); });
}

// A tab can be closed or reloaded at any moment, and what is written then may not reach IndexedDB
// in time: changed preferences are saved within a second of the change.
void SaveChangedPrefs() {
  static uint64_t saved = 0;
  static double lastCheck = 0;
  const double now = emscripten_get_now();
  if (now - lastCheck < 1000) return;
  lastCheck = now;
  const uint64_t changes = engine::Prefs::ChangeCount();
  if (changes == saved) return;
  saved = changes;
  engine::Prefs::Save();
}

EM_BOOL OnAnimationFrame(double, void*) {
  if (g_game->stopped) return EM_FALSE;
  // Under the portrait overlay the game waits, as it does in a hidden page.
  if (g_game->platform->IsCovered()) return EM_TRUE;
  g_game->engine->Tick();
  SaveChangedPrefs();
  if (g_game->engine->quitRequested) {
    engine::Prefs::Save();
    return EM_FALSE;
  }
  return EM_TRUE;
}

// The page may be closed at any moment; what is in memory is written now, while it is still shown.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_game->stopped) return EM_FALSE;
  if (e->hidden) engine::Prefs::Save();
  g_game->platform->SetPageHidden(e->hidden);
  return EM_FALSE;
}

// The page's address, which serves the cloud as well.
std::string PageOrigin() {
  char origin[512] = {};
  bingo_page_origin(origin, sizeof origin);
  return origin;
}

// The page passes its address's query as options, for development and tests:
//   ?scene=NAME opens that scene first (as the desktop's --scene does);
//   ?scene=GamePlay&cards=N plays a round with N cards (1, 2, 3, 4, 6 or 8) straight away;
//   ?clock=2027-03-10T14:00:00Z starts the device clock at that instant (tests and demonstrations,
//   as the desktop's --clock), running on with the page's monotonic time at the tests' time factor;
//   ?tz=Europe/Paris (read by the page) pins the zone.
struct Options {
  std::string scene;
  int cards = 0;
  std::optional<int64_t> clockStart;  // Unix microseconds
};

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--scene") {
      o.scene = value;
    } else if (name == "--cards") {
      for (int n : game::CardSceneController::kCardCounts)
        if (value == std::to_string(n)) o.cards = n;
      if (o.cards == 0)
        engine::Debug::LogWarning("Web: ignoring cards=" + value + "; use 1, 2, 3, 4, 6 or 8");
    } else if (name == "--clock") {
      if (auto t = engine::DateTimeText::Read(value, engine::DateTimeKind::Utc))
        o.clockStart = t->UnixMicros();
      else
        engine::Debug::LogWarning("Web: ignoring clock=" + value + "; use an instant such as 2027-03-10T14:00:00Z");
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  engine::DataFolder::Ensure(kDataFolder);
  engine::WebStorage::Attach(kDataFolder);
  engine::TestHook::Keep();
  engine::Fetch::InstallForHttp();
  engine::BrowserWebSocket::Install();
  game::CloudService::SetTransportFactory([](const std::string& url, const std::string&) {
    return std::make_shared<engine::FetchCloudTransport>(url);  // the browser checks certificates itself
  });

  auto& settings = game::BuildSettings::Current();
  settings.cloud = PageOrigin();
  game::BuildSettings::LoadFile(std::string(kDataFolder) + "/bingo.json");
  engine::Random::SeedFromDevice();

  g_game = new Game;
  g_game->platform = std::make_unique<engine::WebPlatform>(kDataFolder);
  if (options.clockStart) g_game->platform->PinClock(static_cast<double>(*options.clockStart) / 1000.0);
  engine::Resources::SetAssetFolder(BINGO_ASSET_DIR);
  engine::Prefs::Open(std::string(kDataFolder) + "/prefs.json");
  engine::Device::SetDataFolder(kDataFolder);
  game::SaveSystem::SetDataFolder(kDataFolder);

  g_game->engine = std::make_unique<engine::Engine>(*g_game->platform);
  WireDevice(*g_game->platform);
  // A pinned clock (?clock=) is the platform's: WireDevice hands the device clock to it.
  game::RegisterScenes();
  game::Bootstrap();
  std::string first = game::FirstScene();
  if (!options.scene.empty()) {
    if (engine::SceneManager::HasScene(options.scene))
      first = options.scene;
    else
      engine::Debug::LogWarning("Web: there is no scene called " + options.scene);
  }
  if (first == "CardSelection") game::ConfigureCardSelectionStart(false, "");
  if (options.cards > 0) game::CardSceneController::noOfCardSelected = options.cards;
  // Opening a later scene directly skips "Start", where the round's layout is chosen.
  if (game::GameState::instance) game::GameState::instance->ChooseSceneNamesForScreen();
  g_game->engine->LoadSceneNow(first);

  emscripten_set_visibilitychange_callback(nullptr, 0, &OnVisibilityChange);
  emscripten_request_animation_frame_loop(&OnAnimationFrame, nullptr);
  engine::Debug::Log("Web: the game runs at " + std::to_string(g_game->platform->ScreenWidth()) + "x" +
                     std::to_string(g_game->platform->ScreenHeight()));
  return 0;
}

// The page's questions and orders for the running game.
extern "C" {

// The portrait overlay went up (1) or away (0). What is in memory is saved while it is up.
EMSCRIPTEN_KEEPALIVE void bingo_web_covered(int covered) {
  if (!g_game || g_game->stopped) return;
  if (covered) engine::Prefs::Save();
  g_game->platform->SetCovered(covered != 0);
}

// Another tab plays the profile now: everything is saved, then this game stops for good (the
// page reloads it from what was saved if the player moves the game back here).
EMSCRIPTEN_KEEPALIVE void bingo_web_stop() {
  if (!g_game || g_game->stopped) return;
  engine::Prefs::Save();
  g_game->stopped = true;
  g_game->platform->SetPageHidden(true);
  bingo_storage_stop();
}

EMSCRIPTEN_KEEPALIVE void bingo_web_redraw() {
  if (g_game) g_game->platform->Redraw();
}

EMSCRIPTEN_KEEPALIVE void bingo_web_fonts_changed() {
  if (g_game) g_game->platform->FontsChanged();
}

// A tap at a point of the page, in CSS pixels (a screen reader pressing a button).
EMSCRIPTEN_KEEPALIVE void bingo_web_tap(double x, double y) {
  if (g_game && !g_game->stopped) g_game->platform->input().AddTap(x, y);
}

// What a screen reader gets of the screen now.
EMSCRIPTEN_KEEPALIVE const char* bingo_web_accessible() {
  static std::string answer;
  answer =
      g_game ? engine::AccessibleScreen::Describe(1.0 / bingo_pixel_ratio()) : "{\"items\":[],\"live\":[]}";
  return answer.c_str();
}
}
