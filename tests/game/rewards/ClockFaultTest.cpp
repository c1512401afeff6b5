// The device clock moved backwards and forwards by hours, days and a year around the timed
// rewards and the rate limiters, with the embedded cloud (which shares the device's clock, so the
// trusted time follows it whenever it is fetched) and with a served cloud (whose clock stays
// right). Whatever the clock does: nothing is granted twice for one wait, and nothing stays
// locked for longer than one full wait.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/HourlyBonus.h"
#include "game/rewards/Offer.h"
#include "game/rewards/TimeTracker.h"
#include "game/scenes/DailyBonusPanel.h"
#include "game/scenes/HourlyBonusPanel.h"
#include "game/scenes/OfferPanels.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "game/scenes/SceneBuilder.h"
#include "tests/cloud/served/ServedCloud.h"
#include "tests/game/backend/LiveCloudFixture.h"

namespace {

using MDS = game::MasterDataSaver;
using game::TimeTracker;

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

struct Shift {
  const char* name;
  int64_t seconds;
};
const Shift kShifts[] = {
    {"3 hours forward", 3 * kHour}, {"3 hours back", -3 * kHour}, {"2 days forward", 2 * kDay},
    {"2 days back", -2 * kDay},     {"a year forward", 365 * kDay}, {"a year back", -365 * kDay},
};

class ClockFaultTest : public lbtest::LiveCloudFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Served() const { return GetParam(); }
  void SetUp() override {
    LiveCloudFixture::SetUp();
    if (Served()) {
      game::CloudService::Shutdown();
      game::CloudService::ResetStatics();
      cloud::BackendOptions backend;
      backend.dbPath = dataDir + "/served-cloud.db";
      backend.clock = [this] { return serverNow.load(); };
      served = std::make_unique<cloud::ServedCloud>(backend);
      game::CloudService::Use(
          std::make_unique<cloud::HttpClient>(std::make_shared<cloud::HttplibCloudTransport>(served->url())));
    }
    TimeTracker::ResetStatics();
    game::HourlyBonus::ResetStatics();
    game::Offer::ResetStatics();
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(FetchTrustedTime());
  }
  void TearDown() override {
    TimeTracker::ResetStatics();
    game::Offer::ResetStatics();
    LiveCloudFixture::TearDown();
    served.reset();
  }

  // Time passes: every clock moves.
  void MoveClock(int64_t seconds) {
    now += seconds * 1'000'000;
    serverNow += seconds * 1'000'000;
  }
  // The device clock is set wrong: a served cloud's clock does not follow it (the embedded one
  // runs on the device's clock, so it does).
  void ShiftDeviceClock(int64_t seconds) { now += seconds * 1'000'000; }
  int64_t NowSeconds() const { return now.load() / 1'000'000; }
  // The trusted time as the cloud gives it now (its clock is the device's). A jump of the clock
  // past the session's lifetime ends the session; the game then logs in again, as here.
  bool FetchTrustedTime() {
    for (int attempt = 0; attempt < 2; ++attempt) {
      TimeTracker::ResetStatics();
      const int before = log->Count("result.Logs['Info'] = ");
      TimeTracker::GetServerTime();  // a fresh limiter holds the first second back
      MoveClock(1);
      TimeTracker::GetServerTime();
      if (Until([&] { return log->Count("result.Logs['Info'] = ") > before || !client().IsLoggedIn(); }) &&
          log->Count("result.Logs['Info'] = ") > before)
        return true;
      if (!LogInAgain()) return false;
    }
    return false;
  }
  bool LogInAgain() {
    MDS::isBackendLoggedIn = false;
    return LogIn();
  }
  int64_t TrustedSeconds() const { return TimeTracker::curTimeUtc.UnixMicros() / 1'000'000; }
  // A screen built again, as on the next visit or the next launch.
  template <class T, class Build>
  T* Rebuild(T*& screen, Build build) {
    if (screen) engine::Destroy(screen->gameObject);
    Frames(1);
    game::SceneBuilder b(engine->activeScene());
    screen = build(b, b.Canvas());
    Frames(2);
    return screen;
  }
  int Claims(const char* line) const { return log->Count(line); }

