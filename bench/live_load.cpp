// Live rooms under load: WebSocket players on loopback in live rooms over several served nodes.
//
// The run starts its own PostgreSQL and Redis (tests/support) and `bingo-cloud serve` nodes over
// them with short live-room timings, logs every player in as a guest over HTTP, opens each
// player's `/v1/live` WebSocket with the ticket subprotocols (players of one room spread over
// every node), and measures:
//   - memory per idle connection: each node's resident memory with every player's socket open
//     and nothing joined, against the same node before any socket;
//   - call fan-out: from a call's `sentAtUs` (the calling node's system clock when it published
//     the call) to each player's receipt of it (this machine's system clock), p50/p99/max;
//   - claims: every player judges its own cards from the calls it heard and claims a complete
//     pattern at once; one player in ten also makes claims the cloud must refuse (patterns
//     still two numbers short, one a round or --wrong-claims N) and claims its won card a second
//     time. Accepted and refused claims per second, their answers' round trip, the refusals by
//     reason;
//   - CPU per node over the rooms' rounds (/proc/PID/stat);
//   - the check: every player's calls in each round one by one, 1, 2, 3, ... with nothing lost,
//     repeated or re-ordered, and the same numbers as every other player of the room heard;
//     no refused claim that should have been accepted, no wrong claim accepted;
// and, in the same run as the floor, this machine's Redis pub/sub bringing one publisher's
// messages to as many subscribed connections as there are players (one channel per room), and
// to as many as there are nodes (every room's channel each), at the rooms' pace.
//
// Everything is bounded: a number of players and rounds, and a time limit for each phase; the
// servers are stopped at the end. The default size is small enough for scripts/bench; --full
// runs 10,000 players in 100 rooms over 4 nodes.
//
//   live_load [--full] [--players N] [--rooms N] [--nodes N] [--rounds N] [--pace-ms MS]
//             [--wait-ms MS] [--threads N] [--node-threads N] [--seconds S] [--wrong-claims N]
//             [--details]

#include <hiredis/hiredis.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LivePatterns.h"
#include "support/ChildProcess.h"
#include "support/PostgresServer.h"
#include "support/RedisServer.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Settings {
  int players = 1000;
  int rooms = 10;
  int nodes = 2;
  int rounds = 1;           // seated rounds each player plays
  int paceMs = 500;         // between two calls
  int waitMs = 4000;        // the count-down before a round
  int threads = 4;          // the players' io_context threads
  int nodeThreads = 2;      // each node's socket threads
  double seconds = 240;     // the rooms' rounds at most, after every join
  int connectAtOnce = 200;  // WebSocket openings in flight at once
  int wrongClaims = 1;      // a tester's wrong claims a round (one player in ten is a tester)
  bool details = false;     // list the players who did not play their rounds; keep the nodes' logs
};

int64_t SystemMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Percentile of a sample, in the sample's unit; sorts it.
double Percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[k];
}

// A node's figures, read where the kernel keeps them.
struct ProcFigures {
  static long RssBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
    }
    return -1;
  }
  // User and system CPU time of the whole process, in seconds.
  static double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::atof(field.c_str());  // utime, stime
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
};

// `bingo-cloud serve` processes over one PostgreSQL and Redis, with live rooms.
class Nodes {
 public:
  Nodes(const Settings& s, const std::string& postgresUrl, const std::string& redisUrl,
        const std::vector<std::string>& rooms) {
    folder_ = testsupport::ChildProcess::MakeTempFolder("bingo_live_load_");
    keepLogs_ = s.details;
    std::string roomList;
    for (const auto& room : rooms) roomList += (roomList.empty() ? "" : ",") + room;
    const int perNode = s.players / s.nodes + 64;
    for (int i = 0; i < s.nodes; ++i) {
      std::string log = folder_ + "/node" + std::to_string(i) + ".log";
      // Option and value pairs; a pinned clock, no rate limits, room for every player's socket.
      const std::vector<std::pair<std::string, std::string>> options{
          {"--listen", "127.0.0.1:0"},
          {"--player-rate", "0"},
          {"--address-rate", "0"},
          {"--max-connections", std::to_string(perNode)},
          {"--max-live-connections", std::to_string(perNode)},
          {"--io-threads", std::to_string(s.nodeThreads)},
          {"--clock", "2027-03-10T14:00:00Z"},
          {"--postgres", postgresUrl},
          {"--redis", redisUrl},
          {"--live-rooms", roomList},
          {"--live-pace-ms", std::to_string(s.paceMs)},
          {"--live-wait-ms", std::to_string(s.waitMs)},
          // Its players never buy extra balls nor decline them: the offer after the 25th call
          // closes within a pace, so a round ends as it did before extra balls.
          {"--live-offer-ms", std::to_string(s.paceMs)}};
      std::vector<std::string> argv{BINGO_CLOUD_BINARY, "serve", "--no-access-log"};
      for (const auto& [option, value] : options) {
        argv.push_back(option);
        argv.push_back(value);
      }
      auto node = std::make_unique<testsupport::ChildProcess>();
      node->Start(argv, {log, false, SIGTERM});
      logs_.push_back(log);
      nodes_.push_back(std::move(node));
    }
    for (const auto& log : logs_) ports_.push_back(WaitForPort(log));
  }
  ~Nodes() { Stop(); }
  void Stop() {
    for (auto& node : nodes_) node->Stop(SIGTERM, 20);
    nodes_.clear();
    if (folder_.empty()) return;
    if (keepLogs_) {
      std::printf("(the nodes' logs are kept in %s)\n", folder_.c_str());
    } else {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
    folder_.clear();
  }
  const std::vector<int>& ports() const { return ports_; }
  pid_t Pid(int node) const { return nodes_[static_cast<size_t>(node)]->Pid(); }
  int count() const { return static_cast<int>(ports_.size()); }

 private:
  static int WaitForPort(const std::string& log) {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    const std::string mark = "listening on http://127.0.0.1:";
    while (Clock::now() < deadline) {
      std::string text = testsupport::ChildProcess::ReadFile(log);
      auto at = text.find(mark);
      if (at != std::string::npos && text.find("/v1/live") != std::string::npos)
        return std::atoi(text.c_str() + at + mark.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("a cloud node did not start with live rooms: " +
                             testsupport::ChildProcess::ReadFile(log));
  }
  std::string folder_;
  bool keepLogs_ = false;
  std::vector<std::string> logs_;
  std::vector<int> ports_;
  std::vector<std::unique_ptr<testsupport::ChildProcess>> nodes_;
};

// Guest logins over HTTP, a few at a time on keep-alive connections: each player's ticket.
std::vector<std::string> LogIn(const std::vector<int>& ports, int players, const std::vector<int>& nodeOf) {
  std::vector<std::string> tickets(static_cast<size_t>(players));
  const std::string run = std::to_string(getpid()) + "-" + std::to_string(SystemMicros());
  const int threads = 16;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<std::unique_ptr<httplib::Client>> clients(ports.size());
      for (int p = t; p < players; p += threads) {
        const size_t node = static_cast<size_t>(nodeOf[static_cast<size_t>(p)]);
        auto& client = clients[node];
        if (!client) {
          client = std::make_unique<httplib::Client>("127.0.0.1", ports[node]);
          client->set_keep_alive(true);
          client->set_connection_timeout(10);
          client->set_read_timeout(30);
        }
        Json body{{"deviceId", "live-load-" + run + "-" + std::to_string(p)}, {"createAccount", true}};
        for (int attempt = 0; attempt < 3; ++attempt) {
          auto res = client->Post("/v1/LoginWithDeviceId", body.dump(), "application/json");
          if (res && res->status == 200) {
            Json answer = Json::parse(res->body, nullptr, false);
            if (answer.is_object()) tickets[static_cast<size_t>(p)] = answer.value("sessionTicket", "");
            break;
          }
        }
      }
    });
  }
  for (auto& w : workers) w.join();
  return tickets;
}

