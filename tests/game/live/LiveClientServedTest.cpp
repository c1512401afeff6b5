// The game's live client in a real served cloud's live room, beside another player on a socket of
// their own: the same calls in the same order, the cloud's answers to claims, and a connection
// cut mid-round that comes back into the same round with every call.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "engine/core/MainThread.h"
#include "engine/core/RealTimeLinks.h"
#include "engine/io/WebSocket.h"
#include "game/backend/CloudService.h"
#include "game/live/LiveClient.h"
#include "game/session/GameStatics.h"
#include "support/EngineTest.h"
#include "support/ws/TcpProxy.h"
#include "support/ws/WebSocketTestServer.h"
#include "tests/game/live/RedirectedTransport.h"
#include "tests/game/live/ServedLiveCloud.h"

namespace game {
namespace {

using cloud::LiveMessageCodec;

// Another player in the room, on the engine's WebSocket straight to the cloud: what they heard
// of each round, put together as a client must (a round start brings the calls so far).
struct OtherPlayer {
  std::unique_ptr<engine::WebSocket> socket;
  std::map<int64_t, std::vector<int>> calls;
  std::map<int64_t, size_t> cards;
  std::set<int64_t> ended;
  std::vector<std::string> faults;

  void Open(const cloud::LiveAddress& address) {
    engine::WebSocket::Options options;
    options.subprotocols = {"bingo-live.1", "ticket." + address.ticket};
    engine::WebSocket::Events events;
    events.onOpen = [this](const std::string&) {
      socket->Send(LiveMessageCodec::Encode(cloud::JoinMessage{"Live", 1}));
    };
    events.onMessage = [this](const std::string& text) { Heard(text); };
    socket = engine::WebSocket::Open(address.url, options, events);
  }

  void Heard(const std::string& text) {
    auto decoded = LiveMessageCodec::Decode(text);
    if (!decoded.message) return faults.push_back(decoded.error);
    if (auto* start = std::get_if<cloud::RoundStartMessage>(&*decoded.message)) {
      auto& known = calls[start->round];
      if (start->calls.size() >= known.size()) known = start->calls;
      if (!start->cards.empty()) cards[start->round] = start->cards.size();
    } else if (auto* call = std::get_if<cloud::CallMessage>(&*decoded.message)) {
      auto& known = calls[call->round];
      if (call->index == static_cast<int>(known.size()) + 1)
        known.push_back(call->number);
      else if (call->index > static_cast<int>(known.size()) + 1)
        faults.push_back("a call came out of order");
    } else if (auto* end = std::get_if<cloud::RoundEndMessage>(&*decoded.message)) {
      ended.insert(end->round);
    }
  }
};

// The game's side: each round's calls as Round() held them when the round ended.
class RoundsHeard : public LiveClient::Listener {
 public:
  void OnLiveState(LiveClient::State s) override { states.push_back(s); }
  void OnRoundEnd(const cloud::RoundEndMessage& m) override {
    if (LiveClient::Get().Round()) calls[m.round] = LiveClient::Get().Round()->calls;
    if (LiveClient::Get().Round() && !LiveClient::Get().Round()->cards.empty()) held.insert(m.round);
  }
  void OnClaimResult(const cloud::ClaimResultMessage& m) override { results.push_back(m); }

  std::vector<LiveClient::State> states;
  std::map<int64_t, std::vector<int>> calls;
  std::set<int64_t> held;  // rounds the game had cards in
  std::vector<cloud::ClaimResultMessage> results;
};

class LiveClientServedTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cloud::CloudLog::Silence();
    ResetAllStatics();
    engine::RealTimeLinks::ResetStatics();
    ServedLiveCloud::Options options;
    options.startMicros = kStartUnixMicros;
    cloudServer = std::make_unique<ServedLiveCloud>(dataDir, options);
    relay = std::make_unique<testsupport::TcpProxy>(cloudServer->port());
    // The game reaches the live room through the relay, so the test can cut its connection.
    CloudService::Use(std::make_unique<cloud::HttpClient>(std::make_shared<RedirectedTransport>(
        cloudServer->url(), "http://127.0.0.1:" + std::to_string(relay->port()))));
    CloudService::Get()->LoginWithDeviceId("device-game", true, {}, {});
    other = std::make_unique<cloud::HttpClient>(
        std::make_shared<cloud::HttplibCloudTransport>(cloudServer->url()));
    other->LoginWithDeviceId("device-other", true, {}, {});
    ASSERT_TRUE(RunUntil([&] { return CloudService::Get()->IsLoggedIn() && other->IsLoggedIn(); }));
    LiveClient::Get().SetListener(&game);
  }
  void TearDown() override {
    ResetAllStatics();
    otherPlayer.socket.reset();
    other.reset();
    engine::WebSocket::ResetStatics();
    engine::MainThread::Clear();
    relay.reset();
    cloudServer.reset();
    engine::RealTimeLinks::ResetStatics();
    cloud::CloudLog::SetSink({});
    EngineTest::TearDown();
  }

