// The game's live client over a real WebSocket: a small live room of the test's own speaks the
// rooms' messages, and the login (the ticket the connection is opened with) comes from a real
// served cloud.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "cloud/live/LiveMessageCodec.h"
#include "engine/core/MainThread.h"
#include "engine/core/RealTimeLinks.h"
#include "engine/io/WebSocket.h"
#include "game/backend/CloudService.h"
#include "game/live/LiveClient.h"
#include "game/session/GameStatics.h"
#include "support/EngineTest.h"
#include "support/ws/WebSocketTestServer.h"
#include "tests/cloud/served/ServedCloud.h"
#include "tests/game/live/RedirectedTransport.h"

namespace game {
namespace {

using cloud::LiveMessageCodec;
using testsupport::WebSocketTestServer;

// A live room as the cloud would run it, reduced to what the client must handle: it answers a
// join with the round so far and a claim with a result; the test calls the balls.
class FakeRoom {
 public:
  // The round number the tests claim, buy and call against. `round` starts from it, and one test
  // moves `round` on to 8 while this stays 7.
  static constexpr int64_t kRound = 7;

  // The handler keeps a pointer to this object, so the room must outlive the server made from
  // these options.
  WebSocketTestServer::Options Options() {
    WebSocketTestServer::Options o;
    // The client offers two subprotocols, `bingo-live.1` and `ticket.` with the ticket behind it;
    // the prefix matches the first and not the second.
    o.choosePrefix = "bingo-live.";
    o.onMessage = [this](WebSocketTestServer::Peer& peer, const std::string& text) { Handle(peer, text); };
    return o;
  }

  // Each answer goes to the peer that asked, while the tests send their own messages to all peers.
  // A text that can't be decoded gets no answer.
  void Handle(WebSocketTestServer::Peer& peer, const std::string& text) {
    auto decoded = LiveMessageCodec::Decode(text);
    if (!decoded.message) return;
    if (auto* join = std::get_if<cloud::JoinMessage>(&*decoded.message)) {
      // Start() locks `mutex` itself, so this branch must not hold it: std::mutex can't be locked
      // twice by one thread. A repeated join gets the same kind of answer, with every ball called
      // by then, and that is how a client catches up.
      peer.Send(LiveMessageCodec::Encode(Start(join->room)));
    } else if (auto* claim = std::get_if<cloud::ClaimMessage>(&*decoded.message)) {
      cloud::ClaimResultMessage result;
      result.round = claim->round;
      result.card = claim->card;
      // Pattern 3 is the one this room accepts. A claim with pattern 5 or 0 comes back refused as
      // PatternIncomplete.
      result.accepted = claim->pattern == 3;
      if (result.accepted)
        result.placings = {1};
      else
        result.reason = "PatternIncomplete";
      peer.Send(LiveMessageCodec::Encode(result));
    } else if (std::get_if<cloud::ExtraBallsMessage>(&*decoded.message)) {
      std::lock_guard lock(mutex);
      // A request taken in silence returns before `++bought`, so it leaves no trace in the count:
      // if the client asks again later, that answer says bought 1, not 2.
      if (!answerRequests) return;
      ++bought;
      peer.Send(LiveMessageCodec::Encode(cloud::ExtraBallsResultMessage{round, true, "", bought}));
    } else if (auto* power = std::get_if<cloud::PowerUpMessage>(&*decoded.message)) {
      std::lock_guard lock(mutex);
      if (!answerRequests) return;
      cloud::PowerUpResultMessage result;
      result.round = power->round;
      result.kind = power->kind;
      result.accepted = true;
      // Fixed marks, whatever the kind: card 0 cell 4 and card 1 cell 20, which Recorder writes as
      // "0:4 1:20".
      result.marks = {{0, 4}, {1, 20}};
      peer.Send(LiveMessageCodec::Encode(result));
    } else if (std::get_if<cloud::DeclineExtraBallsMessage>(&*decoded.message)) {
      // The player's part ends: their own round end.
      cloud::RoundEndMessage end;
      end.round = round;
      // Differs from the 5000 that a test later sends as the room's own end, so the value the
      // client keeps shows which of the two it took.
      end.nextStartsInMs = 20000;
      peer.Send(LiveMessageCodec::Encode(end));
    }
  }

