// The HTTP client's own behaviour over a scripted transport: retries, back-off, Retry-After,
// request ids, broken answers, the session, background work and closing. The same client against
// a real served cloud is in the contract suite.

#include <gtest/gtest.h>

#include <deque>

#include "cloud/client/HttpClient.h"
#include "cloud/client/HttplibCloudTransport.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThread.h"

namespace cloud {
namespace {

// Answers requests from a script, in order, on the calling thread (the client must still answer
// only through the main thread's queue); waits are recorded and run at once.
class ScriptedTransport : public HttpTransport {
 public:
  // The request is recorded before it is answered, so a test can count and inspect attempts even
  // while their answers are held back. The answer is taken from the script when the request is
  // sent, not when it is released, so held answers still match their requests in order.
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    requests.push_back(request);
    HttpResponse response;
    if (!answers.empty()) {
      response = answers.front();
      answers.pop_front();
    } else {
      response.error = "nothing scripted";
    }
    // The closure owns copies of the callback and the response, because a test runs it long after
    // Send has returned.
    if (holdAnswers) {
      held.push_back([done, response] { done(response); });
    } else {
      done(response);
    }
  }
  // Runs fn before returning, so a back-off of 0.25 seconds costs the test no real time. Only the
  // length asked for is kept, in order, for comparison with the expected waits.
  void After(double seconds, std::function<void()> fn) override {
    waits.push_back(seconds);
    fn();
  }
  static HttpResponse Ok(const std::string& body) { return HttpResponse{200, body, {}, {}}; }
  // The header name is in lower case here, while the RetryAfterSeconds test spells it
  // "Retry-After". Both have to be found, so the client's lookup must not depend on case.
  static HttpResponse Status(int status, const std::string& body = "", std::string retryAfter = "") {
    HttpResponse r{status, body, {}, {}};
    if (!retryAfter.empty()) r.headers.emplace_back("retry-after", retryAfter);
    return r;
  }
  // Status 0 together with an error text stands for a request that got no HTTP answer at all.
  static HttpResponse NoAnswer() { return HttpResponse{0, "", {}, "Connection"}; }
  std::string BaseUrl() const override { return base; }
  std::string CaFile() const override { return caFile; }
  // The name must match exactly, case included. An absent header and an empty one both give "",
  // and an index beyond the requests sent throws from at().
  std::string Header(size_t request, const std::string& name) const {
    for (const auto& [n, v] : requests.at(request).headers)
      if (n == name) return v;
    return "";
  }

  // Send takes one from the front for each request. Tests that assign the whole deque replace
  // whatever is left in it.
  std::deque<HttpResponse> answers;
  std::vector<HttpRequest> requests;
  std::vector<double> waits;
  bool holdAnswers = false;
  // Holds one entry for each request sent while holdAnswers was set. The login is sent before
  // that, so held.at(0) belongs to requests[1].
  std::vector<std::function<void()>> held;
  std::string base = "http://127.0.0.1:8080";
  std::string caFile;
};

// The player id and ticket here are the values that later checks compare against, such as "Bearer
// ticket-1".
const char* kLogin = R"({"playerId":"00000000000000AA","newlyCreated":true,"sessionTicket":"ticket-1"})";

// Everything runs on the test's thread: the scripted transport answers inside Send, and the
// client's results wait in the main thread's queue until a test drains it. The transport is
// shared, so a test can still use it after the client has been destroyed.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue is global, so work left over from an earlier test would otherwise run in this
    // test's first Drain.
    engine::MainThread::Clear();
    transport = std::make_shared<ScriptedTransport>();
    client = std::make_unique<HttpClient>(transport);
  }
  void TearDown() override {
    // The client goes before the queue is cleared, so that nothing it queued up to its end is left
    // for the next test.
    client.reset();
    engine::MainThread::Clear();
  }
  // Uses up one scripted answer and one request, so a test's own requests start at index 1. The
  // answer is appended, so the script must be empty at this point. A failed ASSERT here leaves
  // only this helper; the calling test goes on.
  void LogIn() {
    transport->answers.push_back(ScriptedTransport::Ok(kLogin));
    bool done = false;
    client->LoginWithDeviceId(
        "device-1", true, [&](const LoginResult&) { done = true; }, [](const CloudError&) {});
    engine::MainThread::Drain();
    ASSERT_TRUE(done);
  }
  // What GetPlayerStatistics answers for a given script.
  std::pair<std::optional<std::vector<StatisticValue>>, std::optional<CloudError>> Statistics() {
    std::optional<std::vector<StatisticValue>> value;
    std::optional<CloudError> error;
    int answers = 0;
    client->GetPlayerStatistics(
        [&](const auto& v) {
          value = v;
          ++answers;
        },
        [&](const CloudError& e) {
          error = e;
          ++answers;
        });
    // An answer may itself queue more work, so one Drain need not reach the end of a retried call.
    // Twenty passes leave ample room for the three attempts of the longest script. The loop does
    // not stop at the first answer, so a second, wrong one would be counted too.
    for (int i = 0; i < 20; ++i) engine::MainThread::Drain();
    EXPECT_EQ(answers, 1) << "exactly one answer";
    return {value, error};
  }

  std::shared_ptr<ScriptedTransport> transport;
  std::unique_ptr<HttpClient> client;
};

