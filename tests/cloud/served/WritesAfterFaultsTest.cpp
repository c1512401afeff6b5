// Writes sent with an Idempotency-Key and retried with it, on the other node, as a failing-over
// proxy does, while the cloud meets the faults of a real deployment: a node killed, PostgreSQL
// stopped at once, Redis stalled, a SQLite node killed and restarted. Every write must end
// acknowledged and be applied exactly once: the database holds the acknowledged sums.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "../HostedStores.h"
#include "ServeProcess.h"
#include "ServedCloud.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/UtcTime.h"
#include "cloud/storage/SqliteStorage.h"

namespace cloud {
namespace {

using Json = nlohmann::json;
using std::chrono::steady_clock;

// The nodes' ports now (a restarted node has a new one).
using Ports = std::function<std::vector<int>()>;

struct Player {
  std::string ticket;
  std::string itemInstanceId;
  int64_t acknowledgedPoints = 0;
  int acknowledgedUses = 0;
  std::string lastData;
};

class WritesAfterFaultsTest : public ::testing::Test {
 protected:
  static constexpr int kPlayers = 8;
  static constexpr int kWritesPerPlayer = 40;
  static constexpr int kItemUses = 1000;

  void SetUp() override {
    CloudLog::Silence();
    // The served clocks of these nodes are pinned: points must not start a new day mid-test.
    clock = [] { return UtcTime::UnixSeconds(2027, 3, 10, 14) * 1'000'000; };
  }
  void TearDown() override { CloudLog::SetSink({}); }

  static httplib::Result Post(int port, const std::string& operation, const Json& body,
                              const std::string& ticket, const std::string& key, int timeoutSeconds = 2) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(timeoutSeconds, 0);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    return client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
  }

