/*
 * Runs commands and receives pushed messages over one hiredis connection, opened by the first
 * command rather than by Open. Replies are copied into Answer values and freed at once, so no
 * hiredis memory leaves this code. A broken connection goes through Fail, which closes it and
 * throws; the next Command then connects again, while Receive needs a connection that is already
 * open.
 */
#include "cloud/live/LiveRedis.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include "cloud/storage/StorageError.h"

namespace cloud {
namespace {

// Copies a reply, nested lists included, so the caller may free it afterwards. A null reply or a
// type not listed here becomes Nil.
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

std::unique_ptr<LiveRedis> LiveRedis::Open(const std::string& url) {
  return std::unique_ptr<LiveRedis>(new LiveRedis(RedisAddress::ForConnecting(url)));
}

LiveRedis::LiveRedis(RedisAddress address) : address_(std::move(address)), where_(address_.Describe()) {}

LiveRedis::~LiveRedis() { Disconnect(); }

void LiveRedis::Disconnect() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

void LiveRedis::Fail(const std::string& what) {
  // The reason is copied before Disconnect, which frees the context holding the error text.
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
  // Command does not come back into Connect here, because context_ is already set.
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
  // Noted before the reply is freed, because Convert gives error and status replies the same kind.
  bool error = reply->type == REDIS_REPLY_ERROR;
  Answer answer = Convert(reply);
  freeReplyObject(reply);
  if (error) throw StorageError(StorageError::Kind::Failed, "Redis at " + where_ + ": " + answer.text);
  return answer;
}

std::optional<LiveRedis::Answer> LiveRedis::Receive(int timeoutMs) {
  // Does not connect by itself: a fresh connection would have no subscriptions and would stay
  // silent.
  if (!context_) Fail("receive");
  auto take = [&]() -> std::optional<Answer> {
    void* reply = nullptr;
    if (redisGetReplyFromReader(context_, &reply) != REDIS_OK) Fail("receive");
    if (!reply) return std::nullopt;
    Answer answer = Convert(static_cast<redisReply*>(reply));
    freeReplyObject(reply);
    return answer;
  };
  // One read can bring in several messages. Those already buffered must be taken first, as poll
  // sees only bytes still in the socket.
  if (auto buffered = take()) return buffered;
  // Waiting in poll() rather than in a read with a timeout keeps the connection usable after a
  // quiet spell.
  pollfd ready{context_->fd, POLLIN, 0};
  int polled = poll(&ready, 1, timeoutMs);
  if (polled < 0) Fail("receive");
  if (polled == 0) return std::nullopt;
  if (redisBufferRead(context_) != REDIS_OK) Fail("receive");
  // Can be empty before the timeout has passed, when only part of a message has arrived; the rest
  // is completed by a later call.
  return take();
}

}  // namespace cloud