// Request 0 is the login, sent before any ticket exists, so it must carry no Authorization header.
// Request 1 must carry the ticket that the login's answer brought.
TEST_F(HttpClientTest, ALoginKeepsTheTicketAndSendsItAsABearerHeader) {
  LogIn();
  EXPECT_TRUE(client->IsLoggedIn());
  EXPECT_EQ(client->PlayerId(), "00000000000000AA");
  EXPECT_EQ(transport->requests[0].method, "POST");
  EXPECT_EQ(transport->requests[0].path, "/v1/LoginWithDeviceId");
  EXPECT_EQ(transport->Header(0, "Authorization"), "");
  transport->answers.push_back(
      ScriptedTransport::Ok(R"({"statistics":[{"name":"BingoPoints","value":4,"version":2}]})"));
  auto [value, error] = Statistics();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->at(0).value, 4);
  EXPECT_EQ(transport->Header(1, "Authorization"), "Bearer ticket-1");
  EXPECT_EQ(transport->requests[1].path, "/v1/GetPlayerStatistics");
}

TEST_F(HttpClientTest, TransientFailuresAreRetriedWithBackOffOrAsTheCloudAsks) {
  using T = ScriptedTransport;
  // One row is one call: the answers it meets, the waits between attempts and the outcome. Waits
  // start at 0.25 seconds and double, and the third attempt is the last, so three missing answers
  // give waits of 0.25 and 0.5 and then CloudUnreachable. A Retry-After of 2 replaces the 0.25,
  // while 3600 ends the call at once with the cloud's own error.
  struct Case {
    const char* name;
    // Holds exactly one answer for each expected attempt, since its size is compared with the
    // number of requests sent.
    std::vector<HttpResponse> script;
    std::vector<double> waits;
    int status;  // of the final answer; 200 = success
    const char* code;
  };
  const std::string ok = R"({"statistics":[]})";
  const Case cases[] = {
      {"no answer, then an answer", {T::NoAnswer(), T::Ok(ok)}, {0.25}, 200, ""},
      {"503 twice, then an answer", {T::Status(503), T::Status(503), T::Ok(ok)}, {0.25, 0.5}, 200, ""},
      {"429 with Retry-After", {T::Status(429, "", "2"), T::Ok(ok)}, {2}, 200, ""},
      {"502 and 504", {T::Status(502), T::Status(504), T::Ok(ok)}, {0.25, 0.5}, 200, ""},
      {"never reachable",
       {T::NoAnswer(), T::NoAnswer(), T::NoAnswer()},
       {0.25, 0.5},
       503,
       "CloudUnreachable"},
      {"Retry-After too long to wait",
       {T::Status(503, R"({"error":{"status":503,"code":"StorageUnavailable","message":"m"}})", "3600")},
       {},
       503,
       "StorageUnavailable"},
      {"a refusal is final",
       {T::Status(400,
                  R"({"error":{"status":400,"code":"InvalidParams","message":"m","details":{"x":["y"]}}})")},
       {},
       400,
       "InvalidParams"},
      {"an unreadable answer", {T::Ok("{not json")}, {}, 502, "BadAnswer"},
      {"an answer of the wrong shape", {T::Ok(R"({"statistics":[{"name":1}]})")}, {}, 502, "BadAnswer"},
      {"an error that is not ours", {T::Status(418, "<html>")}, {}, 418, "HttpError"},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once; running it again for each row gives a new
    // transport with no recorded waits and a client that is not logged in. The matching TearDown
    // below leaves nothing that the framework's own TearDown would trip over.
    SetUp();
    LogIn();
    // Leaves the login's request out of the count of attempts.
    size_t before = transport->requests.size();
    for (const auto& r : c.script) transport->answers.push_back(r);
    auto [value, error] = Statistics();
    // Comparing doubles exactly works because 0.25, 0.5 and 2 have exact binary forms. It also
    // means that the back-off may not contain any random part.
    EXPECT_EQ(transport->waits, c.waits) << c.name;
    EXPECT_EQ(transport->requests.size() - before, c.script.size()) << c.name;
    if (c.status == 200) {
      EXPECT_TRUE(value) << c.name;
    } else {
      ASSERT_TRUE(error) << c.name;
      EXPECT_EQ(error->httpStatus, c.status) << c.name;
      EXPECT_EQ(error->code, c.code) << c.name;
    }
    TearDown();
  }
}