  // Sends one write until it is answered (not 5xx, not 429, not lost), to the nodes in turn from
  // `first`, with the same key each time; answers the final answer (status 0 when the bound of
  // a minute ran out).
  static std::pair<int, std::string> SendUntilAnswered(const Ports& ports, size_t first,
                                                       const std::string& operation, const Json& body,
                                                       const std::string& ticket, const std::string& key) {
    auto deadline = steady_clock::now() + std::chrono::seconds(60);
    for (size_t attempt = 0; steady_clock::now() < deadline; ++attempt) {
      auto now = ports();
      auto r = Post(now[(first + attempt) % now.size()], operation, body, ticket, key);
      if (r && r->status < 500 && r->status != 429) return {r->status, r->body};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {0, ""};
  }

  void SetUpPlayers(const Ports& ports, CloudService& operatorService) {
    players.assign(kPlayers, Player{});
    for (int p = 0; p < kPlayers; ++p) {
      auto [status, body] =
          SendUntilAnswered(ports, 0, "LoginWithDeviceId",
                            {{"deviceId", "fault-" + std::to_string(p)}, {"createAccount", true}}, "", "");
      ASSERT_EQ(status, 200) << body;
      Json answer = Json::parse(body);
      players[p].ticket = answer.value("sessionTicket", "");
      auto item =
          operatorService.GrantItem(answer.value("playerId", ""), "powerPack", "fault test", kItemUses);
      ASSERT_TRUE(item.ok());
      players[p].itemInstanceId = item.value().itemInstanceId;
    }
  }

  // Each player's writes from a thread of its own, through node `first` first; `fault` runs once
  // a quarter of them are acknowledged, while the rest are on their way.
  void WriteThrough(const Ports& ports, size_t first, const std::function<void()>& fault) {
    std::atomic<int> acknowledged{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::vector<std::string> problems;
    std::vector<std::thread> writers;
    for (int p = 0; p < kPlayers; ++p) {
      writers.emplace_back([&, p] {
        Player& player = players[p];
        for (int w = 0; w < kWritesPerPlayer; ++w) {
          std::string key = "p" + std::to_string(p) + "-w" + std::to_string(w);
          std::pair<int, std::string> answer;
          int points = 0;
          std::string data;
          switch (w % 4) {
            case 0:
            case 1:
              points = 100 + w * 7 + p;
              answer = SendUntilAnswered(
                  ports, first, "UpdatePlayerStatistics",
                  {{"statistics", Json::array({{{"name", "BingoPoints"}, {"value", points}}})}},
                  player.ticket, key);
              break;
            case 2:
              answer = SendUntilAnswered(ports, first, "ConsumeItem",
                                         {{"itemInstanceId", player.itemInstanceId}, {"consumeCount", 1}},
                                         player.ticket, key);
              break;
            default:
              data = "round " + std::to_string(w);
              answer = SendUntilAnswered(ports, first, "UpdateUserData",
                                         {{"data", Json::array({{{"key", "nGems"}, {"value", data}}})}},
                                         player.ticket, key);
          }
          if (answer.first != 200) {
            std::lock_guard lock(mutex);
            problems.push_back(key + ": " + std::to_string(answer.first) + " " + answer.second);
            ++failures;
            continue;
          }
          if (points) player.acknowledgedPoints += points;
          if (w % 4 == 2) ++player.acknowledgedUses;
          if (!data.empty()) player.lastData = data;
          ++acknowledged;
        }
      });
    }
    auto deadline = steady_clock::now() + std::chrono::seconds(60);
    while (acknowledged < kPlayers * kWritesPerPlayer / 4 && failures == 0 && steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fault();
    for (auto& t : writers) t.join();
    for (const auto& problem : problems) ADD_FAILURE() << "not acknowledged: " << problem;
    EXPECT_EQ(acknowledged, kPlayers * kWritesPerPlayer);
  }

  // The database against what was acknowledged, read through a node that saw no fault.
  void ExpectAppliedOnce(int port) {
    for (int p = 0; p < kPlayers; ++p) {
      SCOPED_TRACE("player " + std::to_string(p));
      const Player& player = players[p];
      auto stats = Post(port, "GetPlayerStatistics", Json::object(), player.ticket, "", 10);
      ASSERT_TRUE(stats);
      ASSERT_EQ(stats->status, 200) << stats->body;
      int64_t points = -1;
      const Json statistics = Json::parse(stats->body);
      for (const auto& s : statistics["statistics"])
        if (s["name"] == "BingoPoints") points = s["value"];
      EXPECT_EQ(points, player.acknowledgedPoints) << "points applied twice or lost: " << stats->body;
      auto inventory = Post(port, "GetUserInventory", Json::object(), player.ticket, "", 10);
      ASSERT_TRUE(inventory);
      int uses = -1;
      const Json items = Json::parse(inventory->body);
      for (const auto& item : items["inventory"])
        if (item["itemInstanceId"] == player.itemInstanceId) uses = item["remainingUses"];
      EXPECT_EQ(uses, kItemUses - player.acknowledgedUses) << "uses spent twice or not at all";
      auto data = Post(port, "GetUserData", Json::object(), player.ticket, "", 10);
      ASSERT_TRUE(data);
      EXPECT_NE(data->body.find(player.lastData), std::string::npos) << data->body;
    }
  }

  std::function<int64_t()> clock;
  std::vector<Player> players;
};

// Two nodes in this process over the test's PostgreSQL and Redis.
class TwoServedNodes {
 public:
  TwoServedNodes(std::function<int64_t()> clock, const std::string& postgresUrl) {
    HostedStores::Clear();
    BackendOptions backend;
    backend.postgresUrl = postgresUrl;
    backend.redisUrl = HostedStores::Redis().Url();
    backend.clock = std::move(clock);
    backend.connections = 4;
    ServerOptions options = ServedCloud::LoopbackOptions();
    options.retryAfterSeconds = 1;
    a = std::make_unique<ServedCloud>(backend, options);
    b = std::make_unique<ServedCloud>(backend, options);
  }
  Ports ports() const {
    return [this] { return std::vector<int>{a->port(), b->port()}; };
  }
  std::unique_ptr<ServedCloud> a, b;
};

TEST_F(WritesAfterFaultsTest, PostgresStoppedAtOnceAppliesEveryRetriedWriteOnce) {
  // A server that keeps what it acknowledged (the shared test server trades that for speed, and an
  // immediate stop would lose its last commits, answered or not).
  testsupport::PostgresServer::Options durable;
  durable.durable = true;
  testsupport::PostgresServer postgres(durable);
  TwoServedNodes nodes(clock, postgres.Url());
  SetUpPlayers(nodes.ports(), nodes.a->service());
  WriteThrough(nodes.ports(), 0, [&] {
    postgres.StopImmediately();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    postgres.Start();
  });
  ExpectAppliedOnce(nodes.b->port());
}

TEST_F(WritesAfterFaultsTest, RedisStalledAppliesEveryRetriedWriteOnce) {
  TwoServedNodes nodes(clock, HostedStores::Postgres().Url());
  SetUpPlayers(nodes.ports(), nodes.a->service());
  WriteThrough(nodes.ports(), 0, [] {
    HostedStores::Redis().Pause();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    HostedStores::Redis().Resume();
  });
  ExpectAppliedOnce(nodes.b->port());
}

TEST_F(WritesAfterFaultsTest, ANodeKilledMidWriteHasItsWritesRetriedOnTheOtherAppliedOnce) {
  HostedStores::Clear();
  std::vector<std::string> arguments{"--postgres",     HostedStores::Postgres().Url(),
                                     "--redis",        HostedStores::Redis().Url(),
                                     "--player-rate",  "0",
                                     "--address-rate", "0",
                                     "--retry-after",  "1",
                                     "--no-access-log"};
  ServeProcess a, b;
  ASSERT_TRUE(a.Start(arguments)) << a.output();
  ASSERT_TRUE(b.Start(arguments)) << b.output();
  std::atomic<bool> aAlive{true};
  Ports ports = [&] { return aAlive ? std::vector<int>{a.port(), b.port()} : std::vector<int>{b.port()}; };
  // The operator's hand on the same database, in this process.
  BackendOptions backend;
  backend.postgresUrl = HostedStores::Postgres().Url();
  backend.redisUrl = HostedStores::Redis().Url();
  backend.connections = 1;
  auto operatorSide = CloudBackend::Open(backend);
  SetUpPlayers(ports, operatorSide->service());
  // Every write goes to the node about to die first; what it did not answer goes to the other.
  // Redis stalls first, so the node dies with writes that committed and were never answered
  // (each waits for the board's update after its commit): their copies must not apply again.
  WriteThrough(
      [&] {
        return std::vector<int>{aAlive ? a.port() : b.port(), b.port()};
      },
      0,
      [&] {
        HostedStores::Redis().Pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        a.StopWith(SIGKILL);
        aAlive = false;
        HostedStores::Redis().Resume();
      });
  ExpectAppliedOnce(b.port());
}

TEST_F(WritesAfterFaultsTest, ASqliteNodeKilledAndRestartedAnswersItsRetriedWritesOnce) {
  std::string folder = testing::TempDir() + "/writes_after_kill_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::vector<std::string> arguments{
      "--db", folder + "/cloud.db", "--player-rate", "0", "--address-rate", "0", "--retry-after",
      "1",    "--no-access-log"};
  auto node = std::make_unique<ServeProcess>();
  ASSERT_TRUE(node->Start(arguments)) << node->output();
  std::atomic<int> port{node->port()};
  Ports ports = [&] { return std::vector<int>{port.load()}; };
  {
    // The operator's grants go through the file while the node is up, as `bingo-cloud` does.
    auto storage = SqliteStorage::Open(folder + "/cloud.db");
    CloudService operatorService(*storage);
    SetUpPlayers(ports, operatorService);
  }
  WriteThrough(ports, 0, [&] {
    node->StopWith(SIGKILL);
    node = std::make_unique<ServeProcess>();
    ASSERT_TRUE(node->Start(arguments)) << node->output();
    port = node->port();
  });
  ExpectAppliedOnce(port);
  node.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace cloud
