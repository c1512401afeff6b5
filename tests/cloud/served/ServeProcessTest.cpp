// `bingo-cloud serve` as the operator runs it: its own process, stopped by a signal, over HTTP or
// HTTPS.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <random>
#include <thread>

#include "ServeProcess.h"
#include "ServedCloud.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/WireJson.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/core/MainThread.h"

namespace cloud {
namespace {

using Json = nlohmann::json;

// Each test gets a directory with a random name, so runs side by side do not share a database.
// Servers started within one test do share dbPath, one after another.
class ServeProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() /
          ("cloud_serve_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    dbPath = (dir / "cloud.db").string();
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::string dbPath;
};

TEST_F(ServeProcessTest, ServesOnAFreePortAndStopsCleanlyOnEitherSignal) {
  // The second round opens the database file the first one left, so it also shows that a stop
  // leaves the file fit for a new start.
  for (int signal : {SIGTERM, SIGINT}) {
    ServeProcess serve;
    ASSERT_TRUE(serve.Start({"--db", dbPath})) << serve.output();
    // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
    // with".
    EXPECT_EQ(serve.url().rfind("http://127.0.0.1:", 0), 0u);
    httplib::Client http("127.0.0.1", serve.port());
    auto health = http.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Json::parse(health->body)["status"], "ok");
    EXPECT_EQ(serve.StopWith(signal), 0) << serve.output();
    EXPECT_NE(serve.output().find("bingo-cloud: stopped"), std::string::npos) << serve.output();
  }
  // Certificate files that do not exist must end the start with a message about TLS, and Start
  // answers false because no address was reported.
  ServeProcess refused;
  EXPECT_FALSE(refused.Start({"--db", dbPath, "--tls-cert", (dir / "missing.pem").string(), "--tls-key",
                              (dir / "missing.key").string()}));
  EXPECT_NE(refused.output().find("TLS"), std::string::npos) << refused.output();
}

TEST_F(ServeProcessTest, TheOperatorsOptionsAreTakenOrRefusedAtStart) {
  ServeProcess serve;
  ASSERT_TRUE(serve.Start({"--db", dbPath, "--metrics-listen", "127.0.0.1:0", "--trusted-proxy", "127.0.0.1",
                           "--trusted-proxy", "::1", "--body-timeout", "3", "--backlog", "128"}))
      << serve.output();
  // The metrics address is printed after the main one.
  std::string output;
  // Start returns once the main address is known, so the metrics line may still be on its way. The
  // loop gives it 500 rounds of 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && (output = serve.output()).find("metrics on ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto at = output.find("bingo-cloud: metrics on 127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << output;
  // atoi stops at the first character that is not a digit, so the output after the port does no
  // harm.
  int metricsPort = std::atoi(output.c_str() + at + std::string("bingo-cloud: metrics on 127.0.0.1:").size());
  httplib::Client metrics("127.0.0.1", metricsPort);
  auto figures = metrics.Get("/metrics");
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->status, 200);
  // The main port must not answer /metrics even though the node serves it elsewhere.
  EXPECT_EQ(httplib::Client("127.0.0.1", serve.port()).Get("/metrics")->status, 404);
  // A line the cloud logs while serving a request names the request.
  auto answer = httplib::Client("127.0.0.1", serve.port()).Get("/health/live");
  ASSERT_TRUE(answer);
  const std::string id = answer->get_header_value("X-Request-Id");
  // Stopping before the log is searched means the output is read up to the exit, with the line for
  // the last request in it.
  EXPECT_EQ(serve.StopWith(SIGTERM), 0);
  EXPECT_NE(serve.output().find("GET health 200"), std::string::npos) << serve.output();
  EXPECT_NE(serve.output().find(" id=" + id), std::string::npos) << serve.output();

  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  // Each case adds one bad option to an otherwise valid start, so the expected message can only
  // come from that option.
  const Case refused[] = {
      {{"--trusted-proxy", "proxy.bingo.example"}, "--trusted-proxy wants an IP address"},
      {{"--metrics-listen", "nowhere"}, "--metrics-listen wants HOST:PORT"},
  };
  for (const auto& c : refused) {
    ServeProcess bad;
    std::vector<std::string> arguments{"--db", dbPath};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_FALSE(bad.Start(arguments)) << c.said;
    EXPECT_NE(bad.output().find(c.said), std::string::npos) << bad.output();
  }
}

