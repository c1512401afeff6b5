#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/live/LiveOutgoing.h"

namespace cloud {

class LiveRedis;

// Carries a live room's messages from the node that runs its round to every node with players
// in it, over Redis pub/sub: one channel per room, in the order they were published (one
// publisher per room, the lease holder). A node that misses messages (its Redis connection
// dropped) has its players ask again with a join, which answers the round from storage.
class LiveFanOut {
 public:
  struct Delivery {
    std::string roomId;
    LiveOutgoing outgoing;
  };

  explicit LiveFanOut(LiveRedis& redis, std::string keyPrefix = "bingo:");

  // On the running node's connection.
  void Publish(const std::string& roomId, const LiveOutgoing& outgoing);
  // On a connection of its own, which then only receives.
  void Subscribe(const std::vector<std::string>& roomIds);
  // The next message for a subscribed room, or nothing after `timeoutMs`. A payload that does not
  // read is skipped (and logged).
  std::optional<Delivery> Receive(int timeoutMs);

 private:
  std::string Channel(const std::string& roomId) const;

  LiveRedis& redis_;
  std::string prefix_;
};

}  // namespace cloud
