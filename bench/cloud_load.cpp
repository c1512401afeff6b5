// The game cloud under load: virtual players on loopback doing what the game does, against
//   embedded    the in-process core on SQLite (what every install runs by default),
//   sqlite-1    one `bingo-cloud serve` on SQLite,
//   pg-1        one `bingo-cloud serve` on PostgreSQL + Redis,
//   pg-4        four `bingo-cloud serve` on the same PostgreSQL + Redis, each request of a player
//               sent to the next node (as a reverse proxy spreading requests would),
// and, as the floors measured in the same run, the same machine's Redis answering ZREVRANK +
// ZREVRANGE and redis-benchmark's ZINCRBY on a board of the same size, and pgbench's single-row
// UPDATE at the same client count on the same PostgreSQL.
//
// Each virtual player logs in once (a new account), then plays rounds: user data, a statistics
// post, the board around the player, the top of the board, the server time; then, for half the
// time, statistics posts alone (the write path's own ceiling). Every write carries an
// Idempotency-Key of its own, as the game's HTTP client sends it. Every run is bounded
// by a number of rounds and by a time limit and stops by itself; the servers it needs
// (PostgreSQL, Redis, the cloud nodes) are started in temporary folders and stopped at the end.
// At the end of each run the board's total is checked against the sum of the acknowledged posts.
//
//   cloud_load [--players N] [--threads N] [--rounds N] [--seconds S] [--only NAME[,NAME]]
//              [--connections N] [--fast-postgres]

#include <httplib.h>
#include <hiredis/hiredis.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/storage/SqliteStorage.h"
#include "support/ChildProcess.h"
#include "support/PostgresServer.h"
#include "support/RedisServer.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Which client thread this is, so each keeps its connections from one phase to the next.
thread_local int t_client = 0;

struct Settings {
  int players = 2000;
  int threads = 64;
  int rounds = 40;       // per player, at most
  double seconds = 10;   // per run's round phase, at most
  int connections = 16;  // services per node over PostgreSQL
  bool fastPostgres = false;
  std::vector<std::string> only;
};

enum Op { kLogin, kUserData, kPost, kAround, kTop, kTime, kPostOnly, kOps };
const char* const kOpNames[kOps] = {"login", "user data", "statistics post", "board around player", "board top",
                                    "server time", "statistics post alone"};

// One call the way a virtual player makes it: an operation name and a JSON body; answers the
// HTTP status (0: the transport failed) and the body.
struct Answer {
  int status = 0;
  Json body;
};
using Caller = std::function<Answer(int node, const std::string& operation, const Json& body, const std::string& ticket)>;

struct Samples {
  std::vector<float> micros[kOps];
  long errors[kOps] = {};
  std::map<std::string, long> kinds;  // "statistics post: 503 StorageUnavailable"
  void Add(Op op, Clock::duration took, const Answer& answer) {
    micros[op].push_back(std::chrono::duration<float, std::micro>(took).count());
    if (answer.status == 200) return;
    ++errors[op];
    std::string code = answer.body.is_object() && answer.body.contains("error") && answer.body["error"].is_object()
                           ? answer.body["error"].value("code", "")
                           : "";
    ++kinds[std::string(kOpNames[op]) + ": " + (answer.status ? std::to_string(answer.status) : "no answer") +
            (code.empty() ? "" : " " + code)];
  }
};

struct Result {
  std::string name;
  double loginSeconds = 0, roundSeconds = 0, postSeconds = 0;
  Samples all;
  long long posted = 0, boardTotal = -1;
  long boardEntries = 0;
  std::string nodeTimes;  // what the served nodes say of their own time
};

double Percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k] / 1000.0;
}

