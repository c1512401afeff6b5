/*
 * Carries the game's cloud calls over HTTP as JSON posts, one at a time and in the order made. An
 * operation builds a Call with its body, the ticket of the moment and a finish function, and
 * queues it; Pump starts the front one, Attempt hands it to the transport, and OnResponse, back on
 * the main thread, either schedules a retry or runs finish, which decodes the answer and calls one
 * of the caller's callbacks. Logins change the shared ticket that later calls copy. The state has
 * no lock, so it must be touched on the main thread alone.
 */
#include "cloud/client/HttpClient.h"

#include <cmath>
#include <random>

#include "cloud/core/Outcome.h"
#include "cloud/core/WireJson.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/MainThread.h"

namespace cloud {

using wire::Json;

// Kept apart from HttpClient in a shared_ptr so that answers arriving late can hold a weak_ptr to
// it and find out whether the client is still there.
struct HttpClient::State : std::enable_shared_from_this<HttpClient::State> {
  struct Call {
    std::string method = "POST";
    std::string path;
    std::string body;
    std::string ticket;     // the session the call was made in
    // Sent as Idempotency-Key, so the cloud can recognise a repeated write whose first answer was
    // lost. Empty for reads, which then carry no such header.
    std::string requestId;  // writes: the same on every attempt
    bool retries = true;
    // Applies to each attempt on its own; retries and the waits between them can make the whole
    // call last longer.
    double timeoutSeconds = 10;
    // Counts from zero: 0 during the first try, 1 during the first retry.
    int attempt = 0;
    std::optional<HttpResponse> localAnswer;  // answered without asking the cloud
    // Runs once, on the main thread, with the final response, whether that came from the cloud,
    // from localAnswer or from the last failed attempt.
    std::function<void(State&, const HttpResponse&)> finish;
  };

  std::shared_ptr<HttpTransport> transport;
  Options options;
  // Empty means logged out; IsLoggedIn looks at nothing else.
  std::string ticket;
  std::string playerId;
  bool closed = false;
  // True from a call's first attempt until its final response, including the waits between
  // retries. This is what keeps a later call from overtaking one that is being retried.
  bool busy = false;
  std::deque<std::shared_ptr<Call>> queue;
  std::mt19937_64 random{std::random_device{}()};

  // Two 64-bit draws give 16 hex digits each, 32 in all, lowest four bits first: a draw ending in
  // 0x2f starts its half with "f2".
  std::string NewRequestId() {
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 2; ++i) {
      uint64_t bits = random();
      for (int n = 0; n < 16; ++n, bits >>= 4) id.push_back(hex[bits & 15]);
    }
    return id;
  }

  void Enqueue(std::shared_ptr<Call> call) {
    queue.push_back(std::move(call));
    Pump();
  }

  // Starts the front call if none is under way. The call stays in the queue until OnResponse
  // removes it, and calling Pump when there is nothing to do is harmless.
  void Pump() {
    if (closed || busy || queue.empty()) return;
    busy = true;
    Attempt(queue.front());
  }

  // Every hand-off to another thread counts as background work until its answer is posted.
  void Attempt(std::shared_ptr<Call> call) {
    // The callbacks hold the call strongly but the state weakly: destroying the client empties the
    // queue, yet a response may still come in and must then be dropped without touching freed
    // memory.
    std::weak_ptr<State> weak = weak_from_this();
    engine::BackgroundWork::Begin();
    // Even an answer known beforehand goes through the queue and a post, so the callback does not
    // run inside the caller's own call and does not jump ahead of earlier calls.
    if (call->localAnswer) {
      engine::MainThread::Post([weak, call] {
        if (auto s = weak.lock()) s->OnResponse(call, *call->localAnswer);
      });
      engine::BackgroundWork::End();
      return;
    }
    HttpRequest request;
    request.method = call->method;
    request.path = call->path;
    request.body = call->body;
    request.timeoutSeconds = call->timeoutSeconds;
    request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("Accept", "application/json");
    if (!call->ticket.empty()) request.headers.emplace_back("Authorization", "Bearer " + call->ticket);
    if (!call->requestId.empty()) request.headers.emplace_back("Idempotency-Key", call->requestId);
    // The transport's callback does no more than post; the state is looked at after the switch to
    // the main thread.
    transport->Send(std::move(request), [weak, call](HttpResponse response) {
      engine::MainThread::Post([weak, call, response = std::move(response)] {
        if (auto s = weak.lock()) s->OnResponse(call, response);
      });
      engine::BackgroundWork::End();
    });
  }

