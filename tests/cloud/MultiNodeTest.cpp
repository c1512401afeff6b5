/*
 * Checks that two ServicePool objects, standing for two nodes, behave as one service when they
 * share one PostgreSQL and one Redis. The fixture clears both stores, sets a clock that the nodes
 * share and opens both pools before a test begins. A test reaches the service through With, which
 * hands its callback a CloudService, and it usually writes through one pool and reads through the
 * other. The race tests split their threads between the pools by even and odd index and count the
 * outcomes after joining. The outage tests stop a server, expect 503 answers, start it again and
 * go on with the same pools.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostedStores.h"
#include "cloud/core/ServicePool.h"
#include "cloud/core/UserDataEntry.h"
#include "cloud/core/UtcTime.h"
#include "support/ChildProcess.h"

// Two nodes of one cloud, each with its own connections, over one PostgreSQL and one Redis: what
// a player does on one node is what every node answers, and nodes racing on the same rows stay
// correct.

namespace cloud {
namespace {

// Keeps the settings and the clock beside the two pools, since the pools read the clock of this
// object for as long as they live.
class MultiNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostedStores::Clear();
    settings.randomSeed = 99;
    // The clock counts microseconds: 2024-05-01 12:00 UTC is 1,714,564,800 seconds, times
    // 1,000,000. It is set before the pools open and then stands still unless a test moves it.
    nowMicros = UtcTime::UnixSeconds(2024, 5, 1, 12) * 1'000'000;
    a = Node();
    b = Node();
  }
  // Opens one more node on the shared servers. A test may call it again for a node that starts
  // late, and that node follows the same clock because the callback reads the member at the time
  // of the call instead of keeping a copy.
  std::unique_ptr<ServicePool> Node() {
    StoreOptions options;
    options.postgresUrl = HostedStores::Postgres().Url();
    options.redisUrl = HostedStores::Redis().Url();
    options.connections = 4;
    return ServicePool::Open(options, settings, [this] { return nowMicros.load(); });
  }
  struct Player {
    std::string ticket;
    std::string id;
  };
  // Logs the device in, creating the account if there is none. A failed login is recorded with
  // EXPECT and gives a Player with empty strings, because the ASSERT macros work only in functions
  // that return void. Callers that gather ids must therefore also check that they are not empty.
  static Player Join(ServicePool& node, const std::string& device) {
    return node.With([&](CloudService& s) {
      auto login = s.LoginWithDeviceId(device, true);
      EXPECT_TRUE(login.ok()) << (login.ok() ? "" : login.error().message);
      if (!login.ok()) return Player{};
      return Player{login.value().sessionTicket, login.value().result.playerId};
    });
  }
  // Adds points to the player's sum and hands the outcome back unchecked, so that the outage tests
  // can look at a refusal with the same helper.
  static Outcome<Empty> Post(ServicePool& node, const Player& p, int points) {
    return node.With([&](CloudService& s) {
      return s.UpdatePlayerStatistics(p.ticket, {{"BingoPoints", points}});
    });
  }
  // Gives the player ids from the top of the board in rank order. A failed read is recorded and
  // yields an empty list, so a later comparison of sizes or ids fails as well.
  static std::vector<std::string> Ids(ServicePool& node, const Player& asker, int count = 10) {
    auto board =
        node.With([&](CloudService& s) { return s.GetLeaderboard(asker.ticket, "BingoPoints", 0, count); });
    EXPECT_TRUE(board.ok()) << (board.ok() ? "" : board.error().message);
    std::vector<std::string> ids;
    if (board.ok())
      for (const auto& e : board.value().entries) ids.push_back(e.playerId);
    return ids;
  }

  CloudSettings settings;
  // Atomic because threads working on different nodes may read the clock at the same time.
  std::atomic<int64_t> nowMicros{0};
  // Declared after the clock so that the pools are destroyed before it; members go in reverse
  // order, and the clock callback must not outlive what it reads.
  std::unique_ptr<ServicePool> a, b;
};

// The nodes' clock does not move between the posts of p1 and p2, so a reading of it cannot settle
// their tie at 50. The order has to come from the sequence in which the shared storage took the
// posts.
TEST_F(MultiNodeTest, AScorePostedOnOneNodeIsRankedAtOnceOnTheOtherInTheOrderReached) {
  Player p1 = Join(*a, "one"), p2 = Join(*b, "two"), p3 = Join(*a, "three");
  ASSERT_TRUE(Post(*a, p1, 50).ok());
  ASSERT_TRUE(Post(*b, p2, 50).ok());
  ASSERT_TRUE(Post(*a, p3, 80).ok());
  // Posts add up, so 0 leaves p3 at 80 and in first place. If a post replaced the value, p3 would
  // drop to the end of the board.
  ASSERT_TRUE(Post(*b, p3, 0).ok());
  std::vector<std::string> expected{p3.id, p1.id, p2.id};
  EXPECT_EQ(Ids(*b, p1), expected) << "p1 reached 50 before p2, on another node";
  EXPECT_EQ(Ids(*a, p2), expected);

  // A ticket from one node works on the other: sessions live in the storage.
  auto around =
      b->With([&](CloudService& s) { return s.GetLeaderboardAroundPlayer(p1.ticket, "BingoPoints", 1); });
  ASSERT_TRUE(around.ok());
  ASSERT_EQ(around.value().entries.size(), 1u);
  // Positions count from 0: p3 holds 0, p1 holds 1 and p2 holds 2. A window of one entry contains
  // just the player asked about.
  EXPECT_EQ(around.value().entries[0].position, 1);
  EXPECT_EQ(around.value().entries[0].statValue, 50);
}

// Eight threads, four on either node, log in with the same five identities. Every login must come
// back with the id of the one account that won the race, whichever node created it.
TEST_F(MultiNodeTest, RacingLoginsOfOneIdentityMakeOneAccount) {
  constexpr int kIdentities = 5, kThreads = 8;
  std::vector<std::vector<std::string>> ids(kIdentities);
  std::vector<std::thread> threads;
  std::mutex mutex;
  for (int t = 0; t < kThreads; ++t) {
    // The index t is copied because the loop changes it while the threads run; the rest is shared
    // by reference and stays alive until the joins.
    threads.emplace_back([&, t] {
      ServicePool& node = t % 2 ? *a : *b;
      for (int i = 0; i < kIdentities; ++i) {
        Player p = Join(node, "race-" + std::to_string(i));
        // Taken after the login has finished, so the lock guards the vectors without making the
        // logins take turns.
        std::lock_guard lock(mutex);
        ids[static_cast<size_t>(i)].push_back(p.id);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kIdentities; ++i) {
    // Each identity has collected eight ids, one per thread, so the set is never empty here. One
    // distinct value means that all logins agreed, and the check for an empty text rules out that
    // they agreed by all failing.
    std::set<std::string> distinct(ids[static_cast<size_t>(i)].begin(), ids[static_cast<size_t>(i)].end());
    EXPECT_EQ(distinct.size(), 1u) << "identity " << i;
    EXPECT_FALSE(distinct.begin()->empty());
  }
  // Catches an account that a losing login might have created without handing out its id; the sets
  // above could not show it.
  EXPECT_EQ(a->With([](CloudService& s) { return s.CountPlayers(); }).value(), kIdentities);
}

// Six threads try four times each, 24 attempts on an item with 12 uses. Exactly 12 must succeed
// and 12 be refused; a use spent twice would push the first count above 12.
TEST_F(MultiNodeTest, RacingConsumersOfOneItemSpendEachUseOnce) {
  Player p = Join(*a, "spender");
  constexpr int kUses = 12;
  auto granted = a->With([&](CloudService& s) { return s.GrantItem(p.id, "ratingBonus", "race", kUses); });
  ASSERT_TRUE(granted.ok());
  std::string item = granted.value().itemInstanceId;
  std::atomic<int> spent{0}, refused{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      ServicePool& node = t % 2 ? *a : *b;
      for (int i = 0; i < 4; ++i) {
        auto r = node.With([&](CloudService& s) { return s.ConsumeItem(p.ticket, item, 1); });
        // Either code is a proper refusal of an item that has run out. Anything else, such as a
        // storage error under contention, counts as failed and must not occur.
        if (r.ok()) {
          ++spent;
        } else if (r.error().code == "ItemNotFound" || r.error().code == "NotEnoughUses") {
          ++refused;
        } else {
          ++failed;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(spent, kUses);
  EXPECT_EQ(refused, 24 - kUses);
  EXPECT_EQ(failed, 0);
}

TEST_F(MultiNodeTest, RacingWritesBasedOnOneVersionOfTheUserDataLandOnce) {
  // Two tabs (or devices) read the same copy and write what each bought: one write lands, the
  // others are told their copy is stale, on whichever node they arrive.
  Player p = Join(*a, "two-tabs");
  // The version sent is the one the writer last saw. A player without data sends 0, and this write
  // brings the stored version to 1.
  ASSERT_TRUE(a->With([&](CloudService& s) {
                 return s.UpdateUserData(p.ticket, {{"nGems", "148"}, {UserDataEntry::kVersionKey, "0"}});
               }).ok());
  // The round number is also the version the six threads send: round 1 writes on version 1 and
  // leaves 2 behind, which round 2 then builds on.
  for (int round = 1; round <= 5; ++round) {
    std::atomic<int> landed{0}, stale{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
      threads.emplace_back([&, t] {
        ServicePool& node = t % 2 ? *a : *b;
        auto r = node.With([&](CloudService& s) {
          return s.UpdateUserData(p.ticket, {{"nGems", std::to_string(100 + t)},
                                             {UserDataEntry::kVersionKey, std::to_string(round)}});
        });
        if (r.ok())
          ++landed;
        else if (r.error().code == "StaleUserData")
          ++stale;
        else
          ++failed;
      });
    }
    // The threads hold the counters and the round number by reference, so they must end before the
    // round does. The join also makes sure the version has settled before the next round sends it.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(landed, 1) << "round " << round;
    EXPECT_EQ(stale, 5) << "round " << round;
    EXPECT_EQ(failed, 0) << "round " << round;
  }
  auto data = b->With([&](CloudService& s) { return s.GetUserData(p.ticket, p.id); });
  ASSERT_TRUE(data.ok());
  std::string version;
  for (const auto& e : data.value())
    if (e.key == UserDataEntry::kVersionKey) version = e.value;
  // The first write made version 1 and five rounds added one each, giving 6. A second write
  // landing in some round would have moved it further.
  EXPECT_EQ(version, "6");
}

// Six threads post 1 point 20 times each to the same player, so the sum must be 120. An update
// that read the sum and wrote it back without protection would lose some of them.
TEST_F(MultiNodeTest, ConcurrentAdditionsToOneSumAreAllCounted) {
  Player p = Join(*a, "busy");
  constexpr int kThreads = 6, kPosts = 20;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ServicePool& node = t % 2 ? *a : *b;
      for (int i = 0; i < kPosts; ++i)
        if (!Post(node, p, 1).ok()) ++failed;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed, 0);
  auto stats = b->With([&](CloudService& s) { return s.GetPlayerStatistics(p.ticket); });
  ASSERT_TRUE(stats.ok());
  ASSERT_EQ(stats.value().size(), 1u);
  EXPECT_EQ(stats.value()[0].value, kThreads * kPosts);
  // Board updates from two nodes may overtake one another. If an older sum could replace a newer
  // one, the board would end below 120 although the statistic is right.
  auto board = a->With([&](CloudService& s) { return s.GetLeaderboard(p.ticket, "BingoPoints", 0, 5); });
  ASSERT_TRUE(board.ok());
  ASSERT_EQ(board.value().entries.size(), 1u);
  EXPECT_EQ(board.value().entries[0].statValue, kThreads * kPosts)
      << "the board shows the last sum, not a stale one";
}

TEST_F(MultiNodeTest, RedisLostAndRestartedEmptyLosesNoScore) {
  std::vector<Player> players;
  // The scores are 0, 10, 20, 0, 10, 20, so there are three pairs of ties whose order has to
  // survive the outage. Players with 0 points are on the board too, hence six entries.
  for (int i = 0; i < 6; ++i) {
    players.push_back(Join(i % 2 ? *a : *b, "p" + std::to_string(i)));
    ASSERT_TRUE(Post(*a, players.back(), 10 * (i % 3)).ok());
  }
  auto before = Ids(*b, players[0]);
  ASSERT_EQ(before.size(), 6u);

  HostedStores::Redis().Stop();
  // The post is durable in PostgreSQL: it is answered as done even though no board can be told.
  EXPECT_TRUE(Post(*a, players[5], 100).ok());
  // Without Redis a board read is refused with 503; it does not answer with an empty board, which
  // would look like a day without scores.
  auto away =
      b->With([&](CloudService& s) { return s.GetLeaderboard(players[0].ticket, "BingoPoints", 0, 5); });
  ASSERT_FALSE(away.ok());
  EXPECT_EQ(away.error().httpStatus, 503);
  EXPECT_EQ(away.error().code, "StorageUnavailable");

  HostedStores::Redis().Start();
  // The same pool is asked again with no reopening and no repair call, so the read itself has to
  // bring the board back.
  auto after = Ids(*b, players[0]);
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[0], players[5].id) << "the post made while Redis was away is on the rebuilt board";
  // The sixth player rose from 20 to 120 points and now leads. Taking that player out of both
  // lists leaves five whose order must be the same as before.
  after.erase(after.begin());
  before.erase(std::find(before.begin(), before.end(), players[5].id));
  EXPECT_EQ(after, before) << "everyone else keeps their place, ties included";
}

TEST_F(MultiNodeTest, ANodeStartsWhileRedisIsAwayAndItsBoardsWaitForIt) {
  Player p = Join(*a, "early");
  ASSERT_TRUE(Post(*a, p, 4).ok());
  HostedStores::Redis().Stop();
  // Opening has to succeed with Redis stopped, since the statistics and logins do not depend on
  // it.
  auto late = Node();  // a node (re)started now
  ASSERT_TRUE(Post(*late, p, 1).ok()) << "everything but the boards works";
  auto board = late->With([&](CloudService& s) { return s.GetLeaderboard(p.ticket, "BingoPoints", 0, 5); });
  ASSERT_FALSE(board.ok());
  EXPECT_EQ(board.error().httpStatus, 503);
  HostedStores::Redis().Start();
  board = late->With([&](CloudService& s) { return s.GetLeaderboard(p.ticket, "BingoPoints", 0, 5); });
  ASSERT_TRUE(board.ok()) << board.error().message;
  ASSERT_EQ(board.value().entries.size(), 1u);
  // The 4 points came through another node and the 1 point was posted while Redis was down, so 5
  // shows that the board was filled from PostgreSQL.
  EXPECT_EQ(board.value().entries[0].statValue, 5);
}

TEST_F(MultiNodeTest, PostgresAwayAnswersUnavailableAndTheNodesRecover) {
  Player p = Join(*a, "patient");
  ASSERT_TRUE(Post(*a, p, 5).ok());
  HostedStores::Postgres().Stop();
  // Both nodes held working connections when the server stopped, and both must turn the loss into
  // a 503 answer, for a write as well as for a login.
  for (ServicePool* node : {a.get(), b.get()}) {
    auto post = Post(*node, p, 1);
    ASSERT_FALSE(post.ok());
    EXPECT_EQ(post.error().httpStatus, 503) << post.error().message;
    EXPECT_EQ(post.error().code, "StorageUnavailable");
    auto login = node->With([&](CloudService& s) { return s.LoginWithDeviceId("patient", false); });
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error().httpStatus, 503);
  }
  HostedStores::Postgres().Start();
  // Each connection of each node finds its way back; the old ticket still holds.
  for (int i = 0; i < 8; ++i) {
    auto post = Post(i % 2 ? *a : *b, p, 1);
    EXPECT_TRUE(post.ok()) << (post.ok() ? "" : post.error().message);
  }
  auto stats = b->With([&](CloudService& s) { return s.GetPlayerStatistics(p.ticket); });
  ASSERT_TRUE(stats.ok());
  // 5 points from before the stop and eight posts of 1 after it make 13. The two refused posts
  // would have made it 15.
  EXPECT_EQ(stats.value().at(0).value, 13) << "no refused post was counted";
}

// The operator's tool on the same servers: its changes reach the nodes at once.
TEST_F(MultiNodeTest, OperatorCommandsWorkOnPostgresAndRedis) {
  Player p = Join(*a, "operated");
  ASSERT_TRUE(Post(*a, p, 7).ok());
  std::string log = testing::TempDir() + "/operator_" + std::to_string(getpid()) + ".log";
  // Runs the tool with the common options in front of the given command and returns its exit
  // status with the text it wrote. The log is removed first so that the text can only come from
  // this run.
  auto run = [&](std::vector<std::string> args) {
    std::remove(log.c_str());
    // The tool reads the boards of the nodes' own day.
    std::vector<std::string> argv{BINGO_CLOUD_BINARY,
                                  "--clock",
                                  UtcTime::IsoText(UtcTime::SecondsOfMicros(nowMicros)),
                                  "--postgres",
                                  HostedStores::Postgres().Url(),
                                  "--redis",
                                  HostedStores::Redis().Url()};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = testsupport::ChildProcess::Run(argv, {log, false, 15});
    return std::make_pair(status, testsupport::ChildProcess::ReadFile(log));
  };
  auto [setStatus, setText] = run({"set-stat", p.id, "BingoPoints", "70"});
  EXPECT_EQ(setStatus, 0) << setText;
  auto [boardStatus, boardText] = run({"leaderboard"});
  EXPECT_EQ(boardStatus, 0) << boardText;
  EXPECT_NE(boardText.find(p.id), std::string::npos) << boardText;
  EXPECT_NE(boardText.find("70"), std::string::npos) << boardText;
  EXPECT_EQ(Ids(*b, p), (std::vector<std::string>{p.id}));
  auto board = b->With([&](CloudService& s) { return s.GetLeaderboard(p.ticket, "BingoPoints", 0, 1); });
  // The command sets the value and does not add to it: the earlier 7 points are gone, otherwise 77
  // would show.
  EXPECT_EQ(board.value().entries.at(0).statValue, 70) << "the node sees the operator's value at once";

  auto [grantStatus, grantText] = run({"grant", p.id, "ratingBonus", "--uses", "2"});
  EXPECT_EQ(grantStatus, 0) << grantText;
  auto items = a->With([&](CloudService& s) { return s.GetUserInventory(p.ticket); });
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items.value().size(), 1u);
  EXPECT_EQ(items.value()[0].remainingUses, 2);

  EXPECT_EQ(run({"set-offer", "live-Spring-10-2-199-20"}).first, 0);
  auto [showStatus, showText] = run({"show-offer"});
  EXPECT_EQ(showStatus, 0);
  EXPECT_EQ(showText, "live-Spring-10-2-199-20\n");
  auto [playersStatus, playersText] = run({"players"});
  EXPECT_EQ(playersStatus, 0);
  EXPECT_NE(playersText.find("1 of 1 players"), std::string::npos) << playersText;

  // The helper always passes --postgres, so adding --db makes the two storages clash, and the tool
  // must end with a status other than 0.
  auto [alone, aloneText] = run({"--db", "/tmp/x.db", "players"});
  EXPECT_NE(alone, 0) << "--db and --postgres do not go together";
  std::remove(log.c_str());
}

}  // namespace
}  // namespace cloud
