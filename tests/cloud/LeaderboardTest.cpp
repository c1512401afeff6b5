/*
 * These tests check how posted statistics become ranked boards, read either from a given position
 * or around the asking player. Players join by device login, post points through their ticket, and
 * the board is compared as a list of player ids, best first. Higher values rank first, and equal
 * values rank by who reached the value earlier, so the order of the posts inside a test is part of
 * its input. A randomised test compares the service with a simple model, and others reopen the
 * storage or change it through a second service to show that the ranking follows the stored data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "CloudTest.h"

namespace cloud {
namespace {

class LeaderboardTest : public CloudTest {
 protected:
  struct Player {
    std::string ticket;
    std::string id;
  };
  Player Join(const std::string& device) {
    Player p;
    p.ticket = LoginDevice(device);
    p.id = PlayerIdOf(p.ticket);
    return p;
  }
  // Points are added to the player's BingoPoints, so posting 60 and then 40 gives 100. The ASSERT
  // returns from this helper alone, so after a failed post the calling test still runs on.
  void Post(const Player& p, int points) {
    ASSERT_TRUE(service->UpdatePlayerStatistics(p.ticket, {{"BingoPoints", points}}).ok());
  }
  // Player ids of a board answer, best first, checking positions count up from `firstPosition`.
  std::vector<std::string> Ids(const Outcome<Leaderboard>& board, int firstPosition) {
    // The message is chosen by a condition because the streamed text is evaluated when the check
    // fails, and `error()` should be asked for just when there is an error.
    EXPECT_TRUE(board.ok()) << (board.ok() ? "" : board.error().message);
    std::vector<std::string> ids;
    if (!board.ok()) return ids;
    for (size_t i = 0; i < board.value().entries.size(); ++i) {
      EXPECT_EQ(board.value().entries[i].position, firstPosition + static_cast<int>(i));
      ids.push_back(board.value().entries[i].playerId);
    }
    return ids;
  }
  // Ten players, p[0] best with 1000 points down to p[9] with 100.
  std::vector<Player> TenPlayers() {
    std::vector<Player> players;
    for (int i = 0; i < 10; ++i) players.push_back(Join("d" + std::to_string(i)));
    // The posts run from the worst player to the best: p[9] posts 100 first and p[0] posts 1000
    // last. A board that merely kept the order of arrival would therefore come out reversed and
    // fail.
    for (int i = 9; i >= 0; --i) Post(players[static_cast<size_t>(i)], 1000 - 100 * i);
    return players;
  }
};

TEST_F(LeaderboardTest, EqualValuesKeepTheOrderInWhichTheyWereReached) {
  Player a = Join("a"), b = Join("b"), c = Join("c");
  Post(b, 60);
  Post(a, 100);  // a reaches 100 first
  Post(b, 40);   // b reaches 100 later
  Post(c, 150);
  EXPECT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{c.id, a.id, b.id}));

  // Posting 0 does not change the value, so a keeps its place ahead of b.
  Post(a, 0);
  EXPECT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{c.id, a.id, b.id}));

  // The order is the stored one, not a property of this process.
  Open();
  EXPECT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{c.id, a.id, b.id}));

  // c falls to 100 after both, so c is last among the three equals.
  ASSERT_TRUE(service->SetStatistic(c.id, "BingoPoints", 100).ok());
  EXPECT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{a.id, b.id, c.id}));
}

TEST_F(LeaderboardTest, TopFromAPosition) {
  auto p = TenPlayers();
  struct Case {
    int start, count;
    std::vector<int> players;
  };
  // With ten players, start 8 and count 7 gives the two that remain, positions 8 and 9. A start at
  // or past the end is a valid request with an empty answer, not an error.
  const Case cases[] = {
      {0, 7, {0, 1, 2, 3, 4, 5, 6}},
      {0, 1, {0}},
      {3, 2, {3, 4}},
      {8, 7, {8, 9}},
      {9, 7, {9}},
      {10, 7, {}},
      {500, 7, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (int i : c.players) expected.push_back(p[static_cast<size_t>(i)].id);
    EXPECT_EQ(Ids(service->GetLeaderboard(p[0].ticket, "BingoPoints", c.start, c.count), c.start), expected)
        << c.start << "+" << c.count;
  }
}

TEST_F(LeaderboardTest, AroundThePlayerStaysInsideTheBoard) {
  auto p = TenPlayers();
  struct Case {
    int player, count, firstPosition;
  };
  // The window starts count / 2 places above the player and is then shifted to fit the board.
  // Player 5 with count 7 starts at 5 - 3 = 2. Player 8 would start at 5 and show just five
  // entries, so the start moves up to 10 - 7 = 3. With the even count 4, player 5 starts at 5 - 2
  // = 3.
  const Case cases[] = {
      {0, 7, 0},   // the leader: the board's first seven
      {1, 7, 0},   //
      {3, 7, 0},   // exactly centred
      {5, 7, 2},   //
      {8, 7, 3},   // near the bottom: moved up so seven are shown
      {9, 7, 3},   // the last
      {5, 1, 5},   // only the player
      {5, 4, 3},   // two above, one below
      {4, 30, 0},  // more than the board holds: all of it
  };
  for (const auto& c : cases) {
    auto board =
        service->GetLeaderboardAroundPlayer(p[static_cast<size_t>(c.player)].ticket, "BingoPoints", c.count);
    auto ids = Ids(board, c.firstPosition);
    size_t shown = std::min<size_t>(static_cast<size_t>(c.count), 10);
    ASSERT_EQ(ids.size(), shown) << "player " << c.player << " count " << c.count;
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], p[static_cast<size_t>(c.firstPosition) + i].id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), p[static_cast<size_t>(c.player)].id), ids.end());
    // The player at position n holds 1000 - 100 * n points, so a window starting at position 3
    // must open with 700.
    EXPECT_EQ(board.value().entries.front().statValue, 1000 - 100 * c.firstPosition);
  }
}

TEST_F(LeaderboardTest, APlayerNotOnTheBoardGetsAnEmptyAnswer) {
  Player on = Join("on"), off = Join("off");
  Post(on, 10);
  // The player has an account but has posted nothing. That is a successful answer without entries,
  // unlike an unknown statistic, which is refused with 404.
  auto board = service->GetLeaderboardAroundPlayer(off.ticket, "BingoPoints", 7);
  ASSERT_TRUE(board.ok());
  EXPECT_TRUE(board.value().entries.empty());
  // Posting 0 puts the player on the day's board.
  Post(off, 0);
  EXPECT_EQ(Ids(service->GetLeaderboardAroundPlayer(off.ticket, "BingoPoints", 7), 0),
            (std::vector<std::string>{on.id, off.id}));
}

TEST_F(LeaderboardTest, EntriesCarryDisplayNamesWhenSet) {
  Player named = Join("named"), plain = Join("plain");
  ASSERT_TRUE(service->UpdateDisplayName(named.ticket, "Rosalind").ok());
  Post(named, 20);
  Post(plain, 10);
  auto board = service->GetLeaderboard(plain.ticket, "BingoPoints", 0, 7);
  ASSERT_TRUE(board.ok());
  ASSERT_EQ(board.value().entries.size(), 2u);
  EXPECT_EQ(board.value().entries[0].displayName.value_or(""), "Rosalind");
  EXPECT_EQ(board.value().entries[0].statValue, 20);
  EXPECT_FALSE(board.value().entries[1].displayName.has_value());
}

TEST_F(LeaderboardTest, BadRequestsAreRefused) {
  Player p = Join("p");
  struct Case {
    const char* name;
    std::string stat;
    int start, count, status;
  };
  // The upper limit is taken from the settings, so the last case stays one above it if the limit
  // is changed. A statistic name with SQL in it is treated like any other unknown name.
  const Case cases[] = {
      {"unknown statistic", "xp", 0, 7, 404},
      {"sql statistic", "BingoPoints' OR 1=1", 0, 7, 404},
      {"negative start", "BingoPoints", -1, 7, 400},
      {"no entries", "BingoPoints", 0, 0, 400},
      {"too many entries", "BingoPoints", 0, settings.maxLeaderboardResults + 1, 400},
  };
  for (const auto& c : cases) {
    auto top = service->GetLeaderboard(p.ticket, c.stat, c.start, c.count);
    ASSERT_FALSE(top.ok()) << c.name;
    EXPECT_EQ(top.error().httpStatus, c.status) << c.name;
  }
  EXPECT_EQ(service->GetLeaderboardAroundPlayer(p.ticket, "BingoPoints", 0).error().httpStatus, 400);
  EXPECT_EQ(service->GetLeaderboardAroundPlayer(p.ticket, "nope", 7).error().httpStatus, 404);
  EXPECT_EQ(service->GetLeaderboard("", "BingoPoints", 0, 7).error().httpStatus, 401);
}

TEST_F(LeaderboardTest, OtherStatisticsHaveBoardsToo) {
  Player a = Join("a"), b = Join("b");
  ASSERT_TRUE(service->UpdatePlayerStatistics(a.ticket, {{"OnlinePlayers", 300}}).ok());
  ASSERT_TRUE(service->UpdatePlayerStatistics(b.ticket, {{"OnlinePlayers", 900}}).ok());
  ASSERT_TRUE(service->UpdatePlayerStatistics(a.ticket, {{"OnlinePlayers", 1000}}).ok());
  auto board = service->GetLeaderboard(a.ticket, "OnlinePlayers", 0, 7);
  // Player a posts 300 and later 1000 and ends at 1000, not 1300, so this statistic is not summed
  // the way BingoPoints is. That puts a ahead of b's 900.
  EXPECT_EQ(Ids(board, 0), (std::vector<std::string>{a.id, b.id}));
  EXPECT_EQ(board.value().entries[0].statValue, 1000);
  EXPECT_EQ(board.value().version, 0);
}

// The in-memory order must always agree with a plain sort of what was posted.
TEST_F(LeaderboardTest, BoardsAgreeWithASortOfEveryPost) {
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    Close();
    // The database must be closed before its files are removed. SQLite keeps the write-ahead log
    // and its shared index in the -wal and -shm files beside the database, so all three go
    // together and each seed starts from an empty store.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath + suffix);
    Open();
    ASSERT_EQ(storage->CountAccounts(), 0) << "seed " << seed;
    std::mt19937 dice(seed);
    std::vector<Player> players;
    for (int i = 0; i < 25; ++i)
      players.push_back(Join("s" + std::to_string(seed) + "-" + std::to_string(i)));
    struct Truth {
      int value = 0;
      int reached = 0;
      bool on = false;
    };
    std::map<std::string, Truth> truth;
    int clock = 0;
    for (int step = 0; step < 300; ++step) {
      const Player& p = players[dice() % players.size()];
      // The possible values are 0, 5, 10 and 15.
      int points = static_cast<int>(dice() % 4) * 5;  // small values, so ties are common
      Post(p, points);
      Truth& t = truth[p.id];
      // The model's tie rule: a player's first post sets the time even when it is 0, because it
      // puts them on the board. A later 0 leaves both value and time alone. The clock rises by one
      // at each change, so no two players share a time and the expected order has no ambiguity.
      if (!t.on || points != 0) t.reached = ++clock;
      t.value += points;
      t.on = true;
    }
    std::vector<std::string> expected;
    for (const auto& [id, t] : truth) expected.push_back(id);
    // The comparator looks up ids taken from `truth` itself, so `operator[]` finds an existing
    // entry and never inserts one during the sort.
    std::sort(expected.begin(), expected.end(), [&](const std::string& x, const std::string& y) {
      const Truth &a = truth[x], &b = truth[y];
      return a.value != b.value ? a.value > b.value : a.reached < b.reached;
    });
    ASSERT_EQ(Ids(service->GetLeaderboard(players[0].ticket, "BingoPoints", 0, 100), 0), expected)
        << "seed " << seed;
    for (const auto& p : players) {
      auto at = std::find(expected.begin(), expected.end(), p.id);
      // A player whom the dice never picked has no entry in the model and no place to check.
      if (at == expected.end()) continue;
      int position = static_cast<int>(at - expected.begin());
      int size = static_cast<int>(expected.size());
      // The expected window is worked out independently of the service. With 25 on the board,
      // position 23 gives 20, which is clamped to 25 - 7 = 18. The inner max keeps the upper bound
      // at 0 when fewer than seven players are on the board, since `std::clamp` needs a lower
      // bound no greater than the upper one.
      int first = std::clamp(position - 3, 0, std::max(0, size - 7));
      std::vector<std::string> slice(expected.begin() + first, expected.begin() + std::min(size, first + 7));
      ASSERT_EQ(Ids(service->GetLeaderboardAroundPlayer(p.ticket, "BingoPoints", 7), first), slice)
          << "seed " << seed;
    }
  }
}

TEST_F(LeaderboardTest, ChangesMadeByAnotherProcessAreSeen) {
  Player a = Join("a"), b = Join("b");
  Post(a, 50);
  Post(b, 40);
  ASSERT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{a.id, b.id}));
  {
    // The operator's tool opens the same file while the game runs.
    auto otherStorage = SqliteStorage::Open(dbPath);
    // The second service has its own storage connection but reads the fixture's clock, so both
    // agree on the current time.
    CloudService operatorService(*otherStorage, settings, [this] { return nowMicros; });
    ASSERT_TRUE(operatorService.SetStatistic(b.id, "BingoPoints", 90).ok());
  }
  // `service` has already answered this board once, so an order remembered from that first read
  // would still show a ahead with 50 against 40. It has to notice that b now stands at 90.
  EXPECT_EQ(Ids(service->GetLeaderboard(a.ticket, "BingoPoints", 0, 7), 0),
            (std::vector<std::string>{b.id, a.id}));
  EXPECT_EQ(Ids(service->GetLeaderboardAroundPlayer(a.ticket, "BingoPoints", 7), 0),
            (std::vector<std::string>{b.id, a.id}));
}

}  // namespace
}  // namespace cloud
