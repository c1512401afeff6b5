/*
 * Serves the cloud's operations as JSON over HTTP or HTTPS, along with health checks, metrics,
 * static files and the WebSocket entrance to the live rooms. I/O threads accept connections and
 * give them to sessions, which call back into State through ConnectionHost; work that may wait on
 * storage or files moves to a worker thread, and its answer returns through the reply callback. An
 * Exchange follows each request, and its metrics and access log line are made from it. Bind must
 * succeed before Run, and Run blocks until Stop has closed the acceptors and the connections have
 * ended. ServeLive belongs before Run, because the I/O threads read the live pointer without a
 * lock.
 */
#include "cloud/server/CloudServer.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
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
#include "cloud/live/LiveHost.h"
#include "cloud/server/HttpSession.h"
#include "cloud/server/LiveSession.h"
#include "cloud/server/RateLimiter.h"
#include "cloud/server/RequestId.h"
#include "cloud/server/RequestReplay.h"
#include "cloud/server/ServerMetrics.h"
#include "cloud/server/StaticFiles.h"
#include "cloud/server/WorkerPool.h"

namespace cloud {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using wire::Json;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The clock the rate limiters are fed with. It is the steady clock, so setting the machine's wall
// clock neither refills a budget nor freezes it; only the difference between two readings means
// anything.
double MonotonicSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// The items of a comma-separated header, over every line of it, without the blanks around them.
// The views point into the request.
template <class Field>
std::vector<std::string_view> ListItems(const HttpRequest& request, Field name) {
  std::vector<std::string_view> items;
  // A client or proxy may split one list over several lines of the same header, so all of them are
  // read, in the order they came.
  auto [first, last] = request.equal_range(name);
  for (auto field = first; field != last; ++field) {
    std::string_view value = field->value();
    size_t start = 0;
    // The `<=` lets an empty value, or the end after a trailing comma, still yield one empty item.
    // For "a, b" (4 characters) the comma at 1 gives "a" and start 2; then no comma is found, so
    // the item runs to 4, is trimmed to "b", and start 5 ends the loop.
    while (start <= value.size()) {
      size_t comma = value.find(',', start);
      if (comma == std::string_view::npos) comma = value.size();
      std::string_view item = value.substr(start, comma - start);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      items.push_back(item);
      start = comma + 1;
    }
  }
  return items;
}

// Where the live rooms are reached, and what a client offers to reach them.
constexpr std::string_view kLivePath = "/v1/live";
constexpr std::string_view kLiveProtocol = "bingo-live.1";
// A browser's WebSocket cannot set an Authorization header, so the session ticket travels as one
// more offered subprotocol: the item "ticket.abc" carries the ticket "abc".
constexpr std::string_view kTicketPrefix = "ticket.";

// Connections told 503 at once beyond the cap; past this many of those, a newcomer is closed
// without a word (each costs a socket for a second at most).
constexpr int kRefusingAtMost = 512;
// Connections the operators' metrics address serves at once.
constexpr int kMetricsConnections = 16;

// An answer before it becomes HTTP. Finish turns it into headers and a body; a retryAfter of 0
// lets Finish use the configured wait instead.
struct Reply {
  int status = 200;
  Json body = Json::object();
  int retryAfter = 0;     // seconds, for a 429 that knows when the client may come back
  bool replayed = false;  // the kept answer of a request sent before
};

// Works on a copy, so the caller's error keeps its own words. For 5xx only the message and details
// are replaced; the status and the code still reach the client. A 500 built with the message
// "internal" therefore goes out as "The cloud could not complete the request."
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

// Calls toJson only on success, because a failed outcome has no value to convert; a failure takes
// the common path through ErrorReply.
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

// One callable operation. needsSession makes HandleOperation check the ticket and charge the
// player's rate limit before `run`; writes, together with needsSession, lets a request with an
// Idempotency-Key be answered from the kept copy. A read marked as a write would be kept too, and
// a write not marked would run again on every resend.
struct Operation {
  bool needsSession = true;
  bool writes = false;
  std::function<Reply(CloudService&, const Json& body, const std::string& ticket)> run;
};

// The operations by the name that follows "/v1/" in the path. The table is a function-local
// static: the language builds it once, even if several workers arrive together, and it is const
// afterwards, so it needs no lock. A WireError thrown while a lambda reads the body becomes a 400
// in RunOn.
const std::unordered_map<std::string, Operation>& Operations() {
  using S = CloudService;
  static const std::unordered_map<std::string, Operation> operations = {
      {"LoginWithDeviceId",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(
              s.LoginWithDeviceId(wire::Text(b, "deviceId"), wire::BoolOr(b, "createAccount", false)),
              LoginJson);
        }}},
      {"LoginWithFacebook",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(
              s.LoginWithFacebook(wire::Text(b, "accessToken"), wire::BoolOr(b, "createAccount", false)),
              LoginJson);
        }}},
      {"LoginWithApple",
       {false, true,
        [](S& s, const Json& b, const std::string&) {
          return FromOutcome(
              s.LoginWithApple(wire::Text(b, "identityToken"), wire::BoolOr(b, "createAccount", false)),
              LoginJson);
        }}},
      {"GetUserData",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          // An absent playerId reaches the service as empty text, so what that stands for is the
          // service's decision and not this table's.
          return FromOutcome(s.GetUserData(t, wire::TextOr(b, "playerId", "")), [](const auto& v) {
            return Json{{"data", wire::ListToJson(v)}};
          });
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
          // The answer carries the name the service returned, not the one the client sent, so a
          // change made by the service is visible to the client.
          return FromOutcome(s.UpdateDisplayName(t, wire::Text(b, "displayName")), [](const std::string& v) {
            return Json{{"displayName", v}};
          });
        }}},
      {"GetPlayerStatistics",
       {true, false,
        [](S& s, const Json&, const std::string& t) {
          return FromOutcome(s.GetPlayerStatistics(t), [](const auto& v) {
            return Json{{"statistics", wire::ListToJson(v)}};
          });
        }}},
      {"UpdatePlayerStatistics",
       {true, true,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(
              s.UpdatePlayerStatistics(t, wire::ListFromJson<StatisticUpdate>(b, "statistics")),
              [](const Empty&) { return Json::object(); });
        }}},
      {"GetLeaderboard",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(
              s.GetLeaderboard(t, wire::Text(b, "statisticName"), wire::IntOr(b, "startPosition", 0),
                               wire::Int(b, "maxResultsCount")),
              [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"GetLeaderboardAroundPlayer",
       {true, false,
        [](S& s, const Json& b, const std::string& t) {
          return FromOutcome(s.GetLeaderboardAroundPlayer(t, wire::Text(b, "statisticName"),
                                                          wire::Int(b, "maxResultsCount")),
                             [](const auto& v) { return wire::ToJson(v); });
        }}},
      {"GetUserInventory",
       {true, false,
        [](S& s, const Json&, const std::string& t) {
          return FromOutcome(s.GetUserInventory(t), [](const auto& v) {
            return Json{{"inventory", wire::ListToJson(v)}};
          });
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

// Takes the ticket out of "Authorization: Bearer ...", with the scheme compared regardless of
// case: "bearer abc" gives "abc". A missing header, another scheme or a bare scheme gives an empty
// ticket, which PlayerOf passes to the service to refuse.
std::string BearerTicket(const HttpRequest& req) {
  const std::string header(req[http::field::authorization]);
  constexpr std::string_view scheme = "Bearer ";
  // Besides turning away a scheme with nothing after it, this keeps header[i] within the text in
  // the loop below.
  if (header.size() <= scheme.size()) return {};
  for (size_t i = 0; i < scheme.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char can hold for bytes above
    // 127; hence the casts.
    if (std::tolower(static_cast<unsigned char>(header[i])) !=
        std::tolower(static_cast<unsigned char>(scheme[i])))
      return {};
  }
  return header.substr(scheme.size());
}

// Accepts 1 to maxLength characters from 33 to 126, so blanks, control characters and bytes
// outside ASCII are refused.
bool IsPlainToken(const std::string& text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (unsigned char c : text) {
    if (c <= 32 || c >= 127) return false;
  }
  return true;
}

// A path as it may appear in the log: decoded paths can hold line breaks that would forge lines.
std::string PrintablePath(std::string_view path) {
  // Cut to 200 bytes first, so a very long path cannot swell the log and the loop below has little
  // to do. Bytes above 127 stay as they are; the cast in the test keeps them from counting as
  // control characters.
  std::string shown(path.substr(0, 200));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

// The code for answers that have none of their own: Refusal builds its error from it, and Record
// falls back on it. A status not listed gets a general code, for example 429 gives "HttpError" and
// 502 gives "InternalError".
const char* CodeForStatus(int status) {
  switch (status) {
    case 400:
      return "InvalidRequest";
    case 404:
      return "NotFound";
    case 405:
      return "MethodNotAllowed";
    case 408:
      return "RequestTimeout";
    case 413:
      return "BodyTooLarge";
    case 414:
      return "UriTooLong";
    case 416:
      return "RangeNotSatisfiable";
    case 426:
      return "UpgradeRequired";
    case 431:
      return "HeadersTooLarge";
    case 503:
      return "TooManyConnections";
    default:
      return status >= 500 ? "InternalError" : "HttpError";
  }
}

// An address as the server compares it: "::ffff:192.0.2.7" is 192.0.2.7.
std::string NormalAddress(std::string_view text) {
  beast::error_code ec;
  auto address = net::ip::make_address(std::string(text), ec);
  // Empty means "not an address", and callers rely on it: State's constructor leaves such a proxy
  // out of its list, and ForwardedClient stops reading the header there.
  if (ec) return {};
  // A socket listening on IPv6 may report IPv4 clients in the mapped form. Without this step one
  // client could have two rate limit budgets, and a proxy listed in IPv4 form would not be
  // recognized.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

// One request on its way through the server: what the metrics and the access log say of it.
struct Exchange {
  // Set when the Exchange is made, which is after the request was read, so the logged time leaves
  // out the client's upload but includes the wait for a worker.
  Clock::time_point started = Clock::now();
  std::string id;
  std::string client;  // the client's address (the proxy's word for it when the proxy is trusted)
  std::string method;
  std::string path;
  std::string operation;
  // Filled in by Finish from the answer's own body; while it is empty, Record uses CodeForStatus
  // for a failure.
  std::string errorCode;
  bool keepAlive = true;
  bool head = false;
};

}  // namespace

// What the server owns and the methods that work on it. Sessions call in from the I/O threads
// while its own tasks run on workers, so the connection table and the ticket cache each have a
// mutex and the counters are atomic. Members are destroyed in reverse order of declaration and
// initialized in that order, so moving one can break shutdown or the constructor.
struct CloudServer::State : ConnectionHost {
  // Lends a service of the node for one call (over PostgreSQL several run side by side).
  std::function<void(const std::function<void(CloudService&)>&)> lend;
  size_t servicesAtOnce = 1;
  ServerOptions options;
  ServerMetrics metrics;
  RateLimiter playerLimit;
  RateLimiter addressLimit;
  RequestReplay replay;
  std::unique_ptr<StaticFiles> web;
  std::vector<std::string> trustedProxies;  // normal form

  // Declared before the I/O context: a connection it still holds unregisters itself on the way out.
  std::mutex connectionsMutex;
  // Weak pointers, so the table does not keep a finished connection alive. The key is the plain
  // pointer, which lets a connection be erased even when its weak pointer can no longer be locked.
  std::unordered_map<const Connection*, std::weak_ptr<Connection>> connections;
  // Separate counts for served, refused and metrics connections: those being told 503 do not use
  // up the cap for served ones, and a full main port does not shut out the metrics address.
  std::atomic<int> open{0};
  std::atomic<int> refusing{0};
  std::atomic<int> metricsOpen{0};
  // Live sockets (counted apart), and the live rooms they reach (none: the rooms are off).
  std::atomic<int> liveOpen{0};
  LiveHost* live = nullptr;

  net::io_context io;
  // Keeps io.run() from returning while nothing is pending. Stop drops it, after which Run ends as
  // soon as the remaining connections have no work left.
  std::optional<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
  std::optional<net::ssl::context> tls;
  std::optional<tcp::acceptor> acceptor;
  std::optional<tcp::acceptor> metricsAcceptor;
  std::unique_ptr<WorkerPool> workers;
  int port = 0;
  // Stays -1 while there is no separate metrics port, and Handle then serves /metrics on the main
  // port.
  int metricsPort = -1;
  std::atomic<bool> serving{false};
  // Nothing sets this back to false, so a server that was stopped cannot be run again.
  std::atomic<bool> stopRequested{false};

  std::mutex sessionsMutex;
  std::unordered_map<std::string, std::string> playerOfTicket;  // by the ticket's hash

  // The parameter `o` is moved from in the list, so what follows reads the member `options`. That
  // works because `options` is declared before the limiters and `io`; IoThreads() reads it too.
  State(std::function<void(const std::function<void(CloudService&)>&)> l, size_t atOnce, ServerOptions o)
      : lend(std::move(l)),
        servicesAtOnce(atOnce),
        options(std::move(o)),
        playerLimit(options.playerRequestsPerSecond, options.playerBurst),
        addressLimit(options.addressRequestsPerSecond, options.addressBurst),
        io(std::max(1, IoThreads())) {
    // Only single addresses are matched. An entry that does not parse as one, such as a host name
    // or a network range, does not enter the list.
    for (const auto& proxy : options.trustedProxies) {
      if (auto normal = NormalAddress(proxy); !normal.empty()) trustedProxies.push_back(normal);
    }
  }

  int IoThreads() const {
    if (options.ioThreads > 0) return options.ioThreads;
    // Half the hardware threads, held between 1 and 4: 6 give 3, 16 give 4. When the count is
    // unknown the library reports 0, which becomes 1.
    return static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, 4));
  }
  size_t WorkerThreads() const {
    if (options.workerThreads > 0) return static_cast<size_t>(options.workerThreads);
    // Two workers for each service that can be lent, so others can be busy with files or parsing
    // while some wait for a service, and at least 4: one service gives 4 workers, eight give 16.
    return std::max<size_t>(4, servicesAtOnce * 2);
  }

  // ---- ConnectionHost

  const ServerOptions& Options() const override { return options; }
  bool Stopping() const override { return stopRequested; }

  void Register(const std::shared_ptr<Connection>& connection) override {
    std::lock_guard lock(connectionsMutex);
    connections[connection.get()] = connection;
  }

  void Unregister(const Connection* connection, const ConnectionPeer& peer, bool refused) override {
    {
      std::lock_guard lock(connectionsMutex);
      connections.erase(connection);
    }
    // Mirrors the counting in Take: a refused connection was added to `refusing` alone, so it must
    // not lower the other counts or be reported to the metrics as closed. For the rest,
    // peer.metricsPort picks the same counter that Take raised.
    if (refused) {
      --refusing;
      return;
    }
    --(peer.metricsPort ? metricsOpen : open);
    metrics.ConnectionClosed();
  }

  // Makes the answer for a connection turned away without passing through Handle. The log shows
  // "-" for the method, since there may be no readable request, and keepAlive is false so the
  // connection closes after the answer.
  StringAnswer Refusal(int status, const ConnectionPeer& peer, const std::string& target) override {
    Exchange exchange;
    exchange.id = RequestId::New();
    exchange.client = peer.address;
    exchange.method = "-";
    exchange.path = target;
    exchange.keepAlive = false;
    std::string message;
    if (status == 503) {
      exchange.operation = "refused";
      metrics.ConnectionRefused();
      message = "The cloud is serving too many connections; try again shortly.";
    } else {
      message = std::string("The request was refused: ") + CodeForStatus(status) + ".";
    }
    return Finish(exchange, ErrorReply(CloudError{status, CodeForStatus(status), message, {}}));
  }

  // Routes one request, and the order of the tests matters. The client's address comes first
  // because the rate limit and the log need it, and the limit comes before any real work. The
  // metrics port is settled before the public paths, and static files come last so that a file
  // cannot hide an API path. Each branch answers through `reply`, either at once on the calling
  // thread or later from a worker.
  void Handle(HttpRequest request, const ConnectionPeer& peer,
              std::function<void(HttpAnswer)> reply) override {
    // Shared because worker tasks still need it after this call has returned.
    auto exchange = std::make_shared<Exchange>();
    bool fromProxy = IsTrustedProxy(peer.address);
    exchange->client = fromProxy ? ForwardedClient(request, peer.address) : peer.address;
    std::string given(request["X-Request-Id"]);
    // A trusted proxy's request id is kept, so its log and this one can be matched. Anyone else
    // gets a fresh id and cannot choose what the log is searched by.
    exchange->id = fromProxy && RequestId::IsAcceptable(given) ? given : RequestId::New();
    exchange->method = std::string(request.method_string());
    std::string_view target = request.target();
    // The query is dropped from both routing and logging. Without a '?' find returns npos, and
    // substr then keeps the whole target.
    exchange->path = std::string(target.substr(0, target.find('?')));
    exchange->keepAlive = request.keep_alive();
    exchange->head = request.method() == http::verb::head;

    if (int wait = addressLimit.Take(exchange->client, MonotonicSeconds())) {
      exchange->operation = "limited";
      metrics.RateLimited("address");
      // The whole request has been read, so the connection stays in step for the next one.
      return reply(
          Finish(*exchange,
                 ErrorReply(CloudError{
                     429, "TooManyRequests", "Too many requests from this address; wait and try again.", {}}),
                 wait));
    }
    const std::string& path = exchange->path;
    bool get = request.method() == http::verb::get || exchange->head;

    if (peer.metricsPort) {
      if (get && path == "/metrics") return reply(MetricsAnswer(*exchange));
      exchange->operation = "unknown";
      return reply(Finish(*exchange, NotFound()));
    }
    // Must stand before the "/v1/" test: kLivePath has that prefix too and would otherwise be
    // looked up as an operation called "live".
    if (path == kLivePath) {
      // An upgrade to the live rooms never comes here while they are on (see TakesUpgrade).
      exchange->operation = "live";
      if (!live) {
        return reply(Finish(*exchange, ErrorReply(CloudError{
                                           404, "LiveRoomsOff", "This cloud node runs no live rooms.", {}})));
      }
      auto answer = Finish(
          *exchange,
          ErrorReply(CloudError{426, "UpgradeRequired", "The live rooms are reached over a WebSocket.", {}}));
      answer.set(http::field::upgrade, "websocket");
      return reply(std::move(answer));
    }
    if (path.rfind("/v1/", 0) == 0) {
      if (request.method() != http::verb::post) {
        exchange->operation = "unknown";
        auto answer = Finish(
            *exchange, ErrorReply(CloudError{
                           405, "MethodNotAllowed", "The cloud's operations are called with POST.", {}}));
        answer.set(http::field::allow, "POST");
        return reply(std::move(answer));
      }
      return OnWorker(exchange, std::move(reply), [this, request = std::move(request)](Exchange& e) {
        return HandleOperation(request, e);
      });
    }
    // Answers without a worker or the storage, so a full queue or a store that is down does not
    // make a running process look dead. The readiness check below is the one that asks the stores.
    if (get && path == "/health/live") {
      exchange->operation = "health";
      return reply(Finish(*exchange, Reply{200, Json{{"status", "ok"}}}));
    }
    if (get && (path == "/health" || path == "/health/ready")) {
      return OnWorker(exchange, std::move(reply), [this](Exchange& e) { return Readiness(e); });
    }
    if (get && path == "/metrics" && metricsPort < 0) return reply(MetricsAnswer(*exchange));
    if (get && web) {
      // The task outlives the request, so the header values and the path it needs are copied out
      // as strings instead of being captured as views.
      std::string accept(request[http::field::accept_encoding]);
      std::string ifNoneMatch(request[http::field::if_none_match]);
      std::string ifModifiedSince(request[http::field::if_modified_since]);
      auto path = std::string(target.substr(0, target.find('?')));
      workers->Post([this, exchange, reply = std::move(reply), path, accept, ifNoneMatch, ifModifiedSince] {
        RequestId::Scope scope(exchange->id);
        reply(StaticAnswer(*exchange, web->Find(path, accept, ifNoneMatch, ifModifiedSince)));
      });
      return;
    }
    exchange->operation = "unknown";
    reply(Finish(*exchange, NotFound()));
  }

  // ---- the answers

  static Reply NotFound() {
    return ErrorReply(CloudError{404, "NotFound", "Nothing is served at that path.", {}});
  }

  // Runs `make` on a worker thread (it may block on the stores) and hands its answer on.
  template <class F>
  void OnWorker(std::shared_ptr<Exchange> exchange, std::function<void(HttpAnswer)> reply, F make) {
    workers->Post([this, exchange, reply = std::move(reply), make = std::move(make)]() mutable {
      RequestId::Scope scope(exchange->id);
      Reply answer;
      // An exception must not leave the task, or the client would wait for an answer that never
      // comes. Its text goes to the log with the request id, and the client gets the general 500
      // from ErrorReply.
      try {
        answer = make(*exchange);
      } catch (const std::exception& error) {
        CloudLog::Error("cloud server: a request failed: " + std::string(error.what()) +
                        " id=" + exchange->id);
        answer = ErrorReply(CloudError{500, "InternalError", "internal", {}});
      }
      reply(Finish(*exchange, answer));
    });
  }

  // The JSON answer, counted and logged.
  StringAnswer Finish(Exchange& exchange, const Reply& reply, int retryAfter = 0) {
    // Beast writes HTTP versions as a number, so 11 is HTTP/1.1.
    StringAnswer answer{static_cast<http::status>(reply.status), 11};
    if (reply.status >= 400) {
      // The code is read back from the body instead of being passed along, so an answer replayed
      // from the store, which has only a status and a body, is still logged and counted with its
      // code.
      const Json& error = reply.body.contains("error") ? reply.body["error"] : Json();
      exchange.errorCode = error.is_object() ? error.value("code", "") : "";
    }
    if (reply.status == 503 || reply.status == 429) {
      // The caller's wait comes first, then the reply's own, then the configured default. A player
      // limited for 3 seconds gets "Retry-After: 3"; a 503 from the storage gets the default.
      int wait = retryAfter > 0         ? retryAfter
                 : reply.retryAfter > 0 ? reply.retryAfter
                                        : options.retryAfterSeconds;
      answer.set(http::field::retry_after, std::to_string(wait));
    }
    if (reply.replayed) answer.set("Idempotent-Replayed", "true");
    answer.set(http::field::content_type, "application/json");
    // With its default handler dump throws on text that is not valid UTF-8. The `replace` handler
    // puts the replacement character there instead, so one bad stored string does not spoil the
    // whole answer.
    answer.body() = reply.body.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Comes last, because Done works out Content-Length from the finished body.
    Done(exchange, answer);
    return answer;
  }

  // Headers every answer carries; the request counted and logged.
  template <class Answer>
  void Done(Exchange& exchange, Answer& answer) {
    int status = static_cast<int>(answer.result_int());
    answer.set(http::field::server, "bingo-cloud");
    answer.set("X-Request-Id", exchange.id);
    // A refused head or body leaves the connection out of step: it closes.
    answer.keep_alive(exchange.keepAlive && status != 400 && status != 408 && status != 413 && status != 431);
    if (exchange.head) {
      answer.content_length(answer.payload_size().value_or(0));
    } else {
      answer.prepare_payload();
    }
    Record(exchange, status);
  }

  // The request counted and logged with the status it got.
  void Record(Exchange& exchange, int status) {
    double seconds = SecondsSince(exchange.started);
    std::string operation = exchange.operation.empty() ? "unknown" : exchange.operation;
    std::string code =
        status >= 400 ? (exchange.errorCode.empty() ? CodeForStatus(status) : exchange.errorCode) : "";
    // Counted by operation and not by path. Names that are not in the table have already become
    // "unknown", so a client asking for random paths cannot add new series to the metrics.
    metrics.Count(operation, status, code, seconds);
    if (options.accessLog) {
      // Never the headers or the body: they carry tickets and sign-in tokens.
      char ms[32];
      std::snprintf(ms, sizeof ms, "%.1f", seconds * 1000);
      // These three names tell little about what was asked, so the log shows the path for them;
      // for the others the operation name says enough.
      bool byPath = operation == "static" || operation == "unknown" || operation == "live";
      CloudLog::Info("access " + exchange.client + " " + exchange.method + " " +
                     (byPath ? PrintablePath(exchange.path) : operation) + " " + std::to_string(status) +
                     (code.empty() ? "" : " " + code) + " " + ms + " ms id=" + exchange.id);
    }
  }

  HttpAnswer MetricsAnswer(Exchange& exchange) {
    exchange.operation = "metrics";
    StringAnswer answer{http::status::ok, 11};
    answer.set(http::field::content_type, "text/plain; version=0.0.4");
    answer.set(http::field::cache_control, "no-store");
    // Rendered before Done counts this request, so a scrape does not include itself.
    answer.body() = metrics.Render();
    Done(exchange, answer);
    // Emptied only after Done has set Content-Length from the full text: a HEAD answer states the
    // length a GET would have without sending the text.
    if (exchange.head) answer.body().clear();
    return answer;
  }

  // Turns what StaticFiles found into HTTP. A 404 becomes the common JSON error, a 304 or a HEAD
  // gets headers with an empty body, and the rest is sent from the open file without loading it
  // here.
  HttpAnswer StaticAnswer(Exchange& exchange, StaticFiles::Answer found) {
    exchange.operation = found.status == 404 ? "unknown" : "static";
    if (found.status == 404) return Finish(exchange, NotFound());
    auto headers = [&](auto& answer) {
      answer.set(http::field::vary, "Accept-Encoding");
      answer.set(http::field::etag, found.etag);
      answer.set(http::field::last_modified, found.lastModified);
      answer.set(http::field::cache_control, found.cacheControl);
      answer.set("X-Content-Type-Options", "nosniff");
      if (found.status == 200) {
        answer.set(http::field::content_type, found.contentType);
        if (!found.contentEncoding.empty()) answer.set(http::field::content_encoding, found.contentEncoding);
      }
    };
    if (found.status == 304 || exchange.head) {
      StringAnswer answer{static_cast<http::status>(found.status), 11};
      headers(answer);
      bool wasHead = exchange.head;
      Done(exchange, answer);
      // Done saw an empty body and set Content-Length to 0, which would misstate the file's size.
      // A 304 drops the header, and a HEAD answer gets the file's real size.
      if (found.status == 304) {
        answer.erase(http::field::content_length);
      } else if (wasHead) {
        answer.content_length(found.size);
      }
      return answer;
    }
    FileAnswer answer{http::status::ok, 11};
    headers(answer);
    beast::file file;
    beast::error_code ec;
    // TakeFd hands the descriptor over to `file`, which closes it from then on; moving `file` into
    // the body passes that duty on, so the descriptor lives as long as the answer.
    file.native_handle(found.TakeFd());
    // reset also asks for the file's size, which Done needs for Content-Length, so it has to come
    // before Done. If it fails, the prepared answer is dropped for a 404.
    answer.body().reset(std::move(file), ec);
    if (ec) return Finish(exchange, NotFound());
    Done(exchange, answer);
    return answer;
  }

  // ---- the live rooms' WebSocket

  bool TakesUpgrade(const HttpRequest& request) const override {
    // With the live rooms off an upgrade is not taken, and the request goes to Handle, which
    // answers that this node runs none. A query is allowed after the path, but "/v1/live/" does
    // not match.
    if (!live || !beast::websocket::is_upgrade(request)) return false;
    std::string_view target = request.target();
    return target.substr(0, target.find('?')) == kLivePath;
  }

  void Upgrade(beast::tcp_stream&& stream, HttpRequest&& request) override {
    StartLive<beast::tcp_stream>(std::move(stream), std::move(request));
  }
  void Upgrade(TlsStream&& stream, HttpRequest&& request) override {
    StartLive<TlsStream>(std::move(stream), std::move(request));
  }

  // The subprotocols a WebSocket client offered: whether it speaks ours, and the ticket it sent.
  static bool ReadSubprotocols(const HttpRequest& request, std::string& ticket) {
    bool ours = false;
    for (std::string_view token : ListItems(request, http::field::sec_websocket_protocol)) {
      // "bingo-live.1, ticket.abc" gives true and the ticket "abc". With several ticket items the
      // last one wins; with none `ticket` stays as the caller set it, and PlayerOf lets the
      // service refuse the empty one.
      if (token == kLiveProtocol) ours = true;
      if (token.rfind(kTicketPrefix, 0) == 0) ticket = std::string(token.substr(kTicketPrefix.size()));
    }
    return ours;
  }

  // Takes over the socket of an upgrade request. The session is made first, so that a refusal has
  // something to be sent on. The cheap checks follow on this thread (address limit, stopping,
  // connection cap, subprotocol), and only then the ticket, which needs a worker and perhaps the
  // storage. It ends in either `refuse` or the session's Accept.
  template <class Stream>
  void StartLive(Stream&& stream, HttpRequest&& request) {
    auto exchange = std::make_shared<Exchange>();
    beast::error_code ec;
    // Read before the stream is moved into the session. If the client has already gone, the peer
    // becomes "-", which is not an address and so never matches a trusted proxy.
    auto remote = beast::get_lowest_layer(stream).socket().remote_endpoint(ec);
    std::string peer = ec ? std::string("-") : NormalAddress(remote.address().to_string());
    bool fromProxy = IsTrustedProxy(peer);
    exchange->client = fromProxy ? ForwardedClient(request, peer) : peer;
    std::string given(request["X-Request-Id"]);
    exchange->id = fromProxy && RequestId::IsAcceptable(given) ? given : RequestId::New();
    exchange->method = std::string(request.method_string());
    exchange->path = std::string(kLivePath);
    exchange->operation = "live";
    exchange->keepAlive = false;

    ++liveOpen;
    // The callback undoes Register and the increment of liveOpen. If it left either out, the table
    // would keep a dead entry or the cap would slowly fill up.
    auto session =
        std::make_shared<LiveSession<Stream>>(std::move(stream), *live, [this](const Connection* c) {
          {
            std::lock_guard lock(connectionsMutex);
            connections.erase(c);
          }
          --liveOpen;
        });
    Register(session);
    // May be called from the I/O thread or from a worker, but the stream belongs to the session's
    // executor, so sending is posted there. Capturing the session keeps it alive until the answer
    // has been handed to it.
    auto refuse = [this, session, exchange](const CloudError& error, int retryAfter = 0) {
      StringAnswer answer = Finish(*exchange, ErrorReply(error), retryAfter);
      net::post(session->get_executor(), [this, session, answer = std::move(answer)]() mutable {
        session->Refuse(std::move(answer), options.writeTimeoutSeconds);
      });
    };

    if (int wait = addressLimit.Take(exchange->client, MonotonicSeconds())) {
      metrics.RateLimited("address");
      return refuse(
          CloudError{429, "TooManyRequests", "Too many requests from this address; wait and try again.", {}},
          wait);
    }
    // Checked after Register on purpose. Stop sets the flag before it walks the table, so a
    // session that still reads false here is already registered and will be found and closed by
    // Stop.
    if (stopRequested) {
      return refuse(CloudError{503, "Stopping", "This cloud node is stopping; try again shortly.", {}});
    }
    // liveOpen already includes this session, hence `>`: with a cap of 2, the third one makes the
    // count 3 and is refused. Sessions still being refused count as well until they end.
    if (liveOpen.load() > std::max(1, options.maxLiveConnections)) {
      metrics.ConnectionRefused();
      return refuse(CloudError{
          503, "TooManyConnections", "The cloud is serving too many connections; try again shortly.", {}});
    }
    std::string ticket;
    if (!ReadSubprotocols(request, ticket)) {
      return refuse(CloudError{400,
                               "InvalidRequest",
                               "The live rooms speak the WebSocket subprotocol bingo-live.1.",
                               {{"Sec-WebSocket-Protocol", {"offer bingo-live.1"}}}});
    }
    // The ticket is checked like every player operation's, on a worker: it may wait on the
    // storage. The work keeps Run going meanwhile.
    auto work = net::make_work_guard(io);
    workers->Post([this, session, exchange, refuse, work, ticket = std::move(ticket),
                   request = std::move(request)]() mutable {
      RequestId::Scope scope(exchange->id);
      // The inner lambda is called at once. It lets each `return refuse(...)` leave only the
      // checks, so work.reset() below still runs after a refusal or a caught exception.
      [&] {
        try {
          auto player = PlayerOf(ticket);
          if (!player.ok()) return refuse(player.error());
          // The same limiter as for operations, so a player's upgrades and ordinary calls draw on
          // one budget.
          if (int wait = playerLimit.Take(player.value(), MonotonicSeconds())) {
            metrics.RateLimited("player");
            return refuse(
                CloudError{
                    429, "TooManyRequests", "Too many requests from this player; wait and try again.", {}},
                wait);
          }
          auto profile = WithService(
              [&](CloudService& service) { return service.GetPlayerProfile(ticket, player.value()); });
          if (!profile.ok()) return refuse(profile.error());
          std::string name = profile.value().displayName.value_or("");
          if (name.empty()) name = "Player";
          // An accepted upgrade gets no answer through Finish or Done, so it is recorded here.
          // This happens before the handshake itself, which the session performs on its own
          // executor.
          Record(*exchange, 101);
          net::post(session->get_executor(), [session, request = std::move(request), id = player.value(),
                                              name = std::move(name)]() mutable {
            session->Accept(std::move(request), std::move(id), std::move(name));
          });
        } catch (const std::exception& error) {
          CloudLog::Error("cloud server: a live upgrade failed: " + std::string(error.what()) +
                          " id=" + exchange->id);
          refuse(CloudError{500, "InternalError", "internal", {}});
        }
      }();
      work.reset();
    });
  }

  // ---- addresses

  bool IsTrustedProxy(const std::string& address) const {
    // With no proxies configured, nobody's X-Forwarded-For or X-Request-Id is believed.
    if (trustedProxies.empty()) return false;
    std::string normal = NormalAddress(address);
    return std::find(trustedProxies.begin(), trustedProxies.end(), normal) != trustedProxies.end();
  }

  // The client a trusted proxy names: the last address of X-Forwarded-For that is not one of our
  // proxies (the ones before it are whatever the client itself claimed).
  std::string ForwardedClient(const HttpRequest& request, const std::string& peer) const {
    std::vector<std::string_view> hops = ListItems(request, "X-Forwarded-For");
    // Read from the right, since each proxy appends the address it saw. With "A, C, P" and P one
    // of our proxies, P is passed over and C is returned; A is not looked at, because the client
    // could have written it itself.
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
      std::string normal = NormalAddress(*it);
      if (normal.empty()) break;  // not an address: nothing further left is believed
      if (std::find(trustedProxies.begin(), trustedProxies.end(), normal) == trustedProxies.end())
        return normal;
    }
    // Reached when the header is absent, names only our own proxies, or has a bad item before any
    // client was found. The connecting address then stands for the client, as it came if it cannot
    // be parsed.
    return NormalAddress(peer).empty() ? peer : NormalAddress(peer);
  }

  // ---- the cloud's calls (on worker threads)

  template <class F>
  auto WithService(F&& call) -> decltype(call(std::declval<CloudService&>())) {
    // `lend` returns nothing, so the lambda leaves its result here, and an optional spares the
    // result type a default constructor. The final dereference relies on `lend` having run the
    // callback before it returned; an exception from the call passes through instead.
    std::optional<decltype(call(std::declval<CloudService&>()))> answer;
    auto asked = Clock::now();
    lend([&](CloudService& service) {
      // Splits the time in two: from `asked` to `lent` is the wait for a free service, and the
      // rest is the call itself. Together they show whether the pool is too small or the storage
      // slow.
      auto lent = Clock::now();
      answer.emplace(call(service));
      metrics.ServiceCall(std::chrono::duration<double>(lent - asked).count(), SecondsSince(lent));
    });
    return std::move(*answer);
  }

  // The player behind a ticket, remembered by the ticket's hash (a ticket never changes hands).
  Outcome<std::string> PlayerOf(const std::string& ticket) {
    // A missing ticket is not cached; the service is asked, so the refusal has the service's own
    // code and wording.
    if (ticket.empty())
      return WithService([&](CloudService& service) { return service.SessionPlayerId(ticket); });
    // The table is keyed by the hash, so it does not hold the tickets themselves.
    std::string hash = Crypto::Sha256Hex(ticket);
    {
      std::lock_guard lock(sessionsMutex);
      if (auto it = playerOfTicket.find(hash); it != playerOfTicket.end()) return it->second;
    }
    // The lock is not held while the storage is asked, or one slow lookup would hold up every
    // other player. Two workers may look up the same new ticket at once; both then store the same
    // player.
    auto player = WithService([&](CloudService& service) { return service.SessionPlayerId(ticket); });
    // Only a success is remembered. A failure may be temporary, such as a storage that is down, so
    // the next request asks again.
    if (player.ok()) {
      std::lock_guard lock(sessionsMutex);
      // A simple bound on memory: when a new ticket finds more than 100,000 entries, all are
      // dropped and the table starts again with that one. The cost is one fresh lookup for each
      // ticket still in use.
      if (playerOfTicket.size() > 100'000) playerOfTicket.clear();
      playerOfTicket[hash] = player.value();
    }
    return player;
  }

  Reply RunOperation(const Operation& operation, const HttpRequest& req, const std::string& ticket) {
    return WithService([&](CloudService& service) { return RunOn(service, operation, req, ticket); });
  }

  // Parses the body and runs the operation. A WireError from either step becomes a 400 that names
  // the offending field in its details; other exceptions pass on to OnWorker and end as a 500.
  static Reply RunOn(CloudService& service, const Operation& operation, const HttpRequest& req,
                     const std::string& ticket) {
    try {
      Json body = wire::ParseObject(req.body());
      return operation.run(service, body, ticket);
    } catch (const WireError& error) {
      return ErrorReply(CloudError{400, "InvalidParams", error.what(), {{error.field(), {error.what()}}}});
    }
  }

  Reply HandleOperation(const HttpRequest& req, Exchange& exchange) {
    // Drops "/v1/": "/v1/ConsumeItem" becomes "ConsumeItem". Handle comes here only for paths with
    // that prefix, so position 4 is never past the end.
    const std::string name = exchange.path.substr(4);
    auto found = Operations().find(name);
    bool plainName = !name.empty() &&
                     std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); });
    if (!plainName || found == Operations().end()) {
      exchange.operation = "unknown";
      return ErrorReply(CloudError{404, "NotFound", "The cloud has no operation of that name.", {}});
    }
    exchange.operation = name;
    const Operation& operation = found->second;
    const std::string ticket = BearerTicket(req);

    std::string playerId;
    // The logins have no ticket yet and skip this block, so only the address limit in Handle holds
    // them back.
    if (operation.needsSession) {
      auto player = PlayerOf(ticket);
      if (!player.ok()) return ErrorReply(player.error());
      playerId = player.value();
      if (int wait = playerLimit.Take(player.value(), MonotonicSeconds())) {
        metrics.RateLimited("player");
        Reply limited = ErrorReply(CloudError{
            429, "TooManyRequests", "Too many requests from this player; wait and try again.", {}});
        limited.retryAfter = wait;
        return limited;
      }
    }

    const std::string requestId(req["Idempotency-Key"]);
    // Logins are not kept: their answer holds a session ticket, and one sent again makes no
    // second account anyway.
    if (!operation.writes || !operation.needsSession || requestId.empty()) {
      return RunOperation(operation, req, ticket);
    }
    if (!IsPlainToken(requestId, 128)) {
      return ErrorReply(CloudError{400,
                                   "InvalidParams",
                                   "The request id is not acceptable.",
                                   {{"Idempotency-Key", {"1 to 128 printable characters"}}}});
    }
    // Kept in the database with the write itself: a copy sent again to any node gets this answer.
    auto answer = WithService([&](CloudService& service) {
      // Clients choose the ids themselves and two players may pick the same one, so KeyOf is given
      // the operation, the player and the body as well.
      return replay.Run(
          service, RequestReplay::KeyOf(name, playerId, requestId, req.body()), [&](CloudService& s) {
            // Runs on `s`, the service that replay.Run passes in, and not on `service`: the write
            // and the kept answer have to go through the same one to be stored together.
            Reply reply = RunOn(s, operation, req, ticket);
            return WriteAnswer{reply.status, reply.body.dump(-1, ' ', false, Json::error_handler_t::replace)};
          });
    });
    if (!answer.ok()) return ErrorReply(answer.error());
    // The kept answer is text. Parsing it back lets Finish treat it like a fresh one and find the
    // error code in it.
    Reply reply{answer.value().status, Json::parse(answer.value().body, nullptr, false)};
    reply.replayed = answer.value().replayed;
    return reply;
  }

  // Ready when every store the node needs answers; each is named with its state.
  Reply Readiness(Exchange& exchange) {
    exchange.operation = "health";
    Json checks = Json::object();
    std::optional<CloudError> failure;
    // A cheap read through the storage.
    auto storage = WithService([](CloudService& service) { return service.SpecialDayOffer(); });
    checks["storage"] = {{"state", storage.ok() ? "up" : "down"}};
    if (!storage.ok()) failure = storage.error();
    if (options.redisBoards) {
      // The board check reads through the storage as well, so with the storage down it could not
      // tell which of the two failed; Redis is then reported as "unknown".
      if (storage.ok()) {
        // The top of a board comes from Redis (built from the storage when Redis lost it).
        auto board =
            WithService([](CloudService& service) { return service.ShowLeaderboard("BingoPoints", 0, 1); });
        checks["redis"] = {{"state", board.ok() ? "up" : "down"}};
        if (!board.ok()) failure = board.error();
      } else {
        checks["redis"] = {{"state", "unknown"}};
      }
    }
    std::string time = UtcTime::IsoText(UtcTime::SecondsOfMicros(UtcTime::NowMicros()));
    if (failure) {
      Reply reply = ErrorReply(*failure);
      // A node that is not ready answers 503 whatever status the store's error had, so Finish adds
      // a Retry-After. ErrorReply ran before this, so the wording still follows the original
      // status.
      reply.status = 503;
      reply.body["status"] = "unavailable";
      reply.body["checks"] = checks;
      reply.body["time"] = time;
      return reply;
    }
    return Reply{200, Json{{"status", "ok"}, {"time", time}, {"checks", checks}}};
  }

  // ---- accepting

  void Accept(tcp::acceptor& from, bool metricsOnly) {
    // Each socket gets a strand of its own, so the handlers of one connection never run at the
    // same time although several threads run `io`. The acceptor is captured by reference and has
    // to stay in place, which it does as a member of State.
    from.async_accept(net::make_strand(io),
                      [this, &from, metricsOnly](beast::error_code ec, tcp::socket socket) {
                        // Closing the acceptor in Stop ends the loop here. Another error costs
                        // only that one socket, and accepting goes on.
                        if (ec == net::error::operation_aborted || !from.is_open()) return;
                        if (!ec) Take(std::move(socket), metricsOnly);
                        Accept(from, metricsOnly);
                      });
  }

  void Take(tcp::socket socket, bool metricsOnly) {
    beast::error_code ec;
    // Small JSON answers go out at once rather than waiting for the client's delayed ack.
    socket.set_option(tcp::no_delay(true), ec);
    ConnectionPeer peer;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // gone already
    peer.address = NormalAddress(remote.address().to_string());
    peer.metricsPort = metricsOnly;
    bool refused = false;
    if (metricsOnly) {
      if (metricsOpen.load() >= kMetricsConnections) return;  // closes the socket
    } else if (open.load() >= std::max(1, options.maxConnections)) {
      if (refusing.load() >= kRefusingAtMost) return;
      // A refused connection still gets a session, with TLS where it is on, because the 503 has to
      // be sent in the protocol the client speaks.
      refused = true;
    }
    if (refused) {
      ++refusing;
    } else {
      ++(metricsOnly ? metricsOpen : open);
      metrics.ConnectionOpened();
    }
    // The metrics port speaks plain HTTP even when the main port uses TLS.
    if (tls && !metricsOnly) {
      // No strong pointer is kept here, and the table holds only weak ones, so after Start the
      // session must keep itself alive through its pending operations.
      std::make_shared<HttpSession<TlsStream>>(TlsStream(beast::tcp_stream(std::move(socket)), *tls), *this,
                                               peer, refused)
          ->Start();
    } else {
      std::make_shared<HttpSession<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), *this, peer,
                                                       refused)
          ->Start();
    }
  }

  bool Listen(std::optional<tcp::acceptor>& target, const std::string& host, int port, int& bound,
              std::string* error) {
    beast::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec) {
      // A host that is not a literal address is looked up by name, and only the first address
      // found is listened on. The lookup blocks, which is acceptable because Bind comes before
      // Run.
      tcp::resolver resolver(io);
      auto found = resolver.resolve(host, std::to_string(port), ec);
      if (ec || found.empty()) {
        if (error) *error = "cannot listen on " + host + ":" + std::to_string(port) + ": unknown host";
        return false;
      }
      address = found.begin()->endpoint().address();
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    target.emplace(io);
    target->open(endpoint.protocol(), ec);
    // Must be set before bind. It lets a restarted server take its port again while old
    // connections still linger in the system.
    if (!ec) target->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) target->bind(endpoint, ec);
    if (!ec) {
      target->listen(
          options.listenBacklog > 0 ? options.listenBacklog : net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
      // Closes a half-opened acceptor, so that one that is present means a listening port. Run
      // depends on this when it tests s.acceptor.
      target.reset();
      if (error) *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
      return false;
    }
    // Port 0 asks the system to pick a free one, so the number is read back from the socket
    // instead of copied from the options.
    bound = target->local_endpoint().port();
    return true;
  }
};

