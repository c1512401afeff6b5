/*
 * Sets up a headless engine whose cloud is the fake client, for tests that work on real screens.
 * SetUp clears the game's static state, then installs preferences, clock and client, and creates
 * the facade last, when everything it may use is in place. Tests change the answers through fake
 * and the time through Advance(), and run frames to have answers delivered.
 */
#pragma once

#include <memory>
#include <string>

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
#include "game/results/CardSceneController.h"
#include "game/results/Summary.h"
#include "game/rewards/TimeTracker.h"
#include "game/round/GameController.h"
#include "game/scenes/SceneBuilder.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/social/FBController.h"
#include "support/EngineTest.h"
#include "tests/game/backend/FakeCloudClient.h"

namespace lbtest {

// A headless engine with the fake cloud in charge (logged in), one backend facade, a device clock
// the test moves (1 March 2024, a Friday, 09:00 UTC, local = UTC) and a preferences store in the
// test's folder.
class LeaderboardScreensFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::CloudService::ResetStatics();
    game::BackendServiceApi::ResetStatics();
    game::BackendSync::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::FBController::ResetStatics();
    game::GameState::ResetStatics();
    game::Summary::ResetStatics();
    game::CardSceneController::ResetStatics();
    game::GameController::ResetStatics();
    game::BuildSettings::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Clock::SetSource([this] { return nowMicros; });
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 0; });
    auto client = std::make_unique<backendtest::FakeCloudClient>();
    // Only a borrowed pointer: CloudService owns the client once Use() takes it, and fake must not
    // be used after the reset in TearDown.
    fake = client.get();
    fake->loggedIn = true;
    game::CloudService::Use(std::move(client));
    api = std::make_unique<game::BackendServiceApi>();
  }
  void TearDown() override {
    // Queued answers can point into the fake client, so they are dropped before the client goes.
    engine::MainThread::Clear();
    api.reset();
    game::CloudService::ResetStatics();
    game::FBController::ResetStatics();
    EngineTest::TearDown();
    // The clock source captures this fixture, so it must be removed before the fixture is
    // destroyed.
    engine::Clock::ResetStatics();
    engine::Prefs::ResetStatics();
  }
  // Statistics the facade has cached, as after a refresh.
  void CacheStats() {
    api->SyncPlayerStatNow();
    // The answer comes through the main-thread queue, so frames have to run before the cache is
    // filled.
    Frames(2);
  }
  // Moves the device clock only and runs no frames: 1.5 adds 1,500,000 microseconds.
  void Advance(double seconds) { nowMicros += static_cast<int64_t>(seconds * 1e6); }
  engine::GameObject* Canvas() { return MakeCanvas("Canvas"); }

  int64_t nowMicros = 1'709'283'600LL * 1'000'000;
  backendtest::FakeCloudClient* fake = nullptr;
  std::unique_ptr<game::BackendServiceApi> api;
};

}  // namespace lbtest