  // Used for the answer to a join and, called by a test directly, for announcing a new round to a
  // client that didn't ask.
  cloud::RoundStartMessage Start(const std::string& room) {
    std::lock_guard lock(mutex);
    cloud::RoundStartMessage m;
    m.room = room;
    m.round = round;
    // Before the first ball the round is still waiting, with 5000 ms to go; from the first ball on
    // it is calling and the wait is 0.
    m.calling = !calls.empty();
    m.startsInMs = calls.empty() ? 5000 : 0;
    m.paceMs = 3000;
    m.size = 30;
    m.players = 2;
    m.bingosLeft = 5;
    m.calls = calls;
    return m;
  }

  // Records the call, and sends it to everyone unless `send` is false (a call the client missed).
  std::string Call(int number) {
    // Only records and encodes: the caller hands the returned text to SendToAll, or drops it to
    // leave a gap for the client to notice. The index is the size after the push, so it counts
    // from 1: the first ball, 5, becomes "call 1 5".
    std::lock_guard lock(mutex);
    calls.push_back(number);
    return LiveMessageCodec::Encode(cloud::CallMessage{round, static_cast<int>(calls.size()), number});
  }

  // Returns a copy, so a test can compare the balls without holding the lock.
  std::vector<int> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  // Tests that change this or the fields below do so under `mutex`, since the handler uses them to
  // answer.
  int64_t round = kRound;
  std::vector<int> calls;
  bool answerRequests = true;  // false: purchases and power-ups are taken without a word
  int bought = 0;
};

// What the screen in front hears, as lines, with the thread each came on.
class Recorder : public LiveClient::Listener {
 public:
  // The state is written as its enum number; StateLine() builds the same text for the expected
  // lines.
  void OnLiveState(LiveClient::State s) override { Add("state " + std::to_string(static_cast<int>(s))); }
  void OnRoundStart(const cloud::RoundStartMessage& m) override {
    Add("roundStart " + std::to_string(m.round) + " calls " + std::to_string(m.calls.size()));
  }
  void OnCall(const cloud::CallMessage& m) override {
    Add("call " + std::to_string(m.index) + " " + std::to_string(m.number));
  }
  void OnClaimResult(const cloud::ClaimResultMessage& m) override {
    Add("claimResult " + std::to_string(m.card) + (m.accepted ? " accepted" : " refused " + m.reason));
  }
  void OnStandings(const cloud::StandingsMessage& m) override {
    Add("standings " + std::to_string(m.entries.size()) + " left " + std::to_string(m.bingosLeft));
  }
  void OnRoundEnd(const cloud::RoundEndMessage& m) override { Add("roundEnd " + std::to_string(m.round)); }
  void OnExtraBallsResult(const cloud::ExtraBallsResultMessage& m) override {
    Add("extraBallsResult " + std::string(m.accepted ? "accepted" : "refused " + m.reason) + " bought " +
        std::to_string(m.bought));
  }
  void OnPowerUpResult(const cloud::PowerUpResultMessage& m) override {
    std::string line = "powerUpResult " + std::string(m.accepted ? "accepted" : "refused " + m.reason);
    for (const auto& mark : m.marks)
      line += " " + std::to_string(mark.card) + ":" + std::to_string(mark.cell);
    Add(line);
  }

  // Takes no lock, so it relies on the client calling its listener on the thread that runs the
  // test, which one test checks through `threads`. Tests clear `lines` alone, and after that the
  // two vectors no longer match index by index.
  void Add(std::string line) {
    lines.push_back(std::move(line));
    threads.push_back(std::this_thread::get_id());
  }
  // Compares whole lines, so a test must spell out the full text, reason and counts included.
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
};

std::string StateLine(LiveClient::State s) { return "state " + std::to_string(static_cast<int>(s)); }

// Runs two servers side by side: `served` gives the login and its ticket, `room` plays the live
// room through `fake`. The client under test is the LiveClient singleton, so statics are reset
// around each test, and within the loops that need a fresh client.
class LiveClientTest : public testsupport::EngineTest {
 protected:
  // The base fixture goes first, because the served cloud puts its database in the `dataDir`
  // inherited from it.
  void SetUp() override {
    EngineTest::SetUp();
    ResetAllStatics();
    engine::RealTimeLinks::ResetStatics();
    cloud::BackendOptions backend;
    backend.dbPath = dataDir + "/served-cloud.db";
    served = std::make_unique<cloud::ServedCloud>(backend);
  }
  // The client is reset while `heard`, the listener it was given by plain pointer, and the room
  // still exist. The served cloud goes only after the base fixture is torn down.
  void TearDown() override {
    ResetAllStatics();
    engine::WebSocket::ResetStatics();
    engine::MainThread::Clear();
    room.reset();
    EngineTest::TearDown();
    served.reset();
    engine::RealTimeLinks::ResetStatics();
  }