// Request 0 is the login, 1 to 3 are the first write (no answer, 503, success) and 4 is the second
// write. A repeated id lets the receiver recognise a retry. Both writes carry the same statistic
// and value, so an id derived from the content would fail the comparison with request 4.
TEST_F(HttpClientTest, AWriteKeepsItsRequestIdOnEveryAttemptAndEachWriteHasItsOwn) {
  LogIn();
  transport->answers = {ScriptedTransport::NoAnswer(), ScriptedTransport::Status(503),
                        ScriptedTransport::Ok("{}"), ScriptedTransport::Ok("{}")};
  int done = 0;
  client->UpdatePlayerStatistics(
      {{"BingoPoints", 5}}, [&] { ++done; }, [](const CloudError& e) { ADD_FAILURE() << e.code; });
  client->UpdatePlayerStatistics(
      {{"BingoPoints", 5}}, [&] { ++done; }, [](const CloudError& e) { ADD_FAILURE() << e.code; });
  for (int i = 0; i < 20; ++i) engine::MainThread::Drain();
  EXPECT_EQ(done, 2);
  ASSERT_EQ(transport->requests.size(), 5u);
  std::string first = transport->Header(1, "Idempotency-Key");
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(transport->Header(2, "Idempotency-Key"), first);
  EXPECT_EQ(transport->Header(3, "Idempotency-Key"), first);
  EXPECT_NE(transport->Header(4, "Idempotency-Key"), first);
  EXPECT_EQ(transport->Header(4, "Idempotency-Key").size(), 32u);
  EXPECT_EQ(transport->Header(0, "Idempotency-Key").size(), 32u) << "logins too";
}

// The health check gets a 503, which an ordinary call would retry after 0.25 seconds, so an empty
// list of waits shows that it was asked once. The failure is reported as false, not as an error.
TEST_F(HttpClientTest, ReadsCarryNoRequestIdAndTheHealthCheckIsAskedOnce) {
  LogIn();
  transport->answers = {ScriptedTransport::Ok(R"({"statistics":[]})"), ScriptedTransport::Status(503)};
  Statistics();
  std::optional<bool> reachable;
  client->IsReachable([&](bool up) { reachable = up; });
  engine::MainThread::Drain();
  EXPECT_EQ(transport->Header(1, "Idempotency-Key"), "");
  ASSERT_TRUE(reachable);
  EXPECT_FALSE(*reachable);
  EXPECT_EQ(transport->requests[2].method, "GET");
  EXPECT_EQ(transport->requests[2].path, "/health");
  EXPECT_TRUE(transport->waits.empty()) << "a health check is not retried";
}

