// Real games in one live room: three headless games, on two nodes of one cloud over PostgreSQL
// and Redis, join the live table, hear the same calls in the same order, claim with auto-daub and
// see each other's claims among the placings; one of them uses a single daub the cloud places and
// buys extra balls the others never hear; and the live table's choice readable at a phone's and a
// tablet's size.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cloud/live/LiveCrowd.h"
#include "cloud/live/LiveDealer.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveRoundStateJson.h"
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

// The game that buys extra balls and uses a power-up; the others decline the offer at once.
constexpr int kBuyer = 0;
// The room's pace, and its size (the default).
constexpr int64_t kPaceMicros = 500'000;
constexpr int kRoomSize = 40;
// The simulated crowd plays the 25 shared calls only: the placings its plan would take after them
// are left for extra balls. At least this many, so that the buyer's own bingos never end the round
// before all five of their balls are called.
constexpr int kPlacingsLeftForExtraBalls = 14;

// The numbers a room dealt from `seed` for its first round: the 25 calls, then the 50 its
// players' extra balls come from.
std::vector<int> FirstOrder(uint32_t seed) { return cloud::LiveDealer::DealOrder(cloud::SeededRandom(seed)); }

// The fewest cells any pattern of the card still misses.
int FewestMissing(uint32_t marked) {
  int fewest = 25;
  for (int p = 0; p < cloud::LivePatterns::kCount; ++p)
    fewest = std::min(fewest, __builtin_popcount(cloud::LivePatterns::Cells(p) & ~marked));
  return fewest;
}

// A seed for `serve --live-seed` under which every one of the first three seats, whoever takes
// which, holds a card that the round's first kWinBy calls complete and a card that is two cells
// from any pattern after its 25 calls (so the offer of extra balls opens for every seat, and still
// does after a single daub), and the crowd leaves enough placings after the 25th call. The
// draws follow the room: its first round's numbers when it opens, each seat's cards as it joins,
// then the crowd's plan when the calls begin.
uint32_t SeedWhereEverySeatWinsAndIsOffered() {
  for (uint32_t seed = 1; seed < 100000; ++seed) {
    auto random = cloud::SeededRandom(seed);
    const std::vector<int> calls = cloud::LiveDealer::DealCalls(random);
    bool all = true;
    for (int seat = 0; seat < kPlayers; ++seat) {
      bool wins = false, offered = false;
      for (int c = 0; c < kCards; ++c) {
        const cloud::LiveCard card = cloud::LiveDealer::DealCard(random);
        wins = wins ||
               cloud::LivePatterns::CountComplete(cloud::LivePatterns::CalledCells(card, calls, kWinBy)) > 0;
        offered = offered || FewestMissing(cloud::LivePatterns::CalledCells(card, calls, 25)) >= 2;
      }
      all = all && wins && offered;
    }
    if (!all) continue;
    const cloud::LiveCrowd::Plan crowd = cloud::LiveCrowd::Draw(kRoomSize, kPaceMicros, random);
    const int64_t call25 = kPaceMicros / 2 + 24 * kPaceMicros;
    const auto left = std::count_if(crowd.bingoOffsets.begin(), crowd.bingoOffsets.end(),
                                    [&](int64_t at) { return at > call25; });
    if (left >= kPlacingsLeftForExtraBalls) return seed;
  }
  return 0;
}

