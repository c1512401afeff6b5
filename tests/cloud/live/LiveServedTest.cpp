// The live rooms as players reach them: `bingo-cloud serve` nodes as their own processes over the
// test's PostgreSQL and Redis, and players on WebSockets to them.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../HostedStores.h"
#include "../served/ServeProcess.h"
#include "LiveSocket.h"
#include "LiveTable.h"
#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LivePatterns.h"
#include "cloud/live/LiveRewardGrant.h"
#include "cloud/storage/PostgresStorage.h"

namespace cloud {
namespace {

using Json = nlohmann::json;
using std::chrono::steady_clock;
using Player = LiveTable::Player;

constexpr const char* kClock = "2027-03-10T14:00:00Z";

class LiveServedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloudLog::Silence();
    HostedStores::Clear();
  }
  void TearDown() override { CloudLog::SetSink({}); }

  // A node of the cloud over the shared stores, with live rounds at a test's pace.
  std::unique_ptr<ServeProcess> Node(int paceMs, int waitMs, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--postgres",     HostedStores::Postgres().Url(),
                                     "--redis",        HostedStores::Redis().Url(),
                                     "--connections",  "2",
                                     "--clock",        kClock,
                                     "--live-pace-ms", std::to_string(paceMs),
                                     "--live-wait-ms", std::to_string(waitMs),
                                     "--player-rate",  "0",
                                     "--address-rate", "0"};
    args.insert(args.end(), more.begin(), more.end());
    auto node = std::make_unique<ServeProcess>();
    EXPECT_TRUE(node->Start(args)) << node->output();
    return node;
  }

  static httplib::Result Call(int port, const std::string& operation, const Json& body,
                              const std::string& ticket = "") {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    return client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
  }

  static Player Login(int port, const std::string& device, const std::string& name) {
    Player player;
    auto login = Call(port, "LoginWithDeviceId", {{"deviceId", device}, {"createAccount", true}});
    EXPECT_TRUE(login && login->status == 200) << (login ? login->body : "no answer");
    if (!login || login->status != 200) return player;
    Json body = Json::parse(login->body);
    player.ticket = body.value("sessionTicket", "");
    player.id = body.value("playerId", "");
    player.name = name;
    auto named = Call(port, "UpdateDisplayName", {{"displayName", name}}, player.ticket);
    EXPECT_TRUE(named && named->status == 200) << (named ? named->body : "no answer");
    return player;
  }

  static std::string Metrics(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    auto answer = client.Get("/metrics");
    return answer && answer->status == 200 ? answer->body : "";
  }
  // The value of one sample ("name" or "name{labels}"); -1 when absent.
  static double Metric(const std::string& page, const std::string& sample) {
    size_t at = 0;
    while ((at = page.find(sample + " ", at)) != std::string::npos) {
      if (at == 0 || page[at - 1] == '\n') return std::stod(page.substr(at + sample.size() + 1));
      at += sample.size();
    }
    return -1;
  }

  // Pumps every table until `done` or the bound; false when the bound came first.
  static bool Play(std::vector<LiveTable*> tables, const std::function<bool()>& done,
                   std::chrono::seconds bound = std::chrono::seconds(120)) {
    auto deadline = steady_clock::now() + bound;
    while (steady_clock::now() < deadline) {
      bool any = false;
      for (auto* table : tables) any |= table->Pump();
      if (done()) return true;
      // Nothing new: wait for the first table's next message (or a moment).
      if (!any && !tables.empty()) {
        size_t known = tables.front()->socket().Messages().size();
        tables.front()->socket().WaitFor([known](const auto& m) { return m.size() > known; },
                                         std::chrono::milliseconds(10));
      }
    }
    return done();
  }

  static std::string Faults(const std::vector<LiveTable*>& tables) {
    std::string all;
    for (auto* table : tables)
      for (const auto& fault : table->faults) all += fault + "\n";
    return all;
  }
};