  void OnResponse(const std::shared_ptr<Call>& call, const HttpResponse& response) {
    if (closed) return;
    // Status 0 stands for no HTTP answer at all. Together with 429, 502, 503 and 504 it is worth
    // another try; other errors, such as 400 or 401, go to the caller at once.
    bool transient = response.status == 0 || response.status == 429 || response.status == 502 ||
                     response.status == 503 || response.status == 504;
    // maxAttempts includes the first try: with 3, attempts 0 and 1 may be followed by another, and
    // attempt 2 is final.
    if (transient && call->retries && call->attempt + 1 < options.maxAttempts) {
      // The wait doubles with each attempt: with firstBackoffSeconds at 0.5 it is 0.5, 1, then 2
      // seconds. A Retry-After header replaces this figure.
      double wait = options.firstBackoffSeconds * std::pow(2.0, call->attempt);
      auto asked = RetryAfterSeconds(response);
      if (asked) wait = *asked;
      // A wait longer than maxRetryAfterSeconds is not sat out, since it would hold up the whole
      // queue: with a limit of 30, a Retry-After of 120 ends the call with the error it has.
      if (!asked || *asked <= options.maxRetryAfterSeconds) {
        ++call->attempt;
        std::weak_ptr<State> weak = weak_from_this();
        engine::BackgroundWork::Begin();
        transport->After(wait, [weak, call] {
          engine::MainThread::Post([weak, call] {
            if (auto s = weak.lock(); s && !s->closed) s->Attempt(call);
          });
          engine::BackgroundWork::End();
        });
        // Returns with busy still set and the call still at the front, so the queue stands still
        // until the retry is answered.
        return;
      }
    }
    // Both steps come before finish because a callback may make a new call: its Enqueue can then
    // start the next one in line at once, and the Pump at the end finds busy set and does nothing.
    busy = false;
    if (!queue.empty() && queue.front() == call) queue.pop_front();
    // Keeps the state alive through the answer, which may close the client.
    auto self = shared_from_this();
    if (call->finish) call->finish(*this, response);
    Pump();
  }

