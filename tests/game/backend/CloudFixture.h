#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MainThread.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "game/backend/BackendServiceApi.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/player/MasterDataSaver.h"
#include "game/social/FBController.h"
#include "tests/game/backend/FakeCloudClient.h"

namespace backendtest {

// The cloud's callers without an engine: a fake client in charge, a device clock the test moves,
// a preferences store in a temporary folder and a log capture. Answers arrive on Deliver().
class CloudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = (std::filesystem::temp_directory_path() / ("bingo-cloudfx-" + std::to_string(rd()))).string();
    std::filesystem::create_directories(dir);
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    game::BackendServiceApi::ResetStatics();
    game::BackendSync::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::FBController::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dir + "/prefs.json");
    engine::Clock::SetSource([this] { return nowMicros; });
    auto client = std::make_unique<FakeCloudClient>();
    fake = client.get();
    game::CloudService::Use(std::move(client));
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  void TearDown() override {
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    game::FBController::ResetStatics();
    game::BackendSync::ResetStatics();
    engine::Clock::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Debug::RemoveSink(log);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Runs every answer posted so far, and the answers those answers started.
  void Deliver() {
    for (int i = 0; i < 20 && engine::MainThread::Drain() > 0;) ++i;
  }
  void Advance(double seconds) { nowMicros += static_cast<int64_t>(seconds * 1e6); }
  bool LoggedAtLevel(engine::LogLevel level, const std::string& fragment) const {
    for (const auto& e : log->Entries())
      if (e.level == level && e.line.find(fragment) != std::string::npos) return true;
    return false;
  }

  // 1 March 2024 09:00 UTC.
  int64_t nowMicros = 1'709'283'600LL * 1'000'000;
  std::string dir;
  FakeCloudClient* fake = nullptr;
  std::shared_ptr<engine::LogCapture> log;
};

}  // namespace backendtest