// What one player saw of one round.
struct RoundSeen {
  bool started = false;      // a roundStart came
  std::vector<int> calls;    // by index - 1; 0 while not heard
  int next = 1;              // the index the next call must have
  int callsBeforeStart = 0;  // calls heard before the round's roundStart
  std::vector<cloud::LiveCard> cards;
  std::vector<char> claimed;  // a genuine claim was sent for the card
  int wrongSent = 0;          // wrong claims sent (a tester's)
  bool ended = false;
};

// Everything the run counts, summed over players at the end.
struct Tally {
  long callsHeard = 0, lost = 0, repeated = 0, reordered = 0, conflicting = 0, callsBeforeStart = 0;
  long undecodable = 0, standings = 0, roundStarts = 0, roundEnds = 0;
  long claimsSent = 0, accepted = 0, refused = 0;
  long wrongAccepted = 0;   // a claim the cloud had to refuse, accepted
  long genuineRefused = 0;  // a complete pattern refused for a reason other than the race
  long answersMissing = 0;  // claims that had no answer when the player left
  std::map<std::string, long> refusedBy;
  std::map<std::string, long> genuineRefusedBy;
  std::map<std::string, long> closes;  // sockets the server closed, by close code and reason
  void Add(const Tally& o) {
    callsHeard += o.callsHeard, lost += o.lost, repeated += o.repeated, reordered += o.reordered;
    conflicting += o.conflicting, callsBeforeStart += o.callsBeforeStart, undecodable += o.undecodable;
    standings += o.standings, roundStarts += o.roundStarts, roundEnds += o.roundEnds;
    claimsSent += o.claimsSent, accepted += o.accepted, refused += o.refused;
    wrongAccepted += o.wrongAccepted, genuineRefused += o.genuineRefused, answersMissing += o.answersMissing;
    for (const auto& [k, v] : o.refusedBy) refusedBy[k] += v;
    for (const auto& [k, v] : o.genuineRefusedBy) genuineRefusedBy[k] += v;
    for (const auto& [k, v] : o.closes) closes[k] += v;
  }
};

// What the players share: counts the main thread waits on.
struct Shared {
  std::atomic<int> opened{0}, failed{0}, finished{0}, closed{0};
  std::atomic<int64_t> firstCallUs{0}, lastEndUs{0};
  std::mutex mutex;
  std::map<std::string, long> openFailures;
  void NoteFailure(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex);
    ++openFailures[what];
  }
};

// The `sentAtUs` of a call as the text carries it (0 when it does not).
int64_t SentAtUs(std::string_view text) {
  auto at = text.find("\"sentAtUs\":");
  if (at == std::string_view::npos) return 0;
  return std::atoll(std::string(text.substr(at + 11, 24)).c_str());
}

// One player: a WebSocket to its node, the rounds it heard, its claims. Every handler runs on
// the socket's strand.
class LivePlayer : public std::enable_shared_from_this<LivePlayer> {
 public:
  LivePlayer(net::io_context& ioc, Shared& shared, std::string ticket, int port, std::string room, int cards,
             int wrongClaims, int rounds)
      : ws_(net::make_strand(ioc)),
        shared_(shared),
        ticket_(std::move(ticket)),
        port_(port),
        room_(std::move(room)),
        cards_(cards),
        tester_(wrongClaims > 0),
        wrongClaims_(wrongClaims),
        rounds_(rounds) {}