// Serves a single service, so lending is a direct call, and several workers may make it at the
// same time. The service is held by reference and must outlive the server.
CloudServer::CloudServer(CloudService& service, ServerOptions options)
    : state_(std::make_unique<State>(
          [&service](const std::function<void(CloudService&)>& call) { call(service); }, 1,
          std::move(options))) {}

// Each call borrows a service from the pool, and the pool's size also sets the default number of
// workers. The pool must outlive the server.
CloudServer::CloudServer(ServicePool& pool, ServerOptions options)
    : state_(std::make_unique<State>(
          [&pool](const std::function<void(CloudService&)>& call) {
            pool.With([&](CloudService& s) { call(s); });
          },
          pool.Size(), std::move(options))) {}

CloudServer::~CloudServer() {
  // Stop only posts the closing work and does not wait for it, so a thread that is inside Run must
  // have returned before the server is destroyed.
  Stop();
  if (state_->workers) state_->workers->Stop();
}

ServerMetrics& CloudServer::metrics() { return state_->metrics; }

// Both State and the metrics keep hold of the host without owning it, so it has to outlive their
// use of it. Without this call `live` stays null and the live path answers 404.
void CloudServer::ServeLive(LiveHost& host) {
  state_->live = &host;
  state_->metrics.SetLiveSource([&host] { return host.RenderMetrics(); });
}