  // Logs in to the served cloud; the live rooms are then looked for at `liveServer` (or at the
  // served cloud itself).
  void LogIn(WebSocketTestServer* liveServer) {
    // The port is read from the running server, so the room must be created before the login.
    const std::string base = liveServer ? "http://127.0.0.1:" + std::to_string(liveServer->port()) : "";
    CloudService::Use(
        std::make_unique<cloud::HttpClient>(std::make_shared<RedirectedTransport>(served->url(), base)));
    CloudService::Get()->LoginWithDeviceId("device-live", true, {}, {});
    // The login is answered over several frames, and the ticket below can be read only once it is
    // complete. ASSERT macros return from the function they stand in, so helpers that use them
    // return void.
    ASSERT_TRUE(RunUntil([] { return CloudService::Get()->IsLoggedIn(); }));
    // Kept so that tests can compare it with the offered subprotocol and search the log for it.
    ticket = CloudService::Get()->LiveRooms()->ticket;
    ASSERT_FALSE(ticket.empty());
  }

  void StartRoom() {
    // Server first, since LogIn() needs its port. The listener is set before any join, so that
    // even the Connecting state is recorded.
    room = std::make_unique<WebSocketTestServer>(fake.Options());
    LogIn(room.get());
    LiveClient::Get().SetListener(&heard);
  }