// Runs the players over `caller` with `nodes` nodes behind it.
Result Drive(const std::string& name, int nodes, const Caller& caller, const Settings& s) {
  Result result;
  result.name = name;
  struct Player {
    std::string ticket;
    std::string id;
    long long posted = 0;
  };
  std::vector<Player> players(static_cast<size_t>(s.players));
  std::vector<Samples> samples(static_cast<size_t>(s.threads));
  std::atomic<long long> posted{0};
  std::string runTag = std::to_string(getpid()) + "-" + std::to_string(Clock::now().time_since_epoch().count());

  auto phase = [&](const std::function<void(int thread)>& body) {
    std::vector<std::thread> threads;
    auto started = Clock::now();
    for (int t = 0; t < s.threads; ++t) {
      threads.emplace_back([&body, t] {
        t_client = t;
        body(t);
      });
    }
    for (auto& thread : threads) thread.join();
    return std::chrono::duration<double>(Clock::now() - started).count();
  };
  auto timed = [&](Samples& into, Op op, int node, const char* operation, const Json& body, const std::string& ticket) {
    auto started = Clock::now();
    Answer answer = caller(node, operation, body, ticket);
    into.Add(op, Clock::now() - started, answer);
    return answer;
  };

  // Every client connection is opened before anything is timed (the server's listen queue is
  // short, and a crowd of first connections would time the kernel's SYN retries).
  phase([&](int t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * t));
    for (int node = 0; node < nodes; ++node) caller(node, "", Json::object(), "");
  });
  result.loginSeconds = phase([&](int t) {
    for (int p = t; p < s.players; p += s.threads) {
      Answer a = timed(samples[static_cast<size_t>(t)], kLogin, p % nodes, "LoginWithDeviceId",
                       Json{{"deviceId", "load-" + runTag + "-" + std::to_string(p)}, {"createAccount", true}}, "");
      if (a.status == 200) {
        players[static_cast<size_t>(p)].ticket = a.body.value("sessionTicket", "");
        players[static_cast<size_t>(p)].id = a.body.value("playerId", "");
      }
    }
  });

  auto deadline = Clock::now() + std::chrono::duration<double>(s.seconds);
  result.roundSeconds = phase([&](int t) {
    std::mt19937 dice(static_cast<unsigned>(t) * 7919u + 1);
    std::uniform_int_distribution<int> points(1, 1000);
    Samples& mine = samples[static_cast<size_t>(t)];
    for (int round = 0; round < s.rounds && Clock::now() < deadline; ++round) {
      for (int p = t; p < s.players && Clock::now() < deadline; p += s.threads) {
        Player& player = players[static_cast<size_t>(p)];
        if (player.ticket.empty()) continue;
        int node = (p + round) % nodes;  // each request of the round on the next node
        auto next = [&] { return node = (node + 1) % nodes; };
        timed(mine, kUserData, next(), "GetUserData", Json::object(), player.ticket);
        int value = points(dice);
        Answer post = timed(mine, kPost, next(), "UpdatePlayerStatistics",
                            Json{{"statistics", Json::array({Json{{"name", "BingoPoints"}, {"value", value}}})}},
                            player.ticket);
        if (post.status == 200) {
          player.posted += value;
          posted += value;
        }
        timed(mine, kAround, next(), "GetLeaderboardAroundPlayer",
              Json{{"statisticName", "BingoPoints"}, {"maxResultsCount", 10}}, player.ticket);
        timed(mine, kTop, next(), "GetLeaderboard",
              Json{{"statisticName", "BingoPoints"}, {"startPosition", 0}, {"maxResultsCount", 10}}, player.ticket);
        timed(mine, kTime, next(), "ExecuteFunction", Json{{"functionName", "getTimeAndOffer"}}, player.ticket);
      }
    }
  });
  // Then posts alone, every player in turn, for half the time: what the statistics path carries
  // when nothing else asks.
  deadline = Clock::now() + std::chrono::duration<double>(s.seconds / 2);
  result.postSeconds = phase([&](int t) {
    Samples& mine = samples[static_cast<size_t>(t)];
    for (int round = 0; round < s.rounds && Clock::now() < deadline; ++round) {
      for (int p = t; p < s.players && Clock::now() < deadline; p += s.threads) {
        Player& player = players[static_cast<size_t>(p)];
        if (player.ticket.empty()) continue;
        Answer post = timed(mine, kPostOnly, (p + round) % nodes, "UpdatePlayerStatistics",
                            Json{{"statistics", Json::array({Json{{"name", "BingoPoints"}, {"value", 3}}})}},
                            player.ticket);
        if (post.status == 200) posted += 3;
      }
    }
  });
  result.posted = posted;

  // The check: the whole board, page by page, against what was acknowledged (counting this run's
  // players only: the servers may hold earlier runs).
  std::string ticket;
  std::set<std::string> ours;
  for (const auto& p : players) {
    if (!p.ticket.empty()) ticket = p.ticket;
    ours.insert(p.id);
  }
  long long total = 0;
  long entries = 0;
  bool complete = !ticket.empty();
  for (int start = 0; complete; start += 100) {
    Answer page = caller(start / 100 % nodes, "GetLeaderboard",
                         Json{{"statisticName", "BingoPoints"}, {"startPosition", start}, {"maxResultsCount", 100}},
                         ticket);
    if (page.status != 200) {
      complete = false;
      break;
    }
    const Json& list = page.body["entries"];
    for (const auto& e : list) {
      if (!ours.count(e.value("playerId", ""))) continue;
      total += e.value("statValue", 0);
      ++entries;
    }
    if (list.size() < 100) break;
  }
  result.boardTotal = complete ? total : -1;
  result.boardEntries = entries;
  for (auto& sample : samples) {
    for (int op = 0; op < kOps; ++op) {
      result.all.micros[op].insert(result.all.micros[op].end(), sample.micros[op].begin(), sample.micros[op].end());
      result.all.errors[op] += sample.errors[op];
    }
    for (const auto& [kind, count] : sample.kinds) result.all.kinds[kind] += count;
  }
  return result;
}

