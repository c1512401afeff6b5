// Clients that misbehave on purpose, through real sockets: bodies that never end, heads that
// trickle in, crowds of connections, pipelined requests, a rate-limited client that goes on.
// What is asserted is the state the server ends in (answered at all, with which status), with
// generous bounds only where waiting is the point.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "RawHttp.h"
#include "ServedCloud.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/UtcTime.h"
#include "cloud/server/ServerMetrics.h"

namespace cloud {
namespace {

using Json = nlohmann::json;

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() /
          ("cloud_hostile_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    backend.dbPath = (dir / "cloud.db").string();
    int64_t now = UtcTime::UnixSeconds(2027, 3, 10, 14) * 1'000'000;
    backend.clock = [now] { return now; };
    options = ServedCloud::LoopbackOptions();
  }
  void TearDown() override {
    served.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Serve() { served = std::make_unique<ServedCloud>(backend, options); }
  int Port() const { return served->port(); }
  std::string Login(const std::string& device) {
    RawHttp http(Port());
    http.Send(RawHttp::Request("POST", "/v1/LoginWithDeviceId",
                               Json{{"deviceId", device}, {"createAccount", true}}.dump()));
    auto answer = http.Read();
    EXPECT_EQ(answer.status, 200) << answer.body;
    return Json::parse(answer.body, nullptr, false).value("sessionTicket", "");
  }
  std::string Metrics() { return served->server().metrics().Render(); }

  std::filesystem::path dir;
  BackendOptions backend;
  ServerOptions options;
  std::unique_ptr<ServedCloud> served;
};

std::string Chunk(const std::string& data) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

TEST_F(HostileClientTest, ABodyOverTheLimitIsRefused413BeforeItEnds) {
  options.maxBodyBytes = 4096;
  Serve();
  std::string ticket = Login("device-a");

  // Chunked: the chunks pass the limit and the body never ends; the answer comes anyway.
  RawHttp chunked(Port());
  ASSERT_TRUE(chunked.Send("POST /v1/UpdateUserData HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + ticket +
                           "\r\nTransfer-Encoding: chunked\r\n\r\n"));
  for (int i = 0; i < 6; ++i) chunked.Send(Chunk(std::string(1000, 'x')));
  auto refused = chunked.Read();
  EXPECT_EQ(refused.status, 413) << refused.head;
  EXPECT_EQ(Json::parse(refused.body, nullptr, false)["error"].value("code", ""), "BodyTooLarge");
  EXPECT_EQ(refused.Header("Connection"), "close");
  // The server stops reading: a client that goes on pouring is cut off long before 64 MB.
  bool cutOff = false;
  const std::string megabyte = Chunk(std::string(1 << 20, 'y'));
  for (int i = 0; i < 64 && !cutOff; ++i) cutOff = !chunked.Send(megabyte);
  EXPECT_TRUE(cutOff || chunked.ClosedByServer());

  // A declared length over the limit is refused on the head alone, before any byte of the body.
  RawHttp declared(Port());
  declared.Send("POST /v1/UpdateUserData HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n");
  EXPECT_EQ(declared.Read().status, 413);

  // So is one that asks to be told first (Expect: 100-continue); within the limit it is told go on.
  RawHttp asking(Port());
  asking.Send(
      "POST /v1/UpdateUserData HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nAuthorization: Bearer " +
      ticket + "\r\nContent-Length: 300000000\r\n\r\n");
  EXPECT_EQ(asking.Read().status, 413);
  const std::string small = Json{{"data", {{{"key", "nGems"}, {"value", "10"}}}}}.dump();
  RawHttp polite(Port());
  polite.Send(
      "POST /v1/UpdateUserData HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nAuthorization: Bearer " +
      ticket + "\r\nContent-Length: " + std::to_string(small.size()) + "\r\n\r\n");
  EXPECT_EQ(polite.Read().status, 100);
  polite.Send(small);
  EXPECT_EQ(polite.Read().status, 200);

  // Nothing of the refused bodies was applied; a chunked body within the limit is.
  RawHttp fine(Port());
  fine.Send("POST /v1/GetUserData HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + ticket +
            "\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunk("{}") + "0\r\n\r\n");
  auto data = fine.Read();
  ASSERT_EQ(data.status, 200) << data.body;
  EXPECT_EQ(Json::parse(data.body)["data"].size(), 1u);
}

TEST_F(HostileClientTest, SlowHeadsNeitherBlockAPlayerNorKeepTheirConnections) {
  options.readTimeoutSeconds = 2;
  options.maxConnections = 200;
  Serve();
  // A hundred clients each send the start of a head and then one more line now and then.
  std::vector<std::unique_ptr<RawHttp>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawHttp>(Port()));
    ASSERT_TRUE(slow.back()->Send("GET /health/live HTTP/1.1\r\nHost: x\r\n"));
  }
  for (auto& client : slow) client->Send("X-Slow: 1\r\n");

  // A player is served while they are all open (a bound of 5 s that only a starved server misses).
  httplib::Client player("127.0.0.1", Port());
  player.set_read_timeout(5, 0);
  auto answer = player.Post("/v1/LoginWithDeviceId",
                            Json{{"deviceId", "player"}, {"createAccount", true}}.dump(), "application/json");
  ASSERT_TRUE(answer) << "the player got no answer at all";
  EXPECT_EQ(answer->status, 200);