  // Joins and waits until the round is there.
  void JoinAndWait(int cards = 2) {
    LiveClient::Get().Join("Live", cards);
    ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Open; }))
        << ::testing::PrintToString(heard.lines);
  }

  // Runs frames until `done` holds, and gives up after `seconds`. Waiting without frames would not
  // do: the client's news reaches the listener on this thread, as frames run.
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) { return FramesUntil(done, seconds); }

  // Counts what the client sent, over all connections of the current server. The quotes on both
  // sides keep similar types apart: "extraBalls" does not match "declineExtraBalls".
  size_t Count(const std::string& type) const {
    size_t n = 0;
    for (const auto& text : room->Received())
      if (text.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<cloud::ServedCloud> served;
  // Declared before `room` because the server's handler points into it: members are destroyed in
  // reverse order, so the server goes first.
  FakeRoom fake;
  std::unique_ptr<WebSocketTestServer> room;
  Recorder heard;
  std::string ticket;
};

TEST_F(LiveClientTest, LiveRoomsAreOfferedOnlyWithAServedCloudAndALogin) {
  // The embedded cloud of a fresh install: no live rooms.
  ASSERT_NE(CloudService::Get(), nullptr);
  EXPECT_FALSE(LiveClient::Available());
  CloudService::Use(
      std::make_unique<cloud::HttpClient>(std::make_shared<cloud::HttplibCloudTransport>(served->url())));
  EXPECT_FALSE(LiveClient::Available()) << "a served cloud, but nobody logged in";
  CloudService::Get()->LoginWithDeviceId("device-offer", true, {}, {});
  ASSERT_TRUE(RunUntil([] { return CloudService::Get()->IsLoggedIn(); }));
  EXPECT_TRUE(LiveClient::Available());
  // No frame runs between this and the check, so the offer must be gone as soon as the login is.
  CloudService::Get()->ForgetLogin();
  EXPECT_FALSE(LiveClient::Available());

  // Joining without live rooms fails at once, without a connection.
  LiveClient::Get().SetListener(&heard);
  LiveClient::Get().Join("Live", 1);
  // Checked without running a frame: Join() itself must reach Failed, and no real-time link may be
  // left counted as open.
  EXPECT_EQ(LiveClient::Get().state(), LiveClient::State::Failed);
  EXPECT_EQ(engine::RealTimeLinks::Open(), 0);
}

TEST_F(LiveClientTest, JoinsWithTheTicketAsASubprotocolAndFollowsTheRound) {
  StartRoom();
  JoinAndWait(2);
  ASSERT_EQ(room->Offers().size(), 1u);
  EXPECT_EQ(room->Offers()[0], (std::vector<std::string>{"bingo-live.1", "ticket." + ticket}));
  EXPECT_EQ(room->Targets()[0], "/v1/live");
  ASSERT_EQ(room->Received().size(), 1u);
  EXPECT_EQ(room->Received()[0], LiveMessageCodec::Encode(cloud::JoinMessage{"Live", 2}));

  // These two get the indexes 1 and 2. The foreign call below carries index 3, which would be next
  // in line, so only its round number, 6, tells the client to drop it.
  room->SendToAll(fake.Call(5));
  room->SendToAll(fake.Call(20));
  // The same call twice, and a call of another round, are not news.
  room->SendToAll(LiveMessageCodec::Encode(cloud::CallMessage{FakeRoom::kRound, 2, 20}));
  room->SendToAll(LiveMessageCodec::Encode(cloud::CallMessage{FakeRoom::kRound - 1, 3, 40}));
  room->SendToAll("{\"v\":1,\"type\":\"call\",\"round\":7}");  // unreadable: ignored
  cloud::StandingsMessage standings;
  standings.round = FakeRoom::kRound;
  // Players 3 and bingos left 4 differ from the 2 and 5 of the round start, so the checks on the
  // round below prove that the standings updated it.
  standings.players = 3;
  standings.size = 30;
  standings.bingosLeft = 4;
  standings.entries = {cloud::LiveStanding{1, true, "00000000000000BB", "Ann", 1}};
  room->SendToAll(LiveMessageCodec::Encode(standings));
  cloud::RoundEndMessage end;
  end.round = FakeRoom::kRound;
  end.nextStartsInMs = 10000;
  // Sent last, so it also serves as a marker: once it is heard, everything sent before it has been
  // handled.
  room->SendToAll(LiveMessageCodec::Encode(end));
  ASSERT_TRUE(RunUntil([&] { return heard.Has("roundEnd 7"); })) << ::testing::PrintToString(heard.lines);

  // Compares the complete list, so a line from the repeated call, the foreign call or the
  // unreadable one would fail it.
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{StateLine(LiveClient::State::Connecting),
                                      StateLine(LiveClient::State::Open), "roundStart 7 calls 0", "call 1 5",
                                      "call 2 20", "standings 1 left 4", "roundEnd 7"}));
  for (auto id : heard.threads) EXPECT_EQ(id, std::this_thread::get_id());
  const auto& round = LiveClient::Get().Round();
  ASSERT_TRUE(round);
  EXPECT_EQ(round->calls, (std::vector<int>{5, 20}));
  EXPECT_EQ(round->standings, standings.entries);
  EXPECT_EQ(round->players, 3);
  EXPECT_EQ(round->bingosLeft, 4);
  ASSERT_TRUE(LiveClient::Get().RoundEnd());
  EXPECT_EQ(LiveClient::Get().RoundEnd()->nextStartsInMs, 10000);

  // The next round replaces the last one, and its end is forgotten.
  {
    // The scope matters: fake.Start() below takes the same mutex, so the lock must be released
    // before it.
    std::lock_guard lock(fake.mutex);
    fake.round = 8;
    fake.calls.clear();
  }
  // Pushed without a join from the client, as a room does when its next round begins.
  room->SendToAll(LiveMessageCodec::Encode(fake.Start("Live")));
  ASSERT_TRUE(RunUntil([&] { return heard.Has("roundStart 8 calls 0"); }));
  EXPECT_EQ(LiveClient::Get().Round()->round, 8);
  EXPECT_TRUE(LiveClient::Get().Round()->calls.empty());
  EXPECT_FALSE(LiveClient::Get().RoundEnd());

  EXPECT_FALSE(log->Contains(ticket)) << "the ticket is never logged";
  EXPECT_TRUE(
      log->Contains("LiveClient: connecting to ws://127.0.0.1:" + std::to_string(room->port()) + "/v1/live"));
}

