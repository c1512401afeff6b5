// The trusted clock against a served cloud: the time comes from the server, so a device clock
// moved forward does not bring the daily bonus early.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cloud/client/Client.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/backend/CloudService.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/DailyBonusPanel.h"
#include "tests/cloud/served/ServedCloud.h"
#include "tests/game/rewards/TimedRewardsFixture.h"

namespace {

using game::TimeTracker;

class ServedTrustedTimeTest : public TimedRewardsTest {
 protected:
  void SetUp() override {
    TimedRewardsTest::SetUp();
    serverMicros = At(2025, 1, 1, 10).UnixMicros();
    SetDevice(At(2025, 1, 1, 10));
    cloud::BackendOptions backend;
    backend.dbPath = dataDir + "/served-cloud.db";
    backend.clock = [this] { return serverMicros.load(); };
    served = std::make_unique<cloud::ServedCloud>(backend);
    game::CloudService::Use(
        std::make_unique<cloud::HttpClient>(std::make_shared<cloud::HttplibCloudTransport>(served->url())));
    for (const char* name : {"Start", "RoomSelection", "CardSelection"})
      engine::SceneManager::RegisterScene(
          name, [](engine::Scene& s) { s.CreateRoot("TimeTracker")->AddComponent<TimeTracker>(); });
  }
  void TearDown() override {
    game::CloudService::ResetStatics();
    engine::MainThread::Clear();
    TimedRewardsTest::TearDown();
    served.reset();
  }
  // Frames until `done` holds; the served cloud answers in real time, the frames are virtual.
  template <class Pred>
  bool FramesUntil(Pred done) {
    for (int i = 0; i < 5000; ++i) {
      Frames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Load(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    Frames(2);
  }
  // A scene change asks the cloud for its time (when the last answer is half an hour old on the
  // device's clock); waits until the trusted clock shows it.
  bool FetchServerTime(const engine::DateTime& expected) {
    Load("RoomSelection");
    return FramesUntil([&] { return std::abs(TimeTracker::curTimeUtc.SecondsSince(expected)) < 5; });
  }

  std::atomic<int64_t> serverMicros{0};
  std::unique_ptr<cloud::ServedCloud> served;
};

TEST_F(ServedTrustedTimeTest, ADeviceClockMovedForwardDoesNotMakeTheDailyBonusClaimableEarly) {
  cloud::Client* client = game::CloudService::Get();
  ASSERT_NE(client, nullptr);
  client->LoginWithDeviceId("device-time", true, {}, {});
  ASSERT_TRUE(FramesUntil([&] { return client->IsLoggedIn(); }));
  Load("Start");
  SetDevice(At(2025, 1, 1, 10, 0, 2));  // past the trusted clock's first second of waiting
  ASSERT_TRUE(FetchServerTime(At(2025, 1, 1, 10)));

  auto b = Builder();
  engine::GameObject* canvas = b.Canvas();
  game::DailyBonus* bonus = game::BuildDailyBonus(b, canvas, {0, 0}, {0, -250});
  engine::DontDestroyOnLoad(canvas);  // the lobby's badge stays while scenes change to fetch the time
  Step(3.2);
  ASSERT_TRUE(bonus->isBonusActive) << "a first claim is due at once";
  Tap("Canvas/DailyBonus/Badge/OpenToClaimBtn");
  Tap("Canvas/DailyBonus/DailyBonusPanel/Card/ClaimBtn");
  EXPECT_EQ(engine::Prefs::GetString("nextDailyBonustime").rfind("1/2/2025 6:00:", 0), 0u)
      << "the next one is due at six the next morning, by the server's clock";
  Step(3.2);
  EXPECT_FALSE(bonus->isBonusActive);

  // The player moves the device two days ahead; the next fetch brings the server's time back.
  SetDevice(At(2025, 1, 3, 10));
  serverMicros += 60LL * 1'000'000;
  ASSERT_TRUE(FetchServerTime(At(2025, 1, 1, 10, 1)));
  Step(3.2);
  EXPECT_FALSE(bonus->isBonusActive) << "the bonus follows the server's clock, not the device's";
  EXPECT_LT(TimeTracker::curTimeUtc, At(2025, 1, 1, 11));

  // When the server's own clock gets there, it is due.
  serverMicros = At(2025, 1, 2, 6, 1).UnixMicros();
  SetDevice(At(2025, 1, 3, 11));  // half an hour on, so the trusted clock asks again
  ASSERT_TRUE(FetchServerTime(At(2025, 1, 2, 6, 1)));
  Step(3.2);
  EXPECT_TRUE(bonus->isBonusActive);
}

}  // namespace
