/*
 * Runs live bingo rooms over a real database and checks what they send, what they store and what
 * they pay. A test seats players, swaps the random deal for an arranged one by storing an edited
 * round, and then drives a room with explicit times. Rooms share nothing but the stored round:
 * opening another room on a new connection stands for a node taking over, and the room it replaces
 * can no longer save. Helpers return the newest room, which is the one to go on with. The whole
 * suite runs once on SQLite and once on PostgreSQL.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "../HostedStores.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveRewardGrant.h"
#include "cloud/live/LiveRoom.h"
#include "cloud/live/LiveRoundStateJson.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"

// A live room against a real database, two "nodes" being two rooms on two connections to it.
// Time is handed in: every test starts at 2027-03-10T14:00:00Z and steps it.

namespace cloud {
namespace {

// The suite's parameter. SetUp and OpenStorage branch on it, and the instantiation at the end of
// the file lists both values.
enum class Kind { Sqlite, Postgres };

// Unix seconds turned into microseconds, the unit of the times handed to a room. Rewards are
// stamped in seconds, so tests that grant them divide by 1'000'000 again.
constexpr int64_t kStart = INT64_C(1804687200) * 1'000'000;
const std::string kAnn = "00000000000000AA";
const std::string kBen = "00000000000000BB";
const std::string kCid = "00000000000000CC";

// The arranged round: Ann's card 0 has the middle line across the groups (pattern 7) by the 4th
// call, Ben's card 0 the four corners (pattern 12) by the 8th; nothing else completes.
const std::vector<int> kCalls = {1,  16, 46, 61, 2,  3,  62, 63, 35, 36, 37, 38, 39,
                                 40, 41, 42, 43, 44, 45, 70, 71, 72, 73, 74, 75};
// The other 50 numbers, in the arranged round's order of extra balls: from 4 upwards.
std::vector<int> ExtraCalls() {
  // Walks 1 to 75 and keeps what the 25 shared calls leave out. As 1, 2 and 3 are called, the list
  // begins 4, 5, 6, 7, 8, and those are the first five balls a purchase brings.
  std::vector<int> rest;
  for (int n = 1; n <= 75; ++n) {
    if (std::find(kCalls.begin(), kCalls.end(), n) == kCalls.end()) rest.push_back(n);
  }
  return rest;
}
// Built at start-up from kCalls, so it must stay below it: namespace-scope objects within one
// source file are initialised in the order they are defined.
const std::vector<int> kExtraCalls = ExtraCalls();
LiveCard Card(std::array<int, 25> numbers) { return LiveCard{numbers}; }
// The 25 cells are five groups of five and cell 12, the centre, holds 0. The third cell of the
// groups reads 1, 16, centre, 46, 61, which are the first four calls. The first group, 5, 6, 1, 7,
// 8, lacks just numbers that come as the second to fifth extra ball; later tests rely on that.
const LiveCard kAnnCard =
    Card({5, 6, 1, 7, 8, 20, 21, 16, 22, 23, 31, 32, 0, 33, 34, 50, 51, 46, 52, 53, 64, 65, 61, 66, 67});
// The corners are cells 0, 4, 20 and 24, holding 2, 3, 62 and 63: the 5th to 8th calls. Cell 20,
// the 62, also serves as an instant-bingo cell in a later test.
const LiveCard kBenCard =
    Card({2, 5, 6, 7, 3, 20, 21, 22, 23, 24, 31, 32, 0, 33, 34, 50, 51, 52, 53, 54, 62, 64, 65, 66, 63});
constexpr int kMiddleLine = 7;
constexpr int kCorners = 12;

// Picks the messages of one type from a batch, in the order they were sent. An empty `to` selects
// those addressed to the whole room, a player id those for that player alone, and the default "*"
// takes both. Tests use the difference to prove that something was not told to everybody.
template <class T>
std::vector<T> OfType(const std::vector<LiveOutgoing>& out, const std::string& to = "*") {
  std::vector<T> found;
  for (const auto& o : out) {
    if (to != "*" && o.playerId != to) continue;
    if (const T* m = std::get_if<T>(&o.message)) found.push_back(*m);
  }
  return found;
}

// Holds the databases, the rooms opened so far and the helpers that bring a round to a known
// point. Rooms are kept until TearDown, so a reference to a replaced room can still be used to
// play the stale node.
class LiveRoomTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    CloudLog::Silence();
    if (GetParam() == Kind::Sqlite) {
      std::random_device seed;
      // A random suffix gives each SQLite test a directory of its own, so tests running side by
      // side don't share a database file.
      dir = std::filesystem::temp_directory_path() / ("live_room_" + std::to_string(seed()));
      std::filesystem::create_directories(dir);
    } else {
      // The PostgreSQL database outlives a test, so it is emptied first; left-over rounds would
      // otherwise be taken over by the first node.
      HostedStores::Clear();
    }
    storage = OpenStorage();
    for (const auto& id : {kAnn, kBen, kCid}) storage->CreateAccount(id, 1000);
    // These numbers are the base of the expected values below: a call each 4.5 s, a 30 s
    // count-down, and 2 tickets times 3, so 6, for a single winning card bought with one ticket
    // price. A test that needs another setting changes it before it opens its node.
    settings.roomId = "Live";
    settings.paceMicros = 4'500'000;
    settings.waitingMicros = 30'000'000;
    settings.size = 40;
    settings.ticketsPerCard = 2;
    settings.winningCardPayout = 3;
  }
  // The order matters: rooms work on the connections in `storages`, so they go first, and the
  // connections are closed before the directory with the SQLite file is removed. `dir` is empty on
  // PostgreSQL, where there is nothing to delete.
  void TearDown() override {
    rooms.clear();
    storages.clear();
    storage.reset();
    CloudLog::SetSink({});
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Each call opens another connection to the same database, which is how one room sees what
  // another has stored.
  std::unique_ptr<Storage> OpenStorage() {
    if (GetParam() == Kind::Sqlite) return SqliteStorage::Open((dir / "cloud.db").string());
    return PostgresStorage::Open(HostedStores::Postgres().Url());
  }
  // A node: its own connection and its own room object over the shared database.
  LiveRoom& Node(int64_t now) {
    // The connection is added before the room is built because the room refers to it. Both lists
    // hold unique_ptrs, so the references handed out stay valid when the vectors grow.
    storages.push_back(OpenStorage());
    // The seed is the number of nodes so far, 1 for the first and 2 for the second, so a test's
    // random choices repeat from run to run with the same standard library. The generator is
    // shared with the lambda, which keeps it alive as long as the room holds it. `bound` must be
    // at least 1, since bound - 1 would wrap at 0.
    auto seeded = std::make_shared<std::mt19937>(static_cast<uint32_t>(storages.size()));
    rooms.push_back(std::make_unique<LiveRoom>(settings, *storages.back(), [seeded](uint32_t bound) {
      return std::uniform_int_distribution<uint32_t>(0, bound - 1)(*seeded);
    }));
    // Overwritten by each new node, including those opened inside Arrange and Store, so `opened`
    // must be read before another node is made.
    opened = rooms.back()->Open(now);
    return *rooms.back();
  }
  // Gives the waiting round the arranged calls and Ben's and Ann's first cards, stored as the
  // next revision, and answers a node that carries on from it.
  LiveRoom& Arrange(LiveRoom& room, int64_t now) {
    // Works on a copy, so the room passed in keeps its own deal and falls behind the store.
    // Callers must go on with the returned room.
    LiveRoundState state = room.Round();
    EXPECT_EQ(state.status, LiveRoundState::Status::Waiting);
    state.calls = kCalls;
    state.extraCalls = kExtraCalls;
    // A player who has not joined is passed over. Further cards stay as dealt: Ben's second card
    // is random, and tests make no claim about its numbers.
    if (auto* ann = state.FindSeat(kAnn)) ann->cards[0] = kAnnCard;
    if (auto* ben = state.FindSeat(kBen)) ben->cards[0] = kBenCard;
    // The store takes a round when its revision follows the one it has. Writing Revision() + 1
    // therefore puts the edited round in place and leaves the earlier room's next save to be
    // refused.
    EXPECT_TRUE(storage->PutLiveRound(
        StoredLiveRound{state.roomId, state.roundNo, room.Revision() + 1, LiveRoundStateJson::Write(state)}));
    return Node(now);
  }
  // Ann gets one card and Ben two, all within the 30 s count-down, and the deal is swapped before
  // it ends. The tick at startsAtMicros then begins the calling; no ball has been called when this
  // returns, so CallUpTo(room, 5) makes the first five.
  LiveRoom& SeatedRound() {
    LiveRoom& first = Node(kStart);
    first.Join(kAnn, "Ann", JoinMessage{"Live", 1}, kStart + 1'000'000);
    first.Join(kBen, "Ben", JoinMessage{"Live", 2}, kStart + 2'000'000);
    LiveRoom& room = Arrange(first, kStart + 3'000'000);
    room.Tick(room.Round().startsAtMicros);
    EXPECT_EQ(room.Round().status, LiveRoundState::Status::Calling);
    return room;
  }
  // Ticks the room to the moment call `index` is due.
  std::vector<LiveOutgoing> CallUpTo(LiveRoom& room, int index) {
    // Indexes count from 1, so call 11 is kCalls[10]. A single tick makes all the calls that a
    // running room has due: straight after SeatedRound, index 8 brings eight of them. The answer
    // can also hold other messages, such as standings moved by the crowd.
    return room.Tick(room.Round().CallDueAt(index));
  }
  // Claims in the room's current round, so a refusal is never for the round number. Exactly one
  // answer to the claimant is expected; without one, an empty result is returned so that the test
  // reports a failure instead of reading past the end.
  ClaimResultMessage ClaimOne(LiveRoom& room, const std::string& player, int card, int pattern, int64_t now) {
    auto out = room.Claim(player, ClaimMessage{room.Round().roundNo, card, pattern}, now);
    auto results = OfType<ClaimResultMessage>(out, player);
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? ClaimResultMessage{} : results.front();
  }
  // Runs the room to the end of its round, at its own wake-ups; answers everything it sent.
  std::vector<LiveOutgoing> RunToEnd(LiveRoom& room) {
    std::vector<LiveOutgoing> all;
    int64_t round = room.Round().roundNo;
    // A finished round shows as a changed round number, because the tick that ends it also opens
    // the next. Round() then describes the new round, so a test that needs the old one copies it
    // beforehand. The step limit and the check for a lost room keep a stuck round from looping for
    // ever.
    for (int step = 0; step < 1000 && room.Round().roundNo == round && !room.Lost(); ++step) {
      auto out = room.Tick(room.NextWakeMicros());
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }
  // Stores `state` as the round's next revision, as a node would have, and answers a node that
  // carries on from it.
  LiveRoom& Store(LiveRoom& room, const LiveRoundState& state, int64_t now) {
    // As in Arrange, the room passed in is behind after this; it may still be asked for due times,
    // but play goes on in the returned one.
    EXPECT_TRUE(storage->PutLiveRound(
        StoredLiveRound{state.roomId, state.roundNo, room.Revision() + 1, LiveRoundStateJson::Write(state)}));
    return Node(now);
  }
  // The seated round with a crowd that takes no placing, so only the players' bingos count and
  // the round runs as long as they play.
  LiveRoom& QuietRound() {
    LiveRoom& room = SeatedRound();
    LiveRoundState state = room.Round();
    // With no planned crowd bingos and 30 in the pool, the few bingos players claim here can't use
    // up the placings, so a round isn't ended that way while extra balls are being tested.
    state.crowdBingoOffsets.clear();
    state.crowdDue = 0;
    state.bingoPool = 30;
    return Store(room, state, state.startsAtMicros + 1);
  }
  // Ticks the room through the shared calls, to the 25th.
  void CallAll(LiveRoom& room) {
    // Starts after the last call made, so it can follow a partial CallUpTo, and does nothing once
    // all 25 are out.
    for (int index = room.Round().calledCount + 1; index <= LiveDealer::kCalls; ++index)
      CallUpTo(room, index);
  }
  // Asks for extra balls in the current round and returns the one answer the buyer must get,
  // accepted or with a reason. Like ClaimOne, it falls back to an empty result when the count is
  // wrong.
  ExtraBallsResultMessage Buy(LiveRoom& room, const std::string& player, int64_t now) {
    auto results =
        OfType<ExtraBallsResultMessage>(room.ExtraBalls(player, {room.Round().roundNo}, now), player);
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? ExtraBallsResultMessage{} : results.front();
  }
  // Uses a power-up for the current round. The result lists the cells marked, which may be none
  // even when it is accepted.
  PowerUpResultMessage Use(LiveRoom& room, const std::string& player, PowerUpMessage::Kind kind,
                           int64_t now) {
    auto results =
        OfType<PowerUpResultMessage>(room.PowerUp(player, {room.Round().roundNo, kind}, now), player);
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? PowerUpResultMessage{} : results.front();
  }
  // Ticks the room at each of the player's bought balls still to come; answers what it sent.
  std::vector<LiveOutgoing> CallExtras(LiveRoom& room, const std::string& player) {
    std::vector<LiveOutgoing> all;
    for (;;) {
      // The seat is looked up afresh on each turn, as a tick can change the round's state.
      // extraCalled counts the balls already heard, so it is also the index of the next due time:
      // after two balls, extraDueMicros[2] belongs to the third. A lost room calls nothing more,
      // so the loop must leave then too.
      const LiveSeat* seat = room.Round().FindSeat(player);
      if (!seat || seat->PendingExtraBalls() == 0 || room.Lost()) break;
      auto out = room.Tick(seat->extraDueMicros[seat->extraCalled]);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }
  // Needs an existing account, as the lookup is dereferenced unchecked; SetUp creates those of
  // Ann, Ben and Cid.
  int64_t Row(const std::string& playerId) { return storage->FindAccountByPlayerId(playerId)->rowId; }
  // Counts inventory rows rather than testing for one, so a reward granted twice would show as 2.
  int RewardItems(const std::string& playerId) {
    int count = 0;
    for (const auto& item : storage->GetItems(Row(playerId)))
      count += item.itemId == LiveRewardGrant::kItemId;
    return count;
  }

  // Set for SQLite only; TearDown takes an empty path to mean that there are no files to remove.
  std::filesystem::path dir;
  // The test's own connection, apart from the nodes'. It creates accounts, writes edited rounds
  // and reads rewards back without going through a room.
  std::unique_ptr<Storage> storage;
  // One connection per node, in step with `rooms`: storages[i] serves rooms[i].
  std::vector<std::unique_ptr<Storage>> storages;
  std::vector<std::unique_ptr<LiveRoom>> rooms;
  // What the newest node told the room when it opened it.
  std::vector<LiveOutgoing> opened;
  // What Node hands to the next room it builds. Two nodes can differ when a test changes this
  // between them.
  LiveRoomSettings settings;
};

TEST_P(LiveRoomTest, JoiningSeatsPlayersForTheCountDown) {
  LiveRoom& room = Node(kStart);
  EXPECT_EQ(room.Round().status, LiveRoundState::Status::Waiting);
  auto out = room.Join(kAnn, "Ann", JoinMessage{"Live", 3}, kStart + 10'000'000);
  auto starts = OfType<RoundStartMessage>(out, kAnn);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FALSE(starts[0].calling);
  // 30 s of count-down less the 10 s gone by when Ann joins.
  EXPECT_EQ(starts[0].startsInMs, 20'000) << "the count-down left";
  EXPECT_EQ(starts[0].cards.size(), 3u);
  EXPECT_TRUE(starts[0].calls.empty()) << "no call is told before it is made";
  EXPECT_EQ(OfType<StandingsMessage>(out, "").at(0).players, 1);

  // Asking for one card after three must not shrink or redeal the seat: the comparison covers all
  // three cards.
  auto again = room.Join(kAnn, "Ann", JoinMessage{"Live", 1}, kStart + 11'000'000);
  EXPECT_EQ(OfType<RoundStartMessage>(again, kAnn).at(0).cards, starts[0].cards)
      << "the same cards, not a new deal";
  auto tooMany = room.Join(kBen, "Ben", JoinMessage{"Live", 8}, kStart + 12'000'000);
  EXPECT_EQ(OfType<RoundStartMessage>(tooMany, kBen).at(0).cards.size(), 4u) << "at most the room's cards";

  room.Leave(kBen, kStart + 13'000'000);
  EXPECT_EQ(room.Round().seats.size(), 1u) << "a seat given up before the calls";
}

TEST_P(LiveRoomTest, AnEmptyRoomCountsDownAgainInsteadOfCalling) {
  LiveRoom& room = Node(kStart);
  auto out = room.Tick(kStart + 30'000'000);
  EXPECT_EQ(room.Round().status, LiveRoundState::Status::Waiting);
  // The new start is one waiting time after the tick that found no seats: 30 s plus 30 s.
  EXPECT_EQ(room.Round().startsAtMicros, kStart + 60'000'000);
  EXPECT_TRUE(OfType<CallMessage>(out).empty());
}

TEST_P(LiveRoomTest, ClaimsAreCheckedAgainstTheCallsMade) {
  LiveRoom& room = SeatedRound();
  LiveMetrics metrics;
  room.SetMetrics(&metrics);
  CallUpTo(room, 5);  // Ann's line is complete; Ben's corners need the 6th to 8th calls
  const int64_t now = room.Round().CallDueAt(5) + 100'000;
  struct Case {
    const char* name;
    std::string player;
    int card;
    int pattern;
    bool accepted;
    const char* reason;
  };
  // The order of the cases matters. Ann's two refusals come before her accepted claim, since
  // afterwards any claim on that card is AlreadyClaimed. Her corners, 5, 8, 64 and 67, are in none
  // of the 25 calls, so they are PatternIncomplete; Ben's 3, 62 and 63 are the 6th to 8th calls,
  // so his are BeforeItsBall.
  const Case cases[] = {
      {"a pattern not yet complete whose balls are still to come", kBen, 0, kCorners, false, "BeforeItsBall"},
      {"a pattern the calls never complete", kAnn, 0, kCorners, false, "PatternIncomplete"},
      {"a card the player was not dealt", kAnn, 1, kMiddleLine, false, "NotYourCard"},
      {"a player with no seat claims", kCid, 0, kMiddleLine, false, "NotYourCard"},
      {"a complete pattern", kAnn, 0, kMiddleLine, true, ""},
      {"the same card again", kAnn, 0, kMiddleLine, false, "AlreadyClaimed"},
      {"the same card with another pattern", kAnn, 0, kCorners, false, "AlreadyClaimed"},
  };
  for (const auto& c : cases) {
    ClaimResultMessage result = ClaimOne(room, c.player, c.card, c.pattern, now);
    EXPECT_EQ(result.accepted, c.accepted) << c.name;
    EXPECT_EQ(result.reason, c.reason) << c.name;
  }
  // The answer is still a refusal, but it carries the placings, so a player whose first answer was
  // lost can learn the outcome.
  EXPECT_EQ(ClaimOne(room, kAnn, 0, kMiddleLine, now).placings, std::vector<int>{1})
      << "a claim sent again learns the placings the first one took";
  auto wrongRound = room.Claim(kBen, ClaimMessage{room.Round().roundNo + 1, 0, kCorners}, now);
  EXPECT_EQ(OfType<ClaimResultMessage>(wrongRound, kBen).at(0).reason, "WrongRound");
  EXPECT_EQ(room.Round().standings.size(), 1u) << "only the good claim took a placing";
  EXPECT_EQ(metrics.claimsAccepted, 1);
  // Eight refusals in all. The 3 is AlreadyClaimed, twice in the table and once for the claim sent
  // again; the 2 is NotYourCard, for the undealt card and for the player without a seat.
  const int64_t refusedBy[] = {1, 2, 3, 1, 0, 0, 1};  // in the order of LiveMetrics::kRefusals
  for (size_t i = 0; i < LiveMetrics::kRefusals.size(); ++i)
    EXPECT_EQ(metrics.claimsRefused[i], refusedBy[i]) << LiveMetrics::kRefusals[i];
}

TEST_P(LiveRoomTest, AClaimRacingItsBallIsJudgedAfterTheBallIsCalled) {
  LiveRoom& room = SeatedRound();
  CallUpTo(room, 7);
  // The 8th ball is due; its timer has not fired yet when Ben's claim comes in.
  auto out = room.Claim(kBen, ClaimMessage{room.Round().roundNo, 0, kCorners}, room.Round().CallDueAt(8));
  auto calls = OfType<CallMessage>(out, "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].number, 63);
  EXPECT_TRUE(OfType<ClaimResultMessage>(out, kBen).at(0).accepted);
}

TEST_P(LiveRoomTest, PlacingsFollowTheOrderClaimsWereAcceptedAndTheCrowdFillsTheRest) {
  LiveRoom& room = SeatedRound();
  LiveMetrics metrics;
  room.SetMetrics(&metrics);
  CallUpTo(room, 8);
  const int64_t now = room.Round().CallDueAt(8);
  // Ben claims first although Ann's line was complete four balls earlier.
  EXPECT_EQ(ClaimOne(room, kBen, 0, kCorners, now).placings, std::vector<int>{1});
  EXPECT_EQ(ClaimOne(room, kAnn, 0, kMiddleLine, now + 1).placings, std::vector<int>{2});
  // Read before RunToEnd, which moves the room on to a round with a pool of its own.
  const int pool = room.Round().bingoPool;
  ASSERT_GE(pool, 21);
  EXPECT_EQ(room.Round().BingosLeft(), pool - 2);

  // The crowd's bingos due by the 25th call, less the two the players took from it.
  const LiveRoundState played = room.Round();
  int crowdInTime = 0;
  for (int64_t offset : played.crowdBingoOffsets)
    crowdInTime += played.startsAtMicros + offset <= played.CallDueAt(25);
  // Players' bingos take places from the crowd's plan instead of adding to it, so the total equals
  // the crowd's count in time, capped by the pool. With a pool of 25 and 23 in time, there would
  // be 23 entries and 2 left. Fewer than two in time would break this sum, as the players hold two
  // entries anyway.
  ASSERT_GE(crowdInTime, 2);
  const int placed = std::min(pool, crowdInTime);

  auto out = RunToEnd(room);
  auto standings = OfType<StandingsMessage>(out, "");
  ASSERT_FALSE(standings.empty());
  const auto& last = standings.back();
  ASSERT_EQ(static_cast<int>(last.entries.size()), placed) << "the crowd took the placings of its time";
  EXPECT_EQ(last.bingosLeft, pool - placed);
  EXPECT_EQ(last.size, 40);
  EXPECT_EQ(last.players, 2);
  EXPECT_EQ(last.entries[0], (LiveStanding{1, true, kBen, "Ben", 0}));
  EXPECT_EQ(last.entries[1], (LiveStanding{2, true, kAnn, "Ann", 0}));
  for (size_t i = 2; i < last.entries.size(); ++i) {
    EXPECT_FALSE(last.entries[i].real) << "placing " << i + 1;
    EXPECT_EQ(last.entries[i].placing, static_cast<int>(i) + 1);
    EXPECT_TRUE(last.entries[i].playerId.empty());
  }
  // Bingos left only ever goes down.
  for (size_t i = 1; i < standings.size(); ++i)
    EXPECT_LE(standings[i].bingosLeft, standings[i - 1].bingosLeft);
  ASSERT_EQ(OfType<RoundEndMessage>(out, "").size(), 1u);
  EXPECT_EQ(metrics.roundsFinished, 1);
  // Eight calls were made before RunToEnd, and the rest are counted from its messages, so a ball
  // counted twice or left uncounted shows here.
  EXPECT_EQ(metrics.calls, 8 + static_cast<int64_t>(OfType<CallMessage>(out, "").size()));
  EXPECT_EQ(room.Round().roundNo, 2) << "the next round's count-down";
  EXPECT_EQ(room.Round().status, LiveRoundState::Status::Waiting);
}

TEST_P(LiveRoomTest, EveryCallIsMadeOnceInItsOrderAtThePace) {
  LiveRoom& room = SeatedRound();
  std::vector<int> heard;
  std::vector<int> indexes;
  int64_t round = room.Round().roundNo;
  // Ticked every 100 ms as a server's timer would, until the round is over.
  for (int64_t t = room.Round().startsAtMicros; room.Round().roundNo == round && t < kStart + 400'000'000;
       t += 100'000) {
    for (const auto& call : OfType<CallMessage>(room.Tick(t), "")) {
      heard.push_back(call.number);
      indexes.push_back(call.index);
      EXPECT_LE(t - room.Round().CallDueAt(call.index), 100'000) << "call " << call.index << " on time";
    }
  }
  // The crowd may take the last placing before the 25th ball; what was called is the deal's start.
  ASSERT_GE(heard.size(), 20u);
  EXPECT_EQ(heard, std::vector<int>(kCalls.begin(), kCalls.begin() + heard.size()));
  for (size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], static_cast<int>(i) + 1);
}

TEST_P(LiveRoomTest, APlayerWhoComesBackCatchesUpAndALateJoinerWaitsForTheNextRound) {
  LiveRoom& room = SeatedRound();
  CallUpTo(room, 6);
  // Joining in mid-round must not deal again: Ann gets the arranged card and the six calls she may
  // have missed.
  auto back = OfType<RoundStartMessage>(
      room.Join(kAnn, "Ann", JoinMessage{"Live", 1}, room.Round().CallDueAt(6) + 5), kAnn);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].calling);
  EXPECT_EQ(back[0].calls, std::vector<int>(kCalls.begin(), kCalls.begin() + 6));
  ASSERT_EQ(back[0].cards.size(), 1u);
  EXPECT_EQ(back[0].cards[0], kAnnCard);

  auto late = OfType<RoundStartMessage>(
      room.Join(kCid, "Cid", JoinMessage{"Live", 2}, room.Round().CallDueAt(6) + 9), kCid);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_TRUE(late[0].cards.empty()) << "watches this round";
  EXPECT_EQ(room.Round().FindSeat(kCid), nullptr);

  // The round is carried on by another node, which seats Cid in the next round all the same.
  LiveRoom& other = Node(room.Round().CallDueAt(7));
  auto out = RunToEnd(other);
  auto next = OfType<RoundStartMessage>(out, kCid);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].round, 2);
  EXPECT_EQ(next[0].cards.size(), 2u) << "seated in the next round with the cards asked for";
}

TEST_P(LiveRoomTest, RewardsAreGrantedOnceWhateverIsRetried) {
  LiveRoom& room = SeatedRound();
  CallUpTo(room, 8);
  const int64_t now = room.Round().CallDueAt(8);
  ClaimOne(room, kAnn, 0, kMiddleLine, now);
  ClaimOne(room, kBen, 0, kCorners, now + 1);
  // Taken before the round ends, as the room will hold round 2 by the time the grants are
  // repeated.
  LiveRoundState claimed = room.Round();
  auto out = RunToEnd(room);
  auto ends = OfType<RoundEndMessage>(out, "");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].rewards.size(), 2u);
  EXPECT_EQ(ends[0].rewards[0].playerId, kAnn);
  // First placing is worth 1000 points and second 980. The tickets are 2 per card times the payout
  // of 3, for one winning card.
  EXPECT_EQ(ends[0].rewards[0].points, 1000);
  EXPECT_EQ(ends[0].rewards[0].tickets, 6) << "the room's ticket price, three times";
  EXPECT_EQ(ends[0].rewards[0].gems, 1);
  EXPECT_EQ(ends[0].rewards[1].points, 980);

  // The grant made again: by a node that finished the same round, inside a transaction that
  // then failed, and once more plainly.
  claimed.status = LiveRoundState::Status::Finished;
  // An hour after the start, in seconds and well past the round's end. A row stamped by a repeated
  // grant would carry this time or later, so the check below can tell it from the first one.
  const int64_t retryAt = kStart / 1'000'000 + 3600;
  try {
    // The exception leaves the transaction after the grant has run, so whatever it wrote is rolled
    // back, while the rows and items of the first grant must survive.
    storage->Transaction([&] {
      LiveRewardGrant::Grant(*storage, claimed, retryAt);
      throw std::runtime_error("fault after the grant");
    });
  } catch (const std::runtime_error&) {
  }
  storage->Transaction([&] {
    auto again = LiveRewardGrant::Grant(*storage, claimed, retryAt + 1);
    // A failed ASSERT returns from the lambda alone, and the test goes on after the transaction.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].points, 980) << "the retry answers the same rewards";
  });
  LiveRewardGrant::Grant(*storage, claimed, retryAt + 2);

  auto rows = storage->GetLiveRewards("Live", claimed.roundNo);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_LT(row.grantedUnixSeconds, retryAt) << "kept from the first grant";
  EXPECT_EQ(RewardItems(kAnn), 1);
  EXPECT_EQ(RewardItems(kBen), 1);
  EXPECT_EQ(RewardItems(kCid), 0);
}

TEST_P(LiveRoomTest, AnotherNodeCarriesTheRoundOnFromStorageAndTheOldOneStops) {
  LiveRoom& first = SeatedRound();
  std::vector<int> heard;
  for (int index = 1; index <= 10; ++index) {
    for (const auto& call : OfType<CallMessage>(CallUpTo(first, index), "")) heard.push_back(call.number);
  }
  // Made before the takeover, so the standing has to reach the second node through storage. It is
  // also the one bingo that earns a reward in this round.
  ClaimOne(first, kAnn, 0, kMiddleLine, first.Round().CallDueAt(10) + 1);
  const int64_t due11 = first.Round().CallDueAt(11);

  // The first node stops answering; the second takes the room over from what is stored.
  LiveRoom& second = Node(due11 - 1000);
  EXPECT_EQ(second.Round().calledCount, 10);
  EXPECT_EQ(second.Round().standings, first.Round().standings);
  auto next = OfType<CallMessage>(second.Tick(due11), "");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].index, 11);
  EXPECT_EQ(next[0].number, kCalls[10]);
  heard.push_back(next[0].number);

  // The old node wakes up: its save is refused and it calls nothing more.
  auto stale = first.Tick(first.Round().CallDueAt(12));
  EXPECT_TRUE(first.Lost());
  EXPECT_TRUE(OfType<CallMessage>(stale).empty());
  // Ben's corners have been complete since the 8th call, so a room still in charge would have
  // accepted this. Nothing came of it, which is why there is one reward row at the end, Ann's.
  auto refused = first.Claim(kBen, ClaimMessage{1, 0, kCorners}, first.Round().CallDueAt(12));
  EXPECT_TRUE(refused.empty()) << "a lost room answers nothing; the player's connection moves on";

  auto rest = RunToEnd(second);
  for (const auto& call : OfType<CallMessage>(rest, "")) heard.push_back(call.number);
  EXPECT_EQ(heard, std::vector<int>(kCalls.begin(), kCalls.begin() + heard.size()))
      << "no call repeated, skipped or re-ordered";
  EXPECT_EQ(storage->GetLiveRewards("Live", 1).size(), 1u);
}

TEST_P(LiveRoomTest, ARoundPaysByTheRuleItOpenedWithOnEveryNode) {
  LiveRoom& first = SeatedRound();
  CallUpTo(first, 8);
  ClaimOne(first, kAnn, 0, kMiddleLine, first.Round().CallDueAt(8));

  // A node set to pay otherwise takes the room over: the round keeps its own rule, the next one
  // opens with the new node's.
  settings.winningCardPayout = 7;
  LiveRoom& second = Node(first.Round().CallDueAt(9) - 1000);
  auto ends = OfType<RoundEndMessage>(RunToEnd(second), "");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].rewards.size(), 1u);
  EXPECT_EQ(ends[0].rewards[0].tickets, 2 * 3);
  auto rows = storage->GetLiveRewards("Live", 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tickets, 2 * 3) << "what is granted is what was announced";
  EXPECT_EQ(second.Round().roundNo, 2);
  EXPECT_EQ(second.Round().winningCardPayout, 7);
}

TEST_P(LiveRoomTest, ANodeTakingOverTellsEveryoneTheRoundAsStoredSoACallStoredButNeverSentIsHeard) {
  LiveRoom& first = SeatedRound();
  for (int index = 1; index <= 10; ++index) CallUpTo(first, index);
  // The 11th call is stored, and the node stops before it is sent to anyone.
  ASSERT_EQ(OfType<CallMessage>(CallUpTo(first, 11)).size(), 1u);
  const int64_t due12 = first.Round().CallDueAt(12);

  LiveRoom& second = Node(due12 - 1000);
  const std::vector<int> eleven(kCalls.begin(), kCalls.begin() + 11);
  // Read from `opened`, what the second node sent on taking over. The room-wide copy has the calls
  // without cards, and each seated player gets another with their own, so nobody learns another
  // player's cards.
  auto everyone = OfType<RoundStartMessage>(opened, "");
  ASSERT_EQ(everyone.size(), 1u);
  EXPECT_TRUE(everyone[0].calling);
  EXPECT_EQ(everyone[0].calls, eleven);
  EXPECT_TRUE(everyone[0].cards.empty()) << "the room's copy holds nobody's cards";
  auto ann = OfType<RoundStartMessage>(opened, kAnn);
  auto ben = OfType<RoundStartMessage>(opened, kBen);
  ASSERT_EQ(ann.size(), 1u);
  ASSERT_EQ(ben.size(), 1u);
  EXPECT_EQ(ann[0].calls, eleven);
  ASSERT_EQ(ann[0].cards.size(), 1u);
  EXPECT_EQ(ann[0].cards[0], kAnnCard);
  EXPECT_EQ(ben[0].cards.size(), 2u);
  EXPECT_TRUE(OfType<CallMessage>(opened).empty()) << "no call told twice";

  auto next = OfType<CallMessage>(second.Tick(due12), "");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].index, 12);
}

TEST_P(LiveRoomTest, ANodeTakingOverAFinishedRoundTellsItsEndAndOpensTheNext) {
  LiveRoom& first = SeatedRound();
  CallUpTo(first, 8);
  ClaimOne(first, kAnn, 0, kMiddleLine, first.Round().CallDueAt(8));
  // The round's end is stored (with its rewards), and the node stops before telling anyone.
  LiveRoundState finished = first.Round();
  // The finished state is built by hand from a copy, because a room that ended the round itself
  // would go straight on to round 2. The rewards are granted before the state is stored, so a
  // round stored as finished has been paid.
  finished.status = LiveRoundState::Status::Finished;
  finished.endedAtMicros = first.Round().CallDueAt(8) + 1;
  storage->Transaction(
      [&] { LiveRewardGrant::Grant(*storage, finished, finished.endedAtMicros / 1'000'000); });
  ASSERT_TRUE(storage->PutLiveRound(
      StoredLiveRound{"Live", finished.roundNo, first.Revision() + 1, LiveRoundStateJson::Write(finished)}));

  LiveRoom& second = Node(finished.endedAtMicros + 1000);
  // The takeover both reports the end of round 1 and opens round 2. The rewards it tells come from
  // a repeated grant, which answers the same values and adds no item.
  auto ends = OfType<RoundEndMessage>(opened, "");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].round, 1);
  ASSERT_EQ(ends[0].rewards.size(), 1u);
  EXPECT_EQ(ends[0].rewards[0].playerId, kAnn);
  EXPECT_EQ(ends[0].rewards[0].points, 1000);
  auto starts = OfType<RoundStartMessage>(opened, "");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].round, 2);
  EXPECT_EQ(second.Round().roundNo, 2);
  EXPECT_EQ(RewardItems(kAnn), 1) << "told again, granted once";
}

TEST_P(LiveRoomTest, ANodeTakingOverLateGoesOnAtThePaceFromItsNextCall) {
  LiveRoom& first = SeatedRound();
  for (int index = 1; index <= 5; ++index) CallUpTo(first, index);
  // Calls 6 to 10 fall at 0, 4.5, 9, 13.5 and 18 s after due6, so five are overdue 20 s later.
  // Calling them together would give players no time to mark, so call 6 is made now and the others
  // follow a pace apart.
  const int64_t later = first.Round().CallDueAt(6) + 20'000'000;
  LiveRoom& second = Node(later);
  auto out = second.Tick(later);
  auto calls = OfType<CallMessage>(out, "");
  ASSERT_EQ(calls.size(), 1u) << "one call now, not the four it missed at once";
  EXPECT_EQ(calls[0].index, 6);
  EXPECT_EQ(calls[0].number, kCalls[5]);
  EXPECT_EQ(second.Round().CallDueAt(7), later + settings.paceMicros);
}

TEST_P(LiveRoomTest, APurchaseBringsFiveBallsCalledToTheBuyerAloneFromTheDealsOtherNumbers) {
  // Set before the room is built. Ann buys 2 s after the 25th ball and her fifth ball comes 2.25 +
  // 4 * 4.5 = 20.25 s later, so Ben's purchase falls just over 22.25 s into his window.
  settings.extraOfferMicros = 60'000'000;  // Ben buys after Ann's five
  LiveRoom& room = QuietRound();
  LiveMetrics metrics;
  room.SetMetrics(&metrics);
  CallAll(room);
  const int64_t bought = room.Round().CallDueAt(25) + 2'000'000;
  auto result = Buy(room, kAnn, bought);
  EXPECT_TRUE(result.accepted) << result.reason;
  EXPECT_EQ(result.bought, 1);

  std::vector<int> heard, indexes;
  std::vector<int64_t> at;
  for (int ball = 0; ball < 5; ++ball) {
    // Read again for each ball from the room's state; the due time is exact, so a tick brings one
    // ball.
    const int64_t due = room.Round().FindSeat(kAnn)->extraDueMicros[ball];
    auto out = room.Tick(due);
    EXPECT_TRUE(OfType<CallMessage>(out, "").empty()) << "nobody else hears a bought ball";
    EXPECT_TRUE(OfType<CallMessage>(out, kBen).empty());
    for (const auto& call : OfType<CallMessage>(out, kAnn)) {
      heard.push_back(call.number);
      indexes.push_back(call.index);
      at.push_back(due);
    }
  }
  EXPECT_EQ(heard, std::vector<int>(kExtraCalls.begin(), kExtraCalls.begin() + 5)) << "the deal's next five";
  // Extra balls are numbered on from the 25 shared calls, separately for each player: Ben's first
  // is also 26.
  EXPECT_EQ(indexes, (std::vector<int>{26, 27, 28, 29, 30}));
  ASSERT_EQ(at.size(), 5u);
  EXPECT_EQ(at[0], bought + settings.paceMicros / 2) << "half a pace after the purchase";
  for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], settings.paceMicros);

  // Ben's balls come from the same list in the same order: Ann's took none of them.
  auto ben = Buy(room, kBen, at.back() + 1000);
  EXPECT_TRUE(ben.accepted) << ben.reason;
  std::vector<int> benHeard;
  for (const auto& call : OfType<CallMessage>(CallExtras(room, kBen), kBen)) benHeard.push_back(call.number);
  EXPECT_EQ(benHeard, heard);

  // Coming back, each player gets the shared calls and their own balls after them.
  const int64_t later = room.Round().FindSeat(kBen)->extraDueMicros.back() + 1000;
  auto back = OfType<RoundStartMessage>(room.Join(kAnn, "Ann", JoinMessage{"Live", 1}, later), kAnn);
  ASSERT_EQ(back.size(), 1u);
  std::vector<int> expected = kCalls;
  expected.insert(expected.end(), heard.begin(), heard.end());
  EXPECT_EQ(back[0].calls, expected);
  EXPECT_EQ(metrics.extraBallPurchases, 2);
  // Five for Ann and five for Ben, although both heard the same numbers.
  EXPECT_EQ(metrics.extraBallCalls, 10);
}

TEST_P(LiveRoomTest, TheCrowdPlaysTheSharedCallsOnlySoItsLatePlacingsAreLeftForExtraBalls) {
  LiveRoom& room = SeatedRound();
  LiveRoundState state = room.Round();
  // Three bingos of the crowd's plan: before the 25th call, on it, and after it.
  const int64_t last = state.CallDueAt(25) - state.startsAtMicros;
  state.crowdBingoOffsets = {last - 1'000'000, last, last + 1'000'000};
  state.crowdDue = 0;
  state.bingoPool = 3;
  LiveRoom& next = Store(room, state, state.startsAtMicros + 1);
  CallAll(next);
  EXPECT_EQ(next.Round().standings.size(), 2u);
  EXPECT_EQ(next.Round().BingosLeft(), 1);
  // Long after the crowd's third bingo was due it has not come: Ann's extra balls play for it.
  auto bought = Buy(next, kAnn, next.Round().CallDueAt(25) + 2'000'000);
  EXPECT_TRUE(bought.accepted) << bought.reason;
  CallExtras(next, kAnn);
  EXPECT_EQ(next.Round().standings.size(), 2u);
  EXPECT_EQ(next.Round().BingosLeft(), 1);
  EXPECT_EQ(next.Round().status, LiveRoundState::Status::Calling);
  // A wake-up still planned for the third crowd bingo would lie in the past and have the room
  // woken again and again for nothing.
  EXPECT_GT(next.NextWakeMicros(), state.startsAtMicros + last + 1'000'000)
      << "no wake-up for a crowd bingo that never comes";
}

TEST_P(LiveRoomTest, APurchaseIsRefusedOutsideItsOffer) {
  // Built step by step because QuietRound seats Ann and Ben only, and this test needs Cid in the
  // round to decline his offer.
  LiveRoom& first = Node(kStart);
  first.Join(kAnn, "Ann", JoinMessage{"Live", 1}, kStart + 1'000'000);
  first.Join(kBen, "Ben", JoinMessage{"Live", 2}, kStart + 2'000'000);
  first.Join(kCid, "Cid", JoinMessage{"Live", 1}, kStart + 2'500'000);
  LiveRoom& arranged = Arrange(first, kStart + 3'000'000);
  arranged.Tick(arranged.Round().startsAtMicros);
  LiveRoundState quiet = arranged.Round();
  quiet.crowdBingoOffsets.clear();
  quiet.bingoPool = 30;
  LiveRoom& room = Store(arranged, quiet, quiet.startsAtMicros + 1);
  LiveMetrics metrics;
  room.SetMetrics(&metrics);
  const int64_t offer = settings.extraOfferMicros;

  CallUpTo(room, 24);
  EXPECT_EQ(Buy(room, kBen, room.Round().CallDueAt(24) + 1).reason, "NotOffered") << "before the 25th call";
  // Her single card has won, so no extra ball could help her; that gives AllCardsWon once the 25th
  // call is out.
  ClaimOne(room, kAnn, 0, kMiddleLine, room.Round().CallDueAt(24) + 2);
  CallUpTo(room, 25);
  const int64_t last = room.Round().CallDueAt(25);
  EXPECT_EQ(Buy(room, kAnn, last + 1).reason, "AllCardsWon");
  auto other = room.ExtraBalls(kBen, {room.Round().roundNo + 1}, last + 2);
  EXPECT_EQ(OfType<ExtraBallsResultMessage>(other, kBen).at(0).reason, "WrongRound");
  auto stranger = room.ExtraBalls("00000000000000DD", {room.Round().roundNo}, last + 3);
  EXPECT_EQ(OfType<ExtraBallsResultMessage>(stranger, "00000000000000DD").at(0).reason, "NotSeated");

  room.DeclineExtraBalls(kCid, {room.Round().roundNo}, last + 4);
  EXPECT_EQ(Buy(room, kCid, last + 5).reason, "OfferClosed") << "after declining";

  // The window includes its last microsecond: a purchase at exactly last + offer is taken.
  ASSERT_TRUE(Buy(room, kBen, last + offer).accepted) << "the window's last moment";
  EXPECT_EQ(Buy(room, kBen, last + offer + 1).reason, "NotOffered") << "while bought balls are to come";
  CallExtras(room, kBen);
  // Eight more purchases, each in its offer; a tenth is refused.
  for (int purchase = 2; purchase <= LiveRoom::kMaxExtraPurchases; ++purchase) {
    const int64_t at = room.Round().FindSeat(kBen)->extraDueMicros.back() + 1000;
    auto result = Buy(room, kBen, at);
    ASSERT_TRUE(result.accepted) << "purchase " << purchase << ": " << result.reason;
    EXPECT_EQ(result.bought, purchase);
    CallExtras(room, kBen);
  }
  const LiveSeat& ben = *room.Round().FindSeat(kBen);
  // Nine purchases of five. The deal has 50 other numbers, so five remain when the tenth purchase
  // is refused.
  EXPECT_EQ(ben.extraCalled, 45);
  auto tenth = Buy(room, kBen, ben.extraDueMicros.back() + 1000);
  EXPECT_EQ(tenth.reason, "NoMoreExtraBalls");
  EXPECT_EQ(tenth.bought, 9);

  EXPECT_EQ(metrics.extraBallPurchases, 9);
  // Seven refusals: NotOffered twice, before the 25th call and while bought balls were pending,
  // and once each for AllCardsWon, WrongRound, NotSeated, OfferClosed and NoMoreExtraBalls.
  const int64_t refusedBy[] = {2, 1, 1, 1, 0, 1, 0, 1};  // in the order of kExtraBallRefusals
  for (size_t i = 0; i < LiveMetrics::kExtraBallRefusals.size(); ++i)
    EXPECT_EQ(metrics.extraBallsRefused[i], refusedBy[i]) << LiveMetrics::kExtraBallRefusals[i];
}

TEST_P(LiveRoomTest, TheOfferClosesAfterItsWindowAndWithItThePlayersPart) {
  LiveRoom& room = QuietRound();
  CallAll(room);
  const int64_t last = room.Round().CallDueAt(25);
  const int64_t offer = settings.extraOfferMicros;
  ASSERT_TRUE(Buy(room, kAnn, last + 1000).accepted);
  // One microsecond past the window. Ben's part ends with it, but the round goes on because Ann
  // still has balls to come.
  EXPECT_EQ(Buy(room, kBen, last + offer + 1).reason, "OfferClosed");
  EXPECT_TRUE(room.Round().FindSeat(kBen)->ended);
  CallExtras(room, kAnn);
  // After a purchase's fifth ball the window is the same; when it closes on the last player, the
  // room's round is over.
  const int64_t fifth = room.Round().FindSeat(kAnn)->extraDueMicros.back();
  // At exactly the window's end nothing closes yet; the end follows one microsecond later, and as
  // Ben's part is over it ends the whole round.
  EXPECT_TRUE(OfType<RoundEndMessage>(room.Tick(fifth + offer)).empty());
  auto out = room.Tick(fifth + offer + 1);
  EXPECT_EQ(OfType<RoundEndMessage>(out, "").size(), 1u);
  EXPECT_EQ(room.Round().roundNo, 2);
}

TEST_P(LiveRoomTest, AClaimCompletedWithExtraBallsIsAcceptedAndOneWaitingForThemIsBeforeItsBall) {
  LiveRoom& room = QuietRound();
  constexpr int kFirstGroup = 0;  // Ann's 5, 6, 1, 7, 8: the 1 is called, the others are extra balls
  CallAll(room);
  const int64_t last = room.Round().CallDueAt(25);
  EXPECT_EQ(ClaimOne(room, kAnn, 0, kFirstGroup, last + 1).reason, "PatternIncomplete")
      << "no ball bought that completes it";
  ASSERT_TRUE(Buy(room, kAnn, last + 2).accepted);
  // The same claim gets another reason once the balls are bought: 5, 6, 7 and 8 are now among the
  // balls still to come to her. A refused claim doesn't use up the card, so she can claim it again
  // later.
  EXPECT_EQ(ClaimOne(room, kAnn, 0, kFirstGroup, last + 3).reason, "BeforeItsBall");
  EXPECT_TRUE(ClaimOne(room, kBen, 0, kCorners, last + 4).accepted) << "Ben's corners, by the shared calls";
  EXPECT_EQ(ClaimOne(room, kBen, 1, kFirstGroup, last + 5).reason, "PatternIncomplete")
      << "Ben bought no ball: Ann's are not his";
  // Brings 4, 5, 6 and 7, which leaves the 8 as the one number missing from the group.
  for (int ball = 0; ball < 4; ++ball) room.Tick(room.Round().FindSeat(kAnn)->extraDueMicros[ball]);
  const int64_t fifth = room.Round().FindSeat(kAnn)->extraDueMicros[4];
  EXPECT_EQ(ClaimOne(room, kAnn, 0, kFirstGroup, fifth - 1).reason, "BeforeItsBall")
      << "the 8 is still to come";
  auto won = ClaimOne(room, kAnn, 0, kFirstGroup, fifth);
  EXPECT_TRUE(won.accepted) << won.reason;
  // Ben holds placing 1. Ann's claim names one pattern, yet it takes a placing for each bingo
  // complete on the card, and her middle line has been complete since the 4th call.
  EXPECT_EQ(won.placings, (std::vector<int>{2, 3})) << "the group and the middle line across";
}

TEST_P(LiveRoomTest, APlayersPartEndsEarlyWithTheirOwnRewardsWhileAnotherKeepsBuying) {
  LiveRoom& room = QuietRound();
  CallUpTo(room, 4);
  ASSERT_TRUE(ClaimOne(room, kAnn, 0, kMiddleLine, room.Round().CallDueAt(4) + 1).accepted);
  CallAll(room);
  const int64_t last = room.Round().CallDueAt(25);
  ASSERT_TRUE(Buy(room, kBen, last + 1000).accepted);

  // A pace after the 25th ball Ann, whose one card won, has nothing more to play.
  auto out = room.Tick(last + settings.paceMicros);
  auto annEnd = OfType<RoundEndMessage>(out, kAnn);
  ASSERT_EQ(annEnd.size(), 1u);
  EXPECT_TRUE(OfType<RoundEndMessage>(out, "").empty()) << "the room goes on";
  EXPECT_TRUE(OfType<RoundEndMessage>(out, kBen).empty());
  ASSERT_EQ(annEnd[0].rewards.size(), 1u);
  EXPECT_EQ(annEnd[0].rewards[0].playerId, kAnn);
  EXPECT_EQ(annEnd[0].rewards[0].points, 1000);
  // The room's waiting time, as the next count-down can't begin before Ben is done.
  EXPECT_EQ(annEnd[0].nextStartsInMs, 30'000);
  EXPECT_EQ(RewardItems(kAnn), 1) << "granted with her part's end";
  EXPECT_EQ(room.Round().status, LiveRoundState::Status::Calling);
  EXPECT_TRUE(room.Round().FindSeat(kAnn)->ended);

  // Her part is over: nothing more is taken from her, and a join seats her in the next round.
  EXPECT_EQ(Use(room, kAnn, PowerUpMessage::Kind::SingleDaub, last + settings.paceMicros + 1).reason,
            "RoundNotRunning");
  auto join = room.Join(kAnn, "Ann", JoinMessage{"Live", 1}, last + settings.paceMicros + 2);
  auto watching = OfType<RoundStartMessage>(join, kAnn);
  ASSERT_EQ(watching.size(), 1u);
  EXPECT_TRUE(watching[0].cards.empty());
  // The request is kept in the round itself, and it seats Ann in round 2 at the end of this test.
  ASSERT_EQ(room.Round().nextSeats.size(), 1u);
  EXPECT_EQ(room.Round().nextSeats[0].playerId, kAnn);

  // Ben plays his balls, buys again, then declines: the room's end follows, granting nothing twice.
  CallExtras(room, kBen);
  ASSERT_TRUE(Buy(room, kBen, room.Round().FindSeat(kBen)->extraDueMicros.back() + 1000).accepted);
  auto rest = CallExtras(room, kBen);
  EXPECT_TRUE(OfType<RoundEndMessage>(rest).empty());
  // Ben's tenth extra ball, the last of his second purchase. Declining a full pace after it ends
  // his part at once.
  const int64_t tenth = room.Round().FindSeat(kBen)->extraDueMicros.back();
  auto declined = room.DeclineExtraBalls(kBen, {room.Round().roundNo}, tenth + settings.paceMicros);
  auto ends = OfType<RoundEndMessage>(declined, "");
  ASSERT_EQ(ends.size(), 1u) << "Ben was the last: the room's own end, not his alone";
  EXPECT_TRUE(OfType<RoundEndMessage>(declined, kBen).empty());
  ASSERT_EQ(ends[0].rewards.size(), 1u);
  EXPECT_EQ(ends[0].rewards[0].points, 1000) << "Ann's, as told to her";
  EXPECT_EQ(RewardItems(kAnn), 1);
  EXPECT_EQ(storage->GetLiveRewards("Live", 1).size(), 1u);
  EXPECT_EQ(room.Round().roundNo, 2);
  ASSERT_NE(room.Round().FindSeat(kAnn), nullptr) << "seated in the next round";
}

TEST_P(LiveRoomTest, ANodeTakingOverTellsAPlayerWhosePartEndedTheirEndAgainNotTheRound) {
  LiveRoom& room = QuietRound();
  CallUpTo(room, 4);
  ASSERT_TRUE(ClaimOne(room, kAnn, 0, kMiddleLine, room.Round().CallDueAt(4) + 1).accepted);
  CallAll(room);
  const int64_t last = room.Round().CallDueAt(25);
  // The answer is kept to compare with what the next node says: both must announce the same
  // rewards.
  auto told = OfType<RoundEndMessage>(room.Tick(last + settings.paceMicros), kAnn);
  ASSERT_EQ(told.size(), 1u);

  // The node stops, perhaps before Ann heard it; the next one tells her again, granting nothing more.
  LiveRoom& other = Node(last + settings.paceMicros + 1000);
  auto again = OfType<RoundEndMessage>(opened, kAnn);
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(again[0].rewards.size(), 1u);
  EXPECT_EQ(again[0].rewards[0].points, told[0].rewards[0].points);
  EXPECT_EQ(again[0].rewards[0].tickets, told[0].rewards[0].tickets);
  EXPECT_TRUE(OfType<RoundStartMessage>(opened, kAnn).empty()) << "her part of the round is not handed back";
  EXPECT_EQ(OfType<RoundStartMessage>(opened, kBen).size(), 1u);
  EXPECT_EQ(RewardItems(kAnn), 1);
  EXPECT_EQ(other.Round().status, LiveRoundState::Status::Calling);
}

TEST_P(LiveRoomTest, ADeclineEndsThePartOnceItsLastBallsPaceIsOver) {
  LiveRoom& room = QuietRound();
  CallAll(room);
  const int64_t last = room.Round().CallDueAt(25);
  // Declining within a pace of the 25th ball closes the offer but not the part, which ends with
  // the tick one pace after that ball.
  auto early = room.DeclineExtraBalls(kAnn, {room.Round().roundNo}, last + 1);
  EXPECT_TRUE(OfType<RoundEndMessage>(early).empty()) << "a claim with the 25th ball may still come";
  auto out = room.Tick(last + settings.paceMicros);
  EXPECT_EQ(OfType<RoundEndMessage>(out, kAnn).size(), 1u);
  EXPECT_TRUE(OfType<RoundEndMessage>(out, "").empty()) << "Ben's offer is open";
  auto late = room.DeclineExtraBalls(kBen, {room.Round().roundNo}, last + settings.paceMicros + 1);
  EXPECT_EQ(OfType<RoundEndMessage>(late, "").size(), 1u) << "at once, after the pace";
}

TEST_P(LiveRoomTest, ATakeoverAmidAPlayersExtraBallsGoesOnWithNoneRepeatedSkippedOrReordered) {
  LiveRoom& first = QuietRound();
  CallAll(first);
  ASSERT_TRUE(Buy(first, kAnn, first.Round().CallDueAt(25) + 1000).accepted);
  std::vector<int> heard;
  for (int ball = 0; ball < 2; ++ball) {
    for (const auto& call :
         OfType<CallMessage>(first.Tick(first.Round().FindSeat(kAnn)->extraDueMicros[ball]), kAnn))
      heard.push_back(call.index);
  }
  const int64_t third = first.Round().FindSeat(kAnn)->extraDueMicros[2];

  // The node stops; another takes the room over well after the third ball was due.
  LiveRoom& second = Node(third + 10'000'000);
  auto back = OfType<RoundStartMessage>(opened, kAnn);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].calls.size(), 27u) << "the shared calls and her two balls";
  EXPECT_TRUE(OfType<CallMessage>(opened).empty());
  auto now = OfType<CallMessage>(second.Tick(third + 10'000'000), kAnn);
  ASSERT_EQ(now.size(), 1u) << "one ball now, not the ones it missed at once";
  heard.push_back(now[0].index);
  EXPECT_EQ(second.Round().FindSeat(kAnn)->extraDueMicros[3], third + 10'000'000 + settings.paceMicros);
  for (const auto& call : OfType<CallMessage>(CallExtras(second, kAnn), kAnn)) heard.push_back(call.index);
  EXPECT_EQ(heard, (std::vector<int>{26, 27, 28, 29, 30}));
  EXPECT_EQ(second.Round().FindSeat(kAnn)->extraCalled, 5);

  // The old node wakes: it calls nothing more.
  EXPECT_TRUE(OfType<CallMessage>(first.Tick(third + 20'000'000)).empty());
  EXPECT_TRUE(first.Lost());
}

TEST_P(LiveRoomTest, PowerUpMarksFallOnCellsNotCalledNotTheCentreAndNotMarkedBefore) {
  LiveRoom& room = QuietRound();
  LiveMetrics metrics;
  room.SetMetrics(&metrics);
  CallUpTo(room, 6);
  // The time between two power-ups: 4.5 s * 12 / 5 = 10.8 s, or 2.4 calls. Five uses take 54 s, 12
  // calls on from the 6th, so the round is still within its 25 shared calls at the end.
  const int64_t cool = settings.paceMicros * 12 / 5;
  std::set<std::pair<int, int>> marked;
  bool instantHeld = false;
  int64_t now = room.Round().CallDueAt(6) + 1;
  const PowerUpMessage::Kind kinds[] = {PowerUpMessage::Kind::DoubleDaub, PowerUpMessage::Kind::SingleDaub,
                                        PowerUpMessage::Kind::InstantBingo,
                                        PowerUpMessage::Kind::InstantBingo, PowerUpMessage::Kind::DoubleDaub};
  for (auto kind : kinds) {
    auto result = Use(room, kBen, kind, now);
    ASSERT_TRUE(result.accepted) << result.reason;
    EXPECT_EQ(result.kind, kind);
    std::map<int, int> perCard;
    for (const auto& mark : result.marks) {
      const LiveSeat& ben = *room.Round().FindSeat(kBen);
      ASSERT_GE(mark.card, 0);
      ASSERT_LT(mark.card, 2);
      ++perCard[mark.card];
      EXPECT_NE(mark.cell, LiveCard::kCentre);
      EXPECT_TRUE(marked.insert({mark.card, mark.cell}).second) << "a cell marked before";
      const int number = ben.cards[mark.card].numbers[mark.cell];
      EXPECT_EQ(std::find(kCalls.begin(), kCalls.begin() + room.Round().calledCount, number),
                kCalls.begin() + room.Round().calledCount)
          << number << " was called";
    }
    // How many cells each of Ben's two cards should get. The second instant bingo is accepted with
    // no marks and still starts the cool-down.
    const int each = kind == PowerUpMessage::Kind::DoubleDaub ? 2 : 1;
    if (kind == PowerUpMessage::Kind::InstantBingo && instantHeld) {
      EXPECT_TRUE(result.marks.empty()) << "a card holds one instant-bingo cell";
    } else {
      EXPECT_EQ(perCard, (std::map<int, int>{{0, each}, {1, each}}));
    }
    instantHeld |= kind == PowerUpMessage::Kind::InstantBingo;
    // One microsecond before the cool-down is over; a refused use doesn't lengthen it, as the next
    // one at now + cool succeeds.
    EXPECT_EQ(Use(room, kBen, PowerUpMessage::Kind::SingleDaub, now + cool - 1).reason, "CoolingDown");
    now += cool;
    room.Tick(now);
  }
  const LiveSeat& ben = *room.Round().FindSeat(kBen);
  for (int card = 0; card < 2; ++card) {
    // Per card 2 + 1 + 2 from the daubs. The instant-bingo cell is kept in instantCells and not
    // among these bits.
    EXPECT_EQ(std::popcount(ben.powerMarks[card]), 5);
    EXPECT_GE(ben.instantCells[card], 0);
  }
  EXPECT_EQ(Use(room, kCid, PowerUpMessage::Kind::SingleDaub, now).reason, "NotSeated");
  auto wrong = room.PowerUp(kBen, {room.Round().roundNo + 1, PowerUpMessage::Kind::SingleDaub}, now);
  EXPECT_EQ(OfType<PowerUpResultMessage>(wrong, kBen).at(0).reason, "WrongRound");
  EXPECT_EQ(metrics.powerUpsAccepted, 5);
  // The 5 is CoolingDown, one in each turn of the loop; the ones are NotSeated and WrongRound.
  const int64_t refusedBy[] = {5, 0, 1, 0, 1};  // in the order of kPowerUpRefusals
  for (size_t i = 0; i < LiveMetrics::kPowerUpRefusals.size(); ++i)
    EXPECT_EQ(metrics.powerUpsRefused[i], refusedBy[i]) << LiveMetrics::kPowerUpRefusals[i];

  // The marks are stored with the round: a node taking over keeps them.
  LiveRoom& other = Node(now + 1);
  EXPECT_EQ(other.Round().FindSeat(kBen)->powerMarks, ben.powerMarks);
  EXPECT_EQ(other.Round().FindSeat(kBen)->instantCells, ben.instantCells);
}

TEST_P(LiveRoomTest, ADoubleDaubMarksFewerCellsWhenFewerAreLeftAndNoneOnAWonCard) {
  LiveRoom& room = QuietRound();
  CallUpTo(room, 8);
  ASSERT_TRUE(ClaimOne(room, kBen, 0, kCorners, room.Round().CallDueAt(8)).accepted);
  LiveRoundState state = room.Round();
  LiveSeat& ben = *state.FindSeat(kBen);
  // Card 1: every cell but one of those still uncalled is marked already.
  std::vector<int> open;
  // Collects the cells a daub could still mark on the randomly dealt card, whatever its numbers
  // are. The centre is left out because it is free.
  for (int p = 0; p < 25; ++p) {
    if (p != LiveCard::kCentre && !state.CalledTo(ben, 1, p)) open.push_back(p);
  }
  ASSERT_GE(open.size(), 2u);
  // Bit n of powerMarks stands for cell n. The loop starts at 1 to keep open[0] free, so a double
  // daub finds a single cell to mark.
  for (size_t i = 1; i < open.size(); ++i) ben.powerMarks[1] |= uint32_t{1} << open[i];
  LiveRoom& other = Store(room, state, room.Round().CallDueAt(8) + 1);
  auto result = Use(other, kBen, PowerUpMessage::Kind::DoubleDaub, room.Round().CallDueAt(8) + 2);
  ASSERT_TRUE(result.accepted) << result.reason;
  EXPECT_EQ(result.marks, (std::vector<PowerUpResultMessage::Mark>{{1, open[0]}}))
      << "the one cell left, and nothing on the card that won";
}

TEST_P(LiveRoomTest, ClaimsCountPowerMarksAndAnInstantCellWinsOnceItsNumberIsCalled) {
  LiveRoom& room = QuietRound();
  CallUpTo(room, 4);
  LiveRoundState state = room.Round();
  // Ann's first group 5, 6, 1, 7, 8: the 1 is called, power-ups daubed the others. Ben's 62 (the
  // 7th call) is his first card's instant-bingo cell.
  state.FindSeat(kAnn)->powerMarks[0] = 0b11011;
  state.FindSeat(kBen)->instantCells[0] = 20;
  LiveRoom& other = Store(room, state, room.Round().CallDueAt(4) + 1);
  const int64_t now = room.Round().CallDueAt(4) + 2;
  auto line = ClaimOne(other, kAnn, 0, 0, now);
  EXPECT_TRUE(line.accepted) << line.reason;
  EXPECT_EQ(line.placings, (std::vector<int>{1, 2})) << "the group with power marks and the middle line";

  auto instant = [&](const std::string& player, int card, int64_t at) {
    // The last field makes this an instant-bingo claim. The pattern given is 0, Ben's first group,
    // which is far from complete, so acceptance rests on the instant cell alone.
    auto out = other.Claim(player, ClaimMessage{other.Round().roundNo, card, 0, true}, at);
    return OfType<ClaimResultMessage>(out, player).at(0);
  };
  EXPECT_EQ(instant(kBen, 1, now).reason, "PatternIncomplete") << "a card without an instant cell";
  EXPECT_EQ(instant(kBen, 0, now).reason, "BeforeItsBall");
  CallUpTo(other, 7);
  auto won = instant(kBen, 0, other.Round().CallDueAt(7));
  EXPECT_TRUE(won.accepted) << won.reason;
  // At the 7th call his corners still lack the 63, so the instant cell adds one placing after
  // Ann's two.
  EXPECT_EQ(won.placings, std::vector<int>{3}) << "no pattern complete yet: one bingo";
  EXPECT_EQ(instant(kBen, 0, other.Round().CallDueAt(7) + 1).reason, "AlreadyClaimed");
}

TEST_P(LiveRoomTest, ADamagedStoredRoundIsLeftAndTheRoomGoesOn) {
  LiveRoom& first = Node(kStart);
  // Valid JSON without the rest of a round, stored as the next revision so that it replaces the
  // good one.
  ASSERT_TRUE(storage->PutLiveRound(StoredLiveRound{"Live", 1, first.Revision() + 1, "{\"room\":\"Live\"}"}));
  std::vector<std::string> logged;
  // Set before the second node opens, as the line is logged while it reads the stored round.
  CloudLog::SetSink([&](CloudLogLevel, std::string_view line) { logged.emplace_back(line); });
  LiveRoom& second = Node(kStart + 1);
  EXPECT_EQ(second.Round().roundNo, 2);
  EXPECT_EQ(second.Round().status, LiveRoundState::Status::Waiting);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged[0].find("unreadable"), std::string::npos) << logged[0];
}

// Names each variant by its database instead of by an index, so results read as Sqlite or
// Postgres.
INSTANTIATE_TEST_SUITE_P(Storages, LiveRoomTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
}  // namespace cloud