  // Turns a response other than 200 into an error. The error object in the body is preferred, with
  // the real HTTP status put over its own; a body that is not JSON, or has no readable error,
  // gives a general "HttpError".
  static CloudError ErrorOf(const HttpResponse& response) {
    if (response.status == 0) {
      return CloudError{503, "CloudUnreachable", "The cloud could not be reached: " + response.error, {}};
    }
    // With exceptions off, a bad body yields a discarded value, which fails the is_object test
    // instead of throwing.
    Json body = Json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
      try {
        CloudError error = wire::ErrorFromJson(body["error"]);
        error.httpStatus = response.status;
        return error;
      } catch (const std::exception&) {
      }
    }
    return CloudError{
        response.status, "HttpError", "The cloud answered HTTP " + std::to_string(response.status), {}};
  }

  // The common path of every operation: answers decoded by `decode`, errors as the cloud sent them.
  // Text that is not UTF-8 cannot travel in JSON; such a call is answered here as the cloud
  // answers it, by `unencodable` (or a plain 400 "InvalidParams").
  template <class T, class Decode>
  void Operation(const std::string& name, Json body, bool needsSession, bool writes, Decode decode,
                 Answer<T> onSuccess, Failed onError, std::function<CloudError()> unencodable = {}) {
    auto call = std::make_shared<Call>();
    call->path = "/v1/" + name;
    try {
      call->body = body.dump();
    } catch (const Json::type_error&) {
      CloudError error = unencodable ? unencodable()
                                     : CloudError{400,
                                                  "InvalidParams",
                                                  "The request holds text that is not UTF-8.",
                                                  {{"Text", {"not UTF-8 text"}}}};
      // Written in the cloud's own error form, so that finish reads it back through ErrorOf like
      // an answer from the network.
      call->localAnswer = HttpResponse{error.httpStatus, Json{{"error", wire::ToJson(error)}}.dump(), {}, {}};
    }
    // Copied when the call is made, not when it is sent. A call made while a login is still queued
    // therefore has no ticket and answers 401, and ForgetLogin does not take the ticket from calls
    // already waiting.
    call->ticket = ticket;
    call->timeoutSeconds = options.timeoutSeconds;
    if (writes) call->requestId = NewRequestId();
    // An answer already set for text that is not UTF-8 is kept, so that error wins over the
    // missing login.
    if (needsSession && call->ticket.empty() && !call->localAnswer) {
      // As the cloud itself would answer, without a round trip (and the same when offline).
      call->localAnswer = HttpResponse{
          401,
          Json{{"error",
                wire::ToJson(CloudError{
                    401, "NotAuthenticated", "Log in first: the call carried no session ticket.", {}})}}
              .dump(),
          {},
          {}};
    }
    call->finish = [decode = std::move(decode), onSuccess = std::move(onSuccess),
                    onError = std::move(onError),
                    callTicket = call->ticket](State& s, const HttpResponse& response) {
      CloudError error;
      if (response.status == 200) {
        // Only decoding happens inside the try; onSuccess runs after it, so an exception thrown by
        // the game's callback is not mistaken for an unreadable answer. The 502 made here is not
        // retried, as the retry decision has already been taken.
        std::optional<T> value;
        try {
          value.emplace(decode(s, wire::ParseObject(response.body)));
        } catch (const std::exception& e) {
          error = CloudError{
              502, "BadAnswer", std::string("The cloud's answer could not be read: ") + e.what(), {}};
        }
        if (value) {
          if (onSuccess) onSuccess(*value);
          return;
        }
      } else {
        error = ErrorOf(response);
      }
      // A newer login may have replaced the ticket meanwhile; that one stays.
      if (error.code == "SessionExpired" && s.ticket == callTicket) {
        s.ticket.clear();
        s.playerId.clear();
      }
      if (onError) onError(error);
    };
    Enqueue(std::move(call));
  }

  // The session is stored while decoding, before onSuccess runs, so the callback can already make
  // calls that need it. Result and ticket are both read before either field is set; if reading
  // throws, the former session stays.
  void Login(const std::string& name, Json body, Answer<LoginResult> onSuccess, Failed onError) {
    Operation<LoginResult>(
        name, std::move(body), false, true,
        [](State& s, const Json& j) {
          LoginResult result;
          wire::FromJson(j, result);
          std::string newTicket = wire::Text(j, "sessionTicket");
          s.ticket = newTicket;
          s.playerId = result.playerId;
          return result;
        },
        std::move(onSuccess), std::move(onError));
  }
};

namespace {
// Fits a callback without arguments to Operation, which hands over a decoded value; an empty one
// stays harmless.
Client::Answer<Empty> Plain(Client::Done done) {
  return [done = std::move(done)](const Empty&) {
    if (done) done();
  };
}
}  // namespace

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport)
    : HttpClient(std::move(transport), Options{}) {}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport, Options options)
    : state_(std::make_shared<State>()) {
  state_->transport = std::move(transport);
  state_->options = options;
}

// Calls still queued or under way are dropped with neither callback run. Setting closed also stops
// a Pump that follows when a callback destroys the client.
HttpClient::~HttpClient() {
  state_->closed = true;
  state_->queue.clear();
}

// Takes the first header of that name in any letter case; the length test skips most others before
// the lower-case copy is made.
std::optional<double> HttpClient::RetryAfterSeconds(const HttpResponse& response) {
  for (const auto& [name, value] : response.headers) {
    if (name.size() != 11) continue;
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower != "retry-after") continue;
    // Whole seconds; the HTTP-date form is not used by our cloud and is taken as absent.
    if (value.empty() || value.size() > 9) return std::nullopt;
    // Digits alone are accepted, so "120" gives 120 while "1.5" or "-3" counts as absent, and stod
    // cannot throw.
    for (char c : value) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stod(value);
  }
  return std::nullopt;
}

