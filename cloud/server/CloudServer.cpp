#include "cloud/server/CloudServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cloud/core/CloudLog.h"
#include "cloud/core/CloudService.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/ServicePool.h"
#include "cloud/core/UtcTime.h"
#include "cloud/core/WireJson.h"
#include "cloud/server/RateLimiter.h"
#include "cloud/server/RequestReplay.h"
#include "cloud/server/ServerMetrics.h"

namespace cloud {
namespace {

using wire::Json;
using Clock = std::chrono::steady_clock;

// Per request, on the thread that serves it (one connection is served by one thread at a time).
thread_local bool t_refusing = false;          // this thread only answers "too many connections"
thread_local Clock::time_point t_started{};    // when the request's head had been read
thread_local std::string t_errorCode;          // the error code answered, for the metrics
thread_local std::string t_operation;          // the operation answered, for the metrics and log

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double MonotonicSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// The connections of the server: one worker thread each, up to the cap. Beyond it, a connection
// goes to a small set of threads that only answer it 503 and close it, so a crowd of clients gets
// told to come back instead of queueing behind the players being served.
class ConnectionQueue : public httplib::TaskQueue {
 public:
  ConnectionQueue(size_t maxConnections, ServerMetrics& metrics) : metrics_(metrics) {
    for (size_t i = 0; i < maxConnections; ++i) threads_.emplace_back([this] { Work(false); });
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { Work(true); });
    capacity_ = maxConnections;
  }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      if (busy_ + jobs_.size() < capacity_) {
        jobs_.push_back(std::move(fn));
      } else {
        refused_.push_back(std::move(fn));
      }
    }
    wake_.notify_all();
  }

  // Called once the listening socket is closed: every connection taken is still served to its end.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  void Work(bool refusing) {
    t_refusing = refusing;
    auto& queue = refusing ? refused_ : jobs_;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue.empty(); });
      if (queue.empty()) return;  // stopping, nothing left
      auto fn = std::move(queue.front());
      queue.pop_front();
      if (!refusing) ++busy_;
      lock.unlock();
      if (!refusing) metrics_.ConnectionOpened();
      fn();
      if (!refusing) metrics_.ConnectionClosed();
      lock.lock();
      if (!refusing) --busy_;
    }
  }

  ServerMetrics& metrics_;
  size_t capacity_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<std::function<void()>> refused_;
  std::vector<std::thread> threads_;
  size_t busy_ = 0;
  bool stopping_ = false;
};

struct Reply {
  int status = 200;
  Json body = Json::object();
};

Reply ErrorReply(const CloudError& error) {
  CloudError shown = error;
  // Failures inside the cloud are for its operator's log; a client learns only that it failed.
  if (shown.httpStatus >= 500) {
    shown.message = shown.httpStatus == 503 ? "The cloud cannot answer just now; try again later."
                                            : "The cloud could not complete the request.";
    shown.details.clear();
  }
  return Reply{shown.httpStatus, Json{{"error", wire::ToJson(shown)}}};
}

template <class T, class F>
Reply FromOutcome(const Outcome<T>& outcome, F toJson) {
  if (!outcome.ok()) return ErrorReply(outcome.error());
  return Reply{200, toJson(outcome.value())};
}

Json LoginJson(const LoginGrant& grant) {
  Json j = wire::ToJson(grant.result);
  j["sessionTicket"] = grant.sessionTicket;
  return j;
}

struct Operation {
  bool needsSession = true;
  bool writes = false;
  std::function<Reply(CloudService&, const Json& body, const std::string& ticket)> run;
};

