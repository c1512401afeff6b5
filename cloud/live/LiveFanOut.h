#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/live/LiveAction.h"
#include "cloud/live/LiveOutgoing.h"

namespace cloud {

class LiveRedis;

// Carries a live room's messages from the node that runs its round to every node with players
// in it, over Redis pub/sub: one channel per room, in the order they were published (one
// publisher per room, the lease holder). A node that misses messages (its Redis connection
// dropped) has its players ask again with a join, which answers the round from storage. A second
// channel per room carries players' actions the other way, to whichever node runs the room.
class LiveFanOut {
 public:
  struct Delivery {
    std::string roomId;
    bool isAction = false;  // an action for the room's runner, else a message for players
    LiveOutgoing outgoing;
    LiveAction action;
  };

  explicit LiveFanOut(LiveRedis& redis, std::string keyPrefix = "bingo:");

  // On the running node's connection.
  void Publish(const std::string& roomId, const LiveOutgoing& outgoing);
  // On any node's connection: a player's action for the node running the room.
  void PublishAction(const std::string& roomId, const LiveAction& action);
  // On a connection of its own, which then only receives.
  void Subscribe(const std::vector<std::string>& roomIds);
  // The next message for a subscribed room, or nothing after `timeoutMs`. A payload that does not
  // read is skipped (and logged).
  std::optional<Delivery> Receive(int timeoutMs);

 private:
  std::string Channel(const std::string& roomId, const char* kind) const;

  LiveRedis& redis_;
  std::string prefix_;
};

}  // namespace cloud
