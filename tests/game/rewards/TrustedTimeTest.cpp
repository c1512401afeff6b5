/*
 * These tests pin down three pieces that depend on each other: a limiter that spaces out requests,
 * the reading and rewriting of times kept as text in the preferences, and a ticking clock that
 * resumes from such a text and is corrected by a cloud function's answer. Time moves only when a
 * test moves it, through a plain number for the first two and through the test platform for the
 * third. The clock source, preferences, cloud client and tracker live in static state, so the
 * fixtures set them up before use and reset them afterwards. Changing scenes is what triggers a
 * request, while the clock itself ticks with the frames.
 */
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"
#include "game/backend/CloudService.h"
#include "game/player/BackendSync.h"
#include "game/player/MasterDataSaver.h"
#include "game/rewards/ServiceUtils.h"
#include "game/rewards/TimeTracker.h"
#include "game/rewards/WaitingTime.h"
#include "game/social/FBController.h"
#include "support/EngineTest.h"
#include "tests/game/backend/FakeCloudClient.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::DateTimeText;
using game::ServiceUtils;
using game::TimeTracker;
using game::WaitingTime;

// A device clock the test moves by hand, in device local time with a zone of +2 hours.
class DeviceClock : public ::testing::Test {
 protected:
  // The source reads the member on each call, so assigning to it moves the device clock at once.
  // Both functions stay installed in static state, and the first holds a pointer to this fixture,
  // which is why TearDown has to reset them.
  void SetUp() override {
    engine::Clock::SetSource([this] { return now; });
    engine::Clock::SetLocalOffsetFunction([](int64_t) { return 2 * 3600; });
  }
  void TearDown() override { engine::Clock::ResetStatics(); }
  // Takes seconds and stores microseconds; a negative value puts the clock back.
  void Advance(double s) { now += static_cast<int64_t>(s * 1e6); }
  int64_t now = 1'709'283'600LL * 1'000'000;  // 1 March 2024 09:00 UTC
};

using WaitingTimeTest = DeviceClock;

// Asks are seconds since the limiter was built, not steps from the previous ask. With a duration
// of 10, the ask at 11 is let through and starts a new interval there, so 20.9 (9.9 s later) waits
// and 21 (exactly 10 s later) does not: the end of the interval counts as over. With a duration of
// 0 no ask waits, even at the moment of creation.
TEST_F(WaitingTimeTest, AskingWithinTheDurationWaitsAndAFalseAnswerStartsTheNextInterval) {
  struct Ask {
    double atSecond;  // since creation
    bool waiting;
  };
  struct Case {
    double duration;
    std::vector<Ask> asks;
  };
  const Case cases[] = {
      {0, {{0, false}, {0, false}, {0.5, false}}},
      {10, {{0, true}, {9.9, true}, {11, false}, {12, true}, {20.9, true}, {21, false}}},
      {1800, {{1799, true}, {1800, false}, {3599, true}}},
  };
  for (const auto& c : cases) {
    // Creation counts as the start of the first interval, so this reading must be taken before the
    // limiter is built and with the clock unmoved in between.
    const int64_t start = now;
    WaitingTime limiter(c.duration);
    for (const auto& ask : c.asks) {
      now = start + static_cast<int64_t>(ask.atSecond * 1e6);
      EXPECT_EQ(limiter.IsWaiting(), ask.waiting) << "duration " << c.duration << " at " << ask.atSecond;
    }
    // Puts the clock back so that the next case begins from the same reading.
    now = start;
  }
}

TEST_F(WaitingTimeTest, ADeviceClockPutBackDoesNotHoldRequestsBackUntilItCatchesUp) {
  WaitingTime limiter(200);
  // One day back makes the elapsed time -86400 s, which is below 200 but must still count as over;
  // otherwise requests would be held for a day and 200 s. The second ask comes at the same
  // reading, 0 s into the new interval, and so waits.
  Advance(-86400);
  EXPECT_FALSE(limiter.IsWaiting());
  EXPECT_TRUE(limiter.IsWaiting()) << "the interval starts again from the new reading";
}

