#pragma once

#include <cstdint>
#include <string>

namespace cloud {

class LiveRedis;

// Which node runs a live room's round: a lease in Redis that expires unless its holder renews
// it, and with each new holder a fencing token one greater than the last. The room stores the
// token with its round, and a node never writes over a round stored under a greater token, so a
// node that was paused past its lease cannot call once another has taken over.
class LiveRoomLease {
 public:
  LiveRoomLease(LiveRedis& redis, std::string roomId, std::string nodeId, std::string keyPrefix = "bingo:");

  // The token when this node holds the lease now (taken or renewed for `ttlMs`), else 0.
  // `storedFence` is the token the room's newest round was stored under: a new token is always
  // greater, even from a Redis that restarted empty and forgot the tokens it handed out.
  int64_t Acquire(int64_t ttlMs, int64_t storedFence = 0);
  // Renews the lease held under `token`; false when it is no longer this node's.
  bool Renew(int64_t token, int64_t ttlMs);
  // Gives the lease up, if it is still the one held under `token`.
  void Release(int64_t token);

 private:
  std::string Holder(int64_t token) const;

  LiveRedis& redis_;
  std::string leaseKey_;
  std::string fenceKey_;
  std::string nodeId_;
};

}  // namespace cloud
