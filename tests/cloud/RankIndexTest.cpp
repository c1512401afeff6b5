/*
 * Checks the memory and the Redis rank index with one parameterised suite, then the Redis one
 * alone for expiry, exact ties, restarts and address parsing. The fixture keeps its own rows as
 * the source of truth: Post writes a row and then tells the index, while a test that fills the
 * rows directly forces the index to fetch them through the source callback. Answers are compared
 * mostly as lists of account ids in board order. The source has to be set before the first query,
 * since a board that is not held is built from it.
 */
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "HostedStores.h"
#include "cloud/rank/MemoryRankIndex.h"
#include "cloud/rank/RedisRankIndex.h"
#include "cloud/storage/StorageError.h"

// Both rank indexes against the same expectations: the order of a board (value, then who reached
// it first), the windows they answer, and that a board they do not hold comes from the source.

namespace cloud {
namespace {

enum class Kind { Memory, Redis };

class RankIndexTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Memory) {
      index = std::make_unique<MemoryRankIndex>();
    } else {
      HostedStores::ClearRedis();
      index = RedisRankIndex::Open(HostedStores::Redis().Url());
    }
    // The "durable rows" a rebuild reads.
    index->SetSource([this](const RankBoard& b, const std::function<void(const RankKey&)>& visit) {
      ++rebuilds;
      // Rows are visited by ascending account, not by rank, so the index has to do the ordering
      // itself. A board without rows visits nothing.
      for (const auto& [account, key] : rows[{b.name, b.version}]) visit(key);
    });
  }
  // Writes a row and tells the index, as the core does after a commit.
  void Post(int64_t account, int64_t value, int64_t seq, const RankBoard& on) {
    RankKey key{value, seq, account};
    // The row goes in before the index hears of it, so a rebuild at any moment finds at least what
    // the index was told.
    rows[{on.name, on.version}][account] = key;
    index->Put(on, key);
  }
  static std::vector<int64_t> Accounts(const std::vector<RankEntry>& entries) {
    std::vector<int64_t> accounts;
    for (const auto& e : entries) accounts.push_back(e.key.accountRowId);
    return accounts;
  }

  // Name, version and lifetime in seconds; a lifetime of 0 marks a board that does not expire.
  RankBoard board{"BingoPoints", 19000, 3600};
  // Board name and version, then account: a later post by the same account replaces its row.
  std::map<std::pair<std::string, int>, std::map<int64_t, RankKey>> rows;
  int rebuilds = 0;
  std::unique_ptr<RankIndex> index;
};

TEST_P(RankIndexTest, HigherValuesFirstAndEqualValuesInTheOrderTheyWereReached) {
  Post(1, 50, 10, board);
  Post(2, 70, 11, board);
  Post(3, 50, 12, board);
  Post(4, 50, 9, board);
  Post(5, -3, 13, board);
  auto top = index->Top(board, 0, 10);
  // Accounts 4, 1 and 3 all have 50 and reached it at sequences 9, 10 and 12, so they follow in
  // that order between 70 and -3.
  EXPECT_EQ(Accounts(top), (std::vector<int64_t>{2, 4, 1, 3, 5}));
  ASSERT_EQ(top.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(top[static_cast<size_t>(i)].position, i);
  EXPECT_EQ(top[0].key.value, 70);
  EXPECT_EQ(top[1].key.reachedSeq, 9);
  EXPECT_EQ(top[4].key.value, -3) << "negative values keep their sign";
  EXPECT_EQ(index->Size(board), 5u);
}

TEST_P(RankIndexTest, AnEntryMovesOnlyForwardInSequence) {
  Post(1, 10, 5, board);
  Post(2, 20, 6, board);
  Post(1, 30, 8, board);
  // A late or repeated update (another node's, or one sent twice) does not move the player back.
  index->Put(board, RankKey{15, 7, 1});
  index->Put(board, RankKey{30, 8, 1});
  auto top = index->Top(board, 0, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].key.accountRowId, 1);
  EXPECT_EQ(top[0].key.value, 30);
  EXPECT_EQ(index->Size(board), 2u) << "one entry per player";
}