// What one game logged of its live round.
struct Heard {
  std::map<int64_t, std::vector<int>> calls;  // by round
  std::set<std::string> realPlacings;         // names of real players placed
  int accepted = 0;
  std::vector<std::pair<int, int>> charges;  // extra balls: gems charged, gems left after
  std::vector<int> gemsOffered;              // gems when each offer of extra balls opened
  std::map<int, uint32_t> powerCells;        // by card: the cells the cloud's power-ups marked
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
  const std::regex charged(R"(Live extra balls charged: (\d+) gems, purchase \d+, (\d+) gems left)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), charged); it != std::sregex_iterator(); ++it)
    h.charges.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
  const std::regex offered(R"(Live extra balls offered after ball \d+, (\d+) gems)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), offered); it != std::sregex_iterator(); ++it)
    h.gemsOffered.push_back(std::stoi((*it)[1]));
  const std::regex power(R"(Live power-up \d+ on card (\d+), cells([ \d]*))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), power); it != std::sregex_iterator(); ++it) {
    std::istringstream cells((*it)[2].str());
    for (int cell; cells >> cell;) h.powerCells[std::stoi((*it)[1])] |= uint32_t{1} << cell;
  }
  return h;
}

// A round as the cloud stored it (its newest revision), read straight from PostgreSQL: the
// storage hands out only each room's newest round, and the next one is open by now.
std::optional<cloud::LiveRoundState> StoredRound(const std::string& url, const std::string& room,
                                                 int64_t round) {
  PGconn* db = PQconnectdb(url.c_str());
  std::optional<cloud::LiveRoundState> out;
  if (PQstatus(db) == CONNECTION_OK) {
    const std::string roundText = std::to_string(round);
    const char* params[] = {room.c_str(), roundText.c_str()};
    PGresult* r = PQexecParams(db, "SELECT state FROM live_rounds WHERE room_id = $1 AND round_no = $2", 2,
                               nullptr, params, nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
      out = cloud::LiveRoundStateJson::Read(PQgetvalue(r, 0, 0), nullptr);
    PQclear(r);
  }
  PQfinish(db);
  return out;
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
            "--live-pace-ms",  std::to_string(kPaceMicros / 1000),
            "--live-wait-ms",  "60000",
            "--live-seed",     std::to_string(seed),
            "--live-offer-ms", "14000",
            "--player-rate",   "0",
            "--address-rate",  "0",
            "--no-access-log", "--clock",
            e2e::kTourClock};
  }

  // A new player's way to the live table, 4 cards with auto-daub, through one round to its results.
  // The buyer fills the power-up bar with insta power and uses it at once (a single daub: the only
  // kind in stock), buys five extra balls at the first offer and takes no more (the second offer,
  // if it comes that soon, is declined; otherwise it runs out by itself); the others decline the
  // offer as soon as it opens.
  static std::string Script(const std::string& name, bool buyer) {
    const std::string round = buyer ? "wait 0.5\n"
                                      "tap Canvas/PowerupBar/InstaPowerButton\n"
                                      "wait 0.4\n"
                                      "tap Canvas/PowerupBar/PowerupButton\n"
                                      "wait 0.3\n"
                                      "screenshot powerup\n"
                                      "wait-for Canvas/ExtraBallPanel/Card/BuyBtn 60\n"
                                      "screenshot offer\n"
                                      "tap Canvas/ExtraBallPanel/Card/BuyBtn\n"
                                      "wait 1.2\n"
                                      "screenshot extra-balls\n"
                                      "wait 2.5\n"
                                      "tap-if Canvas/ExtraBallPanel/Card/SkipBtn\n"
                                    : "wait 6\n"
                                      "screenshot round\n"
                                      "wait-for Canvas/ExtraBallPanel/Card/SkipBtn 60\n"
                                      "tap Canvas/ExtraBallPanel/Card/SkipBtn\n";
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
           "wait-for Canvas/OnlinePlayers 150\n" +
           round +
           "wait-for Canvas/SummaryPanel/Card/ContinueBtn 120\n"
           "wait 2\n"
           "screenshot results\n"
           "contrast live-results\n"
           "tree Canvas\n";
  }

  int Play(const std::string& device, const std::string& nodeUrl, const std::string& name, bool buyer,
           std::string& out) {
    fs::create_directories(dir / device / "data");
    std::ofstream(dir / device / "settings.json") << "{\"cloud\": \"" << nodeUrl << "\"}";
    // The buyer's stock of power-ups: single daubs only, so the bar offers one the cloud places.
    if (buyer)
      std::ofstream(dir / device / "data" / "prefs.json")
          << R"({"ints": {"level": 1, "singleDaub": 3, "doubleDaub": 0, "instantBingo": 0, "gemBoost": 0,)"
             R"( "treasureChest": 0, "nPowerUps": 3}})";
    // Tickets enough for the seat and its auto-daub.
    std::ofstream(dir / (device + ".script")) << Script(name, buyer);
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
  const uint32_t seed = SeedWhereEverySeatWinsAndIsOffered();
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
    games.emplace_back(
        [&, i] { status[i] = Play("game" + std::to_string(i), nodes[i], names[i], i == kBuyer, out[i]); });
  for (auto& g : games) g.join();
  EXPECT_EQ(a.StopWith(SIGTERM), 0) << a.output();
  EXPECT_EQ(b.StopWith(SIGTERM), 0) << b.output();
  for (int i = 0; i < kPlayers; ++i) ASSERT_EQ(status[i], 0) << names[i] << ":\n" << out[i];
  SCOPED_TRACE("node a:\n" + a.output() + "\nnode b:\n" + b.output());

  std::vector<Heard> heard;
  for (const auto& o : out) heard.push_back(Read(o));
  // One round, the same for all: its 25 calls in the same order; the buyer's own five after them
  // are the next five numbers the round dealt, and nobody else hears them.
  const std::vector<int> order = FirstOrder(seed);
  const std::vector<int> shared(order.begin(), order.begin() + 25);
  const std::vector<int> bought(order.begin() + 25, order.begin() + 30);
  ASSERT_EQ(heard[kBuyer].calls.size(), 1u) << out[kBuyer];
  const int64_t round = heard[kBuyer].calls.begin()->first;
  for (int i = 0; i < kPlayers; ++i) {
    ASSERT_EQ(heard[i].calls.size(), 1u) << names[i] << ":\n" << out[i];
    EXPECT_EQ(heard[i].calls.begin()->first, round) << names[i];
    const std::vector<int>& calls = heard[i].calls.begin()->second;
    ASSERT_EQ(calls.size(), i == kBuyer ? 30u : 25u) << names[i] << ":\n" << out[i];
    EXPECT_EQ(std::vector<int>(calls.begin(), calls.begin() + 25), shared)
        << names[i] << ": the room did not deal from its seed as worked out here";
    if (i == kBuyer) {
      EXPECT_EQ(std::vector<int>(calls.begin() + 25, calls.end()), bought);
    }
  }
  EXPECT_EQ(std::set<int>(shared.begin(), shared.end()).size(), 25u) << "every call a new number";
  // The buyer paid 10 gems once, when the cloud took the purchase; the others nothing.
  ASSERT_EQ(heard[kBuyer].charges.size(), 1u) << out[kBuyer];
  ASSERT_FALSE(heard[kBuyer].gemsOffered.empty()) << out[kBuyer];
  EXPECT_EQ(heard[kBuyer].charges[0].first, 10);
  EXPECT_EQ(heard[kBuyer].charges[0].second, heard[kBuyer].gemsOffered[0] - 10);
  for (int i = 0; i < kPlayers; ++i) {
    if (i == kBuyer) continue;
    EXPECT_TRUE(heard[i].charges.empty()) << names[i];
    EXPECT_FALSE(heard[i].gemsOffered.empty()) << names[i] << " was offered no extra balls:\n" << out[i];
  }
  // The single daub's cells on the buyer's cards are the ones the cloud stored for its seat.
  {
    const std::optional<cloud::LiveRoundState> stored = StoredRound(postgres.Url(), "Live", round);
    ASSERT_TRUE(stored) << "round " << round << " not stored";
    const cloud::LiveSeat* seat = nullptr;
    for (const auto& s : stored->seats)
      if (s.displayName == names[kBuyer]) seat = &s;
    ASSERT_NE(seat, nullptr);
    ASSERT_EQ(seat->powerMarks.size(), static_cast<size_t>(kCards));
    EXPECT_FALSE(heard[kBuyer].powerCells.empty()) << out[kBuyer];
    for (int c = 0; c < kCards; ++c) {
      const auto shown = heard[kBuyer].powerCells.find(c);
      EXPECT_EQ(shown == heard[kBuyer].powerCells.end() ? 0u : shown->second,
                seat->powerMarks[static_cast<size_t>(c)])
          << "card " << c;
    }
    EXPECT_EQ(seat->extraBought, 1);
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