const std::unordered_map<std::string, Operation>& Operations() {
  using S = CloudService;
  static const std::unordered_map<std::string, Operation> operations = {
      {"LoginWithDeviceId",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(s.LoginWithDeviceId(wire::Text(b, "deviceId"), wire::BoolOr(b, "createAccount", false)),
                             LoginJson);
        }}},
      {"LoginWithFacebook",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(
              s.LoginWithFacebook(wire::Text(b, "accessToken"), wire::BoolOr(b, "createAccount", false)), LoginJson);
        }}},
      {"LoginWithApple",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(
              s.LoginWithApple(wire::Text(b, "identityToken"), wire::BoolOr(b, "createAccount", false)), LoginJson);
        }}},
      {"GetUserData",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.GetUserData(t, wire::TextOr(b, "playerId", "")),
                             [](const auto& v) { return Json{{"data", wire::ListToJson(v)}}; });
        }}},
      {"UpdateUserData",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.UpdateUserData(t, wire::ListFromJson<UserDataEntry>(b, "data")),
                             [](const Empty&) { return Json::object(); });
        }}},
      {"GetPlayerProfile",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.GetPlayerProfile(t, wire::TextOr(b, "playerId", "")),
                             [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"UpdateDisplayName",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.UpdateDisplayName(t, wire::Text(b, "displayName")),
                             [](const std::string& v) { return Json{{"displayName", v}}; });
        }}},
      {"GetPlayerStatistics",
       {true, false,
        [](S& s, const Json&, const std::string& t) {
          return FromOutcome(s.GetPlayerStatistics(t),
                             [](const auto& v) { return Json{{"statistics", wire::ListToJson(v)}}; });
        }}},
      {"UpdatePlayerStatistics",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.UpdatePlayerStatistics(t, wire::ListFromJson<StatisticUpdate>(b, "statistics")),
                             [](const Empty&) { return Json::object(); });
        }}},
      {"GetLeaderboard",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.GetLeaderboard(t, wire::Text(b, "statisticName"), wire::IntOr(b, "startPosition", 0),
                                              wire::Int(b, "maxResultsCount")),
                             [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"GetLeaderboardAroundPlayer",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(
              s.GetLeaderboardAroundPlayer(t, wire::Text(b, "statisticName"), wire::Int(b, "maxResultsCount")),
              [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"GetUserInventory",
       {true, false,
        [](S& s, const Json&, const std::string& t) {
          return FromOutcome(s.GetUserInventory(t),
                             [](const auto& v) { return Json{{"inventory", wire::ListToJson(v)}}; });
        }}},
      {"ConsumeItem",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.ConsumeItem(t, wire::Text(b, "itemInstanceId"), wire::Int(b, "consumeCount")),
                             [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"ExecuteFunction",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          FunctionCall call;
          wire::FromJson(b, call);
          return FromOutcome(s.ExecuteFunction(t, call), [](const auto& v) { return wire::ToJson(v); });
        }}},
  };
  return operations;
}

std::string BearerTicket(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view scheme = "Bearer ";
  if (header.size() <= scheme.size()) return {};
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(scheme[i])))
      return {};
  }
  return header.substr(scheme.size());
}

bool IsPlainToken(const std::string& text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (unsigned char c : text) {
    if (c <= 32 || c >= 127) return false;
  }
  return true;
}

// A path as it may appear in the log: decoded paths can hold line breaks that would forge lines.
std::string PrintablePath(const std::string& path) {
  std::string shown = path.substr(0, 200);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

const char* CodeForStatus(int status) {
  switch (status) {
    case 400: return "InvalidRequest";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 408: return "RequestTimeout";
    case 413: return "BodyTooLarge";
    case 414: return "UriTooLong";
    case 416: return "RangeNotSatisfiable";
    default: return status >= 500 ? "InternalError" : "HttpError";
  }
}

}  // namespace

struct CloudServer::State {
  // Lends a service of the node for one call (over PostgreSQL several run side by side).
  std::function<void(const std::function<void(CloudService&)>&)> lend;
  ServerOptions options;
  ServerMetrics metrics;
  RateLimiter playerLimit;
  RateLimiter addressLimit;
  RequestReplay replay;
  std::unique_ptr<httplib::Server> http;
  int port = 0;
  std::atomic<bool> running{false};
  std::atomic<bool> stopRequested{false};
  std::mutex sessionsMutex;
  std::unordered_map<std::string, std::string> playerOfTicket;  // by the ticket's hash

