#include "cloud/live/LiveRedis.h"

#include <hiredis/hiredis.h>
#include <poll.h>
#include <signal.h>

#include <cstdlib>

#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

LiveRedis::Answer Convert(const redisReply* reply) {
  LiveRedis::Answer answer;
  if (!reply) return answer;
  switch (reply->type) {
    case REDIS_REPLY_INTEGER:
      answer.kind = LiveRedis::Answer::Kind::Integer;
      answer.integer = reply->integer;
      break;
    case REDIS_REPLY_STRING:
      answer.kind = LiveRedis::Answer::Kind::Text;
      answer.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
      answer.kind = LiveRedis::Answer::Kind::Status;
      answer.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_ARRAY:
      answer.kind = LiveRedis::Answer::Kind::List;
      for (size_t i = 0; i < reply->elements; ++i) answer.list.push_back(Convert(reply->element[i]));
      break;
    default:
      break;
  }
  return answer;
}

}  // namespace

LiveRedis::Address LiveRedis::Parse(const std::string& url) {
  Address address;
  auto bad = [] {
    throw StorageError(StorageError::Kind::Failed,
                       "Redis address not understood (redis://[:password@]host[:port][/db] or unix:///path)");
  };
  auto number = [&](const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) bad();
    int value = std::atoi(text.c_str());
    if (value < low || value > high) bad();
    return value;
  };
  if (StartsWith(url, "unix://")) {
    std::string rest = url.substr(7);
    auto query = rest.find('?');
    if (query != std::string::npos) {
      std::string parameter = rest.substr(query + 1);
      rest.resize(query);
      if (!StartsWith(parameter, "db=")) bad();
      address.db = number(parameter.substr(3), 0, 1'000'000);
    }
    if (rest.empty() || rest[0] != '/') bad();
    address.socket = rest;
    return address;
  }
  if (!StartsWith(url, "redis://")) bad();
  std::string rest = url.substr(8);
  auto slash = rest.find('/');
  if (slash != std::string::npos) {
    std::string db = rest.substr(slash + 1);
    rest.resize(slash);
    if (!db.empty()) address.db = number(db, 0, 1'000'000);
  }
  auto at = rest.rfind('@');
  if (at != std::string::npos) {
    std::string credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    auto colon = credentials.find(':');
    address.password = colon == std::string::npos ? credentials : credentials.substr(colon + 1);
  }
  auto colon = rest.rfind(':');
  if (!rest.empty() && rest[0] == '[') {
    auto close = rest.find(']');
    if (close == std::string::npos) bad();
    address.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') bad();
      address.port = number(rest.substr(close + 2), 1, 65535);
    }
  } else {
    address.host = rest.substr(0, colon);
    if (colon != std::string::npos) address.port = number(rest.substr(colon + 1), 1, 65535);
  }
  if (address.host.empty()) bad();
  return address;
}

std::unique_ptr<LiveRedis> LiveRedis::Open(const std::string& url) {
  // A Redis that went away must fail the call, not end the process with SIGPIPE.
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  Address address = Parse(url);
  if (address.password.empty()) {
    if (const char* password = std::getenv("BINGO_REDIS_PASSWORD")) address.password = password;
  }
  return std::unique_ptr<LiveRedis>(new LiveRedis(std::move(address)));
}

LiveRedis::LiveRedis(Address address) : address_(std::move(address)) {
  where_ = address_.socket.empty() ? address_.host + ":" + std::to_string(address_.port) : address_.socket;
}

LiveRedis::~LiveRedis() { Disconnect(); }

void LiveRedis::Disconnect() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

void LiveRedis::Fail(const std::string& what) {
  std::string reason = context_ && context_->err ? context_->errstr : "no connection";
  Disconnect();
  throw StorageError(StorageError::Kind::Unavailable, "Redis at " + where_ + " (" + what + "): " + reason);
}

void LiveRedis::Connect() {
  Disconnect();
  timeval timeout{2, 0};
  context_ = address_.socket.empty() ? redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout)
                                     : redisConnectUnixWithTimeout(address_.socket.c_str(), timeout);
  if (!context_ || context_->err) Fail("connect");
  redisSetTimeout(context_, timeout);
  if (!address_.password.empty()) Command({"AUTH", address_.password});
  if (address_.db != 0) Command({"SELECT", std::to_string(address_.db)});
}

LiveRedis::Answer LiveRedis::Command(const std::vector<std::string>& args) {
  if (!context_) Connect();
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  if (!reply) Fail(args.empty() ? "command" : args[0]);
  bool error = reply->type == REDIS_REPLY_ERROR;
  Answer answer = Convert(reply);
  freeReplyObject(reply);
  if (error) throw StorageError(StorageError::Kind::Failed, "Redis at " + where_ + ": " + answer.text);
  return answer;
}

std::optional<LiveRedis::Answer> LiveRedis::Receive(int timeoutMs) {
  if (!context_) Fail("receive");
  auto take = [&]() -> std::optional<Answer> {
    void* reply = nullptr;
    if (redisGetReplyFromReader(context_, &reply) != REDIS_OK) Fail("receive");
    if (!reply) return std::nullopt;
    Answer answer = Convert(static_cast<redisReply*>(reply));
    freeReplyObject(reply);
    return answer;
  };
  if (auto buffered = take()) return buffered;
  // Waiting in poll() rather than in a read with a timeout keeps the connection usable after a
  // quiet spell.
  pollfd ready{context_->fd, POLLIN, 0};
  int polled = poll(&ready, 1, timeoutMs);
  if (polled < 0) Fail("receive");
  if (polled == 0) return std::nullopt;
  if (redisBufferRead(context_) != REDIS_OK) Fail("receive");
  return take();
}

}  // namespace cloud
