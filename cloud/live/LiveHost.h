#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cloud/live/ClaimMessage.h"
#include "cloud/live/JoinMessage.h"
#include "cloud/live/LiveDealer.h"
#include "cloud/live/LiveFanOut.h"
#include "cloud/live/LiveLatency.h"
#include "cloud/live/LiveMessage.h"
#include "cloud/live/LiveMetrics.h"
#include "cloud/live/LiveRoomSettings.h"

namespace cloud {

class LiveConnection;
class LiveNode;
class LiveRedis;
class Storage;

// A served node's live rooms: the node's LiveNode with a thread of its own that steps it (its
// storage and Redis calls never run on the threads that serve sockets), and the node's open
// live connections, to which it hands what the rooms send.
//
// Connections report from any thread; what they report is queued and applied by the loop, in
// order, so the LiveNode is used from the loop's thread alone. A delivery is encoded once and
// handed to each connection it is for (the player's, or everyone's in the room), which queue it
// and never make the loop wait.
class LiveHost {
 public:
  struct Options {
    std::string nodeId;
    std::vector<LiveRoomSettings> rooms;
    // How long one step waits for the fan-out: what a player's action may wait to be applied.
    int stepWaitMs = 25;
    int64_t leaseMs = 3000;
    std::string keyPrefix = "bingo:";
    // The rooms' clock, Unix microseconds (the node's clock); empty: the system's.
    std::function<int64_t()> clock;
    // A join not answered in this long is asked again (a room changing nodes drops what was
    // handed to it meanwhile).
    int rejoinAfterMs = 1000;
    // Messages a connection may have waiting for the loop; more close it.
    int maxQueuedPerConnection = 32;
    // Where the rooms draw their calls and cards; empty: SecureRandom (tests give a seeded one).
    LiveDealer::RandomBelow random;
  };

  // Opens two Redis connections (StorageError for a URL that does not read); `storage` is the
  // loop's own.
  LiveHost(Options options, std::unique_ptr<Storage> storage, const std::string& redisUrl);
  ~LiveHost();
  LiveHost(const LiveHost&) = delete;
  LiveHost& operator=(const LiveHost&) = delete;

  // Starts the loop. Stop ends it and gives up the node's leases (another node carries the
  // rooms on at once); connections still open are left to their owner to close.
  void Start();
  void Stop();

  bool HasRoom(const std::string& roomId) const;

  // From any thread. A connection is attached once its handshake is done and detached when it
  // ends: the player then leaves the rooms they joined through it (unless they are there
  // through another connection). False from Join/Claim/Act when the connection has too much
  // waiting already.
  void Attach(std::shared_ptr<LiveConnection> connection);
  void Detach(LiveConnection* connection);
  bool Join(LiveConnection* connection, const JoinMessage& join);
  bool Claim(LiveConnection* connection, const ClaimMessage& claim);
  // Any other message of a player about the round being called (claim, extraBalls,
  // declineExtraBalls, powerUp), for the room they joined through this connection.
  bool Act(LiveConnection* connection, const LiveMessage& message);

  // Counted by the connections.
  void SlowClientDropped() { ++slowDropped_; }
  void FannedOut(double seconds) { fanOut_.Add(seconds); }
  // Live connections being served now (handshake done).
  int64_t OpenConnections() const { return open_; }

  // The live lines of the node's metrics page.
  std::string RenderMetrics() const;

 private:
  struct Action {
    enum class Kind { Attach, Join, Message, Detach } kind = Kind::Attach;
    std::shared_ptr<LiveConnection> connection;
    LiveConnection* key = nullptr;
    JoinMessage join;
    LiveMessage message;
    bool Limited() const { return kind == Kind::Join || kind == Kind::Message; }
  };
  // What the loop knows of one connection.
  struct Seated {
    std::shared_ptr<LiveConnection> connection;
    std::string room;  // joined through it; empty before the first join
    JoinMessage join;
    bool answered = true;  // a round start for the player came after the last join
    int64_t askedAtMs = 0;
  };

  bool Queue(Action action);
  void Loop();
  void ApplyQueued();
  void Apply(Action& action, int64_t nowMicros);
  void LeaveRoom(LiveConnection* key, Seated& seated, int64_t nowMicros);
  void Deliver(const LiveFanOut::Delivery& delivery);
  void AskAgain(int64_t nowMicros);
  int64_t Now() const;
  static int64_t SteadyMs();

  Options options_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<LiveRedis> redis_;
  std::unique_ptr<LiveRedis> subscriber_;
  std::unique_ptr<LiveNode> node_;

  std::mutex mutex_;
  std::vector<Action> actions_;
  std::unordered_map<LiveConnection*, int> queued_;

  // The loop's own.
  std::unordered_map<LiveConnection*, Seated> connections_;
  // room -> player -> their connections in it.
  std::map<std::string, std::map<std::string, std::vector<LiveConnection*>>> rooms_;

  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> open_{0};
  std::atomic<int64_t> held_{0};
  std::atomic<int64_t> slowDropped_{0};
  // Refusals the loop answers itself (a claim, purchase or power-up with no room joined).
  LiveMetrics ownMetrics_;
  LiveLatency fanOut_;
};

}  // namespace cloud