  std::atomic<int64_t> serverNow{now.load()};
  std::unique_ptr<cloud::ServedCloud> served;
};

TEST_P(ClockFaultTest, DailyBonusOncePerWaitWhateverTheClockDoes) {
  for (const auto& shift : kShifts) {
    SCOPED_TRACE(shift.name);
    engine::Prefs::DeleteKey("nextDailyBonustime");
    ASSERT_TRUE(FetchTrustedTime());
    game::DailyBonus* bonus = nullptr;
    auto build = [](game::SceneBuilder& b, engine::GameObject* canvas) {
      return game::BuildDailyBonus(b, canvas, {0, 0}, {0, -250});
    };
    Rebuild(bonus, build);
    Step(1.2);
    ASSERT_TRUE(bonus->isBonusActive) << "a first launch has its bonus due";
    const int before = Claims("ConsumeBonus......");
    bonus->ConsumeBonus();
    bonus->ConsumeBonus();
    ASSERT_EQ(Claims("ConsumeBonus......"), before + 1);

    ShiftDeviceClock(shift.seconds);
    ASSERT_TRUE(FetchTrustedTime());
    Rebuild(bonus, build);
    Step(3.2);
    // The trusted time follows the device only through the embedded cloud.
    const bool dueNow = !Served() && shift.seconds >= 20 * kHour;
    EXPECT_EQ(bonus->isBonusActive, dueNow);
    bonus->ConsumeBonus();
    bonus->ConsumeBonus();
    EXPECT_EQ(Claims("ConsumeBonus......"), before + 1 + (dueNow ? 1 : 0));

    // At most one whole wait from the shift on, the bonus is due again, also after a relaunch
    // that re-reads what was stored.
    const int64_t next = engine::DateTimeText::Read(engine::Prefs::GetString("nextDailyBonustime"))
                             ->UnixMicros() / 1'000'000;
    // (The screen's own second tick runs a few seconds ahead of the unticked trusted clock here.)
    EXPECT_LE(next - TrustedSeconds(), 20 * kHour + 5);
    MoveClock(20 * kHour + 10);
    ASSERT_TRUE(FetchTrustedTime());
    Rebuild(bonus, build);
    Step(3.2);
    EXPECT_TRUE(bonus->isBonusActive);
    const int claimed = Claims("ConsumeBonus......");
    bonus->ConsumeBonus();
    bonus->ConsumeBonus();
    EXPECT_EQ(Claims("ConsumeBonus......"), claimed + 1);
    engine::Destroy(bonus->gameObject);
    Frames(1);
  }
}

TEST_P(ClockFaultTest, HourlyBonusOncePerHourAndItsRestartIsKept) {
  for (const auto& shift : kShifts) {
    SCOPED_TRACE(shift.name);
    MDS::bonusConsumeDateTimeAsStr = "2/22/2016 2:22:22 PM";
    game::HourlyBonus* bonus = nullptr;
    auto build = [](game::SceneBuilder& b, engine::GameObject* canvas) {
      return game::BuildHourlyBonus(b, canvas, {0, 0});
    };
    Rebuild(bonus, build);
    ASSERT_TRUE(bonus->isClaimable());
    const int before = Claims("saving......");
    bonus->ConsumeHourlyBonus();
    bonus->ConsumeHourlyBonus();
    ASSERT_EQ(Claims("saving......"), before + 1);

    ShiftDeviceClock(shift.seconds);
    Rebuild(bonus, build);
    const bool dueNow = shift.seconds >= kHour;
    EXPECT_EQ(bonus->isClaimable(), dueNow);
    if (shift.seconds <= -kHour) {
      // The wait restarted from now, and that is on disk at once: a launch that saves nothing
      // must not restart it again.
      const std::string restarted = MDS::bonusConsumeDateTimeAsStr;
      engine::Prefs::ResetStatics();
      engine::Prefs::Open(dataDir + "/prefs.json");
      EXPECT_EQ(engine::Prefs::GetString("bonusConsumeDateTimeAsStr"), restarted);
    }
    bonus->ConsumeHourlyBonus();
    EXPECT_EQ(Claims("saving......"), before + 1 + (dueNow ? 1 : 0));

    MoveClock(kHour + 1);
    Rebuild(bonus, build);
    EXPECT_TRUE(bonus->isClaimable()) << "locked for longer than an hour";
    const int claimed = Claims("saving......");
    bonus->ConsumeHourlyBonus();
    bonus->ConsumeHourlyBonus();
    EXPECT_EQ(Claims("saving......"), claimed + 1);
    engine::Destroy(bonus->gameObject);
    Frames(1);
  }
}

