// Real games in one live room: three headless games, on two nodes of one cloud over PostgreSQL
// and Redis, join the live table, hear the same calls in the same order, claim with auto-daub and
// see each other's claims among the placings; and the live table's choice readable at a phone's
// and a tablet's size.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloud/live/LiveDealer.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/SeededRandom.h"
#include "e2e/BinaryRun.h"
#include "support/PostgresServer.h"
#include "support/RedisServer.h"
#include "tests/cloud/served/ServeProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPlayers = 3;
constexpr int kCards = 4;
// Each player's winning card has its bingo by this call, well before the round's end.
constexpr int kWinBy = 20;

// A seed for `serve --live-seed` under which every one of the first three seats holds a card
// that the round's first kWinBy calls complete, whoever takes which seat. The draws follow the
// room: its first round's calls when it opens, then each seat's cards as it joins.
// The calls a room dealt from `seed` brings in its first round.
std::vector<int> FirstCalls(uint32_t seed) { return cloud::LiveDealer::DealCalls(cloud::SeededRandom(seed)); }

uint32_t SeedWhereEverySeatWins() {
  for (uint32_t seed = 1; seed < 100000; ++seed) {
    auto random = cloud::SeededRandom(seed);
    const std::vector<int> calls = cloud::LiveDealer::DealCalls(random);
    bool all = true;
    for (int seat = 0; seat < kPlayers; ++seat) {
      bool wins = false;
      for (int c = 0; c < kCards; ++c) {
        const cloud::LiveCard card = cloud::LiveDealer::DealCard(random);
        wins = wins ||
               cloud::LivePatterns::CountComplete(cloud::LivePatterns::CalledCells(card, calls, kWinBy)) > 0;
      }
      all = all && wins;
    }
    if (all) return seed;
  }
  return 0;
}

// What one game logged of its live round.
struct Heard {
  std::map<int64_t, std::vector<int>> calls;  // by round
  std::set<std::string> realPlacings;         // names of real players placed
  int accepted = 0;
};

