// What the operators of a served node rely on: client addresses believed from their proxy only,
// a request id in every answer and log line, /metrics on an address of their own.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "RawHttp.h"
#include "ServedCloud.h"
#include "cloud/core/CloudLog.h"

namespace cloud {
namespace {

// Tests fill in options first and then call Serve, which passes them to a new server; later
// changes do not reach one already running.
class ServerOperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() /
          ("cloud_ops_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    backend.dbPath = (dir / "cloud.db").string();
    options = ServedCloud::LoopbackOptions();
    // Log lines can come from the server's threads while the test reads them, hence the lock. The
    // sink holds this, so TearDown stops the server and replaces the sink before the fixture goes
    // away.
    CloudLog::SetSink([this](CloudLogLevel, std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    });
  }
  void TearDown() override {
    served.reset();
    CloudLog::SetSink({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Serve() { served = std::make_unique<ServedCloud>(backend, options); }
  // Every call opens its own connection, and port 0 stands for the main port. When the connection
  // fails or ends early the status is 0, which no expectation here accepts.
  RawHttp::Answer Get(const std::string& path, const std::vector<std::string>& headers = {}, int port = 0) {
    RawHttp http(port ? port : served->port());
    http.Send(RawHttp::Request("GET", path, "", headers));
    return http.Read();
  }
  std::vector<std::string> AccessLines() {
    std::lock_guard lock(mutex);
    std::vector<std::string> access;
    for (const auto& line : lines) {
      if (line.rfind("access ", 0) == 0) access.push_back(line);
    }
    return access;
  }

  std::filesystem::path dir;
  BackendOptions backend;
  ServerOptions options;
  std::unique_ptr<ServedCloud> served;
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST_F(ServerOperatorsTest, ForwardedAddressesAreBelievedFromATrustedProxyOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> trusted;
    std::string forwardedFirst, forwardedSecond;
    int secondStatus;    // the second request, with the burst of one spent by the first
    const char* logged;  // the address the access log gives the first request
  };
  const Case cases[] = {
      {"no proxy trusted: the peer is the client", {}, "198.51.100.7", "198.51.100.8", 429, "127.0.0.1"},
      {"the proxy names two clients", {"127.0.0.1"}, "198.51.100.7", "198.51.100.8", 200, "198.51.100.7"},
      {"the proxy names one client twice",
       {"127.0.0.1"},
       "198.51.100.7",
       "198.51.100.7",
       429,
       "198.51.100.7"},
      {"what the client claimed before the proxy is not believed",
       {"127.0.0.1"},
       "192.0.2.1, 198.51.100.7",
       "192.0.2.2, 198.51.100.7",
       429,
       "198.51.100.7"},
      {"a chain of trusted proxies",
       {"127.0.0.1", "192.0.2.10"},
       "198.51.100.7, 192.0.2.10",
       "198.51.100.8",
       200,
       "198.51.100.7"},
      {"not an address: the proxy itself", {"127.0.0.1"}, "unknown", "198.51.100.8", 200, "127.0.0.1"},
  };
  for (const auto& c : cases) {
    // At 0.001 requests a second a spent allowance takes 1000 seconds to refill, so a second
    // request from the same address is refused however slow the test runs.
    options.addressRequestsPerSecond = 0.001;
    options.addressBurst = 1;
    options.accessLog = true;
    options.trustedProxies = c.trusted;
    Serve();
    {
      // Drops the lines of the previous case, so that exactly two access lines are expected below.
      std::lock_guard lock(mutex);
      lines.clear();
    }
    EXPECT_EQ(Get("/health/live", {"X-Forwarded-For: " + c.forwardedFirst}).status, 200) << c.name;
    EXPECT_EQ(Get("/health/live", {"X-Forwarded-For: " + c.forwardedSecond}).status, c.secondStatus)
        << c.name;
    // The server is stopped before the log is read, so the lines of both requests have been
    // written by then.
    served.reset();
    auto access = AccessLines();
    ASSERT_EQ(access.size(), 2u) << c.name;
    EXPECT_EQ(access[0].rfind(std::string("access ") + c.logged + " GET", 0), 0u)
        << c.name << ": " << access[0];
  }
}

TEST_F(ServerOperatorsTest, EveryAnswerAndItsLogLineCarryTheRequestsId) {
  options.accessLog = true;
  options.trustedProxies = {"127.0.0.1"};
  Serve();
  auto first = Get("/health/live");
  auto second = Get("/nothing-here");
  auto kept = Get("/health/live", {"X-Request-Id: proxy-42.a"});
  // The space makes this id unfit for a log line whose fields are separated by spaces, so the node
  // must put one of its own in its place.
  auto forged = Get("/health/live", {"X-Request-Id: two words"});
  const std::string a = first.Header("X-Request-Id"), b = second.Header("X-Request-Id");
  EXPECT_EQ(a.size(), 16u) << a;
  EXPECT_EQ(b.size(), 16u) << b;
  EXPECT_NE(a, b);
  EXPECT_EQ(kept.Header("X-Request-Id"), "proxy-42.a") << "the proxy's own id follows the request";
  EXPECT_EQ(forged.Header("X-Request-Id").size(), 16u) << "an id that could break a log line is replaced";
  served.reset();
  auto access = AccessLines();
  ASSERT_EQ(access.size(), 4u);
  // The requests ran one after another, so the access lines come in the same order. The 404 is
  // logged like the others.
  const std::string ids[] = {a, b, "proxy-42.a", forged.Header("X-Request-Id")};
  for (size_t i = 0; i < 4; ++i) {
    // The id is the last field, so comparing the end of the line also shows that nothing follows
    // it.
    const std::string tail = " id=" + ids[i];
    EXPECT_EQ(access[i].substr(access[i].size() - tail.size()), tail) << access[i];
  }
}

TEST_F(ServerOperatorsTest, MetricsOnTheirOwnAddressAreNotOnTheMainOne) {
  // Port 0 lets the system pick, and MetricsPort tells which port it became.
  options.metricsPort = 0;
  Serve();
  const int metricsPort = served->server().MetricsPort();
  ASSERT_GT(metricsPort, 0);
  ASSERT_NE(metricsPort, served->port());
  EXPECT_EQ(Get("/metrics").status, 404) << "the public address does not show the node's figures";
  auto metrics = Get("/metrics", {}, metricsPort);
  ASSERT_EQ(metrics.status, 200);
  // The trailing spaces make the whole metric name match, with its value next, and not just the
  // start of a longer name.
  for (const char* line : {"# TYPE bingo_cloud_requests_total counter", "process_resident_memory_bytes ",
                           "process_open_fds ", "process_max_fds ", "bingo_cloud_worker_queue "}) {
    EXPECT_NE(metrics.body.find(line), std::string::npos) << line;
  }
  // The separation holds both ways: health checks are answered on the main port only.
  EXPECT_EQ(Get("/health/live", {}, metricsPort).status, 404) << "the metrics address serves only them";
  EXPECT_EQ(Get("/health/live").status, 200);
}

}  // namespace
}  // namespace cloud
