/*
 * Exercises the HTTP service from a request handed to Http, through a transport, to the caller's
 * callback. Fake transports stand at the network end so a test can echo, throw, stall or answer by
 * hand, while a loopback server covers the real client. A request goes to a worker thread or to an
 * async transport, its answer is posted to the MainThread queue, and the callback runs when the
 * test drains that queue. Http and MainThread hold process-wide state, so the fixture resets both
 * around each test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/io/HttplibTransport.h"

using engine::Http;
using engine::HttpResponse;
using engine::MainThread;

namespace {

// Answers every URL with its own text, and notes which thread asked.
class EchoTransport : public engine::HttpTransport {
 public:
  HttpResponse Get(const std::string& url) override {
    // Several workers can be in here at once, so the lock covers both containers. It is also
    // released when the throw below unwinds.
    std::lock_guard lock(mutex);
    urls.push_back(url);
    threads.insert(std::this_thread::get_id());
    if (url == "throw") throw std::runtime_error("socket exploded");
    return HttpResponse{200, "echo " + url, ""};
  }
  std::mutex mutex;
  std::vector<std::string> urls;
  std::set<std::thread::id> threads;
};

// Holds each request until the test lets it go.
class GateTransport : public engine::HttpTransport {
 public:
  HttpResponse Get(const std::string& url) override {
    // A promise can be set only once and hands out its future only once, so one gate serves a
    // single request. A second Get on it would throw std::future_error.
    started.set_value();
    release.get_future().wait();
    // Set only after the release, so a false value means the worker is still held inside Get.
    finished = true;
    return HttpResponse{200, "late", ""};
  }
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<bool> finished{false};
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Http::ResetStatics();
    MainThread::Clear();
  }
  void TearDown() override {
    Http::ResetStatics();
    MainThread::Clear();
  }
  // What the frame loop does: wait for the workers here so the test is not racing them.
  void DeliverAll() {
    // The order matters: once the workers are idle their answers are in the queue. Draining first
    // could find it empty and leave the callbacks unrun.
    Http::WaitUntilIdle();
    MainThread::Drain();
  }
};

TEST_F(HttpTest, AnswersArriveOnlyThroughTheMainThreadQueue) {
  auto transport = std::make_shared<EchoTransport>();
  Http::SetTransport(transport);
  std::vector<HttpResponse> answers;
  std::thread::id answeredOn;
  Http::Get("https://example.test/time", [&](HttpResponse r) {
    answers.push_back(r);
    answeredOn = std::this_thread::get_id();
  });

  // The request is finished here but not delivered, so an answer seen before the drain must have
  // come from a worker.
  Http::WaitUntilIdle();
  EXPECT_TRUE(answers.empty()) << "a callback ran on a worker";
  EXPECT_EQ(MainThread::Drain(), 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(answers[0].body, "echo https://example.test/time");
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
  ASSERT_EQ(transport->threads.size(), 1u);
  EXPECT_NE(*transport->threads.begin(), std::this_thread::get_id());
  EXPECT_EQ(MainThread::Drain(), 0);
}

TEST_F(HttpTest, EveryRequestGetsItsOwnAnswerExactlyOnce) {
  auto transport = std::make_shared<EchoTransport>();
  Http::SetTransport(transport);
  std::map<std::string, int> calls;
  std::map<std::string, std::string> bodies;
  for (int i = 0; i < 40; ++i) {
    const std::string url = "u" + std::to_string(i);
    // The url is captured by value because the loop's string is gone before the callback runs. The
    // two maps need no lock, since callbacks run inside Drain on this thread.
    Http::Get(url, [&, url](HttpResponse r) {
      ++calls[url];
      bodies[url] = r.body;
    });
  }
  DeliverAll();
  ASSERT_EQ(calls.size(), 40u);
  for (const auto& [url, n] : calls) {
    EXPECT_EQ(n, 1) << url;
    EXPECT_EQ(bodies[url], "echo " + url);
  }
  // An upper bound rather than an exact count: one quick worker may take several of the 40
  // requests, so fewer threads can show up.
  EXPECT_LE(transport->threads.size(), 4u);
}

TEST_F(HttpTest, ATransportThatThrowsAnswersAsNoConnection) {
  Http::SetTransport(std::make_shared<EchoTransport>());
  std::optional<HttpResponse> answer;
  Http::Get("throw", [&](HttpResponse r) { answer = r; });
  DeliverAll();
  ASSERT_TRUE(answer.has_value());
  // Status 0 means no HTTP answer came at all. The exception must not escape the worker, and its
  // text ends up in the error field.
  EXPECT_EQ(answer->status, 0);
  EXPECT_NE(answer->error.find("socket exploded"), std::string::npos) << answer->error;
}

TEST_F(HttpTest, NoCallbackRunsAfterResetEvenIfAlreadyQueued) {
  Http::SetTransport(std::make_shared<EchoTransport>());
  int calls = 0;
  Http::Get("a", [&](HttpResponse) { ++calls; });
  Http::WaitUntilIdle();  // answered and posted, not yet drained
  Http::ResetStatics();
  MainThread::Drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, ResetWaitsForARequestInFlightAndSilencesIt) {
  auto gate = std::make_shared<GateTransport>();
  Http::SetTransport(gate);
  std::atomic<int> calls{0};
  Http::Get("slow", [&](HttpResponse) { ++calls; });
  // Waiting for the start makes sure the request is inside a worker, not still in a queue, when
  // the reset comes.
  gate->started.get_future().wait();
  // The gate has to be opened from another thread because the reset is expected to block this one.
  // The short sleep lets the reset begin first; if it did not wait for the worker, finished would
  // still be false when it returned.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate->release.set_value();
  });
  Http::ResetStatics();
  EXPECT_TRUE(gate->finished) << "reset returned while a worker was still running";
  opener.join();
  MainThread::Drain();
  EXPECT_EQ(calls, 0);

  // And the service works normally afterwards, on the default transport again.
  std::optional<HttpResponse> answer;
  Http::Get("not a url", [&](HttpResponse r) { answer = r; });
  DeliverAll();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
}

// The browser's kind of network: the platform sends, and answers later from its own event loop.
TEST_F(HttpTest, AnAsyncTransportAnswersThroughTheMainThreadQueueOnly) {
  // The test plays the platform: it keeps each url with its completion function and decides when,
  // and in which order, to call them.
  std::vector<std::pair<std::string, std::function<void(HttpResponse)>>> sent;
  Http::SetAsyncTransport([&](const std::string& url, std::function<void(HttpResponse)> done) {
    sent.emplace_back(url, std::move(done));
  });
  std::vector<std::string> answers;
  Http::Get("first", [&](HttpResponse r) { answers.push_back(r.body); });
  Http::Get("second", [&](HttpResponse r) { answers.push_back(r.body); });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "first");
  MainThread::Drain();
  EXPECT_TRUE(answers.empty()) << "nothing answers before the platform does";

  // Answered in reverse, so the expected list follows the order of completion, not of sending. The
  // failed request still gets its callback, with an empty body.
  sent[1].second(HttpResponse{200, "two", ""});
  sent[0].second(HttpResponse{0, "", "timed out"});
  EXPECT_TRUE(answers.empty()) << "answers wait for the frame's drain";
  MainThread::Drain();
  EXPECT_EQ(answers, (std::vector<std::string>{"two", ""}));
}

TEST_F(HttpTest, AnAsyncAnswerToARequestFromBeforeAResetIsSilenced) {
  std::function<void(HttpResponse)> pending;
  Http::SetAsyncTransport([&](const std::string&, std::function<void(HttpResponse)> done) { pending = done; });
  int calls = 0;
  Http::Get("a", [&](HttpResponse) { ++calls; });
  Http::ResetStatics();
  // The platform cannot be stopped from answering late, so calling a completion function left over
  // from before the reset has to be harmless.
  pending(HttpResponse{200, "late", ""});
  MainThread::Drain();
  EXPECT_EQ(calls, 0);

  // The reset also hands requests back to the worker threads.
  auto echo = std::make_shared<EchoTransport>();
  Http::SetTransport(echo);
  std::string body;
  Http::Get("b", [&](HttpResponse r) { body = r.body; });
  DeliverAll();
  EXPECT_EQ(body, "echo b");
}

TEST(HttplibTransportTest, MalformedUrlsAnswerStatusZeroWithAReason) {
  engine::HttplibTransport transport;
  // Covers a missing or unsupported scheme, an empty host, a port that is empty, not a number or
  // above 65535, white space inside the url, and user info before the host. The transport is
  // called directly here, with no workers or queue involved.
  const char* urls[] = {
      "",
      "not a url",
      "example.org/path",
      "ftp://example.org/file",
      "http://",
      "http:///path",
      "http://host:99999/",
      "http://host:port/",
      "http://host:/",
      "http://exa mple.org/",
      "http://example.org/\n",
      "http://user@example.org/",
  };
  for (const char* url : urls) {
    const HttpResponse r = transport.Get(url);
    EXPECT_EQ(r.status, 0) << url;
    EXPECT_FALSE(r.error.empty()) << url;
    EXPECT_TRUE(r.body.empty()) << url;
  }
}

// A real server on loopback, on a port the system picks.
class LoopbackServer {
 public:
  LoopbackServer() {
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hi " + req.get_param_value("name"), "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello?name=again");
    });
    // Binding happens in the constructor, not on the thread, so the port is known before a test
    // builds its first url.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~LoopbackServer() { Stop(); }
  void Stop() {
    // Stop runs again from the destructor after an explicit call. The thread is no longer joinable
    // then, so the second call returns at once.
    if (!thread.joinable()) return;
    // stop() only reaches a server whose accept loop has begun.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  int port = -1;
  std::thread thread;
};

TEST_F(HttpTest, TalksToARealServerOnLoopback) {
  LoopbackServer server;
  ASSERT_GT(server.port, 0);
  std::map<std::string, HttpResponse> answers;
  // The paths are string literals, so capturing the pointer by value is enough. The redirect is
  // followed, which is why /moved ends with status 200 and the body of /hello. The fragment is not
  // part of the name the server sees: the body is "hi x", not "hi x#fragment".
  for (const char* path : {"/hello?name=bingo", "/missing", "/moved", "/hello?name=x#fragment"}) {
    Http::Get(server.Url(path), [&answers, path](HttpResponse r) { answers[path] = r; });
  }
  DeliverAll();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers["/hello?name=bingo"].status, 200);
  EXPECT_EQ(answers["/hello?name=bingo"].body, "hi bingo");
  EXPECT_TRUE(answers["/hello?name=bingo"].error.empty());
  EXPECT_EQ(answers["/missing"].status, 404);
  EXPECT_EQ(answers["/moved"].status, 200);
  EXPECT_EQ(answers["/moved"].body, "hi again");
  EXPECT_EQ(answers["/hello?name=x#fragment"].body, "hi x");
}

TEST_F(HttpTest, AClosedPortAnswersStatusZero) {
  std::string url;
  {
    // Starting and stopping a server yields a port that was free a moment ago and now has no
    // listener, so the connection itself fails.
    LoopbackServer server;
    url = server.Url("/hello");
    server.Stop();
  }
  std::optional<HttpResponse> answer;
  Http::Get(url, [&](HttpResponse r) { answer = r; });
  DeliverAll();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
  EXPECT_FALSE(answer->error.empty());
}

}  // namespace