void Print(Result& r) {
  std::printf("\n### %s\n\n", r.name.c_str());
  std::printf("| operation | calls | per second | p50 ms | p99 ms | max ms | errors |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
  for (int op = 0; op < kOps; ++op) {
    auto& v = r.all.micros[op];
    double seconds = op == kLogin ? r.loginSeconds : op == kPostOnly ? r.postSeconds : r.roundSeconds;
    long calls = static_cast<long>(v.size());
    double maxMs = v.empty() ? 0 : *std::max_element(v.begin(), v.end()) / 1000.0;
    double p50 = Percentile(v, 0.50), p99 = Percentile(v, 0.99);
    std::printf("| %s | %ld | %.0f | %.2f | %.2f | %.1f | %ld |\n", kOpNames[op], calls,
                seconds > 0 ? static_cast<double>(calls) / seconds : 0.0, p50, p99, maxMs, r.all.errors[op]);
  }
  long roundCalls = 0;
  for (int op = kUserData; op <= kTime; ++op) roundCalls += static_cast<long>(r.all.micros[op].size());
  std::printf("\nrounds: %.0f requests/s over %.1f s; logins took %.1f s\n",
              r.roundSeconds > 0 ? static_cast<double>(roundCalls) / r.roundSeconds : 0.0, r.roundSeconds,
              r.loginSeconds);
  for (const auto& [kind, count] : r.all.kinds) std::printf("errors: %s: %ld\n", kind.c_str(), count);
  if (!r.nodeTimes.empty()) std::printf("%s\n", r.nodeTimes.c_str());
  std::printf("check: posted %lld points, the board holds %lld over %ld entries: %s\n", r.posted, r.boardTotal,
              r.boardEntries, r.posted == r.boardTotal ? "equal" : "MISMATCH");
  std::fflush(stdout);
}

// A keep-alive HTTP client per thread and node.
Caller HttpCaller(const std::vector<int>& ports, int threads) {
  using Clients = std::vector<std::unique_ptr<httplib::Client>>;
  auto all = std::make_shared<std::vector<Clients>>();
  for (int t = 0; t < threads; ++t) all->emplace_back(ports.size());
  return [ports, all](int node, const std::string& operation, const Json& body, const std::string& ticket) {
    size_t index = static_cast<size_t>(node) % ports.size();
    int port = ports[index];
    auto& client = (*all)[static_cast<size_t>(t_client)][index];
    if (!client) {
      client = std::make_unique<httplib::Client>("127.0.0.1", port);
      client->set_keep_alive(true);
      client->set_tcp_nodelay(true);
      client->set_connection_timeout(5);
      client->set_read_timeout(10);
    }
    if (operation.empty()) {  // opening the connection
      client->Get("/health");
      return Answer{};
    }
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    if (operation.rfind("Update", 0) == 0) {
      thread_local std::mt19937_64 keys(std::random_device{}());
      char key[33];
      std::snprintf(key, sizeof key, "%016llx%016llx", static_cast<unsigned long long>(keys()),
                    static_cast<unsigned long long>(keys()));
      headers.emplace("Idempotency-Key", key);
    }
    auto res = client->Post("/v1/" + operation, headers, body.dump(), "application/json");
    Answer answer;
    if (!res) {
      answer.body = Json{{"error", Json{{"code", httplib::to_string(res.error())}}}};
      return answer;
    }
    answer.status = res->status;
    answer.body = Json::parse(res->body, nullptr, false);
    return answer;
  };
}

// Where a node's time went, from its own /metrics: per call, the wait for a service of its pool
// and the time in the core and its stores, against the whole time of a statistics post.
std::string NodeTimes(const std::vector<int>& ports) {
  double waitSum = 0, waitCount = 0, callSum = 0, callCount = 0, postSum = 0, postCount = 0;
  for (int port : ports) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    auto res = client.Get("/metrics");
    if (!res || res->status != 200) continue;
    std::stringstream lines(res->body);
    for (std::string line; std::getline(lines, line);) {
      auto value = [&] { return std::atof(line.c_str() + line.rfind(' ') + 1); };
      auto starts = [&](const char* name) { return line.rfind(name, 0) == 0; };
      if (starts("bingo_cloud_pool_wait_seconds_sum ")) waitSum += value();
      if (starts("bingo_cloud_pool_wait_seconds_count ")) waitCount += value();
      if (starts("bingo_cloud_storage_call_duration_seconds_sum ")) callSum += value();
      if (starts("bingo_cloud_storage_call_duration_seconds_count ")) callCount += value();
      if (starts("bingo_cloud_request_duration_seconds_sum{operation=\"UpdatePlayerStatistics\"}")) postSum += value();
      if (starts("bingo_cloud_request_duration_seconds_count{operation=\"UpdatePlayerStatistics\"}")) postCount += value();
    }
  }
  char text[256];
  std::snprintf(text, sizeof text,
                "in the nodes, per call: %.2f ms waiting for a service of the pool, %.2f ms in the core and its "
                "stores; a statistics post %.2f ms from its arrival to its answer",
                waitCount ? 1000 * waitSum / waitCount : 0.0, callCount ? 1000 * callSum / callCount : 0.0,
                postCount ? 1000 * postSum / postCount : 0.0);
  return text;
}

