/*
 * Checks the cloud client that runs the cloud inside the game's own process, on a database file in
 * a temporary folder. Calls go to a worker and their answers wait in the main thread's queue, so a
 * test makes its calls, drains the queue until the answers have landed and then checks them. The
 * clock is a number that the test sets, which lets a session expire without waiting. The last test
 * runs frames of a headless engine instead and checks on which frame each answer arrives.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cloud/client/Client.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MainThread.h"
#include "engine/io/DateTime.h"
#include "support/EngineTest.h"

namespace cloud {
namespace {

// SetUp only prepares the folder, the clock and the log; each test calls Start() itself, so it can
// first put something at dbPath.
class InProcessClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random numbers in the name keep test programs that run at the same time out of each
    // other's folders.
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() /
          ("cloud_client_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    dbPath = (dir / "cloud.db").string();
    // A fixed moment, so no result depends on the day the test is run.
    now = engine::DateTime(2024, 5, 1, 12, 0, 0, engine::DateTimeKind::Utc).UnixMicros();
    engine::MainThread::Clear();
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  void TearDown() override {
    // The client goes first, because it works on the database file and may still log or queue
    // answers while it ends. Only then are the queue, the log sink and the folder taken away.
    client.reset();
    engine::MainThread::Clear();
    engine::Debug::RemoveSink(log);
    // With an error code, a folder that can't be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // May be called again on the same dbPath to play a restart of the game. The assignment creates
  // the new client before it would destroy an old one, so reset the old one first or both will use
  // the file at once. The clock refers to this fixture, which therefore has to outlive the client.
  void Start() {
    settings.randomSeed = 7;
    client = Client::CreateInProcess(dbPath, settings, [this] { return now.load(); });
  }
  // Runs the main thread's queue until `done` holds. The bound only stops a broken build from
  // hanging; no test depends on how fast the worker is.
  template <class Pred>
  bool DrainUntil(Pred done) {
    // The condition is tested after each drain, so the wait ends as soon as the answer has landed.
    // With at least 1 ms of sleep per pass, giving up takes 20 seconds or more.
    for (int i = 0; i < 20000; ++i) {
      engine::MainThread::Drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Login(const std::string& device) {
    bool answered = false;
    client->LoginWithDeviceId(
        device, true, [&](const LoginResult&) { answered = true; },
        [&](const CloudError& e) {
          ADD_FAILURE() << e.message;
          // A failed login counts as answered too, so the wait ends at once and the error message
          // is not followed by a long timeout.
          answered = true;
        });
    ASSERT_TRUE(DrainUntil([&] { return answered; }));
  }

  std::filesystem::path dir;
  std::string dbPath;
  CloudSettings settings;
  // Atomic because the client's worker may read the clock while the test moves it.
  std::atomic<int64_t> now{0};
  std::shared_ptr<engine::LogCapture> log;
  std::unique_ptr<Client> client;
};

TEST_F(InProcessClientTest, AnswersArriveOnlyThroughTheMainThreadQueue) {
  Start();
  std::thread::id answeredOn;
  std::optional<LoginResult> result;
  client->LoginWithDeviceId(
      "device-1", true,
      [&](const LoginResult& r) {
        answeredOn = std::this_thread::get_id();
        result = r;
      },
      [](const CloudError& e) { ADD_FAILURE() << e.message; });
  // Whatever the worker does meanwhile, nothing is answered until the queue is drained here.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Holds whether or not the worker has finished by now. The sleep only gives a wrongly early
  // answer time to show itself. The login state, too, must change together with the answer and not
  // when the worker is done.
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(client->IsLoggedIn());
  ASSERT_TRUE(DrainUntil([&] { return result.has_value(); }));
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(result->newlyCreated);
  EXPECT_TRUE(client->IsLoggedIn());
  EXPECT_EQ(client->PlayerId(), result->playerId);
}

// Even the refusal of a call made without a login comes through the queue, so it has to be waited
// for like any other answer.
TEST_F(InProcessClientTest, CallsBeforeALoginAreRefusedAndAfterItCarryTheTicket) {
  Start();
  std::optional<CloudError> refused;
  client->GetPlayerStatistics(
      [](const std::vector<StatisticValue>&) { ADD_FAILURE() << "answered without a login"; },
      [&](const CloudError& e) { refused = e; });
  ASSERT_TRUE(DrainUntil([&] { return refused.has_value(); }));
  EXPECT_EQ(refused->httpStatus, 401);
  EXPECT_EQ(refused->code, "NotAuthenticated");

  Login("device-1");
  bool posted = false;
  std::optional<std::vector<StatisticValue>> stats;
  client->UpdatePlayerStatistics(
      {{"BingoPoints", 42}}, [&] { posted = true; }, [](const CloudError& e) { ADD_FAILURE() << e.message; });
  client->GetPlayerStatistics([&](const std::vector<StatisticValue>& s) { stats = s; },
                              [](const CloudError& e) { ADD_FAILURE() << e.message; });
  // Waits for the read only. That the write's callback has also run by then is what shows the
  // order of the answers, and the value 42 shows that the read saw the write.
  ASSERT_TRUE(DrainUntil([&] { return stats.has_value(); }));
  EXPECT_TRUE(posted) << "answers come in the order the calls were made";
  ASSERT_EQ(stats->size(), 1u);
  EXPECT_EQ((*stats)[0].value, 42);
  EXPECT_FALSE(client->LiveRooms()) << "the cloud in the game has no live rooms, logged in or not";
}

// All eleven calls are made before the queue is drained, so their answers must come back in the
// order of the calls. Later calls also depend on earlier ones: the profile shows the name just
// set, and the leaderboard has one entry because a statistic was just posted.
TEST_F(InProcessClientTest, EveryOperationAnswersThroughItsCallbacks) {
  Start();
  Login("device-1");
  std::vector<std::string> answered;
  // Makes an error callback that adds a line to the same list. A failing call thus still fills its
  // place, the count reaches 11 without a timeout, and the comparison at the end names the call
  // and its error code.
  auto failed = [&](const char* name) {
    return [&answered, name](const CloudError& e) {
      answered.push_back(std::string(name) + " failed: " + e.code);
    };
  };
  client->UpdateUserData(
      {{"nGems", "10"}}, [&] { answered.push_back("UpdateUserData"); }, failed("UpdateUserData"));
  client->GetUserData(
      "", [&](const std::vector<UserDataEntry>& d) { answered.push_back("GetUserData " + d.at(0).value); },
      failed("GetUserData"));
  client->UpdateDisplayName(
      "Rosalind", [&](const std::string& n) { answered.push_back("UpdateDisplayName " + n); },
      failed("UpdateDisplayName"));
  client->GetPlayerProfile(
      "",
      [&](const PlayerProfile& p) { answered.push_back("GetPlayerProfile " + p.displayName.value_or("")); },
      failed("GetPlayerProfile"));
  client->UpdatePlayerStatistics(
      {{"BingoPoints", 5}}, [&] { answered.push_back("UpdatePlayerStatistics"); },
      failed("UpdatePlayerStatistics"));
  client->GetLeaderboard(
      "BingoPoints", 0, 7,
      [&](const Leaderboard& b) { answered.push_back("GetLeaderboard " + std::to_string(b.entries.size())); },
      failed("GetLeaderboard"));
  client->GetLeaderboardAroundPlayer(
      "BingoPoints", 7,
      [&](const Leaderboard& b) { answered.push_back("Around " + std::to_string(b.entries.size())); },
      failed("Around"));
  client->GetUserInventory(
      [&](const std::vector<ItemInstance>& i) {
        answered.push_back("Inventory " + std::to_string(i.size()));
      },
      failed("Inventory"));
  // The player owns no items, as the inventory call before this one shows, so this call must come
  // back through its error callback.
  client->ConsumeItem(
      "0000000000000000", 1, [&](const ConsumeResult&) { answered.push_back("Consume"); }, failed("Consume"));
  client->ExecuteFunction(
      {"getTimeAndOffer", "", std::nullopt, false},
      [&](const FunctionResult& r) { answered.push_back("Function " + r.logs.at(1).message); },
      failed("Function"));
  client->IsReachable([&](bool up) { answered.push_back(up ? "reachable" : "unreachable"); });
  ASSERT_TRUE(DrainUntil([&] { return answered.size() == 11; }));
  const std::vector<std::string> expected = {"UpdateUserData",
                                             "GetUserData 10",
                                             "UpdateDisplayName Rosalind",
                                             "GetPlayerProfile Rosalind",
                                             "UpdatePlayerStatistics",
                                             "GetLeaderboard 1",
                                             "Around 1",
                                             "Inventory 0",
                                             "Consume failed: ItemNotFound",
                                             "Function off",
                                             "reachable"};
  EXPECT_EQ(answered, expected);
}

TEST_F(InProcessClientTest, AnExpiredSessionEndsTheLoginState) {
  Start();
  Login("device-1");
  ASSERT_TRUE(client->IsLoggedIn());
  // One second past the session's lifetime, in microseconds, so the result does not hang on
  // whether the last second itself still counts.
  now += (settings.sessionLifetimeSeconds + 1) * 1'000'000;
  std::optional<CloudError> error;
  client->GetUserInventory([](const std::vector<ItemInstance>&) { ADD_FAILURE(); },
                           [&](const CloudError& e) { error = e; });
  ASSERT_TRUE(DrainUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->code, "SessionExpired");
  EXPECT_FALSE(client->IsLoggedIn()) << "the game's next call can start a new login";
  Login("device-1");
  EXPECT_TRUE(client->IsLoggedIn());
}

// 3000 letters z don't begin with the header of an SQLite file, so it can't be opened as a
// database. The stream is closed before Start(), so the client finds the whole content on disk.
TEST_F(InProcessClientTest, ACorruptDatabaseLeavesTheCloudUnreachable) {
  { std::ofstream(dbPath, std::ios::binary) << std::string(3000, 'z'); }
  Start();
  std::optional<bool> reachable;
  std::optional<CloudError> error;
  client->IsReachable([&](bool up) { reachable = up; });
  client->LoginWithDeviceId(
      "device-1", true, [](const LoginResult&) { ADD_FAILURE(); }, [&](const CloudError& e) { error = e; });
  // Both calls have to be answered even without a usable database; neither may be left hanging.
  ASSERT_TRUE(DrainUntil([&] { return reachable.has_value() && error.has_value(); }));
  EXPECT_FALSE(*reachable);
  EXPECT_EQ(error->httpStatus, 503);
  EXPECT_EQ(error->code, "StorageUnavailable");
  EXPECT_FALSE(client->IsLoggedIn());
  EXPECT_FALSE(std::filesystem::exists(dbPath)) << "moved aside for the next start";
  EXPECT_TRUE(log->Contains("playing offline"));
}

TEST_F(InProcessClientTest, CallsMadeBeforeTheClientGoesAwayStillLand) {
  Start();
  Login("device-1");
  // Neither callback is given, and the client is destroyed right after the call. The destruction
  // must let the waiting write finish, or the second client below would not read 77.
  client->UpdateUserData({{"nGems", "77"}}, nullptr, nullptr);
  client.reset();
  engine::MainThread::Drain();  // the answer of a destroyed client is harmless

  // The same file and the same device id lead back to the same player, so the saved value can be
  // read again.
  Start();
  Login("device-1");
  std::optional<std::string> gems;
  client->GetUserData(
      "", [&](const std::vector<UserDataEntry>& d) { gems = d.at(0).value; }, nullptr);
  ASSERT_TRUE(DrainUntil([&] { return gems.has_value(); }));
  EXPECT_EQ(*gems, "77");
}

// Under a headless engine a seeded run must play the same game every time: each answer comes at
// the start of the frame after its call, however long the worker takes. A second connection
// holding the database's write lock stands in for a slow disk.
class InProcessClientFrameTest : public testsupport::EngineTest {};

TEST_F(InProcessClientFrameTest, AnswersComeOnTheFrameAfterTheCallHoweverSlowTheWorker) {
  const std::string path = dataDir + "/cloud.db";
  std::unique_ptr<Client> client = Client::CreateInProcess(path, {}, [] { return kStartUnixMicros; });
  // The test counts frames itself and raises the number before running each one, so a callback
  // records the frame it arrived in. The login is called in frame 0 and must be answered in frame
  // 1.
  int loginFrame = -1, frame = 0;
  client->LoginWithDeviceId(
      "device-1", true, [&](const LoginResult&) { loginFrame = frame; }, nullptr);
  ++frame;
  Frames(1);
  EXPECT_EQ(loginFrame, 1) << "the database's first opening is waited for";

  struct Case {
    const char* name;
    int holdMillis;
  };
  for (Case c : {Case{"a quick worker", 0}, Case{"a worker held up by the disk", 300}}) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    std::thread release;
    if (c.holdMillis > 0) {
      // The lock is taken before the calls are made, so that the worker runs into it.
      ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
      // Another thread has to release the lock, because this one is inside Frames() waiting for
      // the answers. Until the join below, only that thread uses the connection.
      release = std::thread([other, c] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMillis));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      });
    }
    int savedFrame = -1, readFrame = -1;
    client->UpdateUserData(
        {{"nGems", "77"}}, [&] { savedFrame = frame; }, nullptr);
    client->GetUserData(
        "", [&](const std::vector<UserDataEntry>&) { readFrame = frame; }, nullptr);
    const int calledIn = frame;
    // Three frames are run although the answers are due in the first, so a late one would record
    // its real frame and not stay at -1. In the first case the calls are made in frame 1 and
    // answered in 2; the loop ends at 4, so the second case expects 5.
    for (int i = 0; i < 3; ++i) {
      ++frame;
      Frames(1);
    }
    // The commit must be over before the connection is closed.
    if (release.joinable()) release.join();
    sqlite3_close(other);
    EXPECT_EQ(savedFrame, calledIn + 1) << c.name;
    EXPECT_EQ(readFrame, calledIn + 1) << c.name;
  }
  client.reset();
}

}  // namespace
}  // namespace cloud