TEST_F(ServeProcessTest, AShutdownDuringLoadLosesNoAcknowledgedWrite) {
  ServeProcess serve;
  // Both rate limits are switched off, since a 429 would end a player's loop early and thin out
  // the load.
  ASSERT_TRUE(serve.Start({"--db", dbPath, "--no-access-log", "--player-rate", "0", "--address-rate", "0"}))
      << serve.output();
  constexpr int kPlayers = 6;
  constexpr int kMaxPosts = 4000;  // each; the stop comes long before on any machine
  // Each post adds 1, so a player's stored score equals the number of posts applied. sent goes up
  // before a post and acknowledged after its 200, which brackets the score from both sides. With
  // 120 sent and 119 acknowledged, a score of 119 or 120 is right: the last post was in flight at
  // the stop and may have gone either way.
  std::atomic<int> acknowledged[kPlayers] = {};
  std::atomic<int> sent[kPlayers] = {};
  std::string playerIds[kPlayers];
  std::atomic<int> loggedIn{0};
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p) {
    players.emplace_back([&, p] {
      httplib::Client http("127.0.0.1", serve.port());
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      http.set_read_timeout(10, 0);
      auto login = http.Post("/v1/LoginWithDeviceId",
                             Json{{"deviceId", "load-" + std::to_string(p)}, {"createAccount", true}}.dump(),
                             "application/json");
      if (!login || login->status != 200) return;
      Json answer = Json::parse(login->body);
      // Each thread writes only its own slot, and the main thread reads the slots after the joins,
      // so the strings need no lock.
      playerIds[p] = answer["playerId"];
      httplib::Headers auth{{"Authorization", "Bearer " + answer["sessionTicket"].get<std::string>()}};
      ++loggedIn;
      const std::string post = R"({"statistics":[{"name":"BingoPoints","value":1}]})";
      for (int i = 0; i < kMaxPosts; ++i) {
        ++sent[p];
        auto r = http.Post("/v1/UpdatePlayerStatistics", auth, post, "application/json");
        if (!r) break;  // the server is gone
        if (r->status != 200) break;
        ++acknowledged[p];
      }
    });
  }
  while (loggedIn < kPlayers) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait above ends when all the players are logged in; this pause then lets posts pile up, so
  // that the signal arrives amid them.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The stop comes before the joins because the players' loops end when their posts start to fail.
  EXPECT_EQ(serve.StopWith(SIGTERM), 0) << serve.output();
  for (auto& t : players) t.join();

  // The server process has exited, so the file is opened directly and shows what reached storage,
  // not what a running server holds in memory.
  auto storage = SqliteStorage::Open(dbPath);
  CloudService service(*storage);
  auto board = service.ShowLeaderboard("BingoPoints", 0, 100);
  ASSERT_TRUE(board.ok());
  int totalAcknowledged = 0;
  for (int p = 0; p < kPlayers; ++p) {
    // A player missing from the board counts as 0, which fails below if any of their posts was
    // acknowledged. The 100 entries asked for leave room for all six players.
    int stored = 0;
    for (const auto& e : board.value().entries)
      if (e.playerId == playerIds[p]) stored = e.statValue;
    EXPECT_GE(stored, acknowledged[p].load()) << "player " << p << ": an acknowledged post was lost";
    EXPECT_LE(stored, sent[p].load()) << "player " << p;
    totalAcknowledged += acknowledged[p];
  }
  // Without this the bounds above would also hold for a run in which nothing was posted. More than
  // 6 acknowledged posts means that at least one player got past the first.
  EXPECT_GT(totalAcknowledged, kPlayers) << "the load ran before the stop";
  RecordProperty("acknowledged_posts", totalAcknowledged);
}

// A certificate for 127.0.0.1 signed by itself, made with the openssl tool for this test only.
bool MakeCertificate(const std::filesystem::path& dir) {
  // Being self-signed, cert.pem can serve both as the server's certificate and as the client's CA
  // file. The subjectAltName entry is there because clients connect by IP address, and -nodes
  // leaves the key without a passphrase that the server would have to be given.
  std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST_F(ServeProcessTest, HttpsIsVerifiedAgainstTheAuthorityTheSettingsName) {
  ASSERT_TRUE(MakeCertificate(dir));
  ServerOptions options = ServedCloud::LoopbackOptions();
  options.tlsCertPath = (dir / "cert.pem").string();
  options.tlsKeyPath = (dir / "key.pem").string();
  BackendOptions backend;
  backend.dbPath = dbPath;
  ServedCloud served(backend, options);
  ASSERT_EQ(served.url().rfind("https://127.0.0.1:", 0), 0u);
  engine::MainThread::Clear();

  struct Case {
    const char* name;
    std::string caFile;
    bool loggedIn;
  };
  const Case cases[] = {
      {"trusted through the CA file", (dir / "cert.pem").string(), true},
      {"an unknown authority is refused", "", false},
  };
  for (const auto& c : cases) {
    HttpClient::Options quick;
    // One attempt is enough here: the refused case would only repeat the same failed handshake.
    quick.maxAttempts = 1;
    HttpClient client(std::make_shared<HttplibCloudTransport>(served.url(), c.caFile), quick);
    std::optional<CloudError> error;
    bool answered = false;
    client.LoginWithDeviceId(
        "device-tls", true, [&](const LoginResult&) { answered = true; },
        [&](const CloudError& e) {
          error = e;
          answered = true;
        });
    // Draining runs the queued callbacks on this thread, so without it the login's outcome would
    // not be seen. The loop allows 5000 rounds of 1 ms, at least 5 seconds.
    for (int i = 0; i < 5000 && !answered; ++i) {
      engine::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answered) << c.name;
    EXPECT_EQ(client.IsLoggedIn(), c.loggedIn) << c.name;
    // With no CA file the self-signed certificate has no known issuer. The failed handshake must
    // reach the caller as an unreachable cloud, not as a login error.
    if (!c.loggedIn) {
      ASSERT_TRUE(error) << c.name;
      EXPECT_EQ(error->code, "CloudUnreachable") << c.name;
    }
  }
  // A plain request to the TLS port may fail outright or get some error answer; both pass, and
  // only a 200 would show that HTTP is served there.
  httplib::Client plain("127.0.0.1", served.port());
  auto r = plain.Get("/health");
  EXPECT_TRUE(!r || r->status != 200) << "no plain HTTP on an HTTPS port";
  engine::MainThread::Clear();
}

}  // namespace
}  // namespace cloud
