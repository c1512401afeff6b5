#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "cloud/core/CloudService.h"
#include "cloud/core/CloudSettings.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/core/LogCapture.h"

namespace cloud {

// A cloud core on a real SQLite file in a fresh temporary folder, with a clock the test moves
// and the log captured.
class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // (Re)opens the file with the current settings, as a restart of the game would.
  void Open();
  void Close();

  // Unix microseconds of a UTC moment.
  static int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  void SetNow(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    nowMicros = Utc(year, month, day, hour, minute, second);
  }
  void AdvanceSeconds(int64_t seconds) { nowMicros += seconds * 1'000'000; }

  // A device login that must succeed; answers the ticket.
  std::string LoginDevice(const std::string& deviceId, LoginResult* result = nullptr);
  std::string PlayerIdOf(const std::string& ticket);

  std::filesystem::path dir;
  std::string dbPath;
  CloudSettings settings;
  int64_t nowMicros = 0;
  std::shared_ptr<engine::LogCapture> log;
  std::unique_ptr<SqliteStorage> storage;
  std::unique_ptr<CloudService> service;
};

}  // namespace cloud