// The core in this process, as the game runs it (one service, its calls taking turns).
Result Embedded(const Settings& s) {
  auto dir = std::filesystem::path(testsupport::ChildProcess::MakeTempFolder("bingo_load_embedded_"));
  cloud::SqliteStorage::Options options;
  auto storage = cloud::SqliteStorage::Open((dir / "cloud.db").string(), options);
  cloud::CloudService service(*storage);
  service.PrepareBoards();
  Caller caller = [&service](int, const std::string& operation, const Json& body, const std::string& ticket) {
    Answer answer;
    if (operation.empty()) return answer;
    auto finish = [&](const auto& outcome, auto toJson) {
      answer.status = outcome.ok() ? 200 : outcome.error().httpStatus;
      if (outcome.ok()) answer.body = toJson(outcome.value());
      return answer;
    };
    if (operation == "LoginWithDeviceId") {
      return finish(service.LoginWithDeviceId(body["deviceId"], true), [](const cloud::LoginGrant& g) {
        return Json{{"sessionTicket", g.sessionTicket}, {"playerId", g.result.playerId}};
      });
    }
    if (operation == "GetUserData") return finish(service.GetUserData(ticket, ""), [](const auto&) { return Json{}; });
    if (operation == "UpdatePlayerStatistics") {
      return finish(service.UpdatePlayerStatistics(
                        ticket, {{"BingoPoints", body["statistics"][0]["value"].get<int>()}}),
                    [](const auto&) { return Json{}; });
    }
    auto board = [](const cloud::Leaderboard& b) {
      Json entries = Json::array();
      for (const auto& e : b.entries) entries.push_back(Json{{"playerId", e.playerId}, {"statValue", e.statValue}});
      return Json{{"entries", entries}};
    };
    if (operation == "GetLeaderboardAroundPlayer") {
      return finish(service.GetLeaderboardAroundPlayer(ticket, "BingoPoints", 10), board);
    }
    if (operation == "GetLeaderboard") {
      return finish(service.GetLeaderboard(ticket, "BingoPoints", body["startPosition"], body["maxResultsCount"]),
                    board);
    }
    cloud::FunctionCall call;
    call.functionName = "getTimeAndOffer";
    return finish(service.ExecuteFunction(ticket, call), [](const auto&) { return Json{}; });
  };
  Result r = Drive("embedded (in-process core, SQLite)", 1, caller, s);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return r;
}

