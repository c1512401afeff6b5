#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/rank/RedisAddress.h"

struct redisContext;

namespace cloud {

// One connection to the Redis that the nodes of a live room share: for its lease and for the
// fan-out of its messages. Not thread-safe: one connection per user. A connection that failed
// is opened again on the next command; while Redis is away commands throw
// StorageError::Unavailable.
class LiveRedis {
 public:
  // A reply of Redis, as plain values.
  struct Answer {
    enum class Kind { Nil, Integer, Text, List, Status } kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;
    std::vector<Answer> list;
  };

  // `url`: redis://[:password@]host[:port][/db] or unix:///path/to/socket[?db=N]; without a
  // password in the URL, $BINGO_REDIS_PASSWORD is used when set (never logged). Throws
  // StorageError::Failed for a URL it cannot read.
  static std::unique_ptr<LiveRedis> Open(const std::string& url);
  ~LiveRedis();
  LiveRedis(const LiveRedis&) = delete;
  LiveRedis& operator=(const LiveRedis&) = delete;

  // Throws StorageError: Unavailable when Redis cannot be reached, Failed for an error reply.
  Answer Command(const std::vector<std::string>& args);
  // A connection that subscribed: the next message pushed to it, or nothing after `timeoutMs`.
  std::optional<Answer> Receive(int timeoutMs);

 private:
  explicit LiveRedis(RedisAddress address);
  void Connect();
  void Disconnect();
  [[noreturn]] void Fail(const std::string& what);

  RedisAddress address_;
  std::string where_;
  redisContext* context_ = nullptr;
};

}  // namespace cloud