TEST_F(LiveClientTest, AMissingCallBringsTheWholeRoundBack) {
  StartRoom();
  JoinAndWait();
  fake.Call(5);  // the client never hears this one
  // Arrives with index 2 while the client holds no ball. The gap makes it join again, and the
  // answer carries both 5 and 20.
  room->SendToAll(fake.Call(20));
  ASSERT_TRUE(RunUntil([&] { return heard.Has("roundStart 7 calls 2"); }))
      << ::testing::PrintToString(heard.lines);
  EXPECT_EQ(LiveClient::Get().Round()->calls, (std::vector<int>{5, 20}));
  EXPECT_EQ(Count("join"), 2u) << "the join was sent again";
  EXPECT_FALSE(heard.Has("call 2 20")) << "the round start brought it, not the call out of order";
  // Index 3 follows the two balls from the round start, so it is heard as an ordinary call: the
  // client's count is in step again.
  room->SendToAll(fake.Call(33));
  ASSERT_TRUE(RunUntil([&] { return heard.Has("call 3 33"); }));
}

TEST_F(LiveClientTest, ALostConnectionIsOpenedAgainAndTheRoundCaughtUp) {
  struct Case {
    const char* name;
    std::function<void(WebSocketTestServer&)> lose;
  };
  // One connection breaks off without a word, the other is closed properly with a code and a
  // reason. Both must lead to a new connection.
  const Case cases[] = {
      {"cut", [](WebSocketTestServer& s) { s.CutAll(); }},
      {"closed as too slow", [](WebSocketTestServer& s) { s.CloseAll(1008, "too slow"); }},
  };
  StartRoom();
  JoinAndWait();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run on the same client and server, so the expectations are relative to the counts
    // at the start of each pass.
    const size_t upgrades = room->Offers().size();
    const size_t joins = Count("join");
    // The number is the count of balls so far plus one: 1 in the first pass, and 4 in the second,
    // after 1, 60 and 61. The round starts after the rejoins therefore carry 3 and then 6 calls.
    room->SendToAll(fake.Call(static_cast<int>(fake.Calls().size()) + 1));
    ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls == fake.Calls(); }));
    // Makes the positions checked below start at the loss, and keeps the first pass's claim result
    // from satisfying the second pass's wait.
    heard.lines.clear();
    c.lose(*room);
    ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Reconnecting; }));
    EXPECT_GT(engine::RealTimeLinks::Open(), 0) << "the back-off runs on real time too";
    // Balls called while the connection was down, and a claim made meanwhile.
    fake.Call(60);
    fake.Call(61);
    // Nothing is open at this point, so the client must hold the claim until it has rejoined; the
    // answer is awaited below.
    LiveClient::Get().Claim(FakeRoom::kRound, 0, 3);
    ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Open; }))
        << ::testing::PrintToString(heard.lines);
    EXPECT_EQ(room->Offers().size(), upgrades + 1);
    EXPECT_EQ(room->Offers().back(), (std::vector<std::string>{"bingo-live.1", "ticket." + ticket}));
    EXPECT_EQ(Count("join"), joins + 1);
    // 60 and 61 were never sent as calls, so they can only have come with the rejoin's round
    // start.
    EXPECT_EQ(LiveClient::Get().Round()->calls, fake.Calls());
    ASSERT_TRUE(RunUntil([&] { return heard.Has("claimResult 0 accepted"); }))
        << ::testing::PrintToString(heard.lines);
    EXPECT_EQ(heard.lines[0], StateLine(LiveClient::State::Reconnecting));
    EXPECT_EQ(heard.lines[1], StateLine(LiveClient::State::Open));
    EXPECT_EQ(heard.lines[2], "roundStart 7 calls " + std::to_string(fake.Calls().size()));
    EXPECT_TRUE(log->Contains("trying again in 0.5 s")) << "the first wait after a round is the shortest";
  }
}

