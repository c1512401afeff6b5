// A served node over PostgreSQL + Redis, seen from the network while its stores come and go.

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "../HostedStores.h"
#include "ServedCloud.h"
#include "cloud/core/CloudLog.h"

namespace cloud {
namespace {

using Json = nlohmann::json;

// Each test starts with cleared stores and a node of its own. The stores themselves are shared
// through HostedStores, so a test that stops one starts it again before it ends.
class ServedPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostedStores::Clear();
    // Stopped stores make the node log errors that are expected here. TearDown puts the sink back
    // only after the server is gone, so its last lines stay silent too.
    CloudLog::Silence();
    BackendOptions backend;
    backend.postgresUrl = HostedStores::Postgres().Url();
    backend.redisUrl = HostedStores::Redis().Url();
    backend.connections = 2;
    options = ServedCloud::LoopbackOptions();
    // The 3 is what the tests expect in Retry-After; a value of their own shows that the header
    // follows the option.
    options.retryAfterSeconds = 3;
    served = std::make_unique<ServedCloud>(backend, options);
  }
  void TearDown() override {
    served.reset();
    CloudLog::SetSink({});
  }
  // A new client for each call means no kept-alive connection carries over from before an outage.
  // An empty ticket leaves out the Authorization header, as the login needs.
  httplib::Result Call(const std::string& operation, const Json& body, const std::string& ticket = "") {
    httplib::Client client("127.0.0.1", served->port());
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    return client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
  }

  ServerOptions options;
  std::unique_ptr<ServedCloud> served;
};

TEST_F(ServedPostgresTest, WhilePostgresIsAwayCallsAnswer503WithRetryAfterThenTheNodeRecovers) {
  auto login = Call("LoginWithDeviceId", {{"deviceId", "patient"}, {"createAccount", true}});
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 200);
  std::string ticket = Json::parse(login->body).value("sessionTicket", "");
  Json post{{"statistics", Json::array({Json{{"name", "BingoPoints"}, {"value", 5}}})}};
  ASSERT_EQ(Call("UpdatePlayerStatistics", post, ticket)->status, 200);

  HostedStores::Postgres().Stop();
  // One write and one read, since both have to be refused while the database is away. The first
  // letter picks the body: the update sends the post, GetUserData an empty object.
  for (const char* operation : {"UpdatePlayerStatistics", "GetUserData"}) {
    auto away = Call(operation, operation[0] == 'U' ? post : Json::object(), ticket);
    ASSERT_TRUE(away) << operation;
    EXPECT_EQ(away->status, 503) << operation << ": " << away->body;
    EXPECT_EQ(away->get_header_value("Retry-After"), "3") << operation;
    EXPECT_EQ(Json::parse(away->body)["error"].value("code", ""), "StorageUnavailable") << away->body;
  }
  auto health = httplib::Client("127.0.0.1", served->port()).Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503) << "the node reports itself unhealthy";

  HostedStores::Postgres().Start();
  // There is no retry or pause: the first call after the database returns must succeed, so the
  // node may not hold on to its broken connections.
  auto back = Call("UpdatePlayerStatistics", post, ticket);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200) << back->body;
  auto stats = Call("GetPlayerStatistics", Json::object(), ticket);
  ASSERT_TRUE(stats);
  ASSERT_EQ(stats->status, 200);
  // Three posts of 5 were sent and the middle one got 503. The sum is 5 + 5 = 10; 15 would mean
  // that the refused post was stored after all.
  EXPECT_EQ(Json::parse(stats->body)["statistics"][0].value("value", 0), 10)
      << "the refused post was not counted";
}

TEST_F(ServedPostgresTest, WhileRedisIsAwayScoresAreKeptAndTheBoardComesBackWithThem) {
  auto login = Call("LoginWithDeviceId", {{"deviceId", "keeper"}, {"createAccount", true}});
  ASSERT_TRUE(login);
  std::string ticket = Json::parse(login->body).value("sessionTicket", "");
  Json post{{"statistics", Json::array({Json{{"name", "BingoPoints"}, {"value", 7}}})}};
  Json top{{"statisticName", "BingoPoints"}, {"startPosition", 0}, {"maxResultsCount", 5}};

  HostedStores::Redis().Stop();
  // A score post must not depend on Redis, while reading the board does, hence the 200 here and
  // the 503 below.
  EXPECT_EQ(Call("UpdatePlayerStatistics", post, ticket)->status, 200) << "PostgreSQL holds the score";
  auto board = Call("GetLeaderboard", top, ticket);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->status, 503);
  EXPECT_FALSE(board->get_header_value("Retry-After").empty());

  HostedStores::Redis().Start();
  // Nothing is posted again after Redis returns, so the 7 can only come from the score PostgreSQL
  // kept during the outage.
  board = Call("GetLeaderboard", top, ticket);
  ASSERT_TRUE(board);
  ASSERT_EQ(board->status, 200) << board->body;
  auto entries = Json::parse(board->body)["entries"];
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value("statValue", 0), 7);
}

TEST_F(ServedPostgresTest, ReadinessNamesEachStoreWithItsStateWhileLivenessOnlyAsksTheProcess) {
  auto get = [&](const char* path) {
    httplib::Client client("127.0.0.1", served->port());
    client.set_read_timeout(10, 0);
    return client.Get(path);
  };
  auto state = [](const httplib::Result& r, const char* store) {
    return Json::parse(r->body, nullptr, false)["checks"][store].value("state", "");
  };
  // This first look confirms that both stores are up, so a later "down" is the work of a step and
  // not of the setup.
  auto ready = get("/health/ready");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->status, 200) << ready->body;
  EXPECT_EQ(state(ready, "storage"), "up");
  EXPECT_EQ(state(ready, "redis"), "up");

  // The steps build on each other: each changes one store and leaves the other as it was, and
  // every stop is followed by its start. Their order matters, because the expected states describe
  // both stores together.
  struct Step {
    const char* name;
    std::function<void()> change;
    int ready;
    const char* storage;
    const char* redis;
  };
  // While PostgreSQL is stopped, Redis still runs but is reported as "unknown" and not "up". With
  // Redis stopped, storage stays "up", yet the node as a whole is not ready.
  const Step steps[] = {
      {"Redis stopped", [] { HostedStores::Redis().Stop(); }, 503, "up", "down"},
      {"Redis back", [] { HostedStores::Redis().Start(); }, 200, "up", "up"},
      {"PostgreSQL stopped", [] { HostedStores::Postgres().Stop(); }, 503, "down", "unknown"},
      {"PostgreSQL back", [] { HostedStores::Postgres().Start(); }, 200, "up", "up"},
  };
  for (const auto& step : steps) {
    step.change();
    // Both paths must give the same status and the same store states.
    for (const char* path : {"/health/ready", "/health"}) {
      auto r = get(path);
      ASSERT_TRUE(r) << step.name << " " << path;
      EXPECT_EQ(r->status, step.ready) << step.name << " " << path << ": " << r->body;
      EXPECT_EQ(state(r, "storage"), step.storage) << step.name << " " << path;
      EXPECT_EQ(state(r, "redis"), step.redis) << step.name << " " << path;
      if (r->status == 503) {
        EXPECT_EQ(r->get_header_value("Retry-After"), "3") << step.name;
      }
    }
    // Liveness stays 200 through every outage, so a supervisor that watches it has no cause to
    // restart a node whose stores are away.
    auto live = get("/health/live");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->status, 200) << "the process itself is fine: " << step.name;
  }
}

}  // namespace
}  // namespace cloud
