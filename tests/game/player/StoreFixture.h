#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/Prefs.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/SaveSystem.h"
#include "game/session/Settings.h"

namespace playertest {

// A fresh preferences store and data folder in a temporary directory, a log capture, and the
// statics of the player, settings and collections classes back at their defaults.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder = (std::filesystem::temp_directory_path() /
              ("bingo-player-test-" + std::to_string(rd()) + "-" + std::to_string(rd())))
                 .string();
    std::filesystem::create_directories(folder);
    game::MasterDataSaver::ResetStatics();
    game::SaveSystem::ResetStatics();
    game::Settings::ResetStatics();
    game::CollectionManager::ResetStatics();
    game::SpecialRoomController::ResetStatics();
    game::SaveSystem::SetDataFolder(folder);
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(PrefsPath());
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }

  void TearDown() override {
    engine::Debug::RemoveSink(log);
    game::CollectionManager::ResetStatics();
    engine::Prefs::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string PrefsPath() const { return folder + "/prefs.json"; }

  // Forgets the store in memory and reads it back from its file, as a new app run would.
  void ReopenStore() {
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(PrefsPath());
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  bool LogHasWarning() const {
    for (const auto& e : log->Entries())
      if (e.level != engine::LogLevel::Info) return true;
    return false;
  }

  std::string folder;
  std::shared_ptr<engine::LogCapture> log;
};

}  // namespace playertest