TEST_P(RankIndexTest, WindowsFromTheTopAndAroundAPlayer) {
  // Account n scores 100 - n and so stands at position n - 1, which the position check below
  // relies on.
  for (int64_t account = 1; account <= 9; ++account) Post(account, 100 - account, account, board);
  struct Case {
    const char* name;
    int64_t around;  // 0: from the top
    int start, count;
    std::vector<int64_t> expected;
  };
  // A window around a player starts count / 2 places above them and is then shifted to stay on the
  // board. Account 5 is at position 4, so a count of 4 starts at position 2 and gives 3 to 6.
  // Account 9 is at position 8, where the same count would start at 6 and hold only two, so it
  // moves up to position 5 and gives 6 to 9.
  const Case cases[] = {
      {"top three", 0, 0, 3, {1, 2, 3}},
      {"from the middle", 0, 4, 2, {5, 6}},
      {"past the end", 0, 8, 5, {9}},
      {"beyond the board", 0, 20, 5, {}},
      {"player in the middle", 5, 0, 3, {4, 5, 6}},
      {"first player stays at the top", 1, 0, 5, {1, 2, 3, 4, 5}},
      {"last player at the bottom", 9, 0, 4, {6, 7, 8, 9}},
      {"window larger than the board", 3, 0, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"even window", 5, 0, 4, {3, 4, 5, 6}},
      {"a player not on the board", 42, 0, 3, {}},
  };
  for (const auto& c : cases) {
    auto entries = c.around ? index->Around(board, c.around, c.count) : index->Top(board, c.start, c.count);
    EXPECT_EQ(Accounts(entries), c.expected) << c.name;
    if (!entries.empty()) {
      // Positions count from the top of the board, not from the start of the window.
      EXPECT_EQ(entries.front().position, static_cast<int>(entries.front().key.accountRowId) - 1) << c.name;
    }
  }
}

TEST_P(RankIndexTest, BoardsAreKeptApartByNameAndVersion) {
  RankBoard tomorrow{"BingoPoints", 19001, 3600};
  RankBoard other{"AppVersion", 0, 0};
  Post(1, 10, 1, board);
  // The same account with a later sequence: were the version left out of the board's identity,
  // this 99 would replace the 10.
  Post(1, 99, 2, tomorrow);
  Post(2, 5, 3, other);
  EXPECT_EQ(Accounts(index->Top(board, 0, 5)), (std::vector<int64_t>{1}));
  EXPECT_EQ(index->Top(tomorrow, 0, 5).at(0).key.value, 99);
  EXPECT_EQ(Accounts(index->Top(other, 0, 5)), (std::vector<int64_t>{2}));
}

TEST_P(RankIndexTest, ABoardItDoesNotHoldIsBuiltFromTheSourceOnce) {
  // Fills the source without telling the index. Each key is value, sequence, account, so accounts
  // 3 and 1 tie at 5 and sequence 0 puts 3 ahead.
  rows[{board.name, board.version}] = {{1, {5, 1, 1}}, {2, {9, 2, 2}}, {3, {5, 0, 3}}};
  EXPECT_EQ(Accounts(index->Top(board, 0, 5)), (std::vector<int64_t>{2, 3, 1}));
  EXPECT_EQ(Accounts(index->Around(board, 1, 1)), (std::vector<int64_t>{1}));
  EXPECT_EQ(index->Size(board), 3u);
  EXPECT_EQ(rebuilds, 1);

  rows[{board.name, board.version}][4] = {7, 4, 4};  // a row the index was never told of
  // Without this the index would go on answering from the board it already holds and account 4
  // would stay unseen.
  index->MarkStale(board);
  EXPECT_EQ(Accounts(index->Top(board, 0, 5)), (std::vector<int64_t>{2, 4, 3, 1})) << "a stale board is rebuilt";
}

