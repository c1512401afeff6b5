/*
 * Drives a LiveHost from the test's thread and watches it from three sides: the messages it sends
 * to recording connections, the round it stores, and its metrics page. Calls such as Join, Act and
 * Detach hand work to the host's loop, so their return says nothing yet about the effect; a test
 * waits for a message or passes a barrier before it looks. The recorded messages are shared
 * between threads under a mutex and a condition variable. The clock given to the host stands
 * still, so a test moves on by messages and real waiting, not by round time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../HostedStores.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveConnection.h"
#include "cloud/live/LiveHost.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/SqliteStorage.h"

// A node's live loop with connections of the test's own, over a real SQLite file and the test's
// Redis: what it does with players who come and go.

namespace cloud {
namespace {

using std::chrono::steady_clock;

// Microseconds: 1804687200 seconds times a million. INT64_C makes the product 64-bit, as it would
// not fit in 32.
constexpr int64_t kStart = INT64_C(1804687200) * 1'000'000;
const std::string kAnn = "00000000000000AA";

// A connection that keeps what it is handed.
class Recorded : public LiveConnection {
 public:
  explicit Recorded(std::string playerId) : playerId_(std::move(playerId)) {}
  const std::string& PlayerId() const override { return playerId_; }
  const std::string& DisplayName() const override { return name_; }
  // Decodes before taking the lock, so a waiting test is held up no longer than the push takes.
  // Text that does not decode is dropped, so WaitFor counts readable messages.
  void Send(std::shared_ptr<const std::string> text, int64_t) override {
    auto decoded = LiveMessageCodec::Decode(*text);
    std::lock_guard lock(mutex_);
    if (decoded.message) messages_.push_back(std::move(*decoded.message));
    changed_.notify_all();
  }
  void Close(int, const std::string&) override {}
  // Waits (bounded) for a round start that deals this player cards.
  bool Dealt(std::chrono::seconds bound = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep, so a start that came earlier counts too. A
    // start without cards is passed over.
    return changed_.wait_for(lock, bound, [&] {
      for (const auto& m : messages_) {
        if (const auto* start = std::get_if<RoundStartMessage>(&m); start && !start->cards.empty())
          return true;
      }
      return false;
    });
  }

  // Waits (bounded) until `count` messages came; all of them.
  std::vector<LiveMessage> WaitFor(size_t count, std::chrono::seconds bound = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    // The result of the wait is dropped: after a time-out fewer than count messages come back, so
    // a caller has to check what it got. There can also be more.
    changed_.wait_for(lock, bound, [&] { return messages_.size() >= count; });
    return messages_;
  }

 private:
  std::string playerId_;
  std::string name_ = "Annabel";
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<LiveMessage> messages_;
};

class LiveHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloudLog::Silence();
    // A lease left in Redis by an earlier test could keep this host from taking the room.
    HostedStores::ClearRedis();
    dir = std::filesystem::temp_directory_path() / ("live_host_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    storage = SqliteStorage::Open((dir / "cloud.db").string());
    storage->CreateAccount(kAnn, 1000);
  }
  void TearDown() override {
    // The host goes first, as it has its own handle on the database file; the folder is removed
    // once both handles are closed.
    host.reset();
    storage.reset();
    std::filesystem::remove_all(dir);
    CloudLog::SetSink({});
  }
  void Start(bool run = true) {
    LiveHost::Options options;
    options.nodeId = "node-a";
    LiveRoomSettings room;
    room.waitingMicros = 600'000'000;  // the round stays in its count-down throughout
    options.rooms = {room};
    // Frozen at kStart, so the ten minutes of waiting above do not run down however long a test
    // takes.
    options.clock = [] { return kStart; };
    // Short beside the 1500 ms lease that one test plants, so a join can be asked again several
    // times within its wait.
    options.rejoinAfterMs = 200;
    // The host opens the file for itself; what the test reads through its own handle has therefore
    // reached the database.
    host = std::make_unique<LiveHost>(options, SqliteStorage::Open((dir / "cloud.db").string()),
                                      HostedStores::Redis().Url());
    if (run) host->Start();
  }
  // Waits until the loop has applied everything handed to it so far (its actions are applied in
  // order, so another player's join being answered means all before it were).
  void Barrier() {
    // Sixteen characters like the other ids: the third barrier gives 000000000000BA20. The digit
    // wraps after ten barriers.
    auto other = std::make_shared<Recorded>("000000000000BA" + std::to_string(barriers++ % 10) + "0");
    host->Attach(other);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(host->Join(other.get(), JoinMessage{"Live", 1}));
    ASSERT_TRUE(other->Dealt());
    // Without this the barrier's own connection would still be in OpenConnections when a test
    // counts them.
    host->Detach(other.get());
  }
  // False also when no round is stored or its state cannot be read, so a test first sees it true
  // before it relies on false.
  bool AnnSeated() {
    auto stored = storage->GetLatestLiveRound("Live");
    if (!stored) return false;
    auto round = LiveRoundStateJson::Read(stored->state, nullptr);
    return round && round->FindSeat(kAnn) != nullptr;
  }

  int barriers = 0;
  std::filesystem::path dir;
  std::unique_ptr<Storage> storage;
  std::unique_ptr<LiveHost> host;
};

TEST_F(LiveHostTest, APlayerOnTwoConnectionsLeavesOnlyWhenTheLastEnds) {
  Start();
  auto first = std::make_shared<Recorded>(kAnn);
  auto second = std::make_shared<Recorded>(kAnn);
  host->Attach(first);
  host->Attach(second);
  EXPECT_EQ(host->OpenConnections(), 2);
  ASSERT_TRUE(host->Join(first.get(), JoinMessage{"Live", 2}));
  ASSERT_TRUE(first->Dealt());
  ASSERT_TRUE(host->Join(second.get(), JoinMessage{"Live", 2}));
  ASSERT_TRUE(second->Dealt()) << "the second connection is handed the same seat";

  host->Detach(first.get());
  Barrier();
  EXPECT_TRUE(AnnSeated()) << "seated while a connection of hers is in the room";
  host->Detach(second.get());
  Barrier();
  EXPECT_FALSE(AnnSeated()) << "the last one gone, the seat of the count-down is given up";
  EXPECT_EQ(host->OpenConnections(), 0);
}

TEST_F(LiveHostTest, AJoinHandedToARoomNobodyRunsIsAskedAgainUntilItIsAnswered) {
  // Another node holds the room's lease and answers nothing (it stalled); the lease runs out.
  auto redis = LiveRedis::Open(HostedStores::Redis().Url());
  // Planted before the host starts, or the host could take the free room first. PX 1500 has Redis
  // itself drop the key after 1.5 seconds, well inside the 20 that Dealt waits.
  redis->Command({"SET", "bingo:live:{Live}:lease", "stalled-node/1", "PX", "1500"});
  Start();
  auto ann = std::make_shared<Recorded>(kAnn);
  host->Attach(ann);
  ASSERT_TRUE(host->Join(ann.get(), JoinMessage{"Live", 1}));
  EXPECT_TRUE(ann->Dealt()) << "seated once this node took the room on";
}

TEST_F(LiveHostTest, APlayersMessagesBeforeAnyRoomAreRefusedHereAndInTheCountDownByTheRoom) {
  Start();
  auto ann = std::make_shared<Recorded>(kAnn);
  host->Attach(ann);
  // No room joined: the loop answers each with its own kind of refusal; a decline needs none.
  ASSERT_TRUE(host->Act(ann.get(), ExtraBallsMessage{1}));
  ASSERT_TRUE(host->Act(ann.get(), DeclineExtraBallsMessage{1}));
  ASSERT_TRUE(host->Act(ann.get(), PowerUpMessage{1, PowerUpMessage::Kind::InstantBingo}));
  ASSERT_TRUE(host->Act(ann.get(), ClaimMessage{1, 0, 0, true}));
  // Seated in the count-down: the room answers, the round not being called yet.
  ASSERT_TRUE(host->Join(ann.get(), JoinMessage{"Live", 1}));
  ASSERT_TRUE(ann->Dealt());
  ASSERT_TRUE(host->Act(ann.get(), ExtraBallsMessage{1}));
  ASSERT_TRUE(host->Act(ann.get(), PowerUpMessage{1, PowerUpMessage::Kind::SingleDaub}));
  auto messages = ann->WaitFor(4);
  ASSERT_GE(messages.size(), 4u);
  // The positions rest on the loop applying actions in order: extra balls, power-up and claim are
  // answered at 0 to 2, the decline leaves no gap, and the round start follows at 3.
  const auto* bought = std::get_if<ExtraBallsResultMessage>(&messages[0]);
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(bought->reason, "RoundNotRunning");
  EXPECT_FALSE(bought->accepted);
  const auto* used = std::get_if<PowerUpResultMessage>(&messages[1]);
  ASSERT_NE(used, nullptr) << "the decline was answered with nothing";
  EXPECT_EQ(used->reason, "RoundNotRunning");
  EXPECT_EQ(used->kind, PowerUpMessage::Kind::InstantBingo);
  const auto* claimed = std::get_if<ClaimResultMessage>(&messages[2]);
  ASSERT_NE(claimed, nullptr);
  EXPECT_EQ(claimed->reason, "RoundNotRunning");
  EXPECT_TRUE(std::holds_alternative<RoundStartMessage>(messages[3]));
  // Collects refusals by type and skips the rest, so it does not matter where the standings fall
  // among them. It holds messages by reference and so reads the longer list fetched below.
  auto inRoom = [&](size_t from) {
    std::vector<std::string> reasons;
    for (size_t i = from; i < messages.size(); ++i) {
      if (const auto* b = std::get_if<ExtraBallsResultMessage>(&messages[i])) reasons.push_back(b->reason);
      if (const auto* u = std::get_if<PowerUpResultMessage>(&messages[i])) reasons.push_back(u->reason);
    }
    return reasons;
  };
  // Seven: three refusals by the loop, the round start, two refusals by the room and one standings
  // message.
  messages = ann->WaitFor(7);  // with the room's standings
  EXPECT_EQ(inRoom(4), (std::vector<std::string>{"RoundNotRunning", "RoundNotRunning"}));
  const std::string page = host->RenderMetrics();
  // Both places of refusal count into the same metric: one purchase before the join and one after
  // it make 2, likewise for power-ups. The single claim was made before the join, hence 1.
  EXPECT_NE(page.find("bingo_live_extra_ball_purchases_refused_total{reason=\"RoundNotRunning\"} 2"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("bingo_live_power_ups_refused_total{reason=\"RoundNotRunning\"} 2"), std::string::npos)
      << page;
  EXPECT_NE(page.find("bingo_live_claims_refused_total{reason=\"RoundNotRunning\"} 1"), std::string::npos)
      << page;
}

TEST_F(LiveHostTest, AConnectionWithTooMuchWaitingForTheLoopIsRefusedMore) {
  Start(/*run=*/false);  // nothing is applied meanwhile
  auto ann = std::make_shared<Recorded>(kAnn);
  auto ben = std::make_shared<Recorded>("00000000000000BB");
  host->Attach(ann);
  host->Attach(ben);
  int taken = 0;
  // Claim returns whether it was taken, added up as 0 or 1. With no loop to empty the queue, 32 of
  // the 100 are taken and 68 refused.
  for (int i = 0; i < 100; ++i) taken += host->Claim(ann.get(), ClaimMessage{1, 0, 0});
  EXPECT_EQ(taken, 32) << "what a connection may have waiting";
  // Joins draw on the same share as claims, which Ann has used up.
  EXPECT_FALSE(host->Join(ann.get(), JoinMessage{"Live", 1}));
  EXPECT_TRUE(host->Join(ben.get(), JoinMessage{"Live", 1})) << "each connection has its own share";
  // Taken though Ann's share is full, and the count falls from 2 to 1 at once, without the loop
  // running.
  host->Detach(ann.get());
  EXPECT_EQ(host->OpenConnections(), 1) << "leaving is never refused";
}

}  // namespace
}  // namespace cloud