TEST_F(LiveClientTest, ClaimsGoToTheCloudAndItsAnswersComeBack) {
  StartRoom();
  JoinAndWait();
  // The room accepts the first for its pattern 3 and refuses the second, pattern 5. Waiting for
  // the second answer is enough for both, as the room answers in the order it reads.
  LiveClient::Get().Claim(FakeRoom::kRound, 1, 3);
  LiveClient::Get().Claim(FakeRoom::kRound, 2, 5);
  ASSERT_TRUE(RunUntil([&] { return heard.Has("claimResult 2 refused PatternIncomplete"); }));
  EXPECT_TRUE(heard.Has("claimResult 1 accepted"));
  EXPECT_EQ(Count("claim"), 2u);
  EXPECT_NE(std::find(room->Received().begin(), room->Received().end(),
                      LiveMessageCodec::Encode(cloud::ClaimMessage{FakeRoom::kRound, 1, 3})),
            room->Received().end());
}

TEST_F(LiveClientTest, ExtraBallsPowerUpsAndTheInstantClaimGoToTheCloudAndTheirAnswersComeBack) {
  StartRoom();
  JoinAndWait();
  // The first 25 balls take the indexes 1 to 25, so whatever follows index 25 belongs to the
  // purchase.
  for (int n = 1; n <= 25; ++n) room->SendToAll(fake.Call(n));
  ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() == 25; }));
  LiveClient::Get().BuyExtraBalls(FakeRoom::kRound);
  LiveClient::Get().BuyExtraBalls(FakeRoom::kRound);  // one at a time: asked once
  ASSERT_TRUE(RunUntil([&] { return heard.Has("extraBallsResult accepted bought 1"); }))
      << ::testing::PrintToString(heard.lines);
  EXPECT_EQ(Count("extraBalls"), 1u);
  // The player's own balls go on from the 25 and extend the round the client keeps.
  for (int n = 26; n <= 30; ++n) room->SendToAll(fake.Call(n + 40));
  ASSERT_TRUE(RunUntil([&] { return heard.Has("call 30 70"); }));
  EXPECT_EQ(LiveClient::Get().Round()->calls.size(), 30u);
  EXPECT_EQ(LiveClient::Get().Round()->calls.back(), 70);

  LiveClient::Get().UsePowerUp(FakeRoom::kRound, cloud::PowerUpMessage::Kind::DoubleDaub);
  ASSERT_TRUE(RunUntil([&] { return heard.Has("powerUpResult accepted 0:4 1:20"); }));
  EXPECT_NE(std::find(room->Received().begin(), room->Received().end(),
                      LiveMessageCodec::Encode(
                          cloud::PowerUpMessage{FakeRoom::kRound, cloud::PowerUpMessage::Kind::DoubleDaub})),
            room->Received().end());
  // The room would refuse pattern 0, but the answer doesn't matter here: only the text that
  // reached the room is checked, for its instant flag.
  LiveClient::Get().Claim(FakeRoom::kRound, 1, 0, true);
  ASSERT_TRUE(RunUntil([&] { return Count("claim") == 1; }));
  EXPECT_NE(room->Received().back().find("\"instant\":true"), std::string::npos) << room->Received().back();

  // The decline ends the player's part: their own round end; the room's later one is dropped.
  LiveClient::Get().DeclineExtraBalls(FakeRoom::kRound);
  ASSERT_TRUE(RunUntil([&] { return heard.Has("roundEnd 7"); }));
  EXPECT_EQ(Count("declineExtraBalls"), 1u);
  // The value the fake room sends in answer to a decline. It must still stand after the room's own
  // end, with 5000, has come in.
  EXPECT_EQ(LiveClient::Get().RoundEnd()->nextStartsInMs, 20000);
  cloud::RoundEndMessage roomsEnd;
  roomsEnd.round = FakeRoom::kRound;
  roomsEnd.nextStartsInMs = 5000;
  room->SendToAll(LiveMessageCodec::Encode(roomsEnd));
  room->SendToAll(fake.Call(75));  // a marker: once it is in, the end before it was read
  // 25 balls, 5 bought and the marker make 31. The marker also shows that calls are still taken
  // after the player's round end.
  ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() == 31; }));
  EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "roundEnd 7"), 1);
  EXPECT_EQ(LiveClient::Get().RoundEnd()->nextStartsInMs, 20000);
}