  // The head's deadline runs from its first byte, so trickling does not keep a connection.
  for (auto& client : slow) client->Send("X-Slow: 2\r\n");
  int closed = 0;
  for (auto& client : slow) closed += client->ClosedByServer() ? 1 : 0;
  EXPECT_EQ(closed, 100);
}

TEST_F(HostileClientTest, ABodyThatStallsAndAnIdleConnectionAreDroppedAtTheirDeadlines) {
  options.bodyTimeoutSeconds = 1;
  options.idleTimeoutSeconds = 1;
  options.maxConnections = 2;
  Serve();
  RawHttp stalled(Port());
  ASSERT_TRUE(
      stalled.Send("POST /v1/LoginWithDeviceId HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"device"));
  RawHttp idle(Port());
  idle.Send(RawHttp::Request("GET", "/health/live"));
  ASSERT_EQ(idle.Read().status, 200);
  // Both hold their places until their deadlines; then a newcomer has one again.
  EXPECT_TRUE(stalled.ClosedByServer()) << "the body's deadline";
  EXPECT_TRUE(idle.ClosedByServer()) << "the idle deadline";
  bool served = false;
  for (int i = 0; i < 100 && !served; ++i) {
    RawHttp newcomer(Port());
    newcomer.Send(RawHttp::Request("GET", "/health/live"));
    served = newcomer.Read().status == 200;
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served);
}

TEST_F(HostileClientTest, OverTheConnectionCapSlowClientsStillLeaveA503ForANewcomer) {
  options.maxConnections = 64;
  options.readTimeoutSeconds = 5;
  Serve();
  std::vector<std::unique_ptr<RawHttp>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawHttp>(Port()));
    slow.back()->Send("GET /health/live HTTP/1.1\r\nHost: x\r\n");
  }
  httplib::Client player("127.0.0.1", Port());
  player.set_read_timeout(5, 0);
  auto answer = player.Get("/health/live");
  ASSERT_TRUE(answer) << "a newcomer beyond the cap is told, not left waiting";
  EXPECT_EQ(answer->status, 503);
  EXPECT_FALSE(answer->get_header_value("Retry-After").empty());
  EXPECT_EQ(Json::parse(answer->body, nullptr, false)["error"].value("code", ""), "TooManyConnections");
}

TEST_F(HostileClientTest, ABurstOf200ConnectsIsAnsweredEveryOne) {
  options.maxConnections = 64;
  Serve();
  std::vector<std::unique_ptr<RawHttp>> burst;
  for (int i = 0; i < 200; ++i) burst.push_back(std::make_unique<RawHttp>(Port()));
  int ok = 0, busy = 0, other = 0;
  for (auto& client : burst) {
    ASSERT_TRUE(client->connected()) << "a connect was dropped";
    client->Send(RawHttp::Request("GET", "/health/live", "", {"Connection: close"}));
  }
  for (auto& client : burst) {
    auto answer = client->Read();
    if (answer.status == 200) {
      ++ok;
    } else if (answer.status == 503 && !answer.Header("Retry-After").empty()) {
      ++busy;
    } else {
      ++other;
    }
  }
  EXPECT_EQ(other, 0) << "every connection gets an answer: served, or told to come back";
  EXPECT_GE(ok, 64);
  EXPECT_EQ(ok + busy, 200);
}

TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInTheirOrder) {
  Serve();
  RawHttp http(Port());
  const std::string login = Json{{"deviceId", "pipelined"}, {"createAccount", true}}.dump();
  http.Send(RawHttp::Request("GET", "/health/live") + RawHttp::Request("POST", "/v1/DropEverything", "{}") +
            RawHttp::Request("POST", "/v1/LoginWithDeviceId", login) +
            RawHttp::Request("GET", "/nothing-here"));
  auto first = http.Read();
  auto second = http.Read();
  auto third = http.Read();
  auto fourth = http.Read();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(Json::parse(first.body, nullptr, false).value("status", ""), "ok");
  EXPECT_EQ(second.status, 404);
  EXPECT_EQ(third.status, 200);
  EXPECT_FALSE(Json::parse(third.body, nullptr, false).value("sessionTicket", "").empty());
  EXPECT_EQ(fourth.status, 404);
  EXPECT_NE(first.Header("X-Request-Id"), second.Header("X-Request-Id"));
}

TEST_F(HostileClientTest, AfterA429TheConnectionStaysInStepAndABodyIsNeverARequest) {
  options.addressRequestsPerSecond = 1;
  options.addressBurst = 1;
  options.idleTimeoutSeconds = 10;  // the connection waits with us for the next token
  Serve();
  RawHttp http(Port());
  http.Send(RawHttp::Request("GET", "/health/live"));
  ASSERT_EQ(http.Read().status, 200);
  // Limited now; the body looks like a request of its own and must stay a body.
  const std::string smuggled = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
  http.Send(RawHttp::Request("POST", "/v1/GetUserData", smuggled));
  auto limited = http.Read();
  EXPECT_EQ(limited.status, 429);
  ASSERT_FALSE(limited.Header("Retry-After").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a token again
  http.Send(RawHttp::Request("GET", "/health/live"));
  auto next = http.Read();
  EXPECT_EQ(next.status, 200) << "the connection reads the next request where it starts: " << next.head;
  EXPECT_EQ(Metrics().find("operation=\"metrics\""), std::string::npos) << "the body was run as a request";
}

TEST_F(HostileClientTest, HeadsThatAreNotHttpOrTooLargeAreRefusedAndClosed) {
  Serve();
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      {"not HTTP", "HELLO THERE\r\n\r\n", 400},
      {"a bad chunk size",
       "POST /v1/GetUserData HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"a head over 16 KiB",
       "GET /health/live HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
      {"two lengths that disagree",
       "POST /v1/GetUserData HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
  };
  for (const auto& c : cases) {
    RawHttp http(Port());
    http.Send(c.bytes);
    auto answer = http.Read();
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.head;
    EXPECT_TRUE(http.ClosedByServer()) << c.name;
  }
  httplib::Client after("127.0.0.1", Port());
  EXPECT_EQ(after.Get("/health/live")->status, 200);
}

}  // namespace
}  // namespace cloud
