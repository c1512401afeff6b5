/*
 * Turns the command line of `serve` into a running cloud server and takes it down again in order.
 * The constructor binds each option to a field, so parsing fills the fields and Run reads them
 * later. Run first checks and converts those values, then blocks the stop signals, opens the
 * storage, binds the server, opens the live rooms if there is a Redis URL, and blocks in the
 * server's loop. One extra thread waits for SIGTERM or SIGINT and stops that loop. Shutdown goes
 * in reverse: signal thread, live rooms, storage.
 */
#include "ServeCommand.h"

#include <pthread.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "cloud/core/CloudLog.h"
#include "cloud/core/ServicePool.h"
#include "cloud/core/UtcTime.h"
#include "cloud/live/LiveHost.h"
#include "cloud/live/SeededRandom.h"
#include "cloud/server/CloudServer.h"
#include "cloud/server/RequestId.h"
#include "cloud/storage/Storage.h"

namespace {

// "HOST:PORT", "[v6]:PORT" or ":PORT".
bool SplitListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits the text, so the colons inside an IPv6 address stay with the host:
  // "[::1]:8787" gives "[::1]" and 8787, and the brackets are then stripped to "::1". ":8787"
  // leaves an empty host, which becomes every IPv4 interface.
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) host = "0.0.0.0";
  try {
    size_t used = 0;
    // stoi stops at the first character that is not part of a number, so the count of characters
    // used must equal the whole rest: "80x" uses 2 of 3 and is refused. "host:" or a huge number
    // throws and ends in the catch. On false, host and port may already have been overwritten.
    port = std::stoi(text.substr(colon + 1), &used);
    return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    return false;
  }
}

// Names this node in the live rooms' leases and log lines.
std::string NodeId() {
  char host[256] = {};
  // One byte less than the buffer is offered, so the last zero stays in place even if the system
  // cuts a long name without ending it. The process id added below tells apart two nodes on one
  // machine.
  if (gethostname(host, sizeof host - 1) != 0) std::snprintf(host, sizeof host, "node");
  return std::string(host) + ":" + std::to_string(getpid());
}

}  // namespace