TEST_F(LiveClientTest, RequestsUnansweredWhenTheConnectionWentAreAskedAgainOnlyWhereTheyStillMeanSomething) {
  struct Case {
    const char* name;
    int ballsOfThePurchaseCalled;  // while the connection was down
    size_t purchasesAsked;         // in all, the one before the cut included
  };
  const Case cases[] = {
      {"no ball of it came: asked again", 0, 2},
      {"its balls are coming: the cloud took it, not asked again", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pass gets a fresh client here and a fresh server, since `room` is dropped at its end,
    // so Count() starts from zero. `fake` and `heard` live on and are set back by hand.
    ResetAllStatics();
    {
      std::lock_guard lock(fake.mutex);
      fake.calls.clear();
      fake.bought = 0;
      fake.answerRequests = false;
    }
    StartRoom();
    JoinAndWait();
    for (int n = 1; n <= 25; ++n) room->SendToAll(fake.Call(n));
    ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() == 25; }));
    heard.lines.clear();
    LiveClient::Get().BuyExtraBalls(FakeRoom::kRound);
    LiveClient::Get().UsePowerUp(FakeRoom::kRound, cloud::PowerUpMessage::Kind::SingleDaub);
    // Both requests must have reached the room before the cut; otherwise they would be unsent
    // rather than unanswered, which is a different case.
    ASSERT_TRUE(RunUntil([&] { return Count("powerUp") == 1 && Count("extraBalls") == 1; }));
    room->CutAll();
    // The power-up's answer is lost with the connection: the screen hears so, and it never goes
    // again (the cloud may have used it).
    ASSERT_TRUE(RunUntil([&] { return heard.Has("powerUpResult refused ConnectionLost"); }))
        << ::testing::PrintToString(heard.lines);
    {
      // Turned on only after the cut, so the first requests stay unanswered while a purchase asked
      // again gets its result.
      std::lock_guard lock(fake.mutex);
      fake.answerRequests = true;
    }
    // In the second case 50 and 51 take the indexes 26 and 27. The rejoin then shows 27 balls
    // where the client had 25 when it bought, so it does not ask again; with 25 still, it does.
    for (int k = 0; k < c.ballsOfThePurchaseCalled; ++k) fake.Call(50 + k);
    ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Open; }));
    // Made while nothing was open, a power-up goes after the rejoin.
    ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() == fake.Calls().size(); }));
    // With balls of the purchase already called, no second request goes out, so there is no answer
    // to wait for.
    if (c.purchasesAsked == 2) {
      ASSERT_TRUE(RunUntil([&] { return heard.Has("extraBallsResult accepted bought 1"); }))
          << ::testing::PrintToString(heard.lines);
    }
    // Gives a wrongly repeated request time to reach the room before the counts are taken.
    Frames(10);
    EXPECT_EQ(Count("extraBalls"), c.purchasesAsked);
    EXPECT_EQ(Count("powerUp"), 1u);
    room.reset();
  }
}

TEST_F(LiveClientTest, APowerUpMadeWhileTheConnectionIsDownGoesAfterTheRejoin) {
  StartRoom();
  JoinAndWait();
  room->SendToAll(fake.Call(3));
  ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() == 1; }));
  room->CutAll();
  // The client must have noticed the loss first. A power-up sent on the old connection would count
  // as lost with it and be reported as refused.
  ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Reconnecting; }));
  LiveClient::Get().UsePowerUp(FakeRoom::kRound, cloud::PowerUpMessage::Kind::InstantBingo);
  ASSERT_TRUE(RunUntil([&] { return heard.Has("powerUpResult accepted 0:4 1:20"); }))
      << ::testing::PrintToString(heard.lines);
  EXPECT_EQ(Count("powerUp"), 1u);
  EXPECT_FALSE(heard.Has("powerUpResult refused ConnectionLost"));
}