TEST_F(HttpClientTest, AnswersWaitForTheMainThreadAndCallsGoOutOneAtATime) {
  LogIn();
  transport->holdAnswers = true;
  transport->answers = {ScriptedTransport::Ok(R"({"statistics":[]})"),
                        ScriptedTransport::Ok(R"({"inventory":[]})")};
  std::vector<std::string> answered;
  client->GetPlayerStatistics([&](const auto&) { answered.push_back("stats"); }, [](const CloudError&) {});
  client->GetUserInventory([&](const auto&) { answered.push_back("inventory"); }, [](const CloudError&) {});
  // The two are the login and GetPlayerStatistics; GetUserInventory has been called but not sent.
  EXPECT_EQ(transport->requests.size(), 2u) << "the second waits for the first";
  EXPECT_EQ(engine::BackgroundWork::Pending(), 1) << "the request in flight counts as background work";
  // Plays the transport finishing its request. The count of background work falls to 0 right away,
  // but the callback has to wait for the Drain, which also lets the inventory request go out as
  // the third.
  transport->held.at(0)();
  EXPECT_TRUE(answered.empty()) << "not answered on the transport's thread";
  EXPECT_EQ(engine::BackgroundWork::Pending(), 0);
  engine::MainThread::Drain();
  EXPECT_EQ(answered, std::vector<std::string>{"stats"});
  ASSERT_EQ(transport->requests.size(), 3u);
  transport->held.at(1)();
  engine::MainThread::Drain();
  EXPECT_EQ(answered, (std::vector<std::string>{"stats", "inventory"}));
}

// The ticket is dropped because of the cloud's 401 answer, without the caller doing anything. From
// then on the client itself answers NotAuthenticated, so the request count stays at the login plus
// the one expired call.
TEST_F(HttpClientTest, AnExpiredSessionDropsTheTicketAndTheNextLoginStartsAfresh) {
  LogIn();
  transport->answers.push_back(
      ScriptedTransport::Status(401, R"({"error":{"status":401,"code":"SessionExpired","message":"m"}})"));
  auto [value, error] = Statistics();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, "SessionExpired");
  EXPECT_FALSE(client->IsLoggedIn());
  EXPECT_EQ(client->PlayerId(), "");
  auto after = Statistics();
  ASSERT_TRUE(after.second);
  EXPECT_EQ(after.second->code, "NotAuthenticated");
  EXPECT_EQ(transport->requests.size(), 2u) << "a call without a ticket is answered without asking";
  LogIn();
  EXPECT_TRUE(client->IsLoggedIn());
}

// The scheme turns from http to ws and from https to wss, while host, port, brackets and path
// prefix stay. A trailing slash is dropped before "/v1/live" is added, so no double slash appears.
// An empty address or another scheme gives no value.
TEST_F(HttpClientTest, TheLiveRoomsAreTheCloudsAddressAsAWebSocketWithTheSessionTicket) {
  struct Case {
    std::string base, caFile;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "", "ws://127.0.0.1:8080/v1/live"},
      {"https://cloud.example:8443/bingo", "/etc/ca.pem", "wss://cloud.example:8443/bingo/v1/live"},
      {"https://cloud.example/", "", "wss://cloud.example/v1/live"},
      {"http://[::1]:9000", "", "ws://[::1]:9000/v1/live"},
      {"", "", std::nullopt},
      {"ftp://cloud.example", "", std::nullopt},
  };
  EXPECT_FALSE(client->LiveRooms()) << "nobody is logged in";
  LogIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    transport->base = c.base;
    transport->caFile = c.caFile;
    auto live = client->LiveRooms();
    ASSERT_EQ(live.has_value(), c.url.has_value());
    // A row without an expected address ends here; going on would read an empty optional.
    if (!live) continue;
    EXPECT_EQ(live->url, *c.url);
    EXPECT_EQ(live->ticket, "ticket-1");
    EXPECT_EQ(live->caFile, c.caFile);
  }
  // The last row left an ftp address, which gives no live rooms even with a ticket. A usable
  // address is needed for the next check to depend on the login alone.
  transport->base = "http://127.0.0.1:8080";
  client->ForgetLogin();
  EXPECT_FALSE(client->LiveRooms()) << "the ticket went with the login";
}