void HttpClient::LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                                   Answer<LoginResult> onSuccess, Failed onError) {
  state_->Login("LoginWithDeviceId", Json{{"deviceId", deviceId}, {"createAccount", createAccount}},
                std::move(onSuccess), std::move(onError));
}

void HttpClient::LoginWithFacebook(const std::string& accessToken, bool createAccount,
                                   Answer<LoginResult> onSuccess, Failed onError) {
  state_->Login("LoginWithFacebook", Json{{"accessToken", accessToken}, {"createAccount", createAccount}},
                std::move(onSuccess), std::move(onError));
}

void HttpClient::LoginWithApple(const std::string& identityToken, bool createAccount,
                                Answer<LoginResult> onSuccess, Failed onError) {
  state_->Login("LoginWithApple", Json{{"identityToken", identityToken}, {"createAccount", createAccount}},
                std::move(onSuccess), std::move(onError));
}

bool HttpClient::IsLoggedIn() const { return !state_->ticket.empty(); }

std::string HttpClient::PlayerId() const { return state_->playerId; }

void HttpClient::ForgetLogin() {
  state_->ticket.clear();
  state_->playerId.clear();
}

void HttpClient::GetUserData(const std::string& playerId, Answer<std::vector<UserDataEntry>> onSuccess,
                             Failed onError) {
  state_->Operation<std::vector<UserDataEntry>>(
      "GetUserData", Json{{"playerId", playerId}}, true, false,
      [](State&, const Json& j) { return wire::ListFromJson<UserDataEntry>(j, "data"); },
      std::move(onSuccess), std::move(onError));
}

namespace {
// Relies on dump, in its default strict mode, throwing type_error on bytes that are not valid
// UTF-8.
bool IsUtf8(const std::string& text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}
}  // namespace

void HttpClient::UpdateUserData(const std::vector<UserDataEntry>& data, Done onSuccess, Failed onError) {
  state_->Operation<Empty>(
      "UpdateUserData", Json{{"data", wire::ListToJson(data)}}, true, true,
      [](State&, const Json&) { return Empty{}; }, Plain(std::move(onSuccess)), std::move(onError),
      [data] {
        CloudError error{400, "InvalidParams", "The user data is not acceptable.", {}};
        for (const auto& entry : data) {
          // A key that is not UTF-8 cannot name itself in the details, because these are written
          // as JSON too; it is listed under "Data" instead. A bad value is listed under its own
          // key.
          if (!IsUtf8(entry.key))
            error.details["Data"].push_back("a key must be plain characters");
          else if (!IsUtf8(entry.value))
            error.details[entry.key].push_back("the value is not UTF-8 text");
        }
        return error;
      });
}

