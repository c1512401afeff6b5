/*
 * Runs WebSocket clients against a test server on the same machine and checks the events they
 * report, in order. A Recorder turns the callbacks into lines of text, so a whole connection can
 * be compared with a list of strings. Events reach the main thread while frames run, so tests wait
 * by running frames until a condition holds or time is up. Several tests also check that an ended
 * connection leaves no open real-time link and no pending background work. Those counts are static
 * state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThread.h"
#include "engine/core/RealTimeLinks.h"
#include "engine/io/WebSocket.h"
#include "support/EngineTest.h"
#include "support/ws/WebSocketTestServer.h"

namespace engine {
namespace {

using testsupport::WebSocketTestServer;

// Every event of one connection as a line, with the thread it ran on.
struct Recorder {
  std::vector<std::string> lines;
  // Runs parallel to the lines: the entry at an index is the thread on which that line was
  // recorded.
  std::vector<std::thread::id> threads;
  // The latest failure in full, for the message and body that the line leaves out.
  WebSocket::Failure failure;
  bool closed = false;

  WebSocket::Events Events() {
    WebSocket::Events e;
    // With no subprotocol chosen the line is "open " with the space kept, and the expected lists
    // rely on that.
    e.onOpen = [this](const std::string& protocol) { Add("open " + protocol); };
    e.onMessage = [this](const std::string& text) { Add("message " + text); };
    e.onError = [this](const WebSocket::Failure& f) {
      failure = f;
      // The status is 0 when the failure did not come with an HTTP answer, such as a refused
      // certificate or a cut connection.
      Add("error " + std::to_string(f.httpStatus));
    };
    e.onClosed = [this](int code, const std::string& reason) {
      closed = true;
      // The reason is added only when there is one: "closed 1000", but "closed 1008 too slow".
      Add("closed " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
    };
    return e;
  }
  // Takes no lock, because the events are expected on the main thread, the same one that reads the
  // lines.
  void Add(std::string line) {
    lines.push_back(std::move(line));
    threads.push_back(std::this_thread::get_id());
  }
};

class WebSocketTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WebSocket::ResetStatics();
    RealTimeLinks::ResetStatics();
    // The process id and test name keep the folders apart when several tests run at the same time.
    folder = std::filesystem::temp_directory_path() /
             ("bingo-ws-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // Connections are reset before the folder that holds their certificate files is removed.
    WebSocket::ResetStatics();
    RealTimeLinks::ResetStatics();
    std::filesystem::remove_all(folder);
    EngineTest::TearDown();
  }

  // Runs frames until `done` holds, for at most `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      // Gives the network side time to move between frames instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Only builds the path; the tests call MakeCertificate before they use the file.
  std::string Cert() const { return (folder / "cert.pem").string(); }
  std::string Key() const { return (folder / "key.pem").string(); }

  std::filesystem::path folder;
};

TEST_F(WebSocketTest, TextGoesBothWaysInOrderOnTheMainThreadPlainAndOverTls) {
  ASSERT_TRUE(WebSocketTestServer::MakeCertificate(folder.string()));
  struct Case {
    const char* name;
    bool tls;
  };
  for (const Case& c : {Case{"plain", false}, Case{"TLS trusted through the CA file", true}}) {
    SCOPED_TRACE(c.name);
    WebSocketTestServer::Options serverOptions;
    // Makes the server choose the offer that starts with "game.", so "game.1" is the one reported
    // on opening and the token is merely offered.
    serverOptions.choosePrefix = "game.";
    if (c.tls) {
      serverOptions.certFile = Cert();
      serverOptions.keyFile = Key();
    }
    WebSocketTestServer server(serverOptions);
    Recorder events;
    WebSocket::Options options;
    options.subprotocols = {"game.1", "token.abc-DEF_9"};
    // The client trusts the server's own certificate by taking it as its authority.
    if (c.tls) options.caFile = Cert();
    auto socket = WebSocket::Open(server.url("/v1/echo?x=1"), options, events.Events());
    EXPECT_EQ(socket->state(), WebSocket::State::Connecting);
    // Sent before the connection opened: they go once it is open, in order.
    socket->Send("first");
    socket->Send("second");
    // Three lines are the opening and the two echoes.
    ASSERT_TRUE(RunUntil([&] { return events.lines.size() >= 3; })) << ::testing::PrintToString(events.lines);
    EXPECT_EQ(socket->state(), WebSocket::State::Open);
    socket->Send("third");
    ASSERT_TRUE(RunUntil([&] { return events.lines.size() >= 4; }));
    socket->Close(WebSocket::kNormalClosure, "done");
    EXPECT_EQ(socket->state(), WebSocket::State::Closing);
    ASSERT_TRUE(RunUntil([&] { return events.closed; }));
    // The closing line has no reason: "done" was sent to the server and is not reported back here.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"open game.1", "message first", "message second",
                                                      "message third", "closed 1000"}));
    for (auto id : events.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(socket->state(), WebSocket::State::Closed);
    ASSERT_EQ(server.Offers().size(), 1u);
    EXPECT_EQ(server.Offers()[0], options.subprotocols);
    EXPECT_EQ(server.Targets()[0], "/v1/echo?x=1");
    // The server works on its own side and may note the close a little after the client has
    // reported it, so this waits too.
    ASSERT_TRUE(RunUntil([&] { return !server.ClosesReceived().empty(); }));
    EXPECT_EQ(server.ClosesReceived()[0], 1000);
  }
}

TEST_F(WebSocketTest, ConnectionsThatNeverOpenFailThenClose) {
  ASSERT_TRUE(WebSocketTestServer::MakeCertificate(folder.string()));
  WebSocketTestServer::Options tlsOptions;
  tlsOptions.certFile = Cert();
  tlsOptions.keyFile = Key();
  WebSocketTestServer tlsServer(tlsOptions);
  int closedPort;
  {
    // Takes a port and gives it up at the end of this block, which leaves a port number where
    // nobody listens.
    WebSocketTestServer gone({});
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
    std::string caFile;
    std::vector<std::string> subprotocols = {};
  };
  // A line break inside a subprotocol would begin a new header line in the handshake, so such a
  // name must be refused. None of the rows gets as far as an HTTP answer, and so each expects
  // status 0.
  const Case cases[] = {
      {"a subprotocol that could break the header",
       tlsServer.url(),
       Cert(),
       {"game.1", "x\r\nHost: elsewhere"}},
      {"an empty subprotocol", tlsServer.url(), Cert(), {""}},
      {"a certificate from an unknown authority", tlsServer.url(), ""},
      {"a CA file that is not there", tlsServer.url(), (folder / "missing.pem").string()},
      {"nobody listening", "ws://127.0.0.1:" + std::to_string(closedPort) + "/", ""},
      {"not a WebSocket address", "http://127.0.0.1:" + std::to_string(closedPort) + "/", ""},
      {"a port out of range", "ws://127.0.0.1:70000/", ""},
      {"no host", "ws:///path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder events;
    WebSocket::Options options;
    options.caFile = c.caFile;
    options.subprotocols = c.subprotocols;
    auto socket = WebSocket::Open(c.url, options, events.Events());
    ASSERT_TRUE(RunUntil([&] { return events.closed; }));
    // 1006 is the code WebSocket sets aside for a connection that ended without a closing
    // handshake.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"error 0", "closed 1006"}));
    EXPECT_FALSE(events.failure.message.empty());
    EXPECT_EQ(socket->state(), WebSocket::State::Closed);
    EXPECT_EQ(BackgroundWork::Pending(), 0);
    EXPECT_EQ(RealTimeLinks::Open(), 0);
  }
}

TEST_F(WebSocketTest, ClosingBeforeItOpenedGivesUpConnecting) {
  WebSocketTestServer server({});
  Recorder events;
  auto socket = WebSocket::Open(server.url(), {}, events.Events());
  socket->Send("never sent");
  // No frame runs between opening and closing, so the close comes before any event could be
  // delivered.
  socket->Close();
  EXPECT_EQ(socket->state(), WebSocket::State::Closing);
  ASSERT_TRUE(RunUntil([&] { return events.closed; }));
  // Giving up by choice is not a failure, so there is no error line before the close.
  EXPECT_EQ(events.lines, std::vector<std::string>{"closed 1006"});
  EXPECT_EQ(RealTimeLinks::Open(), 0);
  EXPECT_EQ(BackgroundWork::Pending(), 0);
  // Extra frames give the queued text a chance to slip out before checking that the server
  // received none.
  Frames(5);
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(WebSocketTest, ARefusedUpgradeNamesTheServersStatusAndBody) {
  struct Case {
    int status;
    std::string body;
  };
  // The third row has an empty body, which must arrive as empty and not as leftover text.
  for (const Case& c : {Case{401, R"({"error":{"code":"SessionExpired"}})"},
                        Case{404, R"({"error":{"code":"Off"}})"}, Case{503, ""}}) {
    SCOPED_TRACE(c.status);
    WebSocketTestServer::Options serverOptions;
    serverOptions.refuseStatus = c.status;
    serverOptions.refuseBody = c.body;
    WebSocketTestServer server(serverOptions);
    Recorder events;
    auto socket = WebSocket::Open(server.url(), {}, events.Events());
    ASSERT_TRUE(RunUntil([&] { return events.closed; }));
    // A refusal is reported as an error with the HTTP status, then as a close, since the
    // connection never opened.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"error " + std::to_string(c.status), "closed 1006"}));
    EXPECT_EQ(events.failure.body, c.body);
  }
}

TEST_F(WebSocketTest, TheServerEndingTheConnectionIsHeard) {
  struct Case {
    const char* name;
    std::function<void(WebSocketTestServer&)> end;
    std::vector<std::string> expected;
  };
  // A closing handshake brings the server's own code and reason without an error. When the
  // connection just breaks off, an error comes first and the close has code 1006.
  const Case cases[] = {
      {"a closing handshake",
       [](WebSocketTestServer& s) { s.CloseAll(1008, "too slow"); },
       {"open ", "message hello", "closed 1008 too slow"}},
      {"a cut connection",
       [](WebSocketTestServer& s) { s.CutAll(); },
       {"open ", "message hello", "error 0", "closed 1006"}},
      {"a server that stops",
       [](WebSocketTestServer& s) { s.Stop(); },
       {"open ", "message hello", "error 0", "closed 1006"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebSocketTestServer server({});
    Recorder events;
    auto socket = WebSocket::Open(server.url(), {}, events.Events());
    socket->Send("hello");
    // Waits for the echo, so the connection is known to be open when the server ends it.
    ASSERT_TRUE(RunUntil([&] { return events.lines.size() >= 2; }));
    c.end(server);
    ASSERT_TRUE(RunUntil([&] { return events.closed; }));
    EXPECT_EQ(events.lines, c.expected);
    // Nothing goes out on a closed connection, and nothing fails for trying.
    socket->Send("after the end");
    Frames(3);
    EXPECT_EQ(events.lines, c.expected);
  }
}

TEST_F(WebSocketTest, AMessageOverTheLimitClosesTheConnection) {
  WebSocketTestServer::Options serverOptions;
  // Answers a number with that many letters, so the client chooses the size of the reply. The text
  // must therefore be a number.
  serverOptions.onMessage = [](WebSocketTestServer::Peer& peer, const std::string& text) {
    peer.Send(std::string(static_cast<size_t>(std::stoi(text)), 'x'));
  };
  WebSocketTestServer server(serverOptions);
  Recorder events;
  WebSocket::Options options;
  options.maxMessageBytes = 100;
  auto socket = WebSocket::Open(server.url(), options, events.Events());
  socket->Send("100");
  socket->Send("101");
  ASSERT_TRUE(RunUntil([&] { return events.closed; }));
  // The limit itself is still allowed: 100 bytes arrive with a limit of 100, while 101 end the
  // connection with code 1009, the one for a message that is too big.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"open ", "message " + std::string(100, 'x'), "error 0",
                                                    "closed 1009"}));
}

TEST_F(WebSocketTest, AConnectionCountsAsARealTimeLinkUntilItEnds) {
  WebSocketTestServer server({});
  Recorder events;
  EXPECT_EQ(RealTimeLinks::Open(), 0);
  auto socket = WebSocket::Open(server.url(), {}, events.Events());
  // Counted from the call to Open, while the connection is still being made.
  EXPECT_EQ(RealTimeLinks::Open(), 1);
  // The handshake is background work: a headless frame waits for its outcome.
  EXPECT_TRUE(BackgroundWork::WaitIdle(20));
  ASSERT_TRUE(RunUntil([&] { return !events.lines.empty(); }));
  EXPECT_EQ(events.lines[0], "open ");
  EXPECT_EQ(RealTimeLinks::Open(), 1);
  socket->Close();
  ASSERT_TRUE(RunUntil([&] { return events.closed; }));
  EXPECT_EQ(RealTimeLinks::Open(), 0);

  // Destroying a connection ends its link as well.
  Recorder other;
  auto second = WebSocket::Open(server.url(), {}, other.Events());
  EXPECT_EQ(RealTimeLinks::Open(), 1);
  second.reset();
  // No frame has run since the connection was destroyed, so the link and its background work must
  // end at once and not with a later event.
  EXPECT_EQ(RealTimeLinks::Open(), 0);
  EXPECT_EQ(BackgroundWork::Pending(), 0);
}

TEST_F(WebSocketTest, DestroyingOrResettingSilencesEverythingStillToCome) {
  WebSocketTestServer server({});
  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<WebSocket>&)> silence;
  };
  // In the second row the socket object stays alive, and the reset alone has to silence it.
  const Case cases[] = {
      {"destroyed", [](std::unique_ptr<WebSocket>& s) { s.reset(); }},
      {"reset", [](std::unique_ptr<WebSocket>&) { WebSocket::ResetStatics(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder events;
    auto socket = WebSocket::Open(server.url(), {}, events.Events());
    ASSERT_TRUE(RunUntil([&] { return !events.lines.empty(); }));
    // The server is shared by both rows and its list keeps growing, so the new text is recognised
    // by the count going up.
    const size_t before = server.Received().size();
    socket->Send("echo me");
    // Without running a frame: the echo comes back and waits, posted, for the main thread when the
    // connection is silenced, so what was already posted is silenced too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.Received().size() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(server.Received().size(), before);
    // The server has the text by now; this leaves time for its echo to travel back and be posted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c.silence(socket);
    // Runs what was posted before the silencing. A callback that still got through would add a
    // line to the recorder.
    MainThread::Drain();
    // Tries a message sent after the silencing as well, in case the server still holds the
    // connection.
    server.SendToAll("late");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(5);
    EXPECT_EQ(events.lines, std::vector<std::string>{"open "});
    EXPECT_EQ(RealTimeLinks::Open(), 0);
    EXPECT_EQ(BackgroundWork::Pending(), 0);
    // Waits until the server has seen the connection go, so the next row does not start with an
    // old one still open.
    ASSERT_TRUE(RunUntil([&] { return server.OpenConnections() == 0; }));
  }
}

}  // namespace
}  // namespace engine