ServeCommand::ServeCommand(CLI::App& app, const std::string& dbPath) {
  // Must come before the options are added: capture_default_str copies the field's value at that
  // moment into the help text. CLI11 keeps references to these fields, so this object has to stay
  // in place until the arguments are parsed.
  backend_.dbPath = dbPath;
  command_ = app.add_subcommand("serve", "serve the cloud over HTTP/JSON to many players");
  auto* c = command_;
  c->add_option("--listen", listen_, "HOST:PORT to listen on (port 0 picks a free one)")
      ->capture_default_str();
  c->add_option("--db", backend_.dbPath, "the SQLite database file (one machine)")->capture_default_str();
  c->add_option("--postgres", backend_.postgresUrl, "PostgreSQL connection URL (several machines)");
  c->add_option("--redis", backend_.redisUrl,
                "Redis URL: turns the live rooms on; with --postgres it also holds the shared rank index");
  // A comma separates names, so "A,B" gives two rooms. Names given here replace the default list
  // instead of adding to it.
  c->add_option("--live-rooms", liveRooms_, "with --redis: the live rooms' names (letters, digits, - and _)")
      ->delimiter(',')
      ->capture_default_str();
  // The range starts at 1, which leaves 0 in the field to mean that the option was not given; Run
  // relies on that. The same holds for the two options that follow.
  c->add_option("--live-pace-ms", livePaceMs_,
                "for tests: milliseconds between two calls of a live round, instead of the rooms' pace")
      ->check(CLI::Range(int64_t{1}, int64_t{600000}));
  c->add_option("--live-wait-ms", liveWaitMs_,
                "for tests: milliseconds of count-down before a live round, instead of the rooms' own")
      ->check(CLI::Range(int64_t{1}, int64_t{3600000}));
  c->add_option("--live-offer-ms", liveOfferMs_,
                "for tests: milliseconds a live player may buy extra balls after their last ball, instead of "
                "the rooms' 17 s")
      ->check(CLI::Range(int64_t{1}, int64_t{600000}));
  // The upper bound is the largest 32-bit unsigned value, so Run's cast to uint32_t loses nothing.
  // Zero is a valid seed, which is why "not given" is -1 here.
  c->add_option("--live-seed", liveSeed_,
                "for tests: deal the live rooms' calls and cards from this seed, repeatably and not securely")
      ->check(CLI::Range(int64_t{0}, int64_t{4294967295}));
  c->add_option("--max-live-connections", server_.maxLiveConnections, "live-room WebSockets served at once")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  c->add_option("--connections", backend_.connections,
                "with --postgres: calls served at once, each on its own connections (default 8)")
      ->check(CLI::Range(1, 256));
  c->add_option("--tls-cert", server_.tlsCertPath, "PEM certificate: serve HTTPS");
  c->add_option("--tls-key", server_.tlsKeyPath, "PEM private key of the certificate");
  c->add_option("--web", server_.webDir, "also serve the static files of this folder (the browser build)");
  c->add_option("--max-body", server_.maxBodyBytes, "largest request body in bytes")->capture_default_str();
  c->add_option("--max-connections", server_.maxConnections, "connections served at once")
      ->check(CLI::Range(1, 10000))
      ->capture_default_str();
  c->add_option("--read-timeout", server_.readTimeoutSeconds,
                "seconds a request head may take from its first byte")
      ->check(CLI::Range(1, 600))
      ->capture_default_str();
  c->add_option("--body-timeout", server_.bodyTimeoutSeconds,
                "seconds a request body may take after its head")
      ->check(CLI::Range(1, 600))
      ->capture_default_str();
  c->add_option("--write-timeout", server_.writeTimeoutSeconds, "seconds an answer may wait for the client")
      ->check(CLI::Range(1, 600))
      ->capture_default_str();
  c->add_option("--idle-timeout", server_.idleTimeoutSeconds, "seconds an idle connection stays open")
      ->check(CLI::Range(1, 600))
      ->capture_default_str();
  c->add_option("--backlog", server_.listenBacklog,
                "connections the system queues before they are taken (0: its most)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  c->add_option("--io-threads", server_.ioThreads, "threads serving the sockets (0: from the cores)")
      ->check(CLI::Range(0, 64))
      ->capture_default_str();
  c->add_option("--worker-threads", server_.workerThreads,
                "threads running the cloud's calls (0: from --connections)")
      ->check(CLI::Range(0, 1024))
      ->capture_default_str();
  c->add_option("--trusted-proxy", server_.trustedProxies,
                "address of a proxy in front (repeatable): its X-Forwarded-For names the client");
  c->add_option("--metrics-listen", metricsListen_, "HOST:PORT serving /metrics instead of the main address");
  c->add_option("--player-rate", server_.playerRequestsPerSecond,
                "requests per second per player (0: no limit)")
      ->capture_default_str();
  c->add_option("--player-burst", server_.playerBurst, "requests a player may make at once")
      ->capture_default_str();
  c->add_option("--address-rate", server_.addressRequestsPerSecond,
                "requests per second per client address (0: no limit)")
      ->capture_default_str();
  c->add_option("--address-burst", server_.addressBurst, "requests an address may make at once")
      ->capture_default_str();
  c->add_option("--retry-after", server_.retryAfterSeconds, "seconds a 503 asks clients to wait")
      ->capture_default_str();
  c->add_option("--facebook-key-file", facebookKeyFile_,
                "file holding the key that signs the development Facebook provider's tokens");
  // The leading "!" makes CLI11 store false when the flag is present, so the option turns
  // accessLog off.
  c->add_flag("!--no-access-log", server_.accessLog, "do not log a line per request");
  c->add_option("--clock", clock_,
                "for tests and demonstrations: the cloud's clock starts at this UTC instant "
                "(2027-03-10T14:00:00Z) and runs on in real time, instead of the machine's date");
}

// Meaningful only once the app has parsed its arguments.
bool ServeCommand::chosen() const { return command_->parsed(); }

// Answers 2 for an option value it refuses, 1 when the storage, the listening socket or the live
// rooms cannot be opened, and 0 after an orderly stop.
int ServeCommand::Run(const std::string& toolDbPath, const std::string& toolPostgresUrl,
                      const std::string& toolRedisUrl) {
  // The constructor got its path before parsing, so a path given to the tool itself arrives only
  // through this argument. Counting the option, not comparing values, lets an explicit path win
  // even if it equals the default.
  if (command_->count("--db") == 0) backend_.dbPath = toolDbPath;  // `bingo-cloud --db PATH serve`
  // The two URLs are taken over as a pair or not at all: with only --redis given to serve, the
  // tool's PostgreSQL URL is ignored, so stores from two places are not mixed.
  if (backend_.postgresUrl.empty() && backend_.redisUrl.empty()) {
    backend_.postgresUrl = toolPostgresUrl;
    backend_.redisUrl = toolRedisUrl;
  }
  if (!SplitListen(listen_, server_.host, server_.port)) {
    std::cerr << "bingo-cloud: --listen wants HOST:PORT, not \"" << listen_ << "\"\n";
    return 2;
  }
  if (!metricsListen_.empty() && !SplitListen(metricsListen_, server_.metricsHost, server_.metricsPort)) {
    std::cerr << "bingo-cloud: --metrics-listen wants HOST:PORT, not \"" << metricsListen_ << "\"\n";
    return 2;
  }
  // Only literal IPv4 or IPv6 addresses pass, since make_address does not look names up. The
  // error_code form reports a bad one without throwing.
  for (const auto& proxy : server_.trustedProxies) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(proxy, ec);
    if (ec) {
      std::cerr << "bingo-cloud: --trusted-proxy wants an IP address, not \"" << proxy << "\"\n";
      return 2;
    }
  }
  // Computed after the tool's URLs were taken over, so they count too. Redis without PostgreSQL
  // turns on the live rooms but not the shared rank index.
  server_.redisBoards = !backend_.redisUrl.empty() && !backend_.postgresUrl.empty();
  std::vector<cloud::LiveRoomSettings> rooms;
  for (const auto& name : liveRooms_) {
    // A name has 1 to 32 characters. The lambda takes unsigned char because isalnum is undefined
    // for negative values, which plain char can hold for bytes above 127.
    bool plain = !name.empty() && name.size() <= 32 &&
                 std::all_of(name.begin(), name.end(),
                             [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
    if (!plain) {
      std::cerr << "bingo-cloud: --live-rooms wants names of letters, digits, - and _, not \"" << name
                << "\"\n";
      return 2;
    }
    // A repeated name is dropped quietly and the first one keeps its place: "A,B,A" gives A and B.
    if (std::any_of(rooms.begin(), rooms.end(), [&](const auto& room) { return room.roomId == name; }))
      continue;
    cloud::LiveRoomSettings room;
    room.roomId = name;
    // Milliseconds become microseconds, so 250 gives 250,000. A zero leaves the room's own default
    // untouched.
    if (livePaceMs_ > 0) room.paceMicros = livePaceMs_ * 1000;
    if (liveWaitMs_ > 0) room.waitingMicros = liveWaitMs_ * 1000;
    if (liveOfferMs_ > 0) room.extraOfferMicros = liveOfferMs_ * 1000;
    rooms.push_back(room);
  }
  if (!facebookKeyFile_.empty()) {
    std::ifstream in(facebookKeyFile_);
    std::stringstream key;
    key << in.rdbuf();
    std::string text = key.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A file that could not be opened leaves the stream failed, and one with nothing but line ends
    // is empty after the trimming; both are refused. Only line ends at the very end are removed,
    // so spaces and inner line breaks stay part of the key.
    if (!in || text.empty()) {
      std::cerr << "bingo-cloud: cannot read the Facebook key from " << facebookKeyFile_ << "\n";
      return 2;
    }
    backend_.settings.facebookSigningKey = text;
  }

  if (!clock_.empty()) {
    int64_t start = 0;
    if (!cloud::UtcTime::ParseIso(clock_, start)) {
      std::cerr << "bingo-cloud: --clock wants a UTC instant such as 2027-03-10T14:00:00Z, not \"" << clock_
                << "\"\n";
      return 2;
    }
    // The steady clock measures the time passed, so changing the machine's date does not move the
    // pinned clock. The parsed start is in seconds and the result in microseconds: 1.5 s later it
    // reads start * 1,000,000 + 1,500,000. Both values are captured by copy because the function
    // outlives this block.
    const auto began = std::chrono::steady_clock::now();
    backend_.clock = [start, began] {
      return start * 1'000'000 +
             std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began)
                 .count();
    };
  }

  // SIGTERM and SIGINT are taken by one thread of our own, so a signal never interrupts a request
  // halfway; every thread started from here on inherits the blocked set.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Has to run before the storage, server and live rooms are opened, as they may start threads.
  // Blocking is also what sigwait needs: a signal that comes during start-up stays pending until
  // the waiting thread takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that hangs up mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);

  // Each line says which request it belongs to, when a request is being served on that thread.
  cloud::CloudLog::SetSink([](cloud::CloudLogLevel level, std::string_view line) {
    const char* tag = level == cloud::CloudLogLevel::Error     ? "error: "
                      : level == cloud::CloudLogLevel::Warning ? "warning: "
                                                               : "";
    const std::string& id = cloud::RequestId::Current();
    std::string text = tag + std::string(line);
    // A line that already carries the current id does not get it twice.
    if (!id.empty() && text.find(" id=" + id) == std::string::npos) text += " id=" + id;
    text += "\n";
    // The whole line goes out in one call, so lines logged by several threads at once do not mix.
    std::fwrite(text.data(), 1, text.size(), stderr);
  });

  std::unique_ptr<cloud::CloudBackend> backend;
  try {
    backend = cloud::CloudBackend::Open(backend_);
  } catch (const std::exception& error) {
    std::cerr << "bingo-cloud: cannot open the cloud's storage: " << error.what() << "\n";
    return 1;
  }
  // The server works on the backend's pool, so the backend is declared first and outlives it.
  cloud::CloudServer server(backend->pool(), server_);
  std::string error;
  if (!server.Bind(&error)) {
    std::cerr << "bingo-cloud: " << error << "\n";
    return 1;
  }
  // The live rooms, with a loop and a storage connection of their own, on the cloud's clock.
  std::unique_ptr<cloud::LiveHost> live;
  if (!backend_.redisUrl.empty()) {
    cloud::LiveHost::Options options;
    options.nodeId = NodeId();
    options.rooms = rooms;
    options.clock = backend_.clock;
    if (liveSeed_ >= 0) {
      options.random = cloud::SeededRandom(static_cast<uint32_t>(liveSeed_));
      std::printf("bingo-cloud: live rooms dealt from seed %lld (for tests only)\n",
                  static_cast<long long>(liveSeed_));
    }
    try {
      // The rooms get a storage of their own from the backend, which is why they are destroyed
      // before the backend is closed. A failure here ends the command even though the main server
      // could be bound.
      live = std::make_unique<cloud::LiveHost>(options, backend->OpenStorage(), backend_.redisUrl);
    } catch (const std::exception& error) {
      std::cerr << "bingo-cloud: cannot open the live rooms: " << error.what() << "\n";
      return 1;
    }
    // The server is told about the rooms before they start and before it runs.
    server.ServeLive(*live);
  }
  std::printf("bingo-cloud: data in %s\n", backend->pool().Description().c_str());
  std::printf("bingo-cloud: listening on %s\n", server.Url().c_str());
  // The port is asked from the server, not read from the options, because port 0 there lets the
  // system choose one.
  if (server.MetricsPort() >= 0) {
    std::printf("bingo-cloud: metrics on %s:%d\n", server_.metricsHost.c_str(), server.MetricsPort());
  }
  if (live) {
    std::string names;
    for (const auto& room : rooms) names += (names.empty() ? "" : ", ") + room.roomId;
    std::printf("bingo-cloud: live rooms %s at /v1/live\n", names.c_str());
    live->Start();
  }
  // Output to a pipe or file is buffered, and Run below blocks; without this, whoever waits for
  // the "listening" line would not see it.
  std::fflush(stdout);

  std::atomic<bool> finished{false};
  std::thread signals([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Tells the wake-up sent after Run apart from a real stop signal, which goes on to log and
    // stop the server.
    if (finished) return;  // woken by our own stop below
    cloud::CloudLog::Info(std::string("bingo-cloud: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                          ", finishing the requests in flight" +
                          (live ? " and closing the live rooms' sockets" : ""));
    server.Stop();
  });
  server.Run();
  // The server may have ended on its own (a failed listen): wake the signal thread.
  finished = true;
  // Without this signal the join would wait forever if the server ended by itself. The flag is set
  // first, so the woken thread returns without logging a stop. After a real signal the thread has
  // already left sigwait, and this one changes nothing.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  // Every live socket has closed: the players leave, then the rooms' leases are given up so
  // another node carries them on at once.
  if (live) live->Stop();
  // Releases the rooms' storage before the backend that opened it is closed.
  live.reset();
  backend->Close();
  std::printf("bingo-cloud: stopped\n");
  std::fflush(stdout);
  return 0;
}