// Loads the certificate and opens the web folder before taking a port, so a mistake in either
// leaves no port occupied. Must be called before Run.
bool CloudServer::Bind(std::string* error) {
  State& s = *state_;
  const ServerOptions& o = s.options;
  if (o.tlsCertPath.empty() != o.tlsKeyPath.empty()) {
    if (error) *error = "--tls-cert and --tls-key go together";
    return false;
  }
  if (!o.tlsCertPath.empty()) {
    s.tls.emplace(net::ssl::context::tls_server);
    beast::error_code ec;
    // With these versions switched off, TLS 1.2 is the oldest a client can use.
    s.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                           net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                           net::ssl::context::no_tlsv1_1,
                       ec);
    if (!ec) s.tls->use_certificate_chain_file(o.tlsCertPath, ec);
    if (!ec) s.tls->use_private_key_file(o.tlsKeyPath, net::ssl::context::pem, ec);
    if (ec) {
      s.tls.reset();
      if (error) *error = "the TLS certificate or key could not be loaded";
      return false;
    }
  }
  if (!o.webDir.empty()) {
    s.web = StaticFiles::Open(o.webDir, error);
    if (!s.web) return false;
  }
  if (!s.Listen(s.acceptor, o.host, o.port, s.port, error)) return false;
  // A negative metrics port means none; 0 lets the system choose one.
  if (o.metricsPort >= 0 &&
      !s.Listen(s.metricsAcceptor, o.metricsHost, o.metricsPort, s.metricsPort, error)) {
    // Gives the main port back, so Bind holds either what was asked for or nothing, and a Run
    // after this failure returns at once.
    s.acceptor.reset();
    return false;
  }
  return true;
}