TEST_F(LiveServedTest, TheUpgradeChecksTheTicketAndNeitherAnswersNorLogsIt) {
  auto node = Node(100, 1000);
  const Player ann = Login(node->port(), "ann-device", "Annabel");
  ASSERT_FALSE(ann.ticket.empty());
  const std::string forged = ann.ticket.substr(0, ann.ticket.size() - 4) + "AAAA";

  struct Case {
    const char* name;
    std::vector<std::string> offered;
    int status;
    const char* code;
  };
  const Case cases[] = {
      {"no ticket", {"bingo-live.1"}, 401, nullptr},
      {"a ticket that is not one", {"bingo-live.1", "ticket.not-a-ticket"}, 401, nullptr},
      {"a forged ticket", {"bingo-live.1", "ticket." + forged}, 401, nullptr},
      {"not our protocol", {"chat", "ticket." + ann.ticket}, 400, "InvalidRequest"},
      {"the ticket first", {"ticket." + ann.ticket, "bingo-live.1"}, 101, nullptr},
      {"as the game offers it", LiveSocket::Offer(ann.ticket), 101, nullptr},
  };
  for (const auto& c : cases) {
    LiveSocket socket(node->port(), LiveSocket::Options{c.offered, 0});
    EXPECT_EQ(socket.status(), c.status) << c.name << ": " << socket.body();
    if (c.status == 101) {
      EXPECT_EQ(socket.protocol(), "bingo-live.1") << c.name << ": only ours, never the ticket";
      continue;
    }
    Json error = Json::parse(socket.body(), nullptr, false);
    ASSERT_TRUE(error.is_object()) << c.name << ": " << socket.body();
    EXPECT_EQ(error["error"].value("status", 0), c.status) << c.name;
    if (c.code) {
      EXPECT_EQ(error["error"].value("code", ""), c.code) << c.name;
    }
    EXPECT_EQ(socket.body().find(ann.ticket), std::string::npos) << c.name;
  }

  // Without the upgrade the endpoint says what it wants.
  httplib::Client plain("127.0.0.1", node->port());
  auto get = plain.Get("/v1/live");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 426);
  EXPECT_EQ(Json::parse(get->body)["error"].value("code", ""), "UpgradeRequired");

  // A node without Redis runs no live rooms.
  auto dir = std::filesystem::temp_directory_path() / ("live_off_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    ServeProcess alone;
    ASSERT_TRUE(alone.Start({"--db", (dir / "cloud.db").string(), "--clock", kClock})) << alone.output();
    const Player ben = Login(alone.port(), "ben-device", "Benedict");
    LiveSocket socket(alone.port(), LiveSocket::Options{LiveSocket::Offer(ben.ticket), 0});
    EXPECT_EQ(socket.status(), 404) << socket.body();
    EXPECT_EQ(Json::parse(socket.body(), nullptr, false)["error"].value("code", ""), "LiveRoomsOff")
        << socket.body();
    alone.StopWith(SIGTERM);
  }
  std::filesystem::remove_all(dir);

  node->StopWith(SIGTERM);
  const std::string log = node->output();
  EXPECT_EQ(log.find(ann.ticket), std::string::npos) << "the ticket never reaches the log";
  EXPECT_EQ(log.find(forged), std::string::npos);
  EXPECT_EQ(log.find("not-a-ticket"), std::string::npos);
  EXPECT_NE(log.find("GET /v1/live 101"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /v1/live 401"), std::string::npos) << log;
}

TEST_F(LiveServedTest, AJoinedPlayerHearsTheRoundAndMessagesThatAreNotOursCloseTheSocket) {
  auto node = Node(50, 300);
  LiveTable ann(node->port(), Login(node->port(), "ann-device", "Annabel"));
  ASSERT_TRUE(ann.open());
  ann.Join(2);
  ASSERT_TRUE(Play({&ann}, [&] { return !ann.ends.empty(); })) << "a whole round heard";
  EXPECT_EQ(Faults({&ann}), "");
  const int64_t round = ann.ends.begin()->first;
  EXPECT_EQ(ann.cardsOf[round].size(), 2u) << "dealt the cards asked for";
  EXPECT_GE(ann.callsOf[round].size(), 1u);
  for (const auto& standing : ann.standingsOf[round]) {
    if (standing.real) {
      EXPECT_EQ(standing.displayName, "Annabel") << "named from the player's profile";
    }
  }

  struct Case {
    const char* name;
    std::string text;
    bool binary;
    int code;
  };
  const Case cases[] = {
      {"not JSON", "hello", false, 1007},
      {"a message of the cloud's", LiveMessageCodec::Encode(CallMessage{1, 1, 5}), false, 1008},
      {"a binary frame", LiveMessageCodec::Encode(JoinMessage{"Live", 1}), true, 1003},
      {"an unknown room", LiveMessageCodec::Encode(JoinMessage{"Nowhere", 1}), false, 1008},
      {"a frame over the size", std::string(LiveMessageCodec::kMaxBytes + 1, ' '), false, 1009},
  };
  for (const auto& c : cases) {
    LiveSocket socket(node->port(), LiveSocket::Options{LiveSocket::Offer(ann.player().ticket), 0});
    ASSERT_EQ(socket.status(), 101) << c.name;
    socket.SendText(c.text, c.binary);
    EXPECT_EQ(socket.WaitClosed(), c.code) << c.name;
  }
  EXPECT_TRUE(Play({&ann}, [&] { return ann.ends.size() >= 2; })) << "the room went on meanwhile";
  EXPECT_EQ(Faults({&ann}), "");
}

}  // namespace
}  // namespace cloud
