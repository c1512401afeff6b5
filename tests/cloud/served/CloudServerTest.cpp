// The served cloud seen from the network: what a client that is not our game can send, and what
// the server does with limits, replays, metrics, logs, static files and trouble in its store.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <random>

#include "ServedCloud.h"
#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/DevFacebookTokens.h"
#include "cloud/core/UtcTime.h"
#include "cloud/core/WireJson.h"
#include "cloud/server/ServerMetrics.h"
#include "engine/core/MainThread.h"

namespace cloud {
namespace {

using Json = nlohmann::json;

// Each test gets its own folder, SQLite file and hand-moved clock. A test changes `backend` and
// `options` first and then calls Serve, because the server is built from them at that moment. The
// request helpers use `served`, so they need Serve to have run.
class CloudServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's database.
    std::random_device seed;
    dir = std::filesystem::temp_directory_path() /
          ("cloud_server_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    // The clock counts microseconds, hence the factor on the seconds. It starts at noon UTC on 1
    // May 2024 and stands still until a test adds to `now`.
    now = UtcTime::UnixSeconds(2024, 5, 1, 12) * 1'000'000;
    backend.dbPath = (dir / "cloud.db").string();
    backend.clock = [this] { return now.load(); };
    options = ServedCloud::LoopbackOptions();
  }
  void TearDown() override {
    // The server goes first, so nothing has the database open when its folder is deleted. The log
    // sink is global and is cleared so that it does not reach into the next test.
    served.reset();
    CloudLog::SetSink({});
    // With an error code remove_all does not throw, so a failed cleanup cannot fail a test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Serve() { served = std::make_unique<ServedCloud>(backend, options); }
  // A new client for each call means a new connection for each request, closed when the temporary
  // goes away. Tests that count connections or race requests depend on this.
  httplib::Client Http() {
    httplib::Client client("127.0.0.1", served->port());
    client.set_read_timeout(10, 0);
    return client;
  }
  // An empty ticket sends no Authorization header at all. The result is false when no HTTP answer
  // came, so it has to hold an answer before it is dereferenced.
  httplib::Result Call(const std::string& operation, const Json& body, const std::string& ticket = "",
                       httplib::Headers headers = {}) {
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    return Http().Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
  }
  // The account is created on the first login of a device; logging in with the same name again
  // gives a further ticket for the same player.
  std::string Login(const std::string& device) {
    auto r = Call("LoginWithDeviceId", {{"deviceId", device}, {"createAccount", true}});
    EXPECT_TRUE(r && r->status == 200);
    return r ? Json::parse(r->body).value("sessionTicket", "") : "";
  }
  // Parsing without exceptions turns a body that is not JSON into a discarded value, which is not
  // an object, so the caller gets null instead of a parse error.
  static Json ErrorOf(const httplib::Result& r) {
    Json body = Json::parse(r->body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"] : Json();
  }
  // Answers -1 when the read itself failed and 0 when the player has no such statistic yet, so a
  // refused ticket cannot pass for an empty score.
  int Points(const std::string& ticket) {
    auto r = Call("GetPlayerStatistics", Json::object(), ticket);
    if (!r || r->status != 200) return -1;
    const Json body = Json::parse(r->body);
    for (const auto& s : body["statistics"])
      if (s["name"] == "BingoPoints") return s["value"];
    return 0;
  }

  std::filesystem::path dir;
  // Microseconds since the Unix epoch. Atomic because the server reads it through `backend.clock`
  // while the test thread may move it.
  std::atomic<int64_t> now{0};
  BackendOptions backend;
  ServerOptions options;
  std::unique_ptr<ServedCloud> served;
};

TEST_F(CloudServerTest, RefusedCallsAreAnsweredWithTheirStatusAsJson) {
  Serve();
  std::string a = Login("device-a");
  std::string b = Login("device-b");
  auto bProfile = Call("GetPlayerProfile", Json::object(), b);
  std::string bId = Json::parse(bProfile->body)["playerId"];
  // At the time of the calls below a's ticket is 2 + 23 = 25 hours old and c's is 23, so one clock
  // gives both an expired and a valid ticket.
  now += 2LL * 3600 * 1'000'000;
  std::string fresh = Login("device-c");
  now += 23LL * 3600 * 1'000'000;  // a's day is over, c's is not

  struct Case {
    const char* name;
    std::string operation;
    std::string body;
    std::string ticket;
    int status;
    const char* code;
  };
  // Rows that are not about the ticket use `fresh`, so that authentication passes and the fault in
  // the body or operation decides the answer. The count 99999999999 is well-formed JSON but does
  // not fit a 32-bit integer, whose largest value is 2147483647.
  const Case cases[] = {
      {"no ticket", "GetUserData", "{}", "", 401, "NotAuthenticated"},
      {"forged ticket", "GetUserData", "{}", "Zm9yZ2VkLXRpY2tldC1mb3JnZWQtdGlja2V0LWZvcmdlZA", 401,
       "NotAuthenticated"},
      {"ticket far too long", "GetUserData", "{}", std::string(5000, 'A'), 401, "NotAuthenticated"},
      {"expired ticket", "GetUserData", "{}", a, 401, "SessionExpired"},
      {"another player's data", "GetUserData", Json{{"playerId", bId}}.dump(), fresh, 403, "NotAllowed"},
      {"malformed JSON", "UpdateUserData", "{\"data\": [", fresh, 400, "InvalidParams"},
      {"body not an object", "UpdateUserData", "[1,2]", fresh, 400, "InvalidParams"},
      {"field of the wrong type", "UpdatePlayerStatistics", R"({"statistics":"lots"})", fresh, 400,
       "InvalidParams"},
      {"number out of range", "ConsumeItem", R"({"itemInstanceId":"x","consumeCount":99999999999})", fresh,
       400, "InvalidParams"},
      {"missing field", "GetLeaderboard", R"({"statisticName":"BingoPoints"})", fresh, 400, "InvalidParams"},
      {"unknown operation", "DropEverything", "{}", fresh, 404, "NotFound"},
      {"login without a device id", "LoginWithDeviceId", "{}", "", 400, "InvalidParams"},
  };
  for (const auto& c : cases) {
    // The request is built by hand because Call takes parsed JSON and could not send the malformed
    // body.
    httplib::Headers headers;
    if (!c.ticket.empty()) headers.emplace("Authorization", "Bearer " + c.ticket);
    auto r = Http().Post(("/v1/" + c.operation).c_str(), headers, c.body, "application/json");
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->status, c.status) << c.name;
    Json error = ErrorOf(r);
    EXPECT_EQ(error.value("code", ""), c.code) << c.name << ": " << r->body;
    // The error object repeats the HTTP status, and the two must agree.
    EXPECT_EQ(error.value("status", 0), c.status) << c.name;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.name;
  }
  // The ticket is a valid one, so only the scheme in front of it can be the reason for the
  // refusal.
  auto wrongScheme =
      Http().Post("/v1/GetUserData", {{"Authorization", "Basic " + fresh}}, "{}", "application/json");
  EXPECT_EQ(wrongScheme->status, 401) << "only Bearer tickets count";
  // A path outside the API still gets its 404 as a JSON error object.
  auto missing = Http().Get("/nothing-here");
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(ErrorOf(missing).value("code", ""), "NotFound");
}

TEST_F(CloudServerTest, ABodyOverTheLimitIsRefusedWithoutReachingTheCore) {
  // The value below has 5000 characters, so it is over 4096 bytes even before the JSON around it.
  options.maxBodyBytes = 4096;
  Serve();
  std::string ticket = Login("device-a");
  Json big{{"data", {{{"key", "nGems"}, {"value", std::string(5000, 'x')}}}}};
  auto r = Call("UpdateUserData", big, ticket);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(ErrorOf(r).value("code", ""), "BodyTooLarge");
  // An empty read shows that no part of the refused write was stored.
  auto data = Call("GetUserData", Json::object(), ticket);
  EXPECT_EQ(Json::parse(data->body)["data"].size(), 0u);
  // The same call with a short value succeeds, so it was the size and not the ticket or the
  // operation that was refused.
  Json small{{"data", {{{"key", "nGems"}, {"value", "10"}}}}};
  EXPECT_EQ(Call("UpdateUserData", small, ticket)->status, 200);
}

TEST_F(CloudServerTest, AFloodFromOnePlayerIsAnswered429WhileOthersGoOn) {
  // The allowance is five requests at once and then one more for each second. Thirty quick
  // requests should therefore see about five answers and then refusals.
  options.playerRequestsPerSecond = 1;
  options.playerBurst = 5;
  Serve();
  std::string flooder = Login("device-a");
  std::string other = Login("device-b");
  int ok = 0, limited = 0;
  std::string retryAfter;
  for (int i = 0; i < 30; ++i) {
    auto r = Call("GetPlayerStatistics", Json::object(), flooder);
    ASSERT_TRUE(r);
    if (r->status == 200) ++ok;
    if (r->status == 429) {
      ++limited;
      retryAfter = r->get_header_value("Retry-After");
      EXPECT_EQ(ErrorOf(r).value("code", ""), "TooManyRequests");
    }
  }
  EXPECT_GE(ok, 5);
  // The upper bound leaves room for two requests regained while the loop runs on a slow machine.
  EXPECT_LE(ok, 7) << "a burst of five and about one a second";
  // Any status other than 200 or 429 would make this sum fall short of 30.
  EXPECT_EQ(ok + limited, 30);
  // `retryAfter` holds the header of the last refusal; a wait of zero seconds would invite the
  // client straight back.
  EXPECT_GE(std::stoi(retryAfter), 1);
  EXPECT_EQ(Call("GetPlayerStatistics", Json::object(), other)->status, 200) << "the limit is per player";
  // A second login does not buy a second allowance.
  std::string again = Login("device-a");
  // The login succeeds although the player's allowance is used up, but the new ticket draws on the
  // same spent allowance because it belongs to the same player.
  EXPECT_EQ(Call("GetPlayerStatistics", Json::object(), again)->status, 429);
  EXPECT_NE(served->server().metrics().Render().find("bingo_cloud_rate_limited_total{limit=\"player\"}"),
            std::string::npos);
}

TEST_F(CloudServerTest, AFloodFromOneAddressIsAnswered429) {
  // This limit applies without any ticket: /health is counted by the caller's address alone.
  options.addressRequestsPerSecond = 1;
  options.addressBurst = 3;
  Serve();
  int limited = 0;
  for (int i = 0; i < 10; ++i) {
    auto r = Http().Get("/health");
    ASSERT_TRUE(r);
    if (r->status == 429) {
      ++limited;
      EXPECT_FALSE(r->get_header_value("Retry-After").empty());
    }
  }
  // Six refusals out of ten leave at most four answers: the burst of three and one regained during
  // the loop.
  EXPECT_GE(limited, 6);
}

TEST_F(CloudServerTest, AWriteSentAgainWithItsRequestIdIsAppliedOnce) {
  Serve();
  std::string ticket = Login("device-a");
  Json post{{"statistics", {{{"name", "BingoPoints"}, {"value", 10}}}}};
  httplib::Headers id{{"Idempotency-Key", "request-1"}};
  auto first = Call("UpdatePlayerStatistics", post, ticket, id);
  auto again = Call("UpdatePlayerStatistics", post, ticket, id);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(again->get_header_value("Idempotent-Replayed"), "true");
  EXPECT_EQ(Points(ticket), 10);
  EXPECT_EQ(Call("UpdatePlayerStatistics", post, ticket, {{"Idempotency-Key", "request-2"}})->status, 200);
  EXPECT_EQ(Points(ticket), 20) << "another id is another write";
  Json other{{"statistics", {{{"name", "BingoPoints"}, {"value", 1}}}}};
  auto reused = Call("UpdatePlayerStatistics", other, ticket, id);
  EXPECT_EQ(reused->status, 422) << "the same id with another body is refused, not applied";
  EXPECT_NE(reused->body.find("IdempotencyKeyReused"), std::string::npos) << reused->body;
  EXPECT_EQ(Points(ticket), 20);
  EXPECT_EQ(Call("UpdatePlayerStatistics", other, ticket, {{"Idempotency-Key", "request-1b"}})->status, 200);
  EXPECT_EQ(Points(ticket), 21);
  EXPECT_EQ(Call("UpdatePlayerStatistics", post, ticket)->status, 200);
  EXPECT_EQ(Points(ticket), 31) << "without an id every write applies";
  auto bad = Call("UpdatePlayerStatistics", post, ticket, {{"Idempotency-Key", std::string(200, 'k')}});
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(Points(ticket), 31);
  // A player's ids are their own: another player's "request-1" is another write.
  std::string otherTicket = Login("device-b");
  EXPECT_EQ(Call("UpdatePlayerStatistics", post, otherTicket, id)->status, 200);
  EXPECT_EQ(Points(otherTicket), 10);
  // A new login of the same player still finds the write sent with the old ticket.
  std::string again_ticket = Login("device-a");
  auto afterLogin = Call("UpdatePlayerStatistics", post, again_ticket, id);
  EXPECT_EQ(afterLogin->status, 200);
  EXPECT_EQ(afterLogin->get_header_value("Idempotent-Replayed"), "true");
  EXPECT_EQ(Points(ticket), 31);

  // Copies racing each other still apply once.
  std::vector<std::thread> racers;
  std::atomic<int> answered{0};
  for (int i = 0; i < 6; ++i) {
    racers.emplace_back([&] {
      if (auto r = Call("UpdatePlayerStatistics", post, ticket, {{"Idempotency-Key", "request-3"}});
          r && r->status == 200)
        ++answered;
    });
  }
  for (auto& t : racers) t.join();
  EXPECT_EQ(answered, 6);
  EXPECT_EQ(Points(ticket), 41);
}

TEST_F(CloudServerTest, MetricsCountRequestsErrorsLatencyAndConnections) {
  Serve();
  std::string ticket = Login("device-a");
  Call("GetPlayerStatistics", Json::object(), ticket);
  Call("GetPlayerStatistics", Json::object(), "");
  // The clients above have hung up; the server learns it when their sockets close.
  for (int i = 0; i < 500 && served->server().metrics().OpenConnections() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(served->server().metrics().OpenConnections(), 0);
  auto r = Http().Get("/metrics");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  const std::string& text = r->body;
  for (const char* line : {
           "# TYPE bingo_cloud_requests_total counter",
           "bingo_cloud_requests_total{operation=\"LoginWithDeviceId\",status=\"200\"} 1",
           "bingo_cloud_requests_total{operation=\"GetPlayerStatistics\",status=\"200\"} 1",
           "bingo_cloud_requests_total{operation=\"GetPlayerStatistics\",status=\"401\"} 1",
           "bingo_cloud_request_errors_total{operation=\"GetPlayerStatistics\",code=\"NotAuthenticated\"} 1",
           "# TYPE bingo_cloud_request_duration_seconds histogram",
           "bingo_cloud_request_duration_seconds_bucket{operation=\"GetPlayerStatistics\",le=\"+Inf\"} 2",
           "bingo_cloud_request_duration_seconds_count{operation=\"GetPlayerStatistics\"} 2",
           "# TYPE bingo_cloud_open_connections gauge",
           "bingo_cloud_open_connections 1",  // the one asking
           "# TYPE bingo_cloud_pool_wait_seconds histogram",
           "# TYPE bingo_cloud_storage_call_duration_seconds histogram",
           "# TYPE process_resident_memory_bytes gauge",
           "# TYPE process_open_fds gauge",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find(ticket), std::string::npos);
}

TEST_F(CloudServerTest, TheAccessLogNamesOperationStatusAndTimeButNeverATicketOrToken) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // The sink is called while the server handles requests, outside the test thread, so the lines
  // are collected under a lock.
  CloudLog::SetSink([&](CloudLogLevel, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  options.accessLog = true;
  Serve();
  std::string ticket = Login("device-a");
  CloudSettings settings;
  // The expiry is one hour after the test's clock, not the real one. Default settings sign the
  // token because `backend.settings` is left at its defaults too.
  std::string token = DevFacebookTokens::Sign("fb-1", "Rosa", UtcTime::SecondsOfMicros(now) + 3600, settings);
  Call("LoginWithFacebook", {{"accessToken", token}, {"createAccount", true}});
  // One added character spoils the token, which produces the 401 InvalidToken line looked for at
  // the end.
  Call("LoginWithFacebook", {{"accessToken", token + "x"}, {"createAccount", true}});
  Call("GetUserData", Json::object(), ticket);
  // %0A decodes to a line break, so the path holds text that would read as an access line of its
  // own if it were logged raw.
  Http().Get("/x%0Aaccess 1.2.3.4 POST Forged 200 0.1 ms");
  // Stopping first lets the last requests finish their log lines. It has to come before the lock
  // is taken, or a server thread waiting in the sink could not finish.
  served->Stop();
  std::lock_guard lock(mutex);
  int access = 0;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(ticket), std::string::npos) << line;
    // Only the first 40 characters are searched for, so a token that was logged in shortened form
    // would be caught as well.
    EXPECT_EQ(line.find(token.substr(0, 40)), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos)
        << "a line break in a path would forge a log line: " << line;
    if (line.rfind("access ", 0) == 0) ++access;
  }
  // The five are the device login, two Facebook logins, GetUserData and the GET with the line
  // break.
  EXPECT_EQ(access, 5);
  bool sawRefusal = false;
  for (const auto& line : lines) {
    if (line.find("POST LoginWithFacebook 401 InvalidToken") != std::string::npos &&
        line.find(" ms") != std::string::npos)
      sawRefusal = true;
  }
  EXPECT_TRUE(sawRefusal);
}

TEST_F(CloudServerTest, StaticFilesComeWithTheirTypesAndStayInsideTheirFolder) {
  std::filesystem::create_directories(dir / "web");
  std::ofstream(dir / "web" / "index.html") << "<html>game</html>";
  // The length is given because the text begins with a zero byte, which would otherwise end the
  // string at once.
  std::ofstream(dir / "web" / "bingo.wasm") << std::string("\0asm", 4);
  std::ofstream(dir / "web" / "bingo.js") << "start()";
  // This file lies one level above `webDir`, exactly where a path with `..` would lead.
  std::ofstream(dir / "secret.txt") << "operator's notes";
  options.webDir = (dir / "web").string();
  Serve();
  struct Case {
    const char* path;
    int status;
    const char* type;
  };
  // The last two rows ask for the same outside file, once with plain dots and once with the dots
  // percent-encoded, so a check made only before decoding would not pass. A null type leaves
  // Content-Type unchecked.
  const Case cases[] = {
      {"/", 200, "text/html"},
      {"/index.html", 200, "text/html"},
      {"/bingo.wasm", 200, "application/wasm"},
      {"/bingo.js", 200, "text/javascript"},
      {"/../secret.txt", 404, nullptr},
      {"/%2e%2e/secret.txt", 404, nullptr},
  };
  for (const auto& c : cases) {
    auto r = Http().Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path;
    if (c.type) {
      EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
    }
    // The body is searched for every path, so the outside file would be noticed under any status.
    EXPECT_EQ(r->body.find("operator's notes"), std::string::npos) << c.path;
  }
  EXPECT_EQ(Http().Get("/health")->status, 200) << "the API stays beside the files";
}

// A raw socket to the server, for clients that misbehave below HTTP.
int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect closes the socket and answers -1. On success the caller owns the descriptor
  // and has to close it.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // Without this limit a server that never closes would hang the test in recv.
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}

// Reads until the other side closes, an error occurs or the receive timeout passes. The text does
// not say which of these ended it, so a caller that cares has to measure the time.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST_F(CloudServerTest, TooManyConnectionsAreTurnedAwayWith503) {
  options.maxConnections = 2;
  // The idle timeout must outlast the checks below, or the held connections would be closed and
  // free their places too early.
  options.idleTimeoutSeconds = 5;
  Serve();
  // Two clients hold their connections open (kept alive after a request).
  httplib::Client first("127.0.0.1", served->port()), second("127.0.0.1", served->port());
  first.set_keep_alive(true);
  second.set_keep_alive(true);
  ASSERT_EQ(first.Get("/health")->status, 200);
  ASSERT_EQ(second.Get("/health")->status, 200);
  auto third = Http().Get("/health");
  ASSERT_TRUE(third);
  // The refusal is a full HTTP answer with a JSON error, not just a closed socket, so the client
  // learns when to try again.
  EXPECT_EQ(third->status, 503);
  EXPECT_EQ(ErrorOf(third).value("code", ""), "TooManyConnections");
  EXPECT_FALSE(third->get_header_value("Retry-After").empty());
  first.stop();
  second.stop();
  // Once they have gone, a newcomer is served again.
  bool servedAgain = false;
  // The server notices the closed connections a little later, so the newcomer retries for about
  // two seconds.
  for (int i = 0; i < 100 && !servedAgain; ++i) {
    auto r = Http().Get("/health");
    servedAgain = r && r->status == 200;
    if (!servedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(servedAgain);
}

TEST_F(CloudServerTest, StalledAndVanishingClientsAreDroppedAndTheServerGoesOn) {
  options.readTimeoutSeconds = 1;
  options.idleTimeoutSeconds = 1;
  Serve();
  std::string ticket = Login("device-a");
  // Half a request head, then nothing: dropped after the read timeout.
  int stalled = Connect(served->port());
  ASSERT_GE(stalled, 0);
  // The blank line that ends a request head is missing, so the server keeps waiting for more
  // headers.
  const std::string half = "POST /v1/GetUserData HTTP/1.1\r\nHost: x\r\n";
  send(stalled, half.data(), half.size(), MSG_NOSIGNAL);
  auto started = std::chrono::steady_clock::now();
  std::string answer = ReadAll(stalled);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  close(stalled);
  // The server should give up after about one second, while our own receive timeout ends the read
  // only after ten. Eight separates the two cases even on a slow machine.
  EXPECT_LT(waited, 8) << "closed by the server, not by our own 10 s guard";
  EXPECT_EQ(answer.find("200 OK"), std::string::npos);

  // A write whose sender hangs up before the answer is still applied whole, once.
  Json post{{"statistics", {{{"name", "BingoPoints"}, {"value", 7}}}}};
  std::string body = post.dump();
  std::string request =
      "POST /v1/UpdatePlayerStatistics HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + ticket +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
      body;
  int vanishing = Connect(served->port());
  // The request goes out complete and the socket is closed without reading, so the server has
  // everything it needs except someone to answer.
  send(vanishing, request.data(), request.size(), MSG_NOSIGNAL);
  close(vanishing);
  // A body cut off halfway is not applied at all.
  int cut = Connect(served->port());
  // Content-Length still promises the full body, but its last 10 bytes never arrive.
  std::string partial = request.substr(0, request.size() - 10);
  send(cut, partial.data(), partial.size(), MSG_NOSIGNAL);
  close(cut);
  bool seen = false;
  // Nobody received an answer to the write, so its effect is awaited by polling the score.
  for (int i = 0; i < 200 && !seen; ++i) {
    seen = Points(ticket) == 7;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(seen);
  // This wait is longer than the one-second read timeout, so the cut-off request has been given up
  // by then. Had it been applied as well, the score would be 14.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(Points(ticket), 7);
  EXPECT_EQ(Http().Get("/health")->status, 200);
}

TEST_F(CloudServerTest, AFullStoreAnswers503WithRetryAfterAndKeepsServingReads) {
  // With pages of 4096 bytes this is 163,840 bytes for the whole database, so a few values of
  // 60,000 characters fill it.
  backend.sqliteMaxPages = 40;
  Serve();
  std::string ticket = Login("device-a");
  Json small{{"data", {{{"key", "nGems"}, {"value", "10"}}}}};
  // This value is stored while there is room, so that there is something to read back once the
  // store is full.
  ASSERT_EQ(Call("UpdateUserData", small, ticket)->status, 200);
  std::optional<httplib::Response> full;
  for (int i = 0; i < 40 && !full; ++i) {
    // Each round uses a new key, so the values add up instead of replacing one another.
    Json big{{"data", {{{"key", "k" + std::to_string(i)}, {"value", std::string(60'000, 'x')}}}}};
    auto r = Call("UpdateUserData", big, ticket);
    ASSERT_TRUE(r);
    if (r->status == 503)
      full = *r;
    else
      ASSERT_EQ(r->status, 200) << r->body;
  }
  ASSERT_TRUE(full) << "the store filled up";
  Json error = Json::parse(full->body)["error"];
  EXPECT_EQ(error.value("code", ""), "StorageUnavailable");
  EXPECT_EQ(full->get_header_value("Retry-After"), std::to_string(options.retryAfterSeconds));
  // SQLite's own text for this condition contains the word "full", so finding it would mean the
  // store's message was passed on.
  EXPECT_EQ(error.value("message", "").find("full"), std::string::npos) << "no store internals leak";
  auto data = Call("GetUserData", Json::object(), ticket);
  ASSERT_EQ(data->status, 200) << "reads still answer";
  EXPECT_EQ(Json::parse(data->body)["data"][0]["value"], "10");
  EXPECT_EQ(Http().Get("/health")->status, 200);
}

TEST_F(CloudServerTest, ARestartedNodeKeepsSessionsAndData) {
  Serve();
  std::string ticket = Login("device-a");
  Json post{{"statistics", {{{"name", "BingoPoints"}, {"value", 12}}}}};
  ASSERT_EQ(Call("UpdatePlayerStatistics", post, ticket)->status, 200);
  int port = served->port();
  // The first node is destroyed before the second starts, which frees both the port and the
  // database file.
  served.reset();
  options.port = port;  // the same address, as a restarted node has
  Serve();
  // The ticket was issued by the first node. If the second did not know it, Points would answer -1
  // instead of 12.
  EXPECT_EQ(Points(ticket), 12);
}

TEST_F(CloudServerTest, TheGamesClientRidesThroughARestartOfItsNode) {
  Serve();
  // The main-thread queue is shared by the whole process, so callbacks left by an earlier test are
  // dropped first.
  engine::MainThread::Clear();
  HttpClient client(std::make_shared<HttplibCloudTransport>(served->url()));
  // The client's callbacks run inside Drain on this thread, so the flags they set need no lock.
  // The loop gives up after 10000 rounds of at least a millisecond and answers whether the
  // condition was met.
  auto drainUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
      engine::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  bool loggedIn = false;
  // There is no error callback here; a failed login shows up as drainUntil running out.
  client.LoginWithDeviceId("device-a", true, [&](const LoginResult&) { loggedIn = true; }, {});
  ASSERT_TRUE(drainUntil([&] { return loggedIn; }));
  int posted = 0;
  client.UpdatePlayerStatistics(
      {{"BingoPoints", 5}}, [&] { ++posted; }, [](const CloudError& e) { ADD_FAILURE() << e.code; });
  ASSERT_TRUE(drainUntil([&] { return posted == 1; }));

  // The node goes down and comes back at its address while the client holds a kept-alive connection.
  int port = served->port();
  served.reset();
  options.port = port;
  Serve();
  std::optional<std::vector<StatisticValue>> stats;
  std::optional<CloudError> error;
  // The post and the read are issued back to back without waiting. Only the read is awaited, so
  // the checks below also require that the post was answered and counted before it.
  client.UpdatePlayerStatistics(
      {{"BingoPoints", 5}}, [&] { ++posted; }, [&](const CloudError& e) { error = e; });
  client.GetPlayerStatistics([&](const auto& v) { stats = v; }, [&](const CloudError& e) { error = e; });
  ASSERT_TRUE(drainUntil([&] { return stats.has_value() || error.has_value(); }));
  ASSERT_FALSE(error) << error->code << " " << error->message;
  EXPECT_EQ(posted, 2);
  EXPECT_TRUE(client.IsLoggedIn()) << "the session lives in the store, not in the node";
  ASSERT_EQ(stats->size(), 1u);
  // Two posts of 5 make 10. A retry that was applied a second time would give 15.
  EXPECT_EQ((*stats)[0].value, 10) << "each post applied once";
  engine::MainThread::Clear();
}

}  // namespace
}  // namespace cloud