INSTANTIATE_TEST_SUITE_P(Indexes, RankIndexTest, ::testing::Values(Kind::Memory, Kind::Redis),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Redis"; });

// Redis only: what a shared index must also get right.
class RedisRankIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostedStores::ClearRedis();
    index = RedisRankIndex::Open(HostedStores::Redis().Url());
    index->SetSource([this](const RankBoard&, const std::function<void(const RankKey&)>& visit) {
      for (const auto& key : rows) visit(key);
    });
  }
  long long Ttl(const std::string& key) {
    std::string socket = HostedStores::Redis().Url().substr(7);
    redisContext* c = redisConnectUnix(socket.c_str());
    auto* reply = static_cast<redisReply*>(redisCommand(c, "TTL %s", key.c_str()));
    // -3 marks a missing reply, since Redis itself uses -1 for a key without expiry and -2 for a
    // key that does not exist.
    long long ttl = reply ? reply->integer : -3;
    freeReplyObject(reply);
    redisFree(c);
    return ttl;
  }
  std::vector<RankKey> rows;
  std::unique_ptr<RedisRankIndex> index;
};

TEST_F(RedisRankIndexTest, TiesStayExactUpToTheLargestSequence) {
  // Neighbouring sequences near the top of the exact range still order correctly.
  constexpr int64_t kTop = (int64_t{1} << 53) - 1;
  RankBoard board{"OnlinePlayers", 0, 0};
  // All four tie at 100, so the sequence alone decides: 0, kTop - 2, kTop - 1, kTop gives accounts
  // 3, 4, 2, 1. Redis scores are doubles, which are exact for whole numbers only up to 2^53, so
  // neighbours this high would merge if precision were lost.
  rows = {{100, kTop, 1}, {100, kTop - 1, 2}, {100, 0, 3}, {100, kTop - 2, 4}};
  auto top = index->Top(board, 0, 10);
  std::vector<int64_t> accounts;
  for (const auto& e : top) accounts.push_back(e.key.accountRowId);
  EXPECT_EQ(accounts, (std::vector<int64_t>{3, 4, 2, 1}));
  EXPECT_EQ(top.back().key.reachedSeq, kTop);
  EXPECT_THROW(RedisRankIndex::Member({1, kTop + 1, 1}), StorageError) << "beyond the exact range is refused";
}

TEST_F(RedisRankIndexTest, DailyBoardsExpireAndLastingOnesDoNot) {
  RankBoard daily{"BingoPoints", 19000, 5000};
  RankBoard lasting{"AppVersion", 0, 0};
  index->Put(daily, {1, 1, 1});
  index->Put(lasting, {1, 2, 1});
  for (const char* part : {"rank:", "members:", "ready:"}) {
    // A board has three keys, and all must expire together. The braces are a Redis Cluster hash
    // tag, which keeps the three in one slot.
    long long ttl = Ttl(std::string("bingo:") + part + "{BingoPoints:19000}");
    // The margin of 100 seconds allows for time passing between the write and this question.
    EXPECT_GT(ttl, 4900) << part;
    EXPECT_LE(ttl, 5000) << part;
    // Exactly -1 also proves that the key exists, as a missing one would answer -2.
    EXPECT_EQ(Ttl(std::string("bingo:") + part + "{AppVersion:0}"), -1) << part << " of a lasting board";
  }
}

TEST_F(RedisRankIndexTest, ARedisThatRestartedEmptyIsRebuiltOnTheSameConnectionObject) {
  RankBoard board{"BingoPoints", 19000, 3600};
  rows = {{10, 1, 1}, {20, 2, 2}};
  for (const auto& key : rows) index->Put(board, key);
  HostedStores::Redis().Stop();
  EXPECT_THROW(index->Top(board, 0, 5), StorageError) << "away: the call fails, it does not hang";
  HostedStores::Redis().Start();
  // The same object has to reconnect, notice that the board is gone and read it from the source
  // again.
  auto top = index->Top(board, 0, 5);
  ASSERT_EQ(top.size(), 2u) << "rebuilt from the rows";
  EXPECT_EQ(top[0].key.accountRowId, 2);
}

TEST(RedisAddressTest, UnreadableAddressesAreRefusedWithoutTheirPassword) {
  for (const char* url : {"http://host", "redis://", "redis://host:notaport", "redis://host:70000", "unix:",
                          "unix://relative/path", "redis://:s3cret@host:1/x"}) {
    try {
      RedisRankIndex::Open(url);
      ADD_FAILURE() << url << " was accepted";
    } catch (const StorageError& error) {
      // Error texts tend to end up in logs, so the password in the last address must not be
      // repeated there.
      EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << url;
    }
  }
}

}  // namespace
}  // namespace cloud