  // Opens the socket; `then` runs (on the strand) once it is open or has failed.
  void Open(std::function<void()> then) {
    then_ = std::move(then);
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
    beast::get_lowest_layer(ws_).async_connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)),
        [self = shared_from_this()](beast::error_code ec) { self->OnConnect(ec); });
  }
  void Join() {
    net::post(ws_.get_executor(), [self = shared_from_this()] { self->SendJoin(); });
  }
  void Close() {
    net::post(ws_.get_executor(), [self = shared_from_this()] {
      if (!self->open_ || self->closing_) return;
      self->closing_ = true;
      self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
    });
  }
  bool Done() const { return finished_; }

  // Read once every socket has closed (no handler runs any more).
  Tally tally;
  std::vector<float> fanOutMs;
  std::vector<float> claimMs;
  std::map<int64_t, RoundSeen> rounds;

 private:
  struct Pending {
    Clock::time_point sent;
    bool genuine;
  };

  void Opened(bool ok) {
    if (ok) {
      open_ = true;
      ++shared_.opened;
    } else {
      ++shared_.failed;
    }
    if (then_) {
      auto then = std::move(then_);
      then_ = nullptr;
      then();
    }
  }
  void OnConnect(beast::error_code ec) {
    if (ec) {
      shared_.NoteFailure("connect: " + ec.message());
      Opened(false);
      return;
    }
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    const std::string offer = "bingo-live.1, ticket." + ticket_;
    ws_.set_option(websocket::stream_base::decorator(
        [offer](websocket::request_type& req) { req.set(http::field::sec_websocket_protocol, offer); }));
    ws_.read_message_max(cloud::LiveMessageCodec::kMaxBytes);
    ws_.async_handshake(response_, "127.0.0.1:" + std::to_string(port_), "/v1/live",
                        [self = shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
  }
  void OnHandshake(beast::error_code ec) {
    if (ec) {
      shared_.NoteFailure("upgrade: " + ec.message() + " (HTTP " + std::to_string(response_.result_int()) +
                          ")");
      Opened(false);
      return;
    }
    if (response_[http::field::sec_websocket_protocol] != "bingo-live.1") {
      shared_.NoteFailure("upgrade answered another subprotocol");
    }
    ws_.text(true);
    Opened(true);
    Read();
  }
  void Read() {
    ws_.async_read(buffer_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }
  void OnRead(beast::error_code ec) {
    if (ec) {
      if (!closing_) {
        const auto& reason = ws_.reason();
        std::string what = ec == websocket::error::closed ? "close " + std::to_string(reason.code) + " " +
                                                                std::string(reason.reason.c_str())
                                                          : ec.message();
        ++tally.closes[what];
        Finish();
      }
      open_ = false;
      ++shared_.closed;
      return;
    }
    const int64_t nowUs = SystemMicros();
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    Handle(text, nowUs);
    Read();
  }

  void Send(std::string text) {
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) Write();
  }
  void Write() {
    ws_.async_write(net::buffer(outbox_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      self->outbox_.pop_front();
                      if (ec) {
                        self->outbox_.clear();
                        return;
                      }
                      if (!self->outbox_.empty()) self->Write();
                    });
  }
  void SendJoin() {
    if (!open_) return;
    Send(cloud::LiveMessageCodec::Encode(cloud::JoinMessage{room_, cards_}));
  }
  void SendClaim(int64_t round, int card, int pattern, bool genuine) {
    pending_[{round, card}].push_back({Clock::now(), genuine});
    ++tally.claimsSent;
    Send(cloud::LiveMessageCodec::Encode(cloud::ClaimMessage{round, card, pattern}));
  }
  void Finish() {
    if (finished_) return;
    finished_ = true;
    ++shared_.finished;
  }

  void Handle(const std::string& text, int64_t nowUs) {
    auto decoded = cloud::LiveMessageCodec::Decode(text);
    if (!decoded.message) {
      ++tally.undecodable;
      return;
    }
    std::visit(
        [&](const auto& m) {
          using T = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<T, cloud::RoundStartMessage>) OnRoundStart(m);
          if constexpr (std::is_same_v<T, cloud::CallMessage>) OnCall(m, SentAtUs(text), nowUs);
          if constexpr (std::is_same_v<T, cloud::ClaimResultMessage>) OnClaimResult(m);
          if constexpr (std::is_same_v<T, cloud::StandingsMessage>) ++tally.standings;
          if constexpr (std::is_same_v<T, cloud::RoundEndMessage>) OnRoundEnd(m, nowUs);
        },
        *decoded.message);
  }

  void OnRoundStart(const cloud::RoundStartMessage& m) {
    ++tally.roundStarts;
    RoundSeen& seen = rounds[m.round];
    if (!m.cards.empty() && seen.cards.empty()) {
      seen.cards = m.cards;
      seen.claimed.assign(m.cards.size(), 0);
    }
    // The calls so far: the same as any heard before, and those missing filled in.
    for (size_t i = 0; i < m.calls.size(); ++i) {
      if (i < seen.calls.size() && seen.calls[i] != 0) {
        if (seen.calls[i] != m.calls[i]) ++tally.conflicting;
      } else {
        if (i >= seen.calls.size()) seen.calls.resize(i + 1, 0);
        seen.calls[i] = m.calls[i];
      }
    }
    if (!seen.started) {
      seen.started = true;
      seen.next = std::max(seen.next, static_cast<int>(m.calls.size()) + 1);
    }
  }

  void OnCall(const cloud::CallMessage& m, int64_t sentAtUs, int64_t nowUs) {
    ++tally.callsHeard;
    if (sentAtUs > 0) fanOutMs.push_back(static_cast<float>(nowUs - sentAtUs) / 1000.0f);
    int64_t expected = 0;
    shared_.firstCallUs.compare_exchange_strong(expected, nowUs);
    RoundSeen& seen = rounds[m.round];
    const size_t slot = static_cast<size_t>(m.index - 1);
    if (slot >= seen.calls.size()) seen.calls.resize(slot + 1, 0);
    if (!seen.started) {
      // Before the round reached this player: it cannot tell what came before yet.
      ++tally.callsBeforeStart;
      if (seen.calls[slot] != 0 && seen.calls[slot] != m.number) ++tally.conflicting;
      seen.calls[slot] = m.number;
      seen.next = std::max(seen.next, m.index + 1);
      return;
    }
    if (m.index == seen.next) {
      seen.calls[slot] = m.number;
      ++seen.next;
    } else if (m.index > seen.next) {
      tally.lost += m.index - seen.next;  // taken back if the missing ones come late
      seen.calls[slot] = m.number;
      seen.next = m.index + 1;
    } else if (seen.calls[slot] == 0) {
      --tally.lost;
      ++tally.reordered;
      seen.calls[slot] = m.number;
    } else {
      if (seen.calls[slot] != m.number) ++tally.conflicting;
      ++tally.repeated;
    }
    Judge(m.round, seen);
  }

  // Claims what the calls complete on this player's cards, as a fair client does; a tester
  // also claims patterns two numbers short (its wrong claims of the round, from the third call).
  void Judge(int64_t round, RoundSeen& seen) {
    const int called = static_cast<int>(seen.calls.size());
    for (size_t c = 0; c < seen.cards.size(); ++c) {
      const uint32_t marked = cloud::LivePatterns::CalledCells(seen.cards[c], seen.calls, called);
      if (!seen.claimed[c]) {
        for (int pattern = 0; pattern < cloud::LivePatterns::kCount; ++pattern) {
          if (!cloud::LivePatterns::IsComplete(marked, pattern)) continue;
          seen.claimed[c] = 1;
          SendClaim(round, static_cast<int>(c), pattern, true);
          break;
        }
      }
      if (tester_ && c == 0 && called >= 3) {
        const int perCall = std::max(1, (wrongClaims_ + 19) / 20);
        for (int sent = 0; sent < perCall && seen.wrongSent < wrongClaims_; ++sent) {
          // The next pattern still two numbers short, in turn.
          bool found = false;
          for (int k = 0; k < cloud::LivePatterns::kCount && !found; ++k) {
            const int pattern = (seen.wrongSent + k) % cloud::LivePatterns::kCount;
            const uint32_t missing = cloud::LivePatterns::Cells(pattern) & ~marked;
            if (__builtin_popcount(missing) < 2) continue;
            found = true;
            ++seen.wrongSent;
            SendClaim(round, 0, pattern, false);
          }
          if (!found) break;
        }
      }
    }
  }

  void OnClaimResult(const cloud::ClaimResultMessage& m) {
    auto found = pending_.find({m.round, m.card});
    if (found == pending_.end() || found->second.empty()) return;  // not one of ours
    const Pending claim = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) pending_.erase(found);
    claimMs.push_back(static_cast<float>(Seconds(Clock::now() - claim.sent) * 1000.0));
    if (m.accepted) {
      ++tally.accepted;
      if (!claim.genuine) ++tally.wrongAccepted;
      // A tester claims the won card once more: the cloud must refuse it.
      if (claim.genuine && tester_) {
        RoundSeen& seen = rounds[m.round];
        if (static_cast<size_t>(m.card) < seen.cards.size()) {
          const uint32_t marked = cloud::LivePatterns::CalledCells(
              seen.cards[static_cast<size_t>(m.card)], seen.calls, static_cast<int>(seen.calls.size()));
          for (int pattern = 0; pattern < cloud::LivePatterns::kCount; ++pattern) {
            if (cloud::LivePatterns::IsComplete(marked, pattern)) {
              SendClaim(m.round, m.card, pattern, false);
              break;
            }
          }
        }
      }
      return;
    }
    ++tally.refused;
    ++tally.refusedBy[m.reason];
    // A complete pattern may lose the race for the last placings or the round's end; any other
    // refusal of it is a fault.
    if (claim.genuine && m.reason != "NoBingosLeft" && m.reason != "RoundNotRunning") {
      ++tally.genuineRefused;
      ++tally.genuineRefusedBy[m.reason];
    }
  }

  void OnRoundEnd(const cloud::RoundEndMessage& m, int64_t nowUs) {
    ++tally.roundEnds;
    RoundSeen& seen = rounds[m.round];
    if (seen.ended) return;
    seen.ended = true;
    if (seen.cards.empty()) return;  // watched, not played
    ++played_;
    int64_t last = shared_.lastEndUs.load();
    while (last < nowUs && !shared_.lastEndUs.compare_exchange_weak(last, nowUs)) {
    }
    if (played_ >= rounds_) {
      Finish();
    } else {
      SendJoin();  // a seat in the next round
    }
  }

 public:
  // Claims sent and never answered (the player left first).
  long Unanswered() const {
    long n = 0;
    for (const auto& [key, list] : pending_) n += static_cast<long>(list.size());
    return n;
  }

 private:
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  websocket::response_type response_;
  std::deque<std::string> outbox_;
  std::map<std::pair<int64_t, int>, std::deque<Pending>> pending_;
  std::function<void()> then_;
  Shared& shared_;
  const std::string ticket_;
  const int port_;
  const std::string room_;
  const int cards_;
  const bool tester_;
  const int wrongClaims_;  // a round's wrong claims, spread over its calls
  const int rounds_;
  int played_ = 0;
  bool open_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

