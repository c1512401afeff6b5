#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Clock.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "game/backend/BackendServiceApi.h"
#include "game/backend/CloudService.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/LevelManager.h"
#include "game/player/BackendSync.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/results/Summary.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/SessionObjects.h"
#include "game/scenes/StartScene.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "support/EngineTest.h"

namespace starttest {

// The start screen in a fresh session: every static this flow touches back at its default, the
// data folder as the save file's and the device id's folder, the connectivity check asking the
// cloud, and the device clock running on the headless platform's.
class StartFixture : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetSession();
  }
  void TearDown() override {
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    EngineTest::TearDown();
    ResetStaticsOfTheFlow();
    engine::Prefs::ResetStatics();
    engine::Clock::ResetStatics();
    engine::Device::ResetStatics();
  }
  static void ResetStaticsOfTheFlow() {
    game::GameState::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::CollectionManager::ResetStatics();
    game::Summary::ResetStatics();
    game::Settings::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::TimeTracker::ResetStatics();
    game::BackendSync::ResetStatics();
    game::BackendServiceApi::ResetStatics();
    game::FBController::ResetStatics();
    game::AppleSignInController::ResetStatics();
    game::BuildSettings::ResetStatics();
    game::LevelManager::ResetStatics();
  }
  void ResetSession() {
    ResetStaticsOfTheFlow();
    game::CloudService::ResetStatics();
    game::SaveSystem::SetDataFolder(dataDir);
    game::BuildSettings::Current().connectivityCheckUrl = "cloud";
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    engine::Device::ResetStatics();
    engine::Device::SetDataFolder(dataDir);
    engine::Clock::SetSource([p = platform.get()] { return p->NowUtcMicros(); });
    engine::Clock::SetLocalOffsetFunction(
        [p = platform.get()](int64_t u) { return p->LocalOffsetSeconds(u); });
  }
  // The screens the start screen leads to, as small stand-ins that hold the session objects.
  static void RegisterStandIns() {
    if (!engine::SceneManager::HasScene("Start"))
      engine::SceneManager::RegisterScene("Start", game::BuildStart);
    for (const char* name : {"RoomSelection", "CardSelection"})
      if (!engine::SceneManager::HasScene(name))
        engine::SceneManager::RegisterScene(name, [](engine::Scene& s) { game::AddSessionObjects(s); });
  }
  void OpenStart() {
    engine->LoadSceneNow("Start");
    Frames(1);
  }
  // Frames until the condition holds. The cloud answers from its own thread, so each frame also
  // gives it a moment; the number of frames is bounded, not the time.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  std::string ActiveScene() { return engine->activeScene().name; }
  bool LoginPanelShown() { return engine::GameObject::FindPath("Canvas/LoginPanel") != nullptr; }
  bool InLobby() { return ActiveScene() == "RoomSelection"; }
};

}  // namespace starttest