TEST_P(ClockFaultTest, PowerupOfferRunsAtMostHalfAnHour) {
  for (const auto& shift : kShifts) {
    SCOPED_TRACE(shift.name);
    engine::Prefs::DeleteKey("powerupOfferStopTime");
    ASSERT_TRUE(FetchTrustedTime());
    MDS::level = 5;  // a login again may have taken the cloud's values
    TimeTracker::playingStartsAtRealtime = engine::Time::unscaledTime - 600;
    game::Offer* offer = nullptr;
    auto build = [](game::SceneBuilder& b, engine::GameObject* canvas) {
      return game::BuildPowerupOffer(b, canvas, {0, 0});
    };
    Rebuild(offer, build);
    offer->OnClickStartPwrOffer();
    ASSERT_TRUE(game::Offer::isOfferPowerupActive);

    ShiftDeviceClock(shift.seconds);
    ASSERT_TRUE(FetchTrustedTime());
    Rebuild(offer, build);
    Step(3.2);
    // Forward past its end it has ended; back, it runs no longer than a fresh one would.
    if (shift.seconds > 0 && !Served()) {
      EXPECT_FALSE(game::Offer::isOfferPowerupActive);
    }
    EXPECT_LE(offer->GetPowerupOfferStopTime().UnixMicros() / 1'000'000 - TrustedSeconds(), 1800);
    MoveClock(1801);
    ASSERT_TRUE(FetchTrustedTime());
    Step(3.2);
    EXPECT_FALSE(game::Offer::isOfferPowerupActive) << "still free after half an hour";
    engine::Destroy(offer->gameObject);
    Frames(1);
    game::Offer::isOfferPowerupActive = false;
  }
}

// The facade's limiter of the lobby's statistic post and the trusted clock's limiter of time
// fetches, against the embedded cloud.
TEST_P(ClockFaultTest, RateLimitersHoldBackNoLongerThanTheirInterval) {
  for (const auto& shift : kShifts) {
    SCOPED_TRACE(shift.name);
    api = std::make_unique<game::BackendServiceApi>();
    const char* posted = "UpdateOnlineAndBPZeroStat() succesful.";
    int count = log->Count(posted);
    api->UpdateOnlineAndBPZeroStat();
    ASSERT_TRUE(Until([&] { return log->Count(posted) > count; }));
    count = log->Count(posted);

    const char* fetched = "result.Logs['Info'] = ";
    ASSERT_TRUE(FetchTrustedTime());
    int fetches = log->Count(fetched);

    ShiftDeviceClock(shift.seconds);
    // Whatever the clock did, one interval later each limiter lets the next request through.
    MoveClock(1801);
    ASSERT_TRUE(LogInAgain());
    api->UpdateOnlineAndBPZeroStat();
    TimeTracker::GetServerTime();
    EXPECT_TRUE(Until([&] { return log->Count(posted) > count && log->Count(fetched) > fetches; }));
    // And right after that, each holds the one after back.
    count = log->Count(posted);
    fetches = log->Count(fetched);
    api->UpdateOnlineAndBPZeroStat();
    TimeTracker::GetServerTime();
    Until([] { return false; }, 50);
    EXPECT_EQ(log->Count(posted), count);
    EXPECT_EQ(log->Count(fetched), fetches);
  }
}

INSTANTIATE_TEST_SUITE_P(Cloud, ClockFaultTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Served" : "Embedded"; });

}  // namespace