Heard Read(const std::string& out) {
  Heard h;
  const std::regex call(R"(Live call (\d+)#(\d+): (\d+))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), call); it != std::sregex_iterator(); ++it) {
    auto& list = h.calls[std::stoll((*it)[1])];
    const size_t index = std::stoul((*it)[2]);
    if (index == list.size() + 1)
      list.push_back(std::stoi((*it)[3]));
    else
      list.push_back(-1);  // out of order: never equal to a fair list
  }
  const std::regex placing(R"(Live placing \d+: ([^\n]+?)( \(you\))?\n)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), placing); it != std::sregex_iterator(); ++it)
    if (!(*it)[2].matched) h.realPlacings.insert((*it)[1]);
  for (auto at = out.find("Live claim accepted"); at != std::string::npos;
       at = out.find("Live claim accepted", at + 1))
    ++h.accepted;
  return h;
}

class LiveRoomGamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("bingo-e2e-live-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The node's arguments: the shared stores, a quick pace and a first count-down long enough for
  // every game to start, log in and join before it ends.
  std::vector<std::string> NodeArguments(uint32_t seed) const {
    return {"--postgres",      postgres.Url(),
            "--redis",         redis.Url(),
            "--live-pace-ms",  "500",
            "--live-wait-ms",  "60000",
            "--live-seed",     std::to_string(seed),
            "--player-rate",   "0",
            "--address-rate",  "0",
            "--no-access-log", "--clock",
            e2e::kTourClock};
  }

  // A new player's way to the live table, 4 cards with auto-daub, through one round to its results.
  static std::string Script(const std::string& name) {
    return "wait-for Canvas/LoginPanel/GuestLoginBtn 60\n"
           "tap Canvas/LoginPanel/GuestLoginBtn\n"
           "wait-for Canvas/DisplayName/DisplayNamePanel/Card/NameField 60\n"
           "tap Canvas/DisplayName/DisplayNamePanel/Card/NameField\n"
           "type " +
           name +
           "\n"
           "key Enter\n"
           "wait-for Canvas/Lobby/LiveRoomCard 60\n"
           "wait 2\n"
           "screenshot lobby\n"
           "contrast live-lobby\n"
           "tap Canvas/Lobby/LiveRoomCard\n"
           "wait-for Canvas/Body/ChoosePanel/JoinBtn 30\n"
           "wait 1\n"
           "tap Canvas/Body/ChoosePanel/Cards4\n"
           "tap Canvas/Body/ChoosePanel/AutoDaubBtn\n"
           "tap Canvas/Body/ChoosePanel/JoinBtn\n"
           "wait-for Canvas/Body/WaitPanel/CountDownText 30\n"
           "wait 1\n"
           "screenshot table\n"
           "contrast live-table\n"
           "wait-for Canvas/OnlinePlayers 150\n"
           "wait 8\n"
           "screenshot round\n"
           "wait-for Canvas/SummaryPanel/Card/ContinueBtn 120\n"
           "wait 2\n"
           "screenshot results\n"
           "contrast live-results\n"
           "tree Canvas\n";
  }

  int Play(const std::string& device, const std::string& nodeUrl, const std::string& name, std::string& out) {
    fs::create_directories(dir / device);
    std::ofstream(dir / device / "settings.json") << "{\"cloud\": \"" << nodeUrl << "\"}";
    // Tickets enough for the seat and its auto-daub.
    std::ofstream(dir / (device + ".script")) << Script(name);
    return e2e::RunBingo(
        "--headless --seed 3 --window 1920x1080 --script " + (dir / (device + ".script")).string() +
            " --screenshot-dir " + (dir / (device + "-shots")).string() + " --data-dir " +
            (dir / device / "data").string() + " --settings " + (dir / device / "settings.json").string(),
        out);
  }

  fs::path dir;
  testsupport::PostgresServer postgres;
  testsupport::RedisServer redis;
};

TEST_F(LiveRoomGamesTest, ThreeGamesOnTwoNodesHearTheSameCallsAndSeeEachOthersClaims) {
  const uint32_t seed = SeedWhereEverySeatWins();
  ASSERT_NE(seed, 0u);
  cloud::ServeProcess a, b;
  ASSERT_TRUE(a.Start(NodeArguments(seed))) << a.output();
  ASSERT_TRUE(b.Start(NodeArguments(seed))) << b.output();

  const std::vector<std::string> names = {"Rosa", "Omar", "Lena"};
  const std::vector<std::string> nodes = {a.url(), b.url(), b.url()};
  std::vector<std::string> out(kPlayers);
  std::vector<int> status(kPlayers, -1);
  std::vector<std::thread> games;
  for (int i = 0; i < kPlayers; ++i)
    games.emplace_back([&, i] { status[i] = Play("game" + std::to_string(i), nodes[i], names[i], out[i]); });
  for (auto& g : games) g.join();
  EXPECT_EQ(a.StopWith(SIGTERM), 0) << a.output();
  EXPECT_EQ(b.StopWith(SIGTERM), 0) << b.output();
  for (int i = 0; i < kPlayers; ++i) ASSERT_EQ(status[i], 0) << names[i] << ":\n" << out[i];
  SCOPED_TRACE("node a:\n" + a.output() + "\nnode b:\n" + b.output());

  std::vector<Heard> heard;
  for (const auto& o : out) heard.push_back(Read(o));
  // One round, the same for all: its 25 calls in the same order.
  ASSERT_EQ(heard[0].calls.size(), 1u) << out[0];
  const auto& [round, calls] = *heard[0].calls.begin();
  EXPECT_EQ(calls.size(), 25u);
  EXPECT_EQ(std::set<int>(calls.begin(), calls.end()).size(), 25u) << "every call a new number";
  EXPECT_EQ(calls, FirstCalls(seed)) << "the room did not deal from its seed as worked out here";
  for (int i = 1; i < kPlayers; ++i) {
    ASSERT_EQ(heard[i].calls.size(), 1u) << names[i] << ":\n" << out[i];
    EXPECT_EQ(heard[i].calls.begin()->first, round) << names[i];
    EXPECT_EQ(heard[i].calls.begin()->second, calls) << names[i];
  }
  // Every player won a card, and each saw the two others among the placings, marked as real.
  for (int i = 0; i < kPlayers; ++i) {
    EXPECT_GE(heard[i].accepted, 1) << names[i] << ":\n" << out[i];
    for (int j = 0; j < kPlayers; ++j) {
      if (j == i) continue;
      EXPECT_EQ(heard[i].realPlacings.count(names[j]), 1u) << names[i] << " did not see " << names[j];
    }
    // Every text of the live lobby, table and results stands out from what is under it (the
    // round's own screen is measured by the readable-text test, away from the balls' motion).
    EXPECT_EQ(out[i].find("Low contrast on "), std::string::npos) << names[i] << ":\n" << out[i];
    // The results show what the cloud granted.
    EXPECT_NE(out[i].find("Live reward collected"), std::string::npos) << names[i];
  }
  for (int i = 0; i < kPlayers; ++i)
    e2e::KeepShots(dir / ("game" + std::to_string(i) + "-shots"), "live-" + names[i]);
}

TEST(LiveTableScreen, TheChoiceReadsAtPhoneAndTabletSizes) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("bingo-e2e-live-table-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::ofstream(dir / "table.script")
      << "wait 2\n"
         "contrast live-choice\n"
         "tap Canvas/Body/ChoosePanel/Cards3\n"
         "tap Canvas/Body/ChoosePanel/AutoDaubBtn\n"
         "wait 0.5\n"
         "expect Canvas/Body/ChoosePanel/CostText 3 cards with auto-daub: 6 tickets\n"
         "contrast live-choice-three\n";
  for (const char* size : {"844x390", "2340x1080", "2048x1536"}) {
    std::string out;
    ASSERT_EQ(e2e::RunBingo(std::string("--headless --scene LiveRoom --window ") + size + " --script " +
                                (dir / "table.script").string() + " --data-dir " + (dir / size).string(),
                            out),
              0)
        << out;
    EXPECT_EQ(out.find("Low contrast on "), std::string::npos) << size << ":\n" << out;
  }
  fs::remove_all(dir);
}

}  // namespace