void HttpClient::GetPlayerProfile(const std::string& playerId, Answer<PlayerProfile> onSuccess,
                                  Failed onError) {
  state_->Operation<PlayerProfile>(
      "GetPlayerProfile", Json{{"playerId", playerId}}, true, false,
      [](State&, const Json& j) {
        PlayerProfile profile;
        wire::FromJson(j, profile);
        return profile;
      },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::UpdateDisplayName(const std::string& displayName, Answer<std::string> onSuccess,
                                   Failed onError) {
  state_->Operation<std::string>(
      "UpdateDisplayName", Json{{"displayName", displayName}}, true, true,
      [](State&, const Json& j) { return wire::Text(j, "displayName"); }, std::move(onSuccess),
      std::move(onError),
      [] {
        return CloudError{400,
                          "InvalidDisplayName",
                          "A display name is UTF-8 text.",
                          {{"DisplayName", {"length or characters not allowed"}}}};
      });
}

void HttpClient::GetPlayerStatistics(Answer<std::vector<StatisticValue>> onSuccess, Failed onError) {
  // An explicit empty object, since a default Json is null and would send the text "null" as the
  // body.
  state_->Operation<std::vector<StatisticValue>>(
      "GetPlayerStatistics", Json::object(), true, false,
      [](State&, const Json& j) { return wire::ListFromJson<StatisticValue>(j, "statistics"); },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& updates, Done onSuccess,
                                        Failed onError) {
  state_->Operation<Empty>(
      "UpdatePlayerStatistics", Json{{"statistics", wire::ListToJson(updates)}}, true, true,
      [](State&, const Json&) { return Empty{}; }, Plain(std::move(onSuccess)), std::move(onError));
}

void HttpClient::GetLeaderboard(const std::string& statisticName, int startPosition, int maxResultsCount,
                                Answer<Leaderboard> onSuccess, Failed onError) {
  state_->Operation<Leaderboard>(
      "GetLeaderboard",
      Json{{"statisticName", statisticName},
           {"startPosition", startPosition},
           {"maxResultsCount", maxResultsCount}},
      true, false,
      [](State&, const Json& j) {
        Leaderboard board;
        wire::FromJson(j, board);
        return board;
      },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResultsCount,
                                            Answer<Leaderboard> onSuccess, Failed onError) {
  state_->Operation<Leaderboard>(
      "GetLeaderboardAroundPlayer",
      Json{{"statisticName", statisticName}, {"maxResultsCount", maxResultsCount}}, true, false,
      [](State&, const Json& j) {
        Leaderboard board;
        wire::FromJson(j, board);
        return board;
      },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::GetUserInventory(Answer<std::vector<ItemInstance>> onSuccess, Failed onError) {
  state_->Operation<std::vector<ItemInstance>>(
      "GetUserInventory", Json::object(), true, false,
      [](State&, const Json& j) { return wire::ListFromJson<ItemInstance>(j, "inventory"); },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::ConsumeItem(const std::string& itemInstanceId, int consumeCount,
                             Answer<ConsumeResult> onSuccess, Failed onError) {
  state_->Operation<ConsumeResult>(
      "ConsumeItem", Json{{"itemInstanceId", itemInstanceId}, {"consumeCount", consumeCount}}, true, true,
      [](State&, const Json& j) {
        ConsumeResult result;
        wire::FromJson(j, result);
        return result;
      },
      std::move(onSuccess), std::move(onError));
}

void HttpClient::ExecuteFunction(const FunctionCall& call, Answer<FunctionResult> onSuccess, Failed onError) {
  // Marked as a write whatever the function is, so a retry after a lost answer carries the same
  // Idempotency-Key.
  state_->Operation<FunctionResult>(
      "ExecuteFunction", wire::ToJson(call), true, true,
      [](State&, const Json& j) {
        FunctionResult result;
        wire::FromJson(j, result);
        return result;
      },
      std::move(onSuccess), std::move(onError));
}

// Goes round Operation, so it needs no ticket and reports failure as false. It still waits its
// turn in the queue, behind calls being retried.
void HttpClient::IsReachable(std::function<void(bool)> onAnswer) {
  auto call = std::make_shared<State::Call>();
  call->method = "GET";
  call->path = "/health";
  call->retries = false;  // the question is whether it answers now
  call->timeoutSeconds = std::min(5.0, state_->options.timeoutSeconds);
  call->finish = [onAnswer = std::move(onAnswer)](State&, const HttpResponse& response) {
    if (onAnswer) onAnswer(response.status == 200);
  };
  state_->Enqueue(std::move(call));
}

// Derives the socket address from the HTTP base: https becomes wss, http becomes ws, and other
// schemes give none. Trailing slashes are cut so the path is not joined with a double one; the
// loop ends at the latest at the scheme's colon.
std::optional<LiveAddress> HttpClient::LiveRooms() const {
  if (state_->ticket.empty()) return std::nullopt;
  const std::string base = state_->transport->BaseUrl();
  std::string url;
  if (base.rfind("https://", 0) == 0)
    url = "wss://" + base.substr(8);
  else if (base.rfind("http://", 0) == 0)
    url = "ws://" + base.substr(7);
  else
    return std::nullopt;
  while (url.back() == '/') url.pop_back();
  return LiveAddress{url + "/v1/live", state_->ticket, state_->transport->CaFile()};
}

}  // namespace cloud
