/*
 * Builds and tears down a cloud service over a database file for each test. SetUp makes the
 * folder, fixes the random seed and the clock, attaches the log sink and opens; a test may change
 * the settings and call Open again, which keeps the file and so its data.
 */
#include "CloudTest.h"

#include <random>

#include "cloud/client/EngineCloudLog.h"
#include "engine/core/Debug.h"
#include "engine/io/DateTime.h"

namespace cloud {

void CloudTest::SetUp() {
  std::random_device seed;
  dir = std::filesystem::temp_directory_path() /
        ("cloud_test_" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  dbPath = (dir / "cloud.db").string();
  settings = CloudSettings{};
  settings.randomSeed = 1234;
  SetNow(2024, 5, 1, 12, 0, 0);
  log = std::make_shared<engine::LogCapture>();
  engine::Debug::AddSink(log);
  EngineCloudLog::Connect();
  Open();
}

void CloudTest::TearDown() {
  Close();
  engine::Debug::RemoveSink(log);
  // The error_code form does not throw if the folder cannot be removed.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void CloudTest::Open() {
  Close();
  storage = SqliteStorage::Open(dbPath);
  // The clock reads nowMicros at each call, so SetNow and AdvanceSeconds take effect without
  // reopening.
  service = std::make_unique<CloudService>(*storage, settings, [this] { return nowMicros; });
}

void CloudTest::Close() {
  // The service was built on *storage, so it goes first.
  service.reset();
  storage.reset();
}

int64_t CloudTest::Utc(int year, int month, int day, int hour, int minute, int second) {
  return engine::DateTime(year, month, day, hour, minute, second, engine::DateTimeKind::Utc).UnixMicros();
}

std::string CloudTest::LoginDevice(const std::string& deviceId, LoginResult* result) {
  auto outcome = service->LoginWithDeviceId(deviceId, true);
  EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? "" : outcome.error().message);
  if (!outcome.ok()) return {};
  if (result) *result = outcome.value().result;
  return outcome.value().sessionTicket;
}

std::string CloudTest::PlayerIdOf(const std::string& ticket) {
  auto profile = service->GetPlayerProfile(ticket, "");
  EXPECT_TRUE(profile.ok());
  return profile.ok() ? profile.value().playerId : std::string();
}

}  // namespace cloud