// `bingo-cloud serve` processes; answers their ports once each listens.
class Nodes {
 public:
  Nodes(int count, const std::vector<std::string>& storeArgs, int connectionsPerNode) {
    folder_ = testsupport::ChildProcess::MakeTempFolder("bingo_load_nodes_");
    for (int i = 0; i < count; ++i) {
      std::string log = folder_ + "/node" + std::to_string(i) + ".log";
      // A pinned start: a run near midnight keeps one board day.
      std::vector<std::string> argv{BINGO_CLOUD_BINARY, "serve", "--listen", "127.0.0.1:0", "--no-access-log",
                                    "--player-rate", "0", "--address-rate", "0", "--max-connections",
                                    std::to_string(connectionsPerNode), "--clock", "2027-03-10T14:00:00Z"};
      argv.insert(argv.end(), storeArgs.begin(), storeArgs.end());
      auto node = std::make_unique<testsupport::ChildProcess>();
      node->Start(argv, {log, false, SIGTERM});
      ports_.push_back(WaitForPort(log));
      nodes_.push_back(std::move(node));
    }
  }
  ~Nodes() {
    for (auto& node : nodes_) node->Stop(SIGTERM, 20);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::vector<int>& ports() const { return ports_; }

 private:
  static int WaitForPort(const std::string& log) {
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      std::string text = testsupport::ChildProcess::ReadFile(log);
      auto at = text.find("listening on http://127.0.0.1:");
      if (at != std::string::npos) return std::atoi(text.c_str() + at + std::strlen("listening on http://127.0.0.1:"));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("a cloud node did not start: " + testsupport::ChildProcess::ReadFile(log));
  }
  std::string folder_;
  std::vector<int> ports_;
  std::vector<std::unique_ptr<testsupport::ChildProcess>> nodes_;
};

// The floor: ZREVRANK + ZREVRANGE of 10 on a sorted set of `size` members, from `threads`
// connections, for about `seconds`.
void RedisFloor(const std::string& socket, int size, int threads, double seconds) {
  redisContext* setup = redisConnectUnix(socket.c_str());
  for (int i = 0; i < size; ++i) redisAppendCommand(setup, "ZADD floor %d m%d", (i * 7919) % 100000, i);
  for (int i = 0; i < size; ++i) {
    void* reply = nullptr;
    redisGetReply(setup, &reply);
    freeReplyObject(reply);
  }
  redisFree(setup);
  std::vector<std::vector<float>> samples(static_cast<size_t>(threads));
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  auto started = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      redisContext* c = redisConnectUnix(socket.c_str());
      std::mt19937 dice(static_cast<unsigned>(t) + 5);
      while (Clock::now() < deadline) {
        int member = static_cast<int>(dice() % static_cast<unsigned>(size));
        auto begun = Clock::now();
        auto* rank = static_cast<redisReply*>(redisCommand(c, "ZREVRANK floor m%d", member));
        long long position = rank ? rank->integer : 0;
        freeReplyObject(rank);
        long long first = std::max(0LL, position - 5);
        freeReplyObject(redisCommand(c, "ZREVRANGE floor %lld %lld WITHSCORES", first, first + 9));
        samples[static_cast<size_t>(t)].push_back(std::chrono::duration<float, std::micro>(Clock::now() - begun).count());
      }
      redisFree(c);
    });
  }
  for (auto& w : workers) w.join();
  double took = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<float> all;
  for (auto& v : samples) all.insert(all.end(), v.begin(), v.end());
  double maxMs = all.empty() ? 0 : *std::max_element(all.begin(), all.end()) / 1000.0;
  std::printf("\n### floor: Redis ZREVRANK + ZREVRANGE (10) on a board of %d, %d connections\n\n", size, threads);
  std::printf("| pairs | per second | p50 ms | p99 ms | max ms |\n|---:|---:|---:|---:|---:|\n");
  std::printf("| %zu | %.0f | %.3f | %.3f | %.1f |\n", all.size(), static_cast<double>(all.size()) / took,
              Percentile(all, 0.5), Percentile(all, 0.99), maxMs);
  std::fflush(stdout);
}

