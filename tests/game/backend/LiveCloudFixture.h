/*
 * Runs screens and the backend facade against a real cloud inside the test process, with its
 * database in the test's folder. SetUp clears the static state, then installs storage, clock,
 * cloud and facade in that order. Tests usually call LogIn() first and then wait with Until(),
 * because the cloud answers at its own pace. The field now is the one source of time, so changing
 * it moves device and cloud together.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "cloud/client/Client.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "game/backend/BackendServiceApi.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/round/GameController.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "support/EngineTest.h"

namespace lbtest {

// The real in-process cloud over a database in the test's folder, sharing one clock with the
// device (1 March 2024 09:00 UTC, local = UTC), and a backend facade. "Start" is registered
// first, so a restart lands there.
class LiveCloudFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::CloudService::ResetStatics();
    game::BackendServiceApi::ResetStatics();
    game::BackendSync::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::FBController::ResetStatics();
    game::AppleSignInController::ResetStatics();
    game::GameState::ResetStatics();
    game::Summary::ResetStatics();
    game::CardSceneController::ResetStatics();
    game::GameController::ResetStatics();
    game::BuildSettings::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Clock::SetSource([this] { return now.load(); });
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 0; });
    engine::SceneManager::RegisterScene("Start", [](engine::Scene& s) { s.CreateRoot("StartMarker"); });
    game::CloudService::Use(
        cloud::Client::CreateInProcess(dataDir + "/cloud.db", {}, [this] { return now.load(); }));
    api = std::make_unique<game::BackendServiceApi>();
  }
  void TearDown() override {
    // The facade goes first, then the cloud stops, and only then is the queue cleared, so answers
    // posted during the shutdown are dropped too.
    api.reset();
    game::CloudService::Shutdown();
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    game::FBController::ResetStatics();
    EngineTest::TearDown();
    engine::Clock::ResetStatics();
    engine::Prefs::ResetStatics();
  }
  // Runs frames until the cloud's answers have made `done` true (bounded; never timed).
  template <class Pred>
  bool Until(Pred done, int frames = 3000) {
    // The condition is tested before each frame, so one that already holds costs nothing. With the
    // default 3000 frames the sleeps alone allow at least 1.5 seconds.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // One last look, since the final frame may have delivered the answer.
    return done();
  }
  bool LogIn() {
    game::BackendSync::LoginToBackend();
    // Returns false if the login has not completed within the frame limit, so callers assert on
    // it.
    return Until([] { return game::MasterDataSaver::isBackendLoggedIn; });
  }
  // Usable between SetUp and the shutdown in TearDown, while the client installed there exists.
  cloud::Client& client() { return *game::CloudService::Get(); }

  // Atomic so that the cloud may read the time from another thread while the test changes it.
  std::atomic<int64_t> now{1'709'283'600LL * 1'000'000};
  std::unique_ptr<game::BackendServiceApi> api;
};

}  // namespace lbtest