int CloudServer::Port() const { return state_->port; }

int CloudServer::MetricsPort() const { return state_->metricsPort; }

std::string CloudServer::Url() const {
  const auto& o = state_->options;
  // An IPv6 host needs brackets in a URL, as its own colons would otherwise be read as the start
  // of the port.
  std::string host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  return (o.tlsCertPath.empty() ? "http://" : "https://") + host + ":" + std::to_string(state_->port);
}

void CloudServer::Run() {
  State& s = *state_;
  if (!s.acceptor || s.stopRequested) return;
  s.workers = std::make_unique<WorkerPool>(s.WorkerThreads());
  // The gauge holds a plain pointer into the pool, so Run takes the source away again once the
  // pool has stopped.
  s.metrics.SetWorkerQueueSource([workers = s.workers.get()] { return workers->Waiting(); });
  s.keepRunning.emplace(s.io.get_executor());
  s.Accept(*s.acceptor, false);
  if (s.metricsAcceptor) s.Accept(*s.metricsAcceptor, true);
  // Set before the test below, because Stop returns early when a stop was already asked for and
  // the server is not serving.
  s.serving = true;
  // A stop that came while this was starting is taken now.
  if (s.stopRequested) Stop();
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is an I/O thread too: with IoThreads() at 4, three more
  // are started.
  for (int i = 1; i < s.IoThreads(); ++i) threads.emplace_back([&s] { s.io.run(); });
  s.io.run();
  for (auto& thread : threads) thread.join();
  // Every connection has ended, so no answer is still being made.
  s.workers->Stop();
  s.metrics.SetWorkerQueueSource({});
  s.serving = false;
}

// May be called more than once and from any thread, and returns before the server has stopped. The
// closing is posted to `io`, so it runs on an I/O thread and not beside the caller's code.
void CloudServer::Stop() {
  State& s = *state_;
  bool already = s.stopRequested.exchange(true);
  if (already && !s.serving) return;
  net::post(s.io, [&s] {
    beast::error_code ec;
    if (s.acceptor) s.acceptor->close(ec);
    if (s.metricsAcceptor) s.metricsAcceptor->close(ec);
    // Strong pointers are gathered under the lock and closed after it is released: closing may end
    // a connection, which then unregisters itself and takes the same mutex.
    std::vector<std::shared_ptr<Connection>> open;
    {
      std::lock_guard lock(s.connectionsMutex);
      for (auto& [key, weak] : s.connections) {
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
      }
    }
    for (auto& connection : open) connection->Close();
    s.serving = false;
    // With the guard gone, io.run() returns in every thread once the closed connections have
    // finished their last work, and Run can end.
    s.keepRunning.reset();
  });
}

// Turns false when the closing work runs, so Run may still be finishing the last connections at
// that moment.
bool CloudServer::IsServing() const { return state_->serving; }

}  // namespace cloud