class ServiceUtilsTest : public DeviceClock {
 protected:
  // The file is deleted before it is opened, so a run starts without keys left by an earlier one.
  // The log sink is kept in a member because TearDown needs the same object to remove it.
  void SetUp() override {
    DeviceClock::SetUp();
    path = ::testing::TempDir() + "/service-utils-prefs.json";
    std::remove(path.c_str());
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(path);
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  void TearDown() override {
    engine::Debug::RemoveSink(log);
    engine::Prefs::ResetStatics();
    std::remove(path.c_str());
    DeviceClock::TearDown();
  }
  std::string path;
  std::shared_ptr<engine::LogCapture> log;
};

TEST_F(ServiceUtilsTest, ReadsStoredTimesAsInstantsAndGivesOldOnesTheirZone) {
  // The device is at +2 hours: a text without zone is the local time it was written in.
  struct Case {
    const char* stored;  // nullptr: key absent
    DateTime expected;
    const char* keptAs;  // what the key holds afterwards
  };
  // Local expectations match a UTC reading because the comparison is by instant: 17:30 at +2 hours
  // is 15:30 UTC. The pair at 12:05 checks that 12 AM is hour 0 and 12 PM is hour 12. With -11:00,
  // 17:30 becomes 04:30 UTC on the next day.
  const Case cases[] = {
      {nullptr, DateTime(2018, 10, 22, 14, 22, 22, DateTimeKind::Local), nullptr},
      {"10/22/2018 2:22:22 PM", DateTime(2018, 10, 22, 12, 22, 22, DateTimeKind::Utc), "10/22/2018 2:22:22 PM +02:00"},
      {"3/1/2024 12:05:00 AM", DateTime(2024, 3, 1, 0, 5, 0, DateTimeKind::Local), "3/1/2024 12:05:00 AM +02:00"},
      {"3/1/2024 12:05:00 PM", DateTime(2024, 3, 1, 12, 5, 0, DateTimeKind::Local), "3/1/2024 12:05:00 PM +02:00"},
      {"3/1/2024 17:30:00", DateTime(2024, 3, 1, 17, 30, 0, DateTimeKind::Local), "3/1/2024 5:30:00 PM +02:00"},
      {"2024-03-01T17:30:00", DateTime(2024, 3, 1, 17, 30, 0, DateTimeKind::Local), "3/1/2024 5:30:00 PM +02:00"},
      // Texts that name their zone are instants, whatever the device's zone, and stay as they are.
      {"3/1/2024 5:30:00 PM +00:00", DateTime(2024, 3, 1, 17, 30, 0, DateTimeKind::Utc), "3/1/2024 5:30:00 PM +00:00"},
      {"3/1/2024 5:30:00 PM -11:00", DateTime(2024, 3, 2, 4, 30, 0, DateTimeKind::Utc), "3/1/2024 5:30:00 PM -11:00"},
      {"2024-03-01T17:30:00Z", DateTime(2024, 3, 1, 17, 30, 0, DateTimeKind::Utc), "2024-03-01T17:30:00Z"},
  };
  for (const auto& c : cases) {
    // The cases share one key, so it has to be overwritten or deleted here or the previous text
    // would be read again.
    if (c.stored)
      engine::Prefs::SetString("someTime", c.stored);
    else
      engine::Prefs::DeleteKey("someTime");
    const DateTime read = ServiceUtils::GetTime("someTime");
    EXPECT_EQ(read.Kind(), DateTimeKind::Utc) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(read, c.expected) << (c.stored ? c.stored : "absent");
    if (c.keptAs) {
      EXPECT_EQ(engine::Prefs::GetString("someTime"), c.keptAs) << c.stored;
    }
  }
  // The loop leaves a text under the key, so it is deleted first to check that reading an absent
  // key creates nothing.
  engine::Prefs::DeleteKey("someTime");
  ServiceUtils::GetTime("someTime");
  EXPECT_FALSE(engine::Prefs::HasKey("someTime")) << "reading does not store the default";

  // A key that was always written in UTC reads its old texts as UTC.
  engine::Prefs::SetString("someTime", "3/1/2024 9:00:00 AM");
  // 9:00 is taken as UTC and rewritten as 11:00 +02:00, the same instant in the device's zone.
  // From then on the text names its zone, so the kind passed in no longer decides how it is read.
  EXPECT_EQ(ServiceUtils::GetTime("someTime", DateTimeKind::Utc), DateTime(2024, 3, 1, 9, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(engine::Prefs::GetString("someTime"), "3/1/2024 11:00:00 AM +02:00");
}

TEST_F(ServiceUtilsTest, AnUnreadableTimeIsReplacedByTheDeviceTimeAndFlushed) {
  // The clock stands still during this test, so one reading serves as the exact expected value for
  // the whole loop.
  const DateTime deviceNow = engine::Clock::NowLocal();
  for (const char* bad :
       {"", "yesterday", "13/40/2018 2:22:22 PM", "10/22/2018 25:00:00", "10/22/2018 2:22 PM x"}) {
    engine::Prefs::SetString("someTime", bad);
    // Cleared for each text so that the count of 1 below belongs to this read alone.
    log->Clear();
    const DateTime read = ServiceUtils::GetTime("someTime");
    EXPECT_EQ(read, deviceNow) << bad;
    EXPECT_EQ(engine::Prefs::GetString("someTime"), DateTimeText::Write(deviceNow)) << bad;
    EXPECT_EQ(log->Count("is not a date-time"), 1) << bad;
    // The replacement is on disk, not only in memory.
    engine::Prefs::Open(path);
    EXPECT_EQ(engine::Prefs::GetString("someTime"), DateTimeText::Write(deviceNow)) << bad;
  }
}

// Scenes are loaded for real here, and each registered scene brings its own tracker. Stepping the
// frames also moves the platform's device clock, which is separate from the trusted clock that the
// tracker keeps.
class TimeTrackerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform->SetLocalOffsetSeconds(0);
    platform->SetNowUtcMicros(1'709'283'600LL * 1'000'000);  // 1 March 2024 09:00 UTC
    // The base class must have created the platform by now. These functions hold a raw pointer to
    // it, so TearDown resets the clock before the base class tears down.
    engine::Clock::SetSource([p = platform.get()] { return p->NowUtcMicros(); });
    engine::Clock::SetLocalOffsetFunction(
        [p = platform.get()](int64_t u) { return p->LocalOffsetSeconds(u); });
    TimeTracker::ResetStatics();
    game::CloudService::ResetStatics();
    game::BackendSync::ResetStatics();
    game::MasterDataSaver::ResetStatics();
    game::FBController::ResetStatics();
    engine::Prefs::ResetStatics();
    engine::Prefs::Open(dataDir + "/prefs.json");
    auto client = std::make_unique<backendtest::FakeCloudClient>();
    // The client's ownership moves to the service below; this pointer is kept for setting answers
    // and counting calls, and must not be used once the service has been reset.
    fake = client.get();
    game::CloudService::Use(std::move(client));
    for (const char* name : {"Start", "RoomSelection", "CardSelection"})
      engine::SceneManager::RegisterScene(
          name, [](engine::Scene& s) { s.CreateRoot("TimeTracker")->AddComponent<TimeTracker>(); });
  }
  void TearDown() override {
    engine::MainThread::Clear();
    game::CloudService::ResetStatics();
    TimeTracker::ResetStatics();
    engine::Clock::ResetStatics();
    EngineTest::TearDown();
    engine::Prefs::ResetStatics();
  }
  void Load(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    Frames(2);
  }
  // The answer travels in the log statements of the function's result: the time at level Info and
  // the offer at level Debug. Earlier statements are replaced, so leaving out the offer gives an
  // answer with a time only.
  void AnswerTime(const std::string& time, std::optional<std::string> offer = std::nullopt) {
    fake->functionResult.logs = {{"Info", time}};
    if (offer) fake->functionResult.logs.push_back({"Debug", *offer});
  }
  backendtest::FakeCloudClient* fake = nullptr;
};

// With no saved time the clock takes the default of the stored-time reader, which equals its UTC
// value because the zone offset is 0 here. The tolerance of one second allows for ticks in whole
// seconds.
TEST_F(TimeTrackerTest, FirstLaunchStartsAtTheDefaultAndTicksOneSecondPerRealSecond) {
  Load("Start");
  EXPECT_EQ(TimeTracker::curTimeUtc, DateTime(2018, 10, 22, 14, 22, 22));
  const DateTime before = TimeTracker::curTimeUtc;
  engine::Time::timeScale = 0;  // a paused game clock does not stop the trusted one
  Step(5.0);
  EXPECT_NEAR(TimeTracker::curTimeUtc.SecondsSince(before), 5, 1);
  EXPECT_EQ(engine::Prefs::GetString("tcCurTimeUtc"), DateTimeText::Write(TimeTracker::curTimeUtc));
}

// A clock following the device would read 2 March after the jump; one that only ticks on from
// 23:00:00 is still a few seconds past that and well before midnight.
TEST_F(TimeTrackerTest, TheClockResumesFromTheSavedTimeAndIgnoresTheDeviceClock) {
  engine::Prefs::SetString("tcCurTimeUtc", "2/29/2024 11:00:00 PM");
  Load("Start");
  EXPECT_EQ(TimeTracker::curTimeUtc, DateTime(2024, 2, 29, 23, 0, 0));
  platform->SetNowUtcMicros(platform->NowUtcMicros() + 86'400LL * 1'000'000);  // device a day ahead
  Step(2.0);
  EXPECT_LT(TimeTracker::curTimeUtc, DateTime(2024, 3, 1, 0, 0, 0));
}

TEST_F(TimeTrackerTest, AnUnreadableSavedTimeTakesTheDeviceTime) {
  engine::Prefs::SetString("tcCurTimeUtc", "not a time");
  Load("Start");
  EXPECT_NEAR(TimeTracker::curTimeUtc.SecondsSince(DateTime(2024, 3, 1, 9, 0, 0)), 0, 0.5);
  EXPECT_TRUE(log->Contains("is not a date-time"));
}

// Being logged in rules out the login as the reason for the missing request. The period start
// comes from the device clock, not the trusted one, and loading Start again two seconds later
// moves it past 09:00:01.
TEST_F(TimeTrackerTest, StartSetsThePlayingPeriodAndSendsNoRequest) {
  fake->loggedIn = true;
  Load("Start");
  EXPECT_NEAR(TimeTracker::playingStartsAt.SecondsSince(DateTime(2024, 3, 1, 9, 0, 0)), 0, 0.5);
  Step(2.0);
  Load("Start");
  EXPECT_EQ(fake->Count("ExecuteFunction"), 0);
  EXPECT_GT(TimeTracker::playingStartsAt, DateTime(2024, 3, 1, 9, 0, 1));
}

TEST_F(TimeTrackerTest, AFetchSetsTheClockAndTheNextHalfHourSendsNoRequest) {
  fake->loggedIn = true;
  AnswerTime("2024-03-01T10:15:00Z", "live|Spring|2|3/1/2024|3/2/2024");
  Load("Start");
  Step(1.5);
  Load("RoomSelection");
  ASSERT_EQ(fake->functionCalls.size(), 1u);
  EXPECT_EQ(fake->functionCalls[0].functionName, "getTimeAndOffer");
  EXPECT_FALSE(fake->functionCalls[0].revision.has_value());
  EXPECT_FALSE(fake->functionCalls[0].recordEvent);
  EXPECT_TRUE(fake->functionCalls[0].parameterJson.empty());
  EXPECT_NEAR(TimeTracker::curTimeUtc.SecondsSince(DateTime(2024, 3, 1, 10, 15, 0)), 0, 1.5);
  EXPECT_EQ(TimeTracker::SpecialDayOffer(), "live|Spring|2|3/1/2024|3/2/2024");
  EXPECT_TRUE(log->Contains("result.Logs['Info'] = 2024-03-01T10:15:00Z"));
  EXPECT_EQ(TimeTracker::WaitingDuration(), 1800);
  // Four scene changes 60 s apart cover about 240 s, well inside the 1800 s interval. The further
  // 1800 s then brings it to about 2040 s since the fetch, and the next scene change sends the
  // second request.
  for (int i = 0; i < 4; ++i) {
    Step(60);
    Load(i % 2 ? "RoomSelection" : "CardSelection");
  }
  EXPECT_EQ(fake->Count("ExecuteFunction"), 1);
  Step(1800);
  Load("RoomSelection");
  EXPECT_EQ(fake->Count("ExecuteFunction"), 2);
}

// A failure must not begin the half-hour wait: the second scene change comes only about 1.5 s
// after the first and still sends a request.
TEST_F(TimeTrackerTest, AFailedFetchIsTriedAgainOnTheNextSceneChange) {
  fake->loggedIn = true;
  fake->failOp["ExecuteFunction"] = {500, "Internal", "x", {}};
  engine::Prefs::SetString("tcCurTimeUtc", "3/1/2024 8:00:00 AM");
  Load("Start");
  Step(1.5);
  Load("RoomSelection");
  EXPECT_TRUE(log->Contains("Something went wrong with Cloud Execution :("));
  EXPECT_NEAR(TimeTracker::curTimeUtc.SecondsSince(DateTime(2024, 3, 1, 8, 0, 0)), 1.5, 1.5)
      << "the clock keeps ticking from its value";
  Step(1.5);
  Load("CardSelection");
  EXPECT_EQ(fake->Count("ExecuteFunction"), 2);
}

TEST_F(TimeTrackerTest, NotLoggedInStartsALoginInsteadOfARequest) {
  fake->hold = true;
  Load("Start");
  Step(1.5);
  Load("RoomSelection");
  EXPECT_EQ(fake->Count("ExecuteFunction"), 0);
  EXPECT_EQ(fake->Count("LoginWithDeviceId"), 1);
}

// The answer handler is called directly, without a scene or tracker object. The starting clock and
// the offer "was" are markers, so a case that expects them shows that the statement left that
// value untouched.
TEST_F(TimeTrackerTest, AnswerStatements) {
  struct Case {
    const char* name;
    std::vector<cloud::LogStatement> logs;
    DateTime clock;     // expected curTimeUtc
    const char* offer;  // expected offer text
  };
  const DateTime kept(2024, 1, 1, 0, 0, 0);
  const Case cases[] = {
      {"zone converted exactly",
       {{"Info", "2024-03-01T12:00:00+02:00"}},
       DateTime(2024, 3, 1, 10, 0, 0),
       "was"},
      {"zoneless is device local (+3 h)",
       {{"Info", "3/1/2024 12:00:00 PM"}},
       DateTime(2024, 3, 1, 9, 0, 0),
       "was"},
      {"unreadable time keeps the clock", {{"Info", "noon"}}, kept, "was"},
      {"off", {{"Debug", "off"}}, kept, "off"},
      {"not live", {{"Debug", "special"}}, kept, "off"},
      {"live", {{"Debug", "live|X"}}, kept, "live|X"},
      {"last of a level wins",
       {{"Info", "2024-03-01T10:00:00Z"},
        {"Debug", "live|A"},
        {"Info", "2024-03-02T10:00:00Z"},
        {"Debug", "off"}},
       DateTime(2024, 3, 2, 10, 0, 0),
       "off"},
      {"other levels ignored", {{"Error", "2024-03-01T10:00:00Z"}, {"Warning", "live|B"}}, kept, "was"},
  };
  // At +3 hours the zoneless noon becomes 09:00 UTC, while noon at +02:00 becomes 10:00 UTC
  // whatever the device's zone.
  platform->SetLocalOffsetSeconds(3 * 3600);
  for (const auto& c : cases) {
    TimeTracker::curTimeUtc = kept;
    TimeTracker::SetSpecialDayOffer("was");
    cloud::FunctionResult r;
    r.logs = c.logs;
    TimeTracker::OnExecutionSuccess(r);
    EXPECT_EQ(TimeTracker::curTimeUtc, c.clock) << c.name;
    EXPECT_EQ(TimeTracker::SpecialDayOffer(), c.offer) << c.name;
    EXPECT_EQ(TimeTracker::WaitingDuration(), 1800) << c.name;
  }
}

TEST_F(TimeTrackerTest, ASecondTrackerRemovesItselfAndLeavesTheClockAlone) {
  Load("Start");
  TimeTracker* first = TimeTracker::ttInstance;
  TimeTracker::curTimeUtc = DateTime(2025, 5, 5, 5, 5, 5);
  // This older saved time is bait: a second tracker that loaded it on starting would throw the
  // shared clock back to 2020. The check below allows later values because the first tracker goes
  // on ticking during the load.
  engine::Prefs::SetString("tcCurTimeUtc", "1/1/2020 1:00:00 AM");
  Load("RoomSelection");  // its own tracker comes with it
  EXPECT_EQ(TimeTracker::ttInstance, first);
  EXPECT_GE(TimeTracker::curTimeUtc, DateTime(2025, 5, 5, 5, 5, 5));
  int trackers = 0;
  // The surviving tracker may sit outside the active scene, so both scenes are searched. Objects
  // already marked for destruction are still listed among the roots and are left out of the count.
  for (auto* s : {&engine->activeScene(), &engine->persistentScene()})
    for (auto& r : s->roots())
      if (!r->destroyPending_ && r->GetComponent<TimeTracker>()) ++trackers;
  EXPECT_EQ(trackers, 1);
}

}  // namespace