  bool RunUntil(const std::function<bool()>& done, double seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Both players join; answers the first round that both hold cards in, once the game is in it.
  int64_t BothJoin() {
    LiveClient::Get().Join("Live", 1);
    otherPlayer.Open(*other->LiveRooms());
    int64_t round = 0;
    const bool seated = RunUntil([&] {
      const auto& r = LiveClient::Get().Round();
      if (!r || r->cards.empty() || !otherPlayer.cards.count(r->round)) return false;
      round = r->round;
      return true;
    });
    EXPECT_TRUE(seated) << "both players got cards in one round";
    return round;
  }

  std::unique_ptr<ServedLiveCloud> cloudServer;
  std::unique_ptr<testsupport::TcpProxy> relay;
  std::unique_ptr<cloud::HttpClient> other;
  OtherPlayer otherPlayer;
  RoundsHeard game;
};

TEST_F(LiveClientServedTest, TwoPlayersHearTheSameCallsInTheSameOrderAndAnEarlyClaimIsRefused) {
  const int64_t round = BothJoin();
  ASSERT_GT(round, 0);
  EXPECT_EQ(LiveClient::Get().state(), LiveClient::State::Open);
  // A claim on the first ball cannot be a bingo: no pattern is complete with one number and the
  // free centre.
  ASSERT_TRUE(RunUntil([&] { return !LiveClient::Get().Round()->calls.empty(); }));
  LiveClient::Get().Claim(round, 0, 0);
  ASSERT_TRUE(RunUntil([&] { return !game.results.empty(); }));
  EXPECT_FALSE(game.results[0].accepted);
  EXPECT_EQ(game.results[0].round, round);
  EXPECT_FALSE(game.results[0].reason.empty());

  ASSERT_TRUE(RunUntil([&] { return game.calls.count(round) && otherPlayer.ended.count(round); }));
  EXPECT_TRUE(game.held.count(round));
  EXPECT_FALSE(game.calls[round].empty());
  EXPECT_EQ(game.calls[round], otherPlayer.calls[round]);
  EXPECT_TRUE(otherPlayer.faults.empty()) << ::testing::PrintToString(otherPlayer.faults);
  EXPECT_FALSE(log->Contains(other->LiveRooms()->ticket));
  EXPECT_FALSE(log->Contains(CloudService::Get()->LiveRooms()->ticket)) << "the ticket is never logged";
}

TEST_F(LiveClientServedTest, AConnectionCutMidRoundComesBackIntoTheSameRoundWithEveryCall) {
  const int64_t round = BothJoin();
  ASSERT_GT(round, 0);
  ASSERT_TRUE(RunUntil([&] { return LiveClient::Get().Round()->calls.size() >= 3; }));
  ASSERT_EQ(LiveClient::Get().Round()->round, round) << "still the round both hold cards in";
  game.states.clear();
  relay->CutAll();
  ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Reconnecting; }));
  ASSERT_TRUE(RunUntil([] { return LiveClient::Get().state() == LiveClient::State::Open; }));
  EXPECT_EQ(relay->Accepted(), 2);
  EXPECT_EQ(LiveClient::Get().Round()->round, round) << "back in the same round";
  EXPECT_FALSE(LiveClient::Get().Round()->cards.empty()) << "with the same seat";

  ASSERT_TRUE(RunUntil([&] { return game.calls.count(round) && otherPlayer.ended.count(round); }));
  EXPECT_EQ(game.calls[round], otherPlayer.calls[round]) << "no call lost, repeated or out of order";
  EXPECT_EQ(game.states,
            (std::vector<LiveClient::State>{LiveClient::State::Reconnecting, LiveClient::State::Open}));
}

// A node with TLS serves its live rooms over wss on the same port; the game checks the node's
// certificate against the CA file its settings name, as it does for its HTTP calls.
TEST_F(LiveClientServedTest, ANodeWithTlsIsReachedOverWssCheckedAgainstTheCaFile) {
  ASSERT_TRUE(testsupport::WebSocketTestServer::MakeCertificate(dataDir));
  ServedLiveCloud::Options options;
  options.startMicros = kStartUnixMicros;
  options.tlsCertFile = dataDir + "/cert.pem";
  options.tlsKeyFile = dataDir + "/key.pem";
  ResetAllStatics();
  std::filesystem::create_directories(dataDir + "/tls");
  ServedLiveCloud secure(dataDir + "/tls", options);
  ASSERT_EQ(secure.url().rfind("https://127.0.0.1:", 0), 0u);
  CloudService::Use(std::make_unique<cloud::HttpClient>(
      std::make_shared<cloud::HttplibCloudTransport>(secure.url(), options.tlsCertFile)));
  CloudService::Get()->LoginWithDeviceId("device-tls", true, {}, {});
  ASSERT_TRUE(RunUntil([] { return CloudService::Get()->IsLoggedIn(); }));
  ASSERT_EQ(CloudService::Get()->LiveRooms()->url,
            "wss://127.0.0.1:" + std::to_string(secure.port()) + "/v1/live");
  LiveClient::Get().SetListener(&game);
  LiveClient::Get().Join("Live", 2);
  ASSERT_TRUE(
      RunUntil([] { return LiveClient::Get().Round() && !LiveClient::Get().Round()->cards.empty(); }));
  EXPECT_EQ(LiveClient::Get().Round()->cards.size(), 2u);
  EXPECT_EQ(LiveClient::Get().state(), LiveClient::State::Open);
  LiveClient::Get().Leave();
  ResetAllStatics();
}

}  // namespace
}  // namespace game
