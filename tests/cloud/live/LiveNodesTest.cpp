#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../HostedStores.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveFanOut.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/live/LiveRoom.h"
#include "cloud/live/LiveRoomLease.h"
#include "cloud/storage/SqliteStorage.h"
#include "cloud/storage/StorageError.h"

// Several nodes of one live room against the test's own Redis: who runs the round, and how its
// messages reach the others.

namespace cloud {
namespace {

constexpr int64_t kStart = INT64_C(1804687200) * 1'000'000;
const char* const kLeaseKey = "bingo:live:{Live}:lease";

class LiveNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloudLog::Silence();
    HostedStores::ClearRedis();
  }
  void TearDown() override { CloudLog::SetSink({}); }
  std::unique_ptr<LiveRedis> Connect() { return LiveRedis::Open(HostedStores::Redis().Url()); }
};

TEST_F(LiveNodesTest, OneNodeHoldsTheLeaseAndEachNewHolderGetsAGreaterToken) {
  auto redis = Connect();
  LiveRoomLease a(*redis, "Live", "node-a");
  LiveRoomLease b(*redis, "Live", "node-b");

  const int64_t first = a.Acquire(5000);
  EXPECT_GT(first, 0);
  EXPECT_EQ(b.Acquire(5000), 0) << "held by another node";
  EXPECT_EQ(a.Acquire(5000), first) << "held already: renewed under the same token";
  EXPECT_TRUE(a.Renew(first, 5000));
  int64_t ttl = redis->Command({"PTTL", kLeaseKey}).integer;
  EXPECT_GT(ttl, 0);
  EXPECT_LE(ttl, 5000);

  // The lease runs out (as its time passing would do it) and the other node takes it.
  redis->Command({"DEL", kLeaseKey});
  const int64_t second = b.Acquire(5000);
  EXPECT_GT(second, first);
  EXPECT_FALSE(a.Renew(first, 5000)) << "the old holder cannot renew what it lost";
  a.Release(first);
  EXPECT_EQ(a.Acquire(5000), 0) << "nor give it up for the new holder";
  b.Release(second);
  EXPECT_GT(a.Acquire(5000), second) << "given up: the next holder gets the next token";

  LiveRoomLease other(*redis, "Room 2", "node-b");
  EXPECT_GT(other.Acquire(5000), 0) << "each room has a lease of its own";
}

TEST_F(LiveNodesTest, ANodeWhoseLeaseWasTakenCannotRunTheRoomAgain) {
  std::random_device seed;
  auto dir = std::filesystem::temp_directory_path() / ("live_nodes_" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  {
    auto storageA = SqliteStorage::Open((dir / "cloud.db").string());
    auto storageB = SqliteStorage::Open((dir / "cloud.db").string());
    storageA->CreateAccount("00000000000000AA", 1000);
    LiveRoomSettings settings;
    LiveRoom a(settings, *storageA);
    a.SetFence(1);
    a.Open(kStart);
    a.Join("00000000000000AA", "Ann", JoinMessage{"Live", 1}, kStart + 1);

    LiveRoom b(settings, *storageB);
    b.SetFence(2);
    b.Open(kStart + 2);
    EXPECT_FALSE(b.Lost());
    EXPECT_EQ(b.Round().seats.size(), 1u);
    EXPECT_EQ(LiveRoom::StoredFence(*storageA, "Live"), 2);
    EXPECT_EQ(LiveRoom::StoredFence(*storageA, "Elsewhere"), 0);

    // Node A comes back from a pause and opens the room again with its old token.
    LiveRoom again(settings, *storageA);
    again.SetFence(1);
    again.Open(kStart + 3);
    EXPECT_TRUE(again.Lost());
    EXPECT_TRUE(again.Join("00000000000000BB", "Ben", JoinMessage{"Live", 1}, kStart + 4).empty());
    EXPECT_TRUE(a.Join("00000000000000BB", "Ben", JoinMessage{"Live", 1}, kStart + 4).empty());
    EXPECT_TRUE(a.Lost());
    EXPECT_EQ(storageB->GetLatestLiveRound("Live")->state.find("Ben"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LiveNodesTest, MessagesReachTheOtherNodesInTheOrderTheyWerePublished) {
  auto publisher = Connect();
  auto subscriber = Connect();
  LiveFanOut out(*publisher);
  LiveFanOut in(*subscriber);
  in.Subscribe({"Live"});

  LiveOutgoing other{"", CallMessage{1, 1, 24}};
  LiveFanOut(*publisher).Publish("Elsewhere", other);  // a room this node does not follow
  for (int index = 1; index <= 25; ++index) out.Publish("Live", {"", CallMessage{1, index, index + 40}});
  out.Publish("Live", {"00000000000000AA", ClaimResultMessage{1, 0, false, "BeforeItsBall", {}}});
  publisher->Command({"PUBLISH", "bingo:live:{Live}:room", "no line break"});
  publisher->Command({"PUBLISH", "bingo:live:{Live}:room", "\n{\"v\":9}"});
  out.Publish("Live", {"", RoundEndMessage{1, 30000, {}}});

  std::vector<int> indexes;
  for (int i = 0; i < 25; ++i) {
    auto delivery = in.Receive(5000);
    ASSERT_TRUE(delivery) << "call " << i + 1;
    EXPECT_EQ(delivery->roomId, "Live");
    EXPECT_TRUE(delivery->outgoing.playerId.empty());
    indexes.push_back(std::get<CallMessage>(delivery->outgoing.message).index);
  }
  for (int i = 0; i < 25; ++i) EXPECT_EQ(indexes[i], i + 1);
  auto personal = in.Receive(5000);
  ASSERT_TRUE(personal);
  EXPECT_EQ(personal->outgoing.playerId, "00000000000000AA");
  EXPECT_EQ(std::get<ClaimResultMessage>(personal->outgoing.message).reason, "BeforeItsBall");
  auto end = in.Receive(5000);
  ASSERT_TRUE(end) << "the unreadable payloads are skipped, not the ones after them";
  EXPECT_TRUE(std::holds_alternative<RoundEndMessage>(end->outgoing.message));
  EXPECT_FALSE(in.Receive(50)) << "nothing else came, and waiting ended";
}

TEST_F(LiveNodesTest, ARedisThatIsAwayFailsTheCallAndIsReachedAgainAfterwards) {
  auto redis = Connect();
  LiveRoomLease lease(*redis, "Live", "node-a");
  EXPECT_GT(lease.Acquire(5000), 0);
  HostedStores::Redis().Stop();
  try {
    lease.Acquire(5000);
    ADD_FAILURE() << "answered without Redis";
  } catch (const StorageError& error) {
    EXPECT_EQ(error.kind(), StorageError::Kind::Unavailable);
  }
  HostedStores::Redis().Start();
  // Redis came back empty: the token counter starts again, above the token the round was stored
  // under, so the new holder's saves are not refused as a stale node's.
  EXPECT_EQ(lease.Acquire(5000, 7), 8);
  EXPECT_THROW(LiveRedis::Open("http://198.51.100.7/"), StorageError);
}

}  // namespace
}  // namespace cloud