// Waits for `done` for at most `seconds`, looking every 20 ms.
bool WaitFor(const std::function<bool()>& done, double seconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Each node's resident memory, once it has settled: two readings 300 ms apart within 1 % (at most
// ten readings).
std::vector<long> SettledRss(const Nodes& nodes) {
  std::vector<long> last(static_cast<size_t>(nodes.count()), 0);
  for (int reading = 0; reading < 10; ++reading) {
    std::vector<long> now;
    for (int n = 0; n < nodes.count(); ++n) now.push_back(ProcFigures::RssBytes(nodes.Pid(n)));
    bool settled = reading > 0;
    for (size_t n = 0; n < now.size(); ++n) settled = settled && std::abs(now[n] - last[n]) <= now[n] / 100;
    last = now;
    if (settled) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return last;
}

// A subscribed Redis connection read with Asio: RESP push messages "message", channel, payload
// where the payload is "<sequence> <sentAtUs>".
class FloorSubscriber : public std::enable_shared_from_this<FloorSubscriber> {
 public:
  FloorSubscriber(net::io_context& ioc, std::string socketPath, std::vector<std::string> channels)
      : socket_(net::make_strand(ioc)), path_(std::move(socketPath)), channels_(std::move(channels)) {}

  void Start(std::function<void(bool)> subscribed) {
    subscribed_ = std::move(subscribed);
    socket_.async_connect(net::local::stream_protocol::endpoint(path_), [self = shared_from_this()](
                                                                            beast::error_code ec) {
      if (ec) return self->Subscribed(false);
      std::string command = "*" + std::to_string(self->channels_.size() + 1) + "\r\n$9\r\nSUBSCRIBE\r\n";
      for (const auto& c : self->channels_) command += "$" + std::to_string(c.size()) + "\r\n" + c + "\r\n";
      self->command_ = std::move(command);
      net::async_write(self->socket_, net::buffer(self->command_), [self](beast::error_code ec, std::size_t) {
        if (ec) return self->Subscribed(false);
        self->Read();
      });
    });
  }
  void Close() {
    net::post(socket_.get_executor(), [self = shared_from_this()] {
      beast::error_code ignored;
      self->socket_.close(ignored);
    });
  }

  std::vector<float> latencyMs;
  std::atomic<long> received{0};  // also read by the publisher's thread, to stop waiting
  long lost = 0, reordered = 0;

 private:
  void Subscribed(bool ok) {
    if (subscribed_) {
      auto then = std::move(subscribed_);
      subscribed_ = nullptr;
      then(ok);
    }
  }
  void Read() {
    socket_.async_read_some(net::buffer(chunk_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->Subscribed(false);
                              const int64_t nowUs = SystemMicros();
                              self->pending_.append(self->chunk_.data(), n);
                              self->Parse(nowUs);
                              self->Read();
                            });
  }
  // Reads a RESP bulk string or integer at `at`; false when the text is not all there yet.
  static bool Element(const std::string& b, size_t& at, std::string& out) {
    auto end = b.find("\r\n", at);
    if (end == std::string::npos) return false;
    if (b[at] == ':') {
      out = b.substr(at + 1, end - at - 1);
      at = end + 2;
      return true;
    }
    const long length = std::atol(b.c_str() + at + 1);
    if (b.size() < end + 2 + static_cast<size_t>(length) + 2) return false;
    out = b.substr(end + 2, static_cast<size_t>(length));
    at = end + 2 + static_cast<size_t>(length) + 2;
    return true;
  }
  void Parse(int64_t nowUs) {
    size_t at = 0;
    for (;;) {
      size_t p = at;
      if (p >= pending_.size() || pending_[p] != '*') break;
      auto end = pending_.find("\r\n", p);
      if (end == std::string::npos) break;
      const int count = std::atoi(pending_.c_str() + p + 1);
      p = end + 2;
      std::vector<std::string> parts;
      bool whole = true;
      for (int i = 0; i < count && whole; ++i) {
        std::string part;
        whole = Element(pending_, p, part);
        parts.push_back(std::move(part));
      }
      if (!whole) break;
      at = p;
      if (parts.size() == 3 && parts[0] == "subscribe") {
        if (std::atoi(parts[2].c_str()) == static_cast<int>(channels_.size())) Subscribed(true);
      } else if (parts.size() == 3 && parts[0] == "message") {
        long sequence = 0;
        long long sentAt = 0;
        std::sscanf(parts[2].c_str(), "%ld %lld", &sequence, &sentAt);
        ++received;
        latencyMs.push_back(static_cast<float>(nowUs - sentAt) / 1000.0f);
        long& expected = next_[parts[1]];
        if (expected == 0) expected = 1;
        if (sequence == expected) {
          ++expected;
        } else if (sequence > expected) {
          lost += sequence - expected;
          expected = sequence + 1;
        } else {
          ++reordered;
        }
      }
    }
    pending_.erase(0, at);
  }

  net::local::stream_protocol::socket socket_;
  std::string path_;
  std::vector<std::string> channels_;
  std::string command_;
  std::array<char, 16384> chunk_{};
  std::string pending_;
  std::map<std::string, long> next_;
  std::function<void(bool)> subscribed_;
};

// The floor: one publisher sends `messages` messages on each of `channels` channels at the
// rooms' pace, to `subscribers` connections, each subscribed to the channels `channelsOf` gives
// it; every message's way from PUBLISH to each subscriber.
void RedisFloor(const std::string& name, const std::string& socketPath, int subscribers, int channels,
                const std::function<std::vector<std::string>(int)>& channelsOf, int messages, int paceMs,
                int threads) {
  net::io_context ioc;
  auto guard = net::make_work_guard(ioc);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back([&ioc] { ioc.run(); });
  std::vector<std::shared_ptr<FloorSubscriber>> subs;
  std::atomic<int> ready{0}, failed{0}, inFlight{0};
  std::atomic<int> nextIndex{0};
  std::function<void()> startNext = [&] {
    int i = nextIndex++;
    if (i >= subscribers) return;
    auto sub = subs[static_cast<size_t>(i)];
    ++inFlight;
    sub->Start([&](bool ok) {
      ok ? ++ready : ++failed;
      --inFlight;
      startNext();
    });
  };
  for (int i = 0; i < subscribers; ++i)
    subs.push_back(std::make_shared<FloorSubscriber>(ioc, socketPath, channelsOf(i)));
  for (int i = 0; i < std::min(subscribers, 200); ++i) startNext();
  WaitFor([&] { return ready + failed >= subscribers; }, 120);

  redisContext* publisher = redisConnectUnix(socketPath.c_str());
  auto started = Clock::now();
  for (int m = 1; m <= messages && publisher && !publisher->err; ++m) {
    auto due = started + std::chrono::milliseconds(static_cast<long>(m) * paceMs);
    std::this_thread::sleep_until(due);
    for (int c = 0; c < channels; ++c) {
      const std::string payload = std::to_string(m) + " " + std::to_string(SystemMicros());
      const std::string channel = "floor:" + std::to_string(c);
      redisAppendCommand(publisher, "PUBLISH %s %s", channel.c_str(), payload.c_str());
    }
    for (int c = 0; c < channels; ++c) {
      void* reply = nullptr;
      if (redisGetReply(publisher, &reply) == REDIS_OK) freeReplyObject(reply);
    }
  }
  if (publisher) redisFree(publisher);
  // Every message to every subscriber, or a bound.
  const long wanted = static_cast<long>(messages) * [&] {
    long sum = 0;
    for (int i = 0; i < subscribers; ++i) sum += static_cast<long>(channelsOf(i).size());
    return sum;
  }();
  auto receivedAll = [&] {
    long sum = 0;
    for (auto& s : subs) sum += s->received.load();
    return sum >= wanted;
  };
  WaitFor(receivedAll, 30);
  for (auto& s : subs) s->Close();
  guard.reset();
  ioc.stop();
  for (auto& t : pool) t.join();

  std::vector<float> all;
  long received = 0, lost = 0, reordered = 0;
  for (auto& s : subs) {
    all.insert(all.end(), s->latencyMs.begin(), s->latencyMs.end());
    received += s->received.load(), lost += s->lost, reordered += s->reordered;
  }
  const double maxMs = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  const double p50 = Percentile(all, 0.5), p99 = Percentile(all, 0.99);
  std::printf("\n### floor: Redis pub/sub, %s\n\n", name.c_str());
  std::printf(
      "%d subscribed connections (%d could not subscribe), %d channels, %d messages on each at %d ms\n\n",
      ready.load(), failed.load(), channels, messages, paceMs);
  std::printf(
      "| deliveries | of | p50 ms | p99 ms | max ms | lost | re-ordered "
      "|\n|---:|---:|---:|---:|---:|---:|---:|\n");
  // Messages that never came count as lost too.
  const long neverCame = std::max(0L, wanted - received - lost);
  std::printf("| %ld | %ld | %.2f | %.2f | %.1f | %ld | %ld |\n", received, wanted, p50, p99, maxMs,
              lost + neverCame, reordered);
  std::fflush(stdout);
}

void Usage() {
  std::printf(
      "live_load [--full] [--players N] [--rooms N] [--nodes N] [--rounds N] [--pace-ms MS] [--wait-ms MS]\n"
      "          [--threads N] [--node-threads N] [--seconds S] [--wrong-claims N] [--details]\n");
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    auto number = [&](int low, int high) { return std::clamp(std::atoi(value().c_str()), low, high); };
    if (arg == "--full") {
      s.players = 10000, s.rooms = 100, s.nodes = 4;
    } else if (arg == "--players") {
      s.players = number(1, 20000);
    } else if (arg == "--rooms") {
      s.rooms = number(1, 1000);
    } else if (arg == "--nodes") {
      s.nodes = number(1, 16);
    } else if (arg == "--rounds") {
      s.rounds = number(1, 20);
    } else if (arg == "--pace-ms") {
      s.paceMs = number(50, 10000);
    } else if (arg == "--wait-ms") {
      s.waitMs = number(500, 120000);
    } else if (arg == "--threads") {
      s.threads = number(1, 64);
    } else if (arg == "--node-threads") {
      s.nodeThreads = number(1, 64);
    } else if (arg == "--seconds") {
      s.seconds = std::clamp(std::atof(value().c_str()), 5.0, 1800.0);
    } else if (arg == "--wrong-claims") {
      s.wrongClaims = number(1, 200);
    } else if (arg == "--details") {
      s.details = true;
    } else if (arg == "--help") {
      Usage();
      return 0;
    }
    // Anything else (a Google Benchmark flag from scripts/bench) is not ours.
  }
  signal(SIGPIPE, SIG_IGN);
  cloud::CloudLog::Silence();
  // A socket per player here, and as many again on the nodes, which inherit the limit.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < static_cast<rlim_t>(s.players) + 256) {
    std::fprintf(stderr, "live_load: %ld open files allowed, %d players need more\n",
                 static_cast<long>(files.rlim_cur), s.players);
    return 2;
  }

  std::printf(
      "## live rooms under load: %d players in %d rooms over %d nodes, %d seated round%s each, "
      "a call every %d ms after a %d ms count-down\n",
      s.players, s.rooms, s.nodes, s.rounds, s.rounds == 1 ? "" : "s", s.paceMs, s.waitMs);
  std::fflush(stdout);
  try {
    testsupport::PostgresServer::Options pgOptions;
    pgOptions.durable = false;
    pgOptions.maxConnections = s.nodes * 40 + 20;
    testsupport::PostgresServer postgres(pgOptions);
    testsupport::RedisServer redis;
    const std::string redisSocket = redis.Url().substr(7);
    std::vector<std::string> roomNames;
    for (int r = 0; r < s.rooms; ++r) roomNames.push_back("load-" + std::to_string(r));

    Nodes nodes(s, postgres.Url(), redis.Url(), roomNames);
    // Player p plays in room p % rooms on node (p / rooms) % nodes: a room's players on every node.
    std::vector<int> nodeOf(static_cast<size_t>(s.players));
    for (int p = 0; p < s.players; ++p) nodeOf[static_cast<size_t>(p)] = (p / s.rooms) % s.nodes;

    auto loginStart = Clock::now();
    std::vector<std::string> tickets = LogIn(nodes.ports(), s.players, nodeOf);
    const double loginSeconds = Seconds(Clock::now() - loginStart);
    const long loggedIn =
        std::count_if(tickets.begin(), tickets.end(), [](const auto& t) { return !t.empty(); });
    std::printf("\n%ld of %d players logged in over HTTP in %.1f s\n", loggedIn, s.players, loginSeconds);
    std::fflush(stdout);

    const std::vector<long> rssBefore = SettledRss(nodes);

    net::io_context ioc;
    auto guard = net::make_work_guard(ioc);
    std::vector<std::thread> pool;
    for (int t = 0; t < s.threads; ++t) pool.emplace_back([&ioc] { ioc.run(); });
    Shared shared;
    std::vector<std::shared_ptr<LivePlayer>> players;
    std::mt19937 dice(7);
    std::vector<int> perNode(static_cast<size_t>(s.nodes), 0);
    for (int p = 0; p < s.players; ++p) {
      if (tickets[static_cast<size_t>(p)].empty()) continue;
      const int node = nodeOf[static_cast<size_t>(p)];
      const int cards = 1 + static_cast<int>(dice() % 4);
      players.push_back(std::make_shared<LivePlayer>(
          ioc, shared, tickets[static_cast<size_t>(p)], nodes.ports()[static_cast<size_t>(node)],
          roomNames[static_cast<size_t>(p % s.rooms)], cards, p % 10 == 0 ? s.wrongClaims : 0, s.rounds));
      ++perNode[static_cast<size_t>(node)];
    }
    const int count = static_cast<int>(players.size());

    // Idle: every socket opened, a few at a time, nothing joined.
    auto openStart = Clock::now();
    std::atomic<int> nextOpen{0};
    std::function<void()> openNext = [&] {
      int i = nextOpen++;
      if (i < count) players[static_cast<size_t>(i)]->Open(openNext);
    };
    for (int i = 0; i < std::min(count, s.connectAtOnce); ++i) openNext();
    WaitFor([&] { return shared.opened + shared.failed >= count; }, 120);
    const double openSeconds = Seconds(Clock::now() - openStart);
    const std::vector<long> rssIdle = SettledRss(nodes);
    std::printf("%d of %d WebSockets opened in %.1f s", shared.opened.load(), count, openSeconds);
    for (const auto& [what, n] : shared.openFailures) std::printf("; %ld failed: %s", n, what.c_str());
    std::printf("\n\n### memory per idle connection (resident memory of each node, /proc/PID/status)\n\n");
    std::printf(
        "| node | sockets | before | with the idle sockets | per socket |\n|---:|---:|---:|---:|---:|\n");
    long idleSum = 0, idleSockets = 0;
    for (int n = 0; n < nodes.count(); ++n) {
      const long diff = rssIdle[static_cast<size_t>(n)] - rssBefore[static_cast<size_t>(n)];
      const int sockets = perNode[static_cast<size_t>(n)];
      idleSum += diff, idleSockets += sockets;
      std::printf("| %d | %d | %.1f MiB | %.1f MiB | %.1f KiB |\n", n, sockets,
                  static_cast<double>(rssBefore[static_cast<size_t>(n)]) / 1048576.0,
                  static_cast<double>(rssIdle[static_cast<size_t>(n)]) / 1048576.0,
                  sockets ? static_cast<double>(diff) / sockets / 1024.0 : 0.0);
    }
    std::printf("\nall nodes: %.1f KiB per idle connection (aim: under 20 KB)\n",
                idleSockets ? static_cast<double>(idleSum) / static_cast<double>(idleSockets) / 1024.0 : 0.0);
    std::fflush(stdout);

    // The rounds: every player joins its room and plays until it has played its rounds.
    std::vector<double> cpuBefore;
    for (int n = 0; n < nodes.count(); ++n) cpuBefore.push_back(ProcFigures::CpuSeconds(nodes.Pid(n)));
    const double ownCpuBefore = ProcFigures::CpuSeconds(getpid());
    const int openCount = shared.opened.load();
    auto roundsStart = Clock::now();
    for (auto& player : players) player->Join();
    const bool allPlayed =
        WaitFor([&] { return shared.finished >= openCount; }, s.seconds + s.waitMs / 1000.0);
    const double roundsSeconds = Seconds(Clock::now() - roundsStart);
    std::vector<double> cpuAfter;
    for (int n = 0; n < nodes.count(); ++n) cpuAfter.push_back(ProcFigures::CpuSeconds(nodes.Pid(n)));
    const double ownCpu = ProcFigures::CpuSeconds(getpid()) - ownCpuBefore;
    std::vector<long> rssBusy;
    for (int n = 0; n < nodes.count(); ++n) rssBusy.push_back(ProcFigures::RssBytes(nodes.Pid(n)));

    for (auto& player : players) player->Close();
    WaitFor([&] { return shared.closed >= openCount; }, 30);
    guard.reset();
    ioc.stop();
    for (auto& t : pool) t.join();
    nodes.Stop();

    // What every player saw, and the check across the players of each room.
    Tally tally;
    std::vector<float> fanOut, claims;
    // room, round -> the calls as the first player who heard the round's end heard them.
    std::map<std::pair<std::string, int64_t>, std::vector<int>> heard;
    long incomplete = 0, disagreeing = 0;
    for (auto& player : players) {
      tally.Add(player->tally);
      tally.answersMissing += player->Unanswered();
      fanOut.insert(fanOut.end(), player->fanOutMs.begin(), player->fanOutMs.end());
      claims.insert(claims.end(), player->claimMs.begin(), player->claimMs.end());
    }
    // Each player with its room (players were made in order of p, skipping those who could not
    // log in).
    {
      size_t k = 0;
      for (int p = 0; p < s.players; ++p) {
        if (tickets[static_cast<size_t>(p)].empty()) continue;
        const auto& player = players[k++];
        const std::string& room = roomNames[static_cast<size_t>(p % s.rooms)];
        for (const auto& [round, seen] : player->rounds) {
          if (!seen.ended) continue;
          auto& reference = heard[{room, round}];
          if (reference.empty()) reference = seen.calls;
          const size_t common = std::min(reference.size(), seen.calls.size());
          if (!std::equal(reference.begin(), reference.begin() + static_cast<long>(common),
                          seen.calls.begin()))
            ++disagreeing;
          if (seen.calls.size() > reference.size()) reference = seen.calls;
        }
      }
      // Anyone who heard a round to its end must have heard all of its calls.
      k = 0;
      for (int p = 0; p < s.players; ++p) {
        if (tickets[static_cast<size_t>(p)].empty()) continue;
        const auto& player = players[k++];
        const std::string& room = roomNames[static_cast<size_t>(p % s.rooms)];
        for (const auto& [round, seen] : player->rounds) {
          if (!seen.ended) continue;
          const auto& reference = heard[{room, round}];
          const long have = std::count_if(seen.calls.begin(), seen.calls.end(), [](int n) { return n != 0; });
          if (have < static_cast<long>(reference.size()))
            incomplete += static_cast<long>(reference.size()) - have;
        }
      }
    }

    const double callingSeconds = shared.lastEndUs > shared.firstCallUs
                                      ? static_cast<double>(shared.lastEndUs - shared.firstCallUs) / 1e6
                                      : roundsSeconds;
    if (s.details) {
      size_t k = 0;
      for (int p = 0; p < s.players; ++p) {
        if (tickets[static_cast<size_t>(p)].empty()) continue;
        const auto& player = players[k++];
        if (player->Done()) continue;
        std::printf("player %d room %d:", p, p % s.rooms);
        for (const auto& [round, seen] : player->rounds)
          std::printf(" [round %lld cards %zu calls %zu ended %d]", static_cast<long long>(round),
                      seen.cards.size(), seen.calls.size(), seen.ended ? 1 : 0);
        std::printf("\n");
      }
    }
    std::printf(
        "\n### rounds\n\n%s in %.1f s; %ld rounds ended across the rooms' players\n",
        allPlayed ? "every player played its rounds" : "NOT every player played its rounds (time limit)",
        roundsSeconds, tally.roundEnds);
    const double fanP50 = Percentile(fanOut, 0.5), fanP99 = Percentile(fanOut, 0.99);
    const double fanMax = fanOut.empty() ? 0 : *std::max_element(fanOut.begin(), fanOut.end());
    std::printf("\n### call fan-out: from the call's sentAtUs to each player's receipt\n\n");
    std::printf("| calls heard | p50 ms | p99 ms | max ms |\n|---:|---:|---:|---:|\n");
    std::printf("| %zu | %.2f | %.2f | %.1f |\n", fanOut.size(), fanP50, fanP99, fanMax);
    if (fanOut.size() < static_cast<size_t>(tally.callsHeard))
      std::printf("\n%ld calls carried no sentAtUs\n", tally.callsHeard - static_cast<long>(fanOut.size()));
    std::printf("\naim: p99 under 50 ms: %s\n", fanOut.empty() ? "not measured"
                                                : fanP99 < 50  ? "met"
                                                               : "NOT met");

    const double claimP50 = Percentile(claims, 0.5), claimP99 = Percentile(claims, 0.99);
    std::printf("\n### claims\n\n");
    std::printf(
        "| sent | accepted | refused | per second accepted | per second refused | answer p50 ms | p99 ms |\n"
        "|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %ld | %ld | %ld | %.1f | %.1f | %.2f | %.2f |\n", tally.claimsSent, tally.accepted,
                tally.refused, static_cast<double>(tally.accepted) / callingSeconds,
                static_cast<double>(tally.refused) / callingSeconds, claimP50, claimP99);
    std::printf("\n(per second over the %.1f s from the first call heard to the last round's end)\n",
                callingSeconds);
    for (const auto& [reason, n] : tally.refusedBy) std::printf("refused %s: %ld\n", reason.c_str(), n);

    std::printf("\n### CPU per node over the rounds (/proc/PID/stat, user + system)\n\n");
    std::printf("| node | CPU s | of the %.1f s | resident memory at the end |\n|---:|---:|---:|---:|\n",
                roundsSeconds);
    for (int n = 0; n < static_cast<int>(cpuAfter.size()); ++n) {
      const double used = cpuAfter[static_cast<size_t>(n)] - cpuBefore[static_cast<size_t>(n)];
      std::printf("| %d | %.2f | %.0f %% of a core | %.1f MiB |\n", n, used, 100.0 * used / roundsSeconds,
                  static_cast<double>(rssBusy[static_cast<size_t>(n)]) / 1048576.0);
    }

    std::printf("\nthe players themselves (this program, %d threads): %.2f CPU s, %.0f %% of a core\n",
                s.threads, ownCpu, 100.0 * ownCpu / roundsSeconds);
    std::printf("\n### check\n\n");
    std::printf("calls heard %ld, standings %ld, roundStarts %ld, roundEnds %ld, undecodable %ld\n",
                tally.callsHeard, tally.standings, tally.roundStarts, tally.roundEnds, tally.undecodable);
    std::printf(
        "calls lost %ld, repeated %ld, re-ordered %ld, missing at the round's end %ld, numbers differing "
        "between players %ld (+%ld within a player)\n",
        tally.lost, tally.repeated, tally.reordered, incomplete, disagreeing, tally.conflicting);
    std::printf("calls heard before the player's round start (joined mid-round): %ld\n",
                tally.callsBeforeStart);
    std::printf("wrong claims accepted %ld; complete patterns refused %ld", tally.wrongAccepted,
                tally.genuineRefused);
    for (const auto& [reason, n] : tally.genuineRefusedBy) std::printf(" (%s: %ld)", reason.c_str(), n);
    std::printf("; claims unanswered when the player left %ld\n", tally.answersMissing);
    for (const auto& [what, n] : tally.closes)
      std::printf("sockets closed by the server: %s: %ld\n", what.c_str(), n);
    const bool sound = tally.lost == 0 && tally.repeated == 0 && tally.reordered == 0 && incomplete == 0 &&
                       disagreeing == 0 && tally.conflicting == 0 && tally.wrongAccepted == 0 &&
                       tally.genuineRefused == 0 && tally.undecodable == 0;
    std::printf("check: %s\n",
                sound ? "no call lost, repeated or re-ordered for any player; every claim judged right"
                      : "FAULTS (above)");
    std::fflush(stdout);

    // The floors, on the same Redis, with the nodes gone.
    {
      redisContext* c = redisConnectUnix(redisSocket.c_str());
      if (c) {
        freeReplyObject(redisCommand(c, "CONFIG SET maxclients %d", s.players + 1000));
        redisFree(c);
      }
    }
    const int messages = 25;
    RedisFloor(
        std::to_string(s.players) + " subscribers, one per player, each on its room's channel", redisSocket,
        s.players, s.rooms,
        [&](int i) { return std::vector<std::string>{"floor:" + std::to_string(i % s.rooms)}; }, messages,
        s.paceMs, s.threads);
    RedisFloor(
        std::to_string(s.nodes) + " subscribers, one per node, each on every room's channel", redisSocket,
        s.nodes, s.rooms,
        [&](int) {
          std::vector<std::string> all;
          for (int r = 0; r < s.rooms; ++r) all.push_back("floor:" + std::to_string(r));
          return all;
        },
        messages, s.paceMs, s.threads);
    return sound && allPlayed ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_load: %s\n", error.what());
    return 2;
  }
}