// The floor of a statistics post: pgbench's single-row UPDATE of random rows of a table with a
// row per player, from `threads` clients for `seconds`, on the same PostgreSQL.
void PostgresFloor(const std::string& url, int rows, int threads, double seconds) {
  std::string bin;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    auto candidate = entry.path() / "bin" / "pgbench";
    if (std::filesystem::exists(candidate)) bin = candidate.string();
  }
  if (bin.empty()) {
    std::printf("\n(no pgbench: the PostgreSQL floor is not measured)\n");
    return;
  }
  std::string folder = testsupport::ChildProcess::MakeTempFolder("bingo_load_pgbench_");
  std::string script = folder + "/update.sql";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fprintf(f, "\\set id random(1, %d)\nUPDATE floor SET v = v + 1 WHERE id = :id;\n", rows);
    std::fclose(f);
  }
  testsupport::ChildProcess::Options quiet{folder + "/psql.log", false, SIGTERM};
  testsupport::ChildProcess::Run(
      {"psql", "-q", "-d", url, "-c",
       "DROP TABLE IF EXISTS floor; CREATE TABLE floor(id integer PRIMARY KEY, v bigint NOT NULL); "
       "INSERT INTO floor SELECT g, 0 FROM generate_series(1, " + std::to_string(rows) + ") g;"},
      quiet);
  testsupport::ChildProcess::Options out{folder + "/pgbench.log", false, SIGTERM};
  testsupport::ChildProcess::Run({bin, "-n", "-M", "prepared", "-c", std::to_string(threads), "-j",
                                  std::to_string(std::min(threads, 8)), "-T",
                                  std::to_string(std::max(1, static_cast<int>(seconds))), "-f", script, url},
                                 out);
  std::string text = testsupport::ChildProcess::ReadFile(folder + "/pgbench.log");
  auto line = [&](const char* start) {
    auto at = text.find(start);
    return at == std::string::npos ? std::string("?") : text.substr(at, text.find('\n', at) - at);
  };
  std::printf("\n### floor: pgbench single-row UPDATE, %d clients, %d rows\n\n%s\n%s\n", threads, rows,
              line("latency average").c_str(), line("tps =").c_str());
  std::fflush(stdout);
  std::filesystem::remove_all(folder, ec);
}