// A trailing slash is cut and a path prefix is kept. An address without a scheme or without a host
// gives an empty base instead of an exception, and the certificate file is kept even then. No
// request is sent.
TEST(HttplibCloudTransportAddress, NamesTheOriginAndPrefixItSendsTo) {
  struct Case {
    const char* given;
    const char* base;
  };
  for (const Case& c : {Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                        Case{"https://cloud.example/bingo/", "https://cloud.example/bingo"},
                        Case{"cloud.example", ""}, Case{"http://", ""}}) {
    HttplibCloudTransport transport(c.given, "ca.pem");
    EXPECT_EQ(transport.BaseUrl(), c.base) << c.given;
    EXPECT_EQ(transport.CaFile(), "ca.pem");
  }
}

// The client goes away with one call in flight and another still waiting its turn. The held
// callback then runs after the client's destruction, so it must neither touch the client nor queue
// an answer that reaches the caller.
TEST_F(HttpClientTest, NothingIsAnsweredAfterTheClientIsGone) {
  LogIn();
  transport->holdAnswers = true;
  transport->answers = {ScriptedTransport::Ok(R"({"statistics":[]})")};
  int answers = 0;
  client->GetPlayerStatistics([&](const auto&) { ++answers; }, [&](const CloudError&) { ++answers; });
  client->GetUserInventory([&](const auto&) { ++answers; }, [&](const CloudError&) { ++answers; });
  client.reset();
  transport->held.at(0)();
  engine::MainThread::Drain();
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(transport->requests.size(), 2u) << "the call not yet sent is dropped";
  EXPECT_EQ(engine::BackgroundWork::Pending(), 0);
}

// The byte 0xff can't occur in UTF-8, so the value has no valid JSON form. The client answers by
// itself, with the field's name as the key in the details, and still through the main thread's
// queue.
TEST_F(HttpClientTest, TextThatJsonCannotCarryIsRefusedAsTheCloudWouldRefuseIt) {
  LogIn();
  std::optional<CloudError> error;
  client->UpdateUserData(
      {{"nGems", std::string("\xff")}}, [] { ADD_FAILURE(); }, [&](const CloudError& e) { error = e; });
  engine::MainThread::Drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->httpStatus, 400);
  EXPECT_EQ(error->code, "InvalidParams");
  EXPECT_EQ(error->details.count("nGems"), 1u);
  EXPECT_EQ(transport->requests.size(), 1u) << "nothing was sent";
}

// "0" is a valid wait and differs from having no value. A date, a sign, a fraction or a number as
// large as 9999999999 counts as no Retry-After at all, the same as a missing header.
TEST(HttpClientRetryAfter, ReadsWholeSecondsOnly) {
  struct Case {
    std::string value;
    std::optional<double> seconds;
  };
  const Case cases[] = {{"5", 5.0},
                        {"0", 0.0},
                        {"120", 120.0},
                        {"", std::nullopt},
                        {"-1", std::nullopt},
                        {"1.5", std::nullopt},
                        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
                        {"9999999999", std::nullopt}};
  for (const auto& c : cases) {
    HttpResponse r{429, "", {{"Retry-After", c.value}}, ""};
    EXPECT_EQ(HttpClient::RetryAfterSeconds(r), c.seconds) << c.value;
  }
  EXPECT_EQ(HttpClient::RetryAfterSeconds(HttpResponse{}), std::nullopt);
}

}  // namespace
}  // namespace cloud