  State(std::function<void(const std::function<void(CloudService&)>&)> l, ServerOptions o)
      : lend(std::move(l)),
        options(std::move(o)),
        playerLimit(options.playerRequestsPerSecond, options.playerBurst),
        addressLimit(options.addressRequestsPerSecond, options.addressBurst) {}

  template <class F>
  auto WithService(F&& call) -> decltype(call(std::declval<CloudService&>())) {
    std::optional<decltype(call(std::declval<CloudService&>()))> answer;
    lend([&](CloudService& service) { answer.emplace(call(service)); });
    return std::move(*answer);
  }

  void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (reply.status >= 400) {
      const Json& error = reply.body["error"];
      t_errorCode = error.is_object() ? error.value("code", "") : "";
    }
    if (reply.status == 503 || reply.status == 429) {
      if (!res.has_header("Retry-After")) res.set_header("Retry-After", std::to_string(options.retryAfterSeconds));
    }
    res.set_content(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
  }

  void SendError(httplib::Response& res, int status, const std::string& code, const std::string& message,
                 std::map<std::string, std::vector<std::string>> details = {}) {
    Send(res, ErrorReply(CloudError{status, code, message, std::move(details)}));
  }

  // The player behind a ticket, remembered by the ticket's hash (a ticket never changes hands).
  Outcome<std::string> PlayerOf(const std::string& ticket) {
    if (ticket.empty()) return WithService([&](CloudService& service) { return service.SessionPlayerId(ticket); });
    std::string hash = Crypto::Sha256Hex(ticket);
    {
      std::lock_guard lock(sessionsMutex);
      if (auto it = playerOfTicket.find(hash); it != playerOfTicket.end()) return it->second;
    }
    auto player = WithService([&](CloudService& service) { return service.SessionPlayerId(ticket); });
    if (player.ok()) {
      std::lock_guard lock(sessionsMutex);
      if (playerOfTicket.size() > 100'000) playerOfTicket.clear();
      playerOfTicket[hash] = player.value();
    }
    return player;
  }

  Reply RunOperation(const Operation& operation, const httplib::Request& req, const std::string& ticket) {
    return WithService([&](CloudService& service) { return RunOn(service, operation, req, ticket); });
  }

  static Reply RunOn(CloudService& service, const Operation& operation, const httplib::Request& req,
                     const std::string& ticket) {
    try {
      Json body = wire::ParseObject(req.body);
      return operation.run(service, body, ticket);
    } catch (const WireError& error) {
      return ErrorReply(CloudError{400, "InvalidParams", error.what(), {{error.field(), {error.what()}}}});
    }
  }

  void HandleOperation(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    auto found = Operations().find(name);
    if (found == Operations().end()) {
      t_operation = "unknown";
      return SendError(res, 404, "NotFound", "The cloud has no operation of that name.");
    }
    t_operation = name;
    const Operation& operation = found->second;
    const std::string ticket = BearerTicket(req);

    std::string playerId;
    if (operation.needsSession) {
      auto player = PlayerOf(ticket);
      if (!player.ok()) return Send(res, ErrorReply(player.error()));
      playerId = player.value();
      if (int wait = playerLimit.Take(player.value(), MonotonicSeconds())) {
        metrics.RateLimited("player");
        res.set_header("Retry-After", std::to_string(wait));
        return SendError(res, 429, "TooManyRequests", "Too many requests from this player; wait and try again.");
      }
    }

    const std::string requestId = req.get_header_value("Idempotency-Key");
    // Logins are not kept: their answer holds a session ticket, and one sent again makes no
    // second account anyway.
    if (!operation.writes || !operation.needsSession || requestId.empty())
      return Send(res, RunOperation(operation, req, ticket));
    if (!IsPlainToken(requestId, 128)) {
      return SendError(res, 400, "InvalidParams", "The request id is not acceptable.",
                       {{"Idempotency-Key", {"1 to 128 printable characters"}}});
    }
    // Kept in the database with the write itself: a copy sent again to any node gets this answer.
    auto answer = WithService([&](CloudService& service) {
      return replay.Run(service, RequestReplay::KeyOf(name, playerId, requestId, req.body), [&](CloudService& s) {
        Reply reply = RunOn(s, operation, req, ticket);
        return WriteAnswer{reply.status, reply.body.dump(-1, ' ', false, Json::error_handler_t::replace)};
      });
    });
    if (!answer.ok()) return Send(res, ErrorReply(answer.error()));
    if (answer.value().replayed) res.set_header("Idempotent-Replayed", "true");
    Send(res, Reply{answer.value().status, Json::parse(answer.value().body, nullptr, false)});
  }

  void HandleHealth(httplib::Response& res) {
    t_operation = "health";
    // A cheap read through the storage: a store that is away makes the cloud unhealthy.
    auto probe = WithService([](CloudService& service) { return service.SpecialDayOffer(); });
    if (!probe.ok()) return Send(res, ErrorReply(probe.error()));
    Send(res, Reply{200, Json{{"status", "ok"}, {"time", UtcTime::IsoText(UtcTime::SecondsOfMicros(UtcTime::NowMicros()))}}});
  }

  httplib::Server::HandlerResponse PreRouting(const httplib::Request& req, httplib::Response& res) {
    t_started = Clock::now();
    t_errorCode.clear();
    t_operation.clear();
    if (t_refusing) {
      t_operation = "refused";
      metrics.ConnectionRefused();
      res.set_header("Connection", "close");
      SendError(res, 503, "TooManyConnections", "The cloud is serving too many connections; try again shortly.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (int wait = addressLimit.Take(req.remote_addr, MonotonicSeconds())) {
      t_operation = "limited";
      metrics.RateLimited("address");
      res.set_header("Retry-After", std::to_string(wait));
      SendError(res, 429, "TooManyRequests", "Too many requests from this address; wait and try again.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  void AfterEach(const httplib::Request& req, const httplib::Response& res) {
    double seconds = t_started == Clock::time_point{} ? 0 : SecondsSince(t_started);
    std::string operation = !t_operation.empty() ? t_operation
                            : req.path.rfind("/v1/", 0) == 0 ? "unknown"
                                                             : (options.webDir.empty() ? "unknown" : "static");
    if (operation == "unknown" && res.status < 400) operation = "static";
    std::string code = res.status >= 400 ? (t_errorCode.empty() ? CodeForStatus(res.status) : t_errorCode) : "";
    metrics.Count(operation, res.status, code, seconds);
    if (options.accessLog) {
      // Never the headers or the body: they carry tickets and sign-in tokens.
      char ms[32];
      std::snprintf(ms, sizeof ms, "%.1f", seconds * 1000);
      CloudLog::Info("access " + req.remote_addr + " " + req.method + " " +
                     (operation == "static" || operation == "unknown" ? PrintablePath(req.path) : operation) + " " +
                     std::to_string(res.status) + (code.empty() ? "" : " " + code) + " " + ms + " ms");
    }
    t_started = Clock::time_point{};
    t_errorCode.clear();
    t_operation.clear();
  }
};

CloudServer::CloudServer(CloudService& service, ServerOptions options)
    : state_(std::make_unique<State>([&service](const std::function<void(CloudService&)>& call) { call(service); },
                                     std::move(options))) {}

CloudServer::CloudServer(ServicePool& pool, ServerOptions options)
    : state_(std::make_unique<State>(
          [&pool](const std::function<void(CloudService&)>& call) { pool.With([&](CloudService& s) { call(s); }); },
          std::move(options))) {}

CloudServer::~CloudServer() = default;

ServerMetrics& CloudServer::metrics() { return state_->metrics; }

bool CloudServer::Bind(std::string* error) {
  State& s = *state_;
  const ServerOptions& o = s.options;
  if (o.tlsCertPath.empty() != o.tlsKeyPath.empty()) {
    if (error) *error = "--tls-cert and --tls-key go together";
    return false;
  }
  if (!o.tlsCertPath.empty()) {
    s.http = std::make_unique<httplib::SSLServer>(o.tlsCertPath.c_str(), o.tlsKeyPath.c_str());
  } else {
    s.http = std::make_unique<httplib::Server>();
  }
  if (!s.http->is_valid()) {
    if (error) *error = "the TLS certificate or key could not be loaded";
    return false;
  }
  httplib::Server& http = *s.http;
  size_t maxConnections = static_cast<size_t>(std::max(1, o.maxConnections));
  http.new_task_queue = [&s, maxConnections] { return new ConnectionQueue(maxConnections, s.metrics); };
  http.set_payload_max_length(o.maxBodyBytes);
  http.set_read_timeout(o.readTimeoutSeconds, 0);
  http.set_write_timeout(o.writeTimeoutSeconds, 0);
  http.set_keep_alive_timeout(o.idleTimeoutSeconds);
  http.set_keep_alive_max_count(1000);
  // Small JSON answers go out at once: with Nagle's algorithm each answer on a kept-alive
  // connection waited for the client's delayed acknowledgement (about 40 ms on Linux).
  http.set_tcp_nodelay(true);

  http.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) { return s.PreRouting(req, res); });
  http.set_logger([&s](const httplib::Request& req, const httplib::Response& res) { s.AfterEach(req, res); });
  http.set_error_handler(httplib::Server::HandlerWithResponse([&s](const httplib::Request&, httplib::Response& res) {
    // Answers the library made itself (unknown path, body too large...) get the same JSON shape.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    s.SendError(res, res.status, CodeForStatus(res.status), std::string("The request was refused: ") + CodeForStatus(res.status) + ".");
    return httplib::Server::HandlerResponse::Handled;
  }));
  http.set_exception_handler([&s](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown";
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    CloudLog::Error("cloud server: a request failed: " + what);
    s.SendError(res, 500, "InternalError", "internal");
  });

  http.Post(R"(/v1/([A-Za-z]+))", [&s](const httplib::Request& req, httplib::Response& res) { s.HandleOperation(req, res); });
  http.Get("/health", [&s](const httplib::Request&, httplib::Response& res) { s.HandleHealth(res); });
  http.Get("/metrics", [&s](const httplib::Request&, httplib::Response& res) {
    t_operation = "metrics";
    res.set_content(s.metrics.Render(), "text/plain; version=0.0.4");
  });

  if (!o.webDir.empty()) {
    for (auto [extension, type] : std::initializer_list<std::pair<const char*, const char*>>{
             {"wasm", "application/wasm"}, {"js", "text/javascript"}, {"mjs", "text/javascript"},
             {"html", "text/html"}, {"css", "text/css"}, {"json", "application/json"}, {"png", "image/png"},
             {"svg", "image/svg+xml"}, {"ogg", "audio/ogg"}, {"wav", "audio/wav"}, {"ico", "image/x-icon"},
             {"data", "application/octet-stream"}, {"txt", "text/plain"}}) {
      http.set_file_extension_and_mimetype_mapping(extension, type);
    }
    if (!http.set_mount_point("/", o.webDir)) {
      if (error) *error = "the web folder " + o.webDir + " is not a folder";
      return false;
    }
  }

  s.port = o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, o.port) ? o.port : -1);
  if (s.port <= 0) {
    if (error) *error = "cannot listen on " + o.host + ":" + std::to_string(o.port);
    return false;
  }
  return true;
}

int CloudServer::Port() const { return state_->port; }

std::string CloudServer::Url() const {
  const auto& o = state_->options;
  std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  return (o.tlsCertPath.empty() ? "http://" : "https://") + host + ":" + std::to_string(state_->port);
}

void CloudServer::Run() {
  State& s = *state_;
  if (!s.http) return;
  s.running = true;
  if (!s.stopRequested) s.http->listen_after_bind();
  s.running = false;
}

void CloudServer::Stop() {
  State& s = *state_;
  s.stopRequested = true;
  if (!s.http) return;
  // A stop that comes while Run is still starting waits until the library listens, or it would
  // be lost and Run would never return.
  while (s.running && !s.http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  s.http->stop();
}

bool CloudServer::IsServing() const { return state_->http && state_->http->is_running(); }

}  // namespace cloud
