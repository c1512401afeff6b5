#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveFanOut.h"
#include "cloud/live/LiveMetrics.h"
#include "cloud/live/LiveRoomLease.h"
#include "cloud/live/LiveRoomSettings.h"
#include "cloud/live/SecureRandom.h"

namespace cloud {

class LiveRedis;
class LiveRoom;
class Storage;

// The live rooms as one node of several sees them. Each room is run by the node that holds its
// lease; every node takes a free lease, runs the rooms it holds, and hands players' actions for
// the others' rooms on to them. What a room sends reaches every node through the fan-out, the
// running node's own players included, so all of them hear one stream in one order.
//
// Like a room it keeps no clock and no thread: the host calls Step with the time now, often
// (a few times a second), and hands it its players' actions. When a node stops, its leases run
// out and another node's next Step carries its rooms on from storage.
class LiveNode {
 public:
  struct Options {
    std::string nodeId;
    int64_t leaseMs = 3000;
    std::string keyPrefix = "bingo:";
  };

  // `redis` and `subscriber` are two connections (the second only receives); all must outlive
  // the node, which uses them from one thread.
  LiveNode(Options options, std::vector<LiveRoomSettings> rooms, Storage& storage, LiveRedis& redis,
           LiveRedis& subscriber, LiveDealer::RandomBelow random = &SecureRandom::Below);
  ~LiveNode();

  // A player's action: applied here when this node runs the room, else handed on to the node that
  // does. Throws StorageError when it cannot be handed on (Redis away): the player tries again.
  void Join(const std::string& roomId, const std::string& playerId, const std::string& displayName,
            const JoinMessage& join, int64_t nowMicros);
  void Claim(const std::string& roomId, const std::string& playerId, const ClaimMessage& claim,
             int64_t nowMicros);
  // Any other message a player sends about the round being called (a claim, extraBalls,
  // declineExtraBalls, powerUp); the room answers the player through the fan-out.
  void Act(const std::string& roomId, const std::string& playerId, const LiveMessage& message,
           int64_t nowMicros);
  void Leave(const std::string& roomId, const std::string& playerId, int64_t nowMicros);

  // Takes the leases that are free, renews its own, runs its rooms, and answers what reached this
  // node for its players (waiting up to `waitMs` for the first of it). While Redis or the
  // database is away it runs nothing and throws nothing; it picks up again when they are back.
  std::vector<LiveFanOut::Delivery> Step(int64_t nowMicros, int waitMs = 0);

  bool Runs(const std::string& roomId) const;
  // What this node's rooms did.
  const LiveMetrics& Metrics() const { return metrics_; }
  // Gives up every lease (a node that shuts down), so the others need not wait for them.
  void ReleaseAll();

 private:
  struct Held {
    int64_t token = 0;
    std::unique_ptr<LiveRoom> room;
  };
  void StepRoom(const LiveRoomSettings& settings, int64_t nowMicros);
  void Apply(const std::string& roomId, const LiveAction& action, int64_t nowMicros);
  void Send(const std::string& roomId, const std::vector<LiveOutgoing>& out);
  void Drop(const std::string& roomId);
  const LiveRoomSettings* SettingsOf(const std::string& roomId) const;

  Options options_;
  std::vector<LiveRoomSettings> rooms_;
  Storage& storage_;
  LiveRedis& redis_;
  LiveDealer::RandomBelow random_;
  LiveFanOut publisher_;
  LiveFanOut subscriber_;
  std::map<std::string, LiveRoomLease> leases_;
  std::map<std::string, Held> held_;
  std::vector<std::string> roomIds_;
  bool subscribed_ = false;
  // What is away now, said once when it goes and once when it is back.
  std::set<std::string> paused_;
  bool fanOutDown_ = false;
  LiveMetrics metrics_;
};

}  // namespace cloud
