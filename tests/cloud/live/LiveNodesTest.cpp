/*
 * Checks how several nodes share one live room, from the parts up to whole nodes. A lease in Redis
 * names the node that runs a room and hands out growing tokens; the token is stored with the round
 * as its fence, so a node with an older token can no longer save. Actions of players travel over
 * Redis to the running node, and its messages travel back to the others. Round time is a number
 * the tests pass in, while leases in Redis expire by real time, so a test that needs a lease gone
 * deletes its key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "../HostedStores.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveFanOut.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveNode.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/live/LiveRoom.h"
#include "cloud/live/LiveRoomLease.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/SqliteStorage.h"
#include "cloud/storage/StorageError.h"

// Several nodes of one live room against the test's own Redis: who runs the round, and how its
// messages reach the others.

namespace cloud {
namespace {

// In microseconds; the tests add offsets to it, 1'000'000 being one second.
constexpr int64_t kStart = INT64_C(1804687200) * 1'000'000;
// Has to match the key LiveRoomLease uses for the room "Live", as the tests read its remaining
// time and delete it. In a Redis cluster the part in braces decides the slot, which keeps a room's
// keys together.
const char* const kLeaseKey = "bingo:live:{Live}:lease";

class LiveNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloudLog::Silence();
    // Clears the token counter along with the leases; one test counts on tokens starting from 1
    // again.
    HostedStores::ClearRedis();
  }
  void TearDown() override { CloudLog::SetSink({}); }
  // A new connection on each call. A connection that has subscribed is normally not usable for
  // other commands, so publisher and subscriber need one each.
  std::unique_ptr<LiveRedis> Connect() { return LiveRedis::Open(HostedStores::Redis().Url()); }
};

TEST_F(LiveNodesTest, OneNodeHoldsTheLeaseAndEachNewHolderGetsAGreaterToken) {
  auto redis = Connect();
  LiveRoomLease a(*redis, "Live", "node-a");
  LiveRoomLease b(*redis, "Live", "node-b");

  // Acquire returns the token, or 0 when another node holds the room.
  const int64_t first = a.Acquire(5000);
  EXPECT_GT(first, 0);
  EXPECT_EQ(b.Acquire(5000), 0) << "held by another node";
  EXPECT_EQ(a.Acquire(5000), first) << "held already: renewed under the same token";
  EXPECT_TRUE(a.Renew(first, 5000));
  int64_t ttl = redis->Command({"PTTL", kLeaseKey}).integer;
  // PTTL answers with a negative number for a missing key and for one without an expiry, so a
  // positive one shows that the lease exists and will run out.
  EXPECT_GT(ttl, 0);
  EXPECT_LE(ttl, 5000);

  // The lease runs out (as its time passing would do it) and the other node takes it.
  redis->Command({"DEL", kLeaseKey});
  // Deleting the lease leaves the token counter alone, so the next token is greater even though
  // nothing of the old lease is left.
  const int64_t second = b.Acquire(5000);
  EXPECT_GT(second, first);
  EXPECT_FALSE(a.Renew(first, 5000)) << "the old holder cannot renew what it lost";
  // A release with a token that is no longer current must change nothing. The next line shows it:
  // had it removed the lease, a would get the room instead of 0.
  a.Release(first);
  EXPECT_EQ(a.Acquire(5000), 0) << "nor give it up for the new holder";
  b.Release(second);
  // Node a does not get its first token back: a fresh one above b's keeps the order of holders
  // visible to the storage.
  EXPECT_GT(a.Acquire(5000), second) << "given up: the next holder gets the next token";

  LiveRoomLease other(*redis, "Room 2", "node-b");
  EXPECT_GT(other.Acquire(5000), 0) << "each room has a lease of its own";
}

TEST_F(LiveNodesTest, ANodeWhoseLeaseWasTakenCannotRunTheRoomAgain) {
  std::random_device seed;
  auto dir = std::filesystem::temp_directory_path() / ("live_nodes_" + std::to_string(seed()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes both handles before the folder is removed. The rooms are declared
    // after the storages they work on and so are destroyed before them.
    auto storageA = SqliteStorage::Open((dir / "cloud.db").string());
    auto storageB = SqliteStorage::Open((dir / "cloud.db").string());
    storageA->CreateAccount("00000000000000AA", 1000);
    LiveRoomSettings settings;
    LiveRoom a(settings, *storageA);
    // No Redis is involved: the fences are set by hand as a lease would give them out. They have
    // to be set before Open, which stores the round under them.
    a.SetFence(1);
    a.Open(kStart);
    a.Join("00000000000000AA", "Ann", JoinMessage{"Live", 1}, kStart + 1);

    LiveRoom b(settings, *storageB);
    b.SetFence(2);
    b.Open(kStart + 2);
    EXPECT_FALSE(b.Lost());
    // Ann's seat was made by room a, so b went on with the stored round and did not open one of
    // its own.
    EXPECT_EQ(b.Round().seats.size(), 1u);
    // Read through the other handle, so the fence is in the file and not just in b's memory. A
    // room without a stored round gives 0.
    EXPECT_EQ(LiveRoom::StoredFence(*storageA, "Live"), 2);
    EXPECT_EQ(LiveRoom::StoredFence(*storageA, "Elsewhere"), 0);

    // Node A comes back from a pause and opens the room again with its old token.
    LiveRoom again(settings, *storageA);
    again.SetFence(1);
    // The stored fence is 2 and this room brings 1, so opening it marks the room as lost at once.
    again.Open(kStart + 3);
    EXPECT_TRUE(again.Lost());
    EXPECT_TRUE(again.Join("00000000000000BB", "Ben", JoinMessage{"Live", 1}, kStart + 4).empty());
    // This object was opened before the takeover and has not been called since; it meets the
    // greater fence when it tries to save this join. That is why Lost is asked after Join and not
    // before.
    EXPECT_TRUE(a.Join("00000000000000BB", "Ben", JoinMessage{"Live", 1}, kStart + 4).empty());
    EXPECT_TRUE(a.Lost());
    // Neither refused join left a trace in the round that b stored.
    EXPECT_EQ(storageB->GetLatestLiveRound("Live")->state.find("Ben"), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(LiveNodesTest, MessagesReachTheOtherNodesInTheOrderTheyWerePublished) {
  auto publisher = Connect();
  auto subscriber = Connect();
  LiveFanOut out(*publisher);
  LiveFanOut in(*subscriber);
  // Redis does not keep published messages for later subscribers, so this has to be done before
  // the first Publish.
  in.Subscribe({"Live"});

  LiveOutgoing other{"", CallMessage{1, 1, 24}};
  // Sent ahead of the rest, so if it were delivered it would turn up first, where call 1 is
  // expected.
  LiveFanOut(*publisher).Publish("Elsewhere", other);  // a room this node does not follow
  // The numbers run from 41 to 65, inside the range of valid calls, as the codec refuses a call
  // above 75.
  for (int index = 1; index <= 25; ++index) out.Publish("Live", {"", CallMessage{1, index, index + 40}});
  // A player id makes the message personal; the empty one used for the calls addresses the whole
  // room.
  out.Publish("Live", {"00000000000000AA", ClaimResultMessage{1, 0, false, "BeforeItsBall", {}}});
  // Two payloads written past LiveFanOut: one without a line break, one whose message has a
  // version the codec does not read. The round end published after them shows that Receive goes on
  // to the next good one.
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

TEST_F(LiveNodesTest, ASubscriberHearsEveryRoomItFollows) {
  auto publisher = Connect();
  auto subscriber = Connect();
  LiveFanOut out(*publisher);
  LiveFanOut in(*subscriber);
  const std::vector<std::string> rooms = {"Live", "Second", "Third"};
  in.Subscribe(rooms);
  // Messages and actions go over separate channels of a room; the one publishing connection keeps
  // them in the order expected below.
  for (const auto& room : rooms) out.Publish(room, {"", CallMessage{1, 1, 7}});
  out.PublishAction("Third",
                    LiveAction{LiveAction::Kind::Leave, "00000000000000AA", "", JoinMessage{"Third", 1}});
  std::vector<std::string> heard;
  while (auto delivery = in.Receive(5000)) {
    heard.push_back(delivery->roomId + (delivery->isAction ? " action" : " message"));
    // Stops at the fourth delivery, so a passing test does not sit out another five seconds. If
    // one were missing, Receive would time out and the shorter list would fail the comparison.
    if (heard.size() == rooms.size() + 1) break;
  }
  EXPECT_EQ(heard,
            (std::vector<std::string>{"Live message", "Second message", "Third message", "Third action"}));
}

TEST_F(LiveNodesTest, APlayersMessagesReachTheRoomsRunnerAsTheyWereSent) {
  auto publisher = Connect();
  auto subscriber = Connect();
  LiveFanOut out(*publisher);
  LiveFanOut in(*subscriber);
  in.Subscribe({"Live"});
  const std::vector<LiveMessage> sent = {ClaimMessage{3, 1, 12, true}, ExtraBallsMessage{3},
                                         DeclineExtraBallsMessage{3},
                                         PowerUpMessage{3, PowerUpMessage::Kind::InstantBingo}};
  for (const auto& message : sent)
    out.PublishAction("Live", LiveAction{LiveAction::Kind::Message, "00000000000000AA", "", message});
  // As a node that handed on only claims wrote one.
  publisher->Command({"PUBLISH", "bingo:live:{Live}:actions",
                      nlohmann::json{{"kind", "claim"},
                                     {"player", "00000000000000BB"},
                                     {"name", ""},
                                     {"message", LiveMessageCodec::Encode(ClaimMessage{3, 0, 4})}}
                          .dump()});
  std::vector<std::string> heard;
  // One turn more than sent has entries, for the hand-written claim.
  for (size_t i = 0; i <= sent.size(); ++i) {
    auto delivery = in.Receive(5000);
    ASSERT_TRUE(delivery) << "action " << i;
    ASSERT_TRUE(delivery->isAction);
    EXPECT_EQ(delivery->action.kind, LiveAction::Kind::Message);
    // Messages are compared by their encoded text, which covers type and fields at once and reads
    // well on failure.
    heard.push_back(delivery->action.playerId + " " + LiveMessageCodec::Encode(delivery->action.message));
  }
  std::vector<std::string> expected;
  for (const auto& message : sent)
    expected.push_back("00000000000000AA " + LiveMessageCodec::Encode(message));
  expected.push_back("00000000000000BB " + LiveMessageCodec::Encode(ClaimMessage{3, 0, 4}));
  EXPECT_EQ(heard, expected);
}

TEST_F(LiveNodesTest, ANodeFollowingManyRoomsHearsEachOfThem) {
  auto publisher = Connect();
  auto subscriber = Connect();
  LiveFanOut out(*publisher);
  LiveFanOut in(*subscriber);
  std::vector<std::string> rooms;
  for (int r = 0; r < 12; ++r) rooms.push_back("room-" + std::to_string(r));
  in.Subscribe(rooms);
  // Every room's channels are followed before anything is published to them.
  auto channels =
      publisher->Command({"PUBSUB", "NUMSUB", "bingo:live:{room-11}:room", "bingo:live:{room-11}:actions"});
  // PUBSUB NUMSUB answers with a flat list of channel, count, channel, count, so the counts are at
  // 1 and 3. One subscriber on each shows that Subscribe does not return before the last room is
  // followed.
  ASSERT_EQ(channels.list.size(), 4u);
  EXPECT_EQ(channels.list[1].integer, 1);
  EXPECT_EQ(channels.list[3].integer, 1);

  // Published in the reverse of the order subscribed, so a delivery credited to a room by its
  // place in the list would be caught. room-11 gets the number 12, room-0 gets 1.
  for (int r = 11; r >= 0; --r) out.Publish(rooms[static_cast<size_t>(r)], {"", CallMessage{1, 1, r + 1}});
  out.PublishAction("room-7",
                    LiveAction{LiveAction::Kind::Leave, "00000000000000AA", "", JoinMessage{"room-7", 1}});
  for (int r = 11; r >= 0; --r) {
    auto delivery = in.Receive(5000);
    ASSERT_TRUE(delivery) << rooms[static_cast<size_t>(r)];
    EXPECT_EQ(delivery->roomId, rooms[static_cast<size_t>(r)]);
    EXPECT_EQ(std::get<CallMessage>(delivery->outgoing.message).number, r + 1);
  }
  auto action = in.Receive(5000);
  ASSERT_TRUE(action) << "a room's actions are followed too";
  EXPECT_TRUE(action->isAction);
  EXPECT_EQ(action->roomId, "room-7");
}

TEST_F(LiveNodesTest, ARedisThatIsAwayFailsTheCallAndIsReachedAgainAfterwards) {
  auto redis = Connect();
  LiveRoomLease lease(*redis, "Live", "node-a");
  EXPECT_GT(lease.Acquire(5000), 0);
  HostedStores::Redis().Stop();
  try {
    lease.Acquire(5000);
    // Reached if Acquire returned instead of throwing; without it the test would pass when no
    // error came.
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

// Two nodes over one database and one Redis, each with its own connections.
class TwoNodesTest : public LiveNodesTest {
 protected:
  struct Node {
    // Members are destroyed from the last to the first, so the LiveNode goes before the
    // connections and the storage it was built on.
    std::unique_ptr<Storage> storage;
    std::unique_ptr<LiveRedis> redis, subscriber;
    std::unique_ptr<LiveNode> node;
    std::vector<CallMessage> calls;
    std::vector<LiveOutgoing> personal;
    // Set by a test to play a dead node: Pump no longer steps it, but its lease stays in Redis
    // until it is released, deleted or runs out.
    bool stopped = false;
  };
  void SetUp() override {
    // Redis is cleared here, before the nodes connect.
    LiveNodesTest::SetUp();
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() / ("two_nodes_" + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    storage = SqliteStorage::Open((dir / "cloud.db").string());
    storage->CreateAccount(kAnn, 1000);
    storage->CreateAccount(kBen, 1000);
    for (const char* id : {"node-a", "node-b"}) {
      Node n;
      n.storage = SqliteStorage::Open((dir / "cloud.db").string());
      n.redis = Connect();
      n.subscriber = Connect();
      LiveNode::Options options;
      options.nodeId = id;
      n.node = std::make_unique<LiveNode>(options, std::vector<LiveRoomSettings>{LiveRoomSettings{}},
                                          *n.storage, *n.redis, *n.subscriber);
      // Moving a Node moves its pointers and not what they point to, so the references held by the
      // LiveNode stay good when the vector grows.
      nodes.push_back(std::move(n));
    }
  }
  void TearDown() override {
    // The nodes have handles of their own on the database file, so they go before the folder does.
    nodes.clear();
    storage.reset();
    std::filesystem::remove_all(dir);
    LiveNodesTest::TearDown();
  }
  // Steps every node that runs at `now` until `done` holds (or a few seconds of waiting passed).
  void Pump(int64_t now, const std::function<bool()>& done) {
    // Round time stays at now in all passes; repeating them gives messages time to cross Redis.
    // Two nodes waiting up to 20 ms in each of 100 passes make about four seconds. Running out is
    // not reported, so callers check their condition again afterwards.
    for (int i = 0; i < 100; ++i) {
      for (auto& n : nodes) {
        if (n.stopped) continue;
        for (auto& delivery : n.node->Step(now, 20)) {
          if (const auto* call = std::get_if<CallMessage>(&delivery.outgoing.message))
            n.calls.push_back(*call);
          if (!delivery.outgoing.playerId.empty()) n.personal.push_back(delivery.outgoing);
        }
      }
      // Asked after the nodes were stepped, so even a condition that holds from the start costs
      // one full pass.
      if (done()) return;
    }
  }
  LiveRoundState Stored() {
    auto stored = storage->GetLatestLiveRound("Live");
    EXPECT_TRUE(stored);
    auto state = LiveRoundStateJson::Read(stored ? stored->state : "", nullptr);
    EXPECT_TRUE(state);
    // EXPECT does not leave the function, so a missing or unreadable round gives an empty state
    // here and the test fails without a null access.
    return state ? *state : LiveRoundState{};
  }
  int Running() {
    int running = 0;
    for (auto& n : nodes) running += !n.stopped && n.node->Runs("Live");
    return running;
  }

  const std::string kAnn = "00000000000000AA";
  const std::string kBen = "00000000000000BB";
  std::filesystem::path dir;
  std::unique_ptr<Storage> storage;
  std::vector<Node> nodes;
};

TEST_F(TwoNodesTest, PlayersOnBothNodesHearOneRoundAndItGoesOnWhenItsNodeStops) {
  Pump(kStart, [&] { return Running() == 1; });
  ASSERT_EQ(Running(), 1) << "one node runs the room";
  // Which node got the lease is not assumed. The references stay valid because the vector does not
  // change after SetUp.
  Node& runner = nodes[0].node->Runs("Live") ? nodes[0] : nodes[1];
  Node& other = &runner == &nodes[0] ? nodes[1] : nodes[0];

  // Ann is connected to the running node, Ben to the other one.
  runner.node->Join("Live", kAnn, "Ann", JoinMessage{"Live", 1}, kStart + 1'000'000);
  // This node does not run the room, so the join has to cross Redis first; hence the wait for two
  // seats.
  other.node->Join("Live", kBen, "Ben", JoinMessage{"Live", 2}, kStart + 1'000'000);
  Pump(kStart + 1'000'000, [&] { return Stored().seats.size() == 2; });
  ASSERT_EQ(Stored().seats.size(), 2u) << "the other node's join reached the running node";
  auto benStart = [&] {
    for (const auto& o : other.personal)
      if (o.playerId == kBen && std::holds_alternative<RoundStartMessage>(o.message)) return true;
    return false;
  };
  Pump(kStart + 1'000'000, benStart);
  EXPECT_TRUE(benStart()) << "and Ben's cards came back to his node";

  // The round is called; after its tenth ball the running node stops dead.
  const LiveRoundState waiting = Stored();
  // The copy in waiting is kept to the end: its calls, stored before the first ball, are what the
  // test compares against after the takeover.
  int64_t now = waiting.startsAtMicros;
  Pump(now, [&] { return Stored().status == LiveRoundState::Status::Calling; });
  const int64_t startsAt = Stored().startsAtMicros;
  const int64_t pace = Stored().paceMicros;
  for (int index = 1; index <= 10; ++index) {
    // Half a pace past each ball, so that neither neighbour is in doubt: the first is heard at 0.5
    // paces after the start, the tenth at 9.5.
    now = startsAt + pace / 2 + (index - 1) * pace;
    Pump(now, [&] {
      return runner.calls.size() >= static_cast<size_t>(index) &&
             other.calls.size() >= static_cast<size_t>(index);
    });
  }
  // Ben holds two cards, counted from 0, so card 1 is his second. Whether the claim is accepted is
  // left open; the test asks for an answer.
  other.node->Claim("Live", kBen, ClaimMessage{1, 1, 12}, now + 1000);
  auto benAnswered = [&] {
    for (const auto& o : other.personal)
      if (std::holds_alternative<ClaimResultMessage>(o.message)) return true;
    return false;
  };
  Pump(now + 1000, benAnswered);
  ASSERT_TRUE(benAnswered()) << "a claim made on the other node is judged and answered";
  // Exactly ten, also after the extra steps for the claim, so the node stops between two balls.
  ASSERT_EQ(runner.calls.size(), 10u);
  ASSERT_EQ(other.calls.size(), 10u);

  // It stops without ReleaseAll, so its lease is still in Redis. Moving the test's time forward
  // would not end it, since Redis counts real time.
  runner.stopped = true;
  // Its lease runs out (as three seconds without a renewal would do it).
  runner.redis->Command({"DEL", kLeaseKey});
  // Advances by half a second a turn, with one pass of Pump each, until the stored round is no
  // longer the first. The limit of 200 seconds of round time ends the loop if the round does not.
  for (int64_t t = now + 3'000'000; Stored().roundNo == 1 && t < now + 200'000'000; t += 500'000) {
    Pump(t, [] { return true; });
  }
  EXPECT_TRUE(other.node->Runs("Live")) << "the other node took the room over";
  EXPECT_EQ(other.node->Metrics().takeovers, 1);
  EXPECT_EQ(runner.node->Metrics().roundsStarted, 1);
  // The stopped node's count stays at the ten balls it called itself.
  EXPECT_EQ(runner.node->Metrics().calls, 10);
  EXPECT_EQ(storage->GetLatestLiveRound("Live")->roundNo, 2) << "the round ended and the next one opened";
  // The first ten came over Redis from the old runner, the rest from this node's own calling, so
  // the list spans the takeover.
  ASSERT_GE(other.calls.size(), 20u) << "the round went on";
  std::vector<int> heard, indexes;
  for (const auto& call : other.calls) heard.push_back(call.number), indexes.push_back(call.index);
  for (size_t i = 0; i < indexes.size(); ++i)
    EXPECT_EQ(indexes[i], static_cast<int>(i) + 1) << "no call repeated or skipped";
  // Matching the order stored before the first ball shows that the new runner went on from the
  // stored round and drew nothing afresh.
  EXPECT_EQ(heard, std::vector<int>(waiting.calls.begin(), waiting.calls.begin() + heard.size()))
      << "the calls drawn when the round opened, in their order";
}

TEST_F(TwoNodesTest, AnOutageOfRedisIsLoggedOnceAndSoIsItsEnd) {
  Pump(kStart, [&] { return Running() == 1; });
  ASSERT_EQ(Running(), 1);
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it has to be replaced before the test returns; Silence
  // at the end does that, ahead of TearDown, where the nodes go.
  CloudLog::SetSink([&](CloudLogLevel, std::string_view line) { lines.emplace_back(line); });
  auto count = [&](const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  HostedStores::Redis().Stop();
  // The condition does not become true, so all the passes run. A line logged on each failed step
  // would show up about a hundred times below, not once.
  Pump(kStart + 1'000'000, [] { return false; });  // a hundred steps of each node
  EXPECT_EQ(Running(), 0) << "without its lease renewed a node runs nothing";
  EXPECT_EQ(count("paused on node"), 2) << "once per node and room";
  EXPECT_EQ(count("live fan-out on node"), 2) << "once per node";

  HostedStores::Redis().Start();
  // Waits for both nodes' messages as well as for the lease, as one node can run the room again
  // before the other has noticed that Redis is back.
  Pump(kStart + 2'000'000,
       [&] { return Running() == 1 && count("reaches Redis and the database again") == 2; });
  EXPECT_EQ(Running(), 1);
  EXPECT_EQ(count("reaches Redis and the database again"), 2) << "each node says it is back";
  EXPECT_EQ(count("is back"), 2);
  EXPECT_EQ(count("paused on node"), 2) << "nothing more said meanwhile";
  CloudLog::Silence();
}

TEST_F(TwoNodesTest, ARoomIsRunAgainAfterRedisLostItsTokens) {
  Pump(kStart, [&] { return Running() == 1; });
  Node& first = nodes[0].node->Runs("Live") ? nodes[0] : nodes[1];
  Node& second = &first == &nodes[0] ? nodes[1] : nodes[0];
  // The first node shuts down cleanly; the second takes the room and stores it under token 2.
  first.node->ReleaseAll();
  first.stopped = true;
  Pump(kStart + 1'000'000, [&] { return second.node->Runs("Live"); });
  ASSERT_TRUE(second.node->Runs("Live"));
  // The seat is there to be found again at the end; it shows that the same round is carried on.
  second.node->Join("Live", kAnn, "Ann", JoinMessage{"Live", 1}, kStart + 2'000'000);
  ASSERT_EQ(Stored().fence, 2);

  // Redis restarts empty: the lease and the token counter are gone.
  HostedStores::Redis().Stop();
  HostedStores::Redis().Start();
  // A counter starting afresh would hand out 1, and the storage would refuse it as older than the
  // stored 2. The new token has to be raised above the stored fence for the room to run.
  Pump(kStart + 3'000'000, [&] { return second.node->Runs("Live") && Stored().fence > 2; });
  EXPECT_TRUE(second.node->Runs("Live")) << "the room is run again, not left to a token below the stored one";
  EXPECT_GT(Stored().fence, 2);
  // The seats live in the database, so an emptied Redis costs the room its lease but not its
  // players.
  EXPECT_EQ(Stored().seats.size(), 1u);
}

}  // namespace
}  // namespace cloud