// The floor of a board update: redis-benchmark's ZINCRBY of random members, from `threads`
// connections, on the same Redis.
void RedisIncrementFloor(const std::string& socket, int members, int threads) {
  std::string folder = testsupport::ChildProcess::MakeTempFolder("bingo_load_redisbench_");
  testsupport::ChildProcess::Options out{folder + "/redis-benchmark.log", false, SIGTERM};
  int status = testsupport::ChildProcess::Run(
      {"redis-benchmark", "-s", socket, "-c", std::to_string(threads), "-n", "200000", "-r", std::to_string(members),
       "-q", "ZINCRBY", "floorz", "1", "m__rand_int__"},
      out);
  std::string text = testsupport::ChildProcess::ReadFile(folder + "/redis-benchmark.log");
  auto last = text.rfind("ZINCRBY");
  std::printf("\n### floor: redis-benchmark ZINCRBY, %d connections, %d members\n\n%s\n", threads, members,
              status == 0 && last != std::string::npos ? text.substr(last, text.find('\n', last) - last).c_str()
                                                       : "(redis-benchmark did not run)");
  std::fflush(stdout);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

bool Wanted(const Settings& s, const std::string& name) {
  return s.only.empty() || std::find(s.only.begin(), s.only.end(), name) != s.only.end();
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--players") s.players = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--threads") s.threads = std::clamp(std::atoi(value().c_str()), 1, 512);
    else if (arg == "--rounds") s.rounds = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--seconds") s.seconds = std::clamp(std::atof(value().c_str()), 0.5, 600.0);
    else if (arg == "--connections") s.connections = std::clamp(std::atoi(value().c_str()), 1, 256);
    else if (arg == "--fast-postgres") s.fastPostgres = true;
    else if (arg == "--only") {
      std::stringstream list(value());
      for (std::string name; std::getline(list, name, ',');) s.only.push_back(name);
    }
    // Anything else (a Google Benchmark flag from scripts/bench) is not ours.
  }
  signal(SIGPIPE, SIG_IGN);
  cloud::CloudLog::Silence();
  std::printf("## cloud load: %d players, %d client connections, at most %d rounds or %.0f s per run\n",
              s.players, s.threads, s.rounds, s.seconds);
  try {
    std::vector<Result> results;
    if (Wanted(s, "embedded")) {
      results.push_back(Embedded(s));
      Print(results.back());
    }
    if (Wanted(s, "sqlite-1")) {
      std::string folder = testsupport::ChildProcess::MakeTempFolder("bingo_load_sqlite_");
      {
        Nodes nodes(1, {"--db", folder + "/cloud.db"}, s.threads + 8);
        results.push_back(Drive("sqlite-1 (one node, SQLite)", 1, HttpCaller(nodes.ports(), s.threads), s));
        results.back().nodeTimes = NodeTimes(nodes.ports());
      }
      Print(results.back());
      std::filesystem::remove_all(folder);
    }
    if (Wanted(s, "pg-1") || Wanted(s, "pg-4")) {
      testsupport::PostgresServer::Options pgOptions;
      pgOptions.durable = !s.fastPostgres;
      pgOptions.maxConnections = 4 * s.connections + 20;
      testsupport::PostgresServer postgres(pgOptions);
      testsupport::RedisServer redis;
      std::vector<std::string> store{"--postgres", postgres.Url(), "--redis", redis.Url(), "--connections",
                                     std::to_string(s.connections)};
      for (int count : {1, 4}) {
        std::string name = "pg-" + std::to_string(count);
        if (!Wanted(s, name)) continue;
        std::string redisSocket = redis.Url().substr(7);
        {
          Nodes nodes(count, store, s.threads + 8);
          results.push_back(Drive(name + " (" + std::to_string(count) + (count == 1 ? " node" : " nodes") +
                                      ", PostgreSQL" + (s.fastPostgres ? " without fsync" : "") + " + Redis)",
                                  count, HttpCaller(nodes.ports(), s.threads), s));
          results.back().nodeTimes = NodeTimes(nodes.ports());
        }
        Print(results.back());
        RedisFloor(redisSocket, s.players, s.threads, 3);
        RedisIncrementFloor(redisSocket, s.players, s.threads);
        PostgresFloor(postgres.Url(), s.players, s.threads, s.seconds / 2);
      }
    }
    bool equal = std::all_of(results.begin(), results.end(), [](const Result& r) { return r.posted == r.boardTotal; });
    return equal ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cloud_load: %s\n", error.what());
    return 2;
  }
}