TEST_F(LiveClientTest, ARefusalAtTheUpgradeStopsOnlyWhenTheCloudSaysNoLiveRoomsForThisPlayer) {
  struct Case {
    int status;
    LiveClient::State after;
  };
  // 401, 404 and 405 are final for this player and end in Failed; 429 and 503 mean not now, so the
  // client keeps trying.
  for (const Case& c : {Case{401, LiveClient::State::Failed}, Case{404, LiveClient::State::Failed},
                        Case{405, LiveClient::State::Failed}, Case{429, LiveClient::State::Reconnecting},
                        Case{503, LiveClient::State::Reconnecting}}) {
    SCOPED_TRACE(c.status);
    ResetAllStatics();
    WebSocketTestServer::Options options;
    // The upgrade itself is refused, so no join message gets through; attempts are counted by
    // their offers instead.
    options.refuseStatus = c.status;
    options.refuseBody = R"({"error":{"code":"X"}})";
    room = std::make_unique<WebSocketTestServer>(options);
    LogIn(room.get());
    LiveClient::Get().Join("Live", 1);
    ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().state() == c.after; }));
    if (c.after == LiveClient::State::Failed) {
      EXPECT_EQ(engine::RealTimeLinks::Open(), 0);
      // Unpaced frames: a retry would have come within these ten seconds of the game's clock.
      Step(10);
      EXPECT_EQ(LiveClient::Get().state(), LiveClient::State::Failed);
      EXPECT_EQ(room->Offers().size(), 1u);
      // A new join tries again (after a new login, say).
      LiveClient::Get().Join("Live", 1);
      ASSERT_TRUE(RunUntil([&] { return room->Offers().size() == 2; }));
    } else {
      // At least 2 rather than exactly 2, because the retries go on for as long as frames run.
      ASSERT_TRUE(RunUntil([&] { return room->Offers().size() >= 2; })) << "tried again";
    }
  }
}

TEST_F(LiveClientTest, AServedCloudWithoutLiveRoomsEndsInFailed) {
  // Without a separate live server the connection goes to the served cloud itself, which answers
  // 404 here, one of the final refusals.
  LogIn(nullptr);
  LiveClient::Get().SetListener(&heard);
  LiveClient::Get().Join("Live", 1);
  ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Failed; }))
      << ::testing::PrintToString(heard.lines);
  EXPECT_TRUE(log->Contains("LiveClient: the cloud refused the live connection (HTTP 404)"));
  EXPECT_FALSE(log->Contains(ticket));
}

TEST_F(LiveClientTest, LeavingClosesTheConnectionAndNothingMoreIsHeard) {
  StartRoom();
  JoinAndWait();
  EXPECT_GT(engine::RealTimeLinks::Open(), 0);
  LiveClient::Get().Leave();
  EXPECT_EQ(LiveClient::Get().state(), LiveClient::State::Idle);
  EXPECT_EQ(engine::RealTimeLinks::Open(), 0) << "headless frames run at full speed again";
  // The state and the link count change at once, but the close frame still has to travel, so this
  // one is waited for. 1000 is WebSocket's code for a normal close.
  ASSERT_TRUE(RunUntil([&] { return !room->ClosesReceived().empty(); }));
  EXPECT_EQ(room->ClosesReceived()[0], 1000);
  heard.lines.clear();
  // Ten seconds of the game's clock, far more than the 0.5 s of the first retry wait.
  Step(10);
  EXPECT_EQ(room->Offers().size(), 1u) << "no new connection after leaving";
  EXPECT_TRUE(heard.lines.empty());
  ASSERT_TRUE(LiveClient::Get().Round()) << "the last round stays readable";
}

TEST_F(LiveClientTest, AResetSilencesEverythingStillOnItsWay) {
  StartRoom();
  JoinAndWait();
  room->SendToAll(fake.Call(9));
  // Let the call arrive and wait in the main thread's queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // No frame has run since the call was sent, so its line can't be here yet; whatever is recorded
  // from now on came after the reset.
  heard.lines.clear();
  ResetAllStatics();
  // These frames would deliver the waiting call if the reset had left it a way to the listener.
  Frames(5);
  EXPECT_TRUE(heard.lines.empty()) << ::testing::PrintToString(heard.lines);
  EXPECT_EQ(engine::RealTimeLinks::Open(), 0);
  // The server learns of the closed socket a little later, so its side is waited for.
  ASSERT_TRUE(RunUntil([&] { return room->OpenConnections() == 0; }));
}

}  // namespace
}  // namespace game
