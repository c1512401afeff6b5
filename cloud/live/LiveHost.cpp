/*
 * Reports from connections are packed as Actions on one queue under mutex_, and a single loop
 * thread takes them out and does the work. Each pass applies the queue to the tables of
 * connections and rooms and to the LiveNode, steps the node, sends what it returned, then repeats
 * joins still unanswered. The tables need no lock because the loop's thread alone touches them;
 * open_, held_ and slowDropped_ are atomics because other threads use them. A connection must be
 * attached before its joins and messages have any effect.
 */
#include "cloud/live/LiveHost.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <variant>

#include "cloud/core/CloudLog.h"
#include "cloud/core/UtcTime.h"
#include "cloud/live/LiveConnection.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveNode.h"
#include "cloud/live/LiveRedis.h"
#include "cloud/storage/Storage.h"

namespace cloud {

// The parameters are moved into the members, so the body reads options_ and storage_. The storage
// and both Redis connections are declared before node_, and so outlive the node that is handed
// them.
LiveHost::LiveHost(Options options, std::unique_ptr<Storage> storage, const std::string& redisUrl)
    : options_(std::move(options)),
      storage_(std::move(storage)),
      redis_(LiveRedis::Open(redisUrl)),
      subscriber_(LiveRedis::Open(redisUrl)) {
  LiveNode::Options node;
  node.nodeId = options_.nodeId;
  node.leaseMs = options_.leaseMs;
  node.keyPrefix = options_.keyPrefix;
  node_ = options_.random
              ? std::make_unique<LiveNode>(node, options_.rooms, *storage_, *redis_, *subscriber_,
                                           options_.random)
              : std::make_unique<LiveNode>(node, options_.rooms, *storage_, *redis_, *subscriber_);
}

// Destroying a std::thread that is still joinable ends the process, so the loop is joined before
// the members go.
LiveHost::~LiveHost() { Stop(); }

int64_t LiveHost::Now() const { return options_.clock ? options_.clock() : UtcTime::NowMicros(); }

int64_t LiveHost::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool LiveHost::HasRoom(const std::string& roomId) const {
  return std::any_of(options_.rooms.begin(), options_.rooms.end(),
                     [&](const LiveRoomSettings& room) { return room.roomId == roomId; });
}

// Does nothing while a loop thread exists. The flag is cleared before the thread starts, since a
// loop that found it still set from an earlier Stop would end at once.
void LiveHost::Start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { Loop(); });
}

// The loop looks at the flag between passes, so this waits out the current step and the release of
// the leases. It must not be called from the loop's own thread, which cannot join itself.
void LiveHost::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

// With a limit of 32, a connection's 33rd waiting join or message is turned away with false and is
// not queued.
bool LiveHost::Queue(Action action) {
  std::lock_guard lock(mutex_);
  // A player's own messages are limited; the connection's coming and going never is.
  if (action.Limited()) {
    int& queued = queued_[action.key];
    if (queued >= options_.maxQueuedPerConnection) return false;
    ++queued;
  }
  actions_.push_back(std::move(action));
  return true;
}

void LiveHost::Attach(std::shared_ptr<LiveConnection> connection) {
  ++open_;
  Action action;
  action.kind = Action::Kind::Attach;
  // Taken before the move below, which leaves connection empty.
  action.key = connection.get();
  action.connection = std::move(connection);
  Queue(std::move(action));
}

void LiveHost::Detach(LiveConnection* connection) {
  --open_;
  Action action;
  action.kind = Action::Kind::Detach;
  action.key = connection;
  Queue(std::move(action));
}

bool LiveHost::Join(LiveConnection* connection, const JoinMessage& join) {
  Action action;
  action.kind = Action::Kind::Join;
  action.key = connection;
  action.join = join;
  return Queue(std::move(action));
}

bool LiveHost::Claim(LiveConnection* connection, const ClaimMessage& claim) { return Act(connection, claim); }

bool LiveHost::Act(LiveConnection* connection, const LiveMessage& message) {
  Action action;
  action.kind = Action::Kind::Message;
  action.key = connection;
  action.message = message;
  return Queue(std::move(action));
}

// Takes the whole queue with a swap, so the lock is held for bookkeeping alone and reporting
// threads do not wait for storage or Redis. What is reported meanwhile stays for the next pass.
void LiveHost::ApplyQueued() {
  std::vector<Action> actions;
  {
    std::lock_guard lock(mutex_);
    actions.swap(actions_);
    // Counts drop when messages are taken, not when they are applied, so a connection may fill its
    // allowance again meanwhile. An entry that reaches 0 is erased, which keeps the map to
    // connections with something waiting.
    for (const auto& action : actions) {
      if (!action.Limited()) continue;
      auto found = queued_.find(action.key);
      if (found != queued_.end() && --found->second <= 0) queued_.erase(found);
    }
  }
  int64_t now = Now();
  for (auto& action : actions) {
    // Caught per action, so one that fails does not take the rest of the batch with it.
    try {
      Apply(action, now);
    } catch (const std::exception& error) {
      // Redis or the database away while the action was applied or handed on: a join is asked
      // again; a claim is the player's to send again.
      CloudLog::Warning("live: a player's action was not applied: " + std::string(error.what()));
    }
  }
}

// The order within a pass matters: queued actions go in before the step so that it works with
// them, and joins are repeated after the deliveries so that a round start which has just come
// counts as the answer.
void LiveHost::Loop() {
  while (!stopping_) {
    ApplyQueued();
    std::vector<LiveFanOut::Delivery> deliveries;
    const int64_t stepped = SteadyMs();
    try {
      deliveries = node_->Step(Now(), options_.stepWaitMs);
    } catch (const std::exception& error) {
      CloudLog::Warning("live: the rooms' step failed: " + std::string(error.what()));
    }
    // A step waits for the fan-out; one that could not (Redis away) is not run again at once.
    const int64_t spent = SteadyMs() - stepped;
    // With a wait of 25 ms, a step that failed after 5 ms sleeps the other 20. A step that brought
    // deliveries is not held back.
    if (deliveries.empty() && spent < options_.stepWaitMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(options_.stepWaitMs - spent));
    for (const auto& delivery : deliveries) Deliver(delivery);
    AskAgain(Now());
    // Summed aside and stored once, so a metrics page never reads a half-made count.
    int64_t held = 0;
    for (const auto& room : options_.rooms) held += node_->Runs(room.roomId);
    held_ = held;
  }
  // The players of connections that ended while the node stopped leave their rooms before the
  // node gives the rooms up.
  ApplyQueued();
  // An exception that left the thread's function would end the process, so a failed release is
  // logged and the tables are still cleared.
  try {
    node_->ReleaseAll();
  } catch (const std::exception& error) {
    CloudLog::Warning("live: leases not given up (they run out): " + std::string(error.what()));
  }
  held_ = 0;
  connections_.clear();
  rooms_.clear();
}

void LiveHost::Apply(Action& action, int64_t nowMicros) {
  LiveConnection* key = action.key;
  if (action.kind == Action::Kind::Attach) {
    // A new entry starts as answered and with no room, so AskAgain leaves it alone until its first
    // join.
    connections_[key].connection = std::move(action.connection);
    return;
  }
  // An action whose connection was never attached, or is already detached, is dropped here.
  auto found = connections_.find(key);
  if (found == connections_.end()) return;
  Seated& seated = found->second;
  const std::string& player = seated.connection->PlayerId();
  switch (action.kind) {
    case Action::Kind::Join: {
      // 1008 is the WebSocket code for a policy violation. The entry stays in the table until this
      // connection's Detach is applied.
      if (!HasRoom(action.join.room)) {
        seated.connection->Close(1008, "unknown room");
        return;
      }
      // A repeated join of the same room must not list the connection twice, or it would get each
      // delivery twice. On a change of room the old one is left first, while seated.room still
      // names it.
      if (seated.room != action.join.room) {
        if (!seated.room.empty()) LeaveRoom(key, seated, nowMicros);
        seated.room = action.join.room;
        rooms_[seated.room][player].push_back(key);
      }
      // Recorded before the node is asked: if that call throws, the join still stands as
      // unanswered and AskAgain repeats it.
      seated.join = action.join;
      seated.answered = false;
      seated.askedAtMs = SteadyMs();
      node_->Join(seated.room, player, seated.connection->DisplayName(), seated.join, nowMicros);
      return;
    }
    case Action::Kind::Message: {
      if (seated.room.empty()) {
        // No round to judge it in: answered here, as the room would answer it.
        std::optional<LiveMessage> refused;
        // Claims, purchases and power-ups are refused and counted here. Other kinds, such as a
        // declined purchase, leave refused empty and get no answer.
        if (const auto* claim = std::get_if<ClaimMessage>(&action.message)) {
          ownMetrics_.Refused("RoundNotRunning");
          refused = ClaimResultMessage{claim->round, claim->card, false, "RoundNotRunning", {}};
        } else if (const auto* buy = std::get_if<ExtraBallsMessage>(&action.message)) {
          ownMetrics_.ExtraBallsRefused("RoundNotRunning");
          refused = ExtraBallsResultMessage{buy->round, false, "RoundNotRunning", 0};
        } else if (const auto* use = std::get_if<PowerUpMessage>(&action.message)) {
          ownMetrics_.PowerUpRefused("RoundNotRunning");
          refused = PowerUpResultMessage{use->round, use->kind, false, "RoundNotRunning", {}};
        }
        if (refused)
          seated.connection->Send(std::make_shared<const std::string>(LiveMessageCodec::Encode(*refused)), 0);
        return;
      }
      node_->Act(seated.room, player, action.message, nowMicros);
      return;
    }
    case Action::Kind::Detach: {
      std::shared_ptr<LiveConnection> keep = seated.connection;  // until its entries are gone
      if (!seated.room.empty()) LeaveRoom(key, seated, nowMicros);
      connections_.erase(found);
      return;
    }
    case Action::Kind::Attach:
      return;
  }
}

// The connection leaves its room; the player leaves it only when no other of their connections
// is in it (a player who came back on a new connection before the old one ended stays).
void LiveHost::LeaveRoom(LiveConnection* key, Seated& seated, int64_t nowMicros) {
  // A copy, because seated.room is cleared below while the name is still needed for the lookup and
  // the node.
  const std::string room = seated.room;
  const std::string& player = seated.connection->PlayerId();
  seated.room.clear();
  seated.answered = true;
  auto inRoom = rooms_.find(room);
  if (inRoom == rooms_.end()) return;
  auto& players = inRoom->second;
  auto theirs = players.find(player);
  if (theirs == players.end()) return;
  // With two connections in the room, the end of the first leaves the second listed and returns
  // below. The end of the second removes the player, then the room if nobody else is in it, and
  // tells the node.
  std::erase(theirs->second, key);
  if (!theirs->second.empty()) return;
  players.erase(theirs);
  if (players.empty()) rooms_.erase(inRoom);
  node_->Leave(room, player, nowMicros);
}

void LiveHost::Deliver(const LiveFanOut::Delivery& delivery) {
  auto inRoom = rooms_.find(delivery.roomId);
  if (inRoom == rooms_.end()) return;
  const LiveOutgoing& outgoing = delivery.outgoing;
  // One immutable text is shared through the pointer, so a room of a thousand connections costs
  // one encoding.
  auto text = std::make_shared<const std::string>(LiveMessageCodec::Encode(outgoing.message));
  const auto* call = std::get_if<CallMessage>(&outgoing.message);
  const int64_t sentAtUs = call ? call->sentAtUs : 0;
  const bool start = std::holds_alternative<RoundStartMessage>(outgoing.message);
  // A round start for the whole room does not settle a join. One addressed to the player does, on
  // each of their connections in this room.
  auto hand = [&](const std::vector<LiveConnection*>& keys) {
    for (LiveConnection* key : keys) {
      auto found = connections_.find(key);
      if (found == connections_.end()) continue;
      found->second.connection->Send(text, sentAtUs);
      // The player's own round start answers their join.
      if (start && !outgoing.playerId.empty()) found->second.answered = true;
    }
  };
  if (outgoing.playerId.empty()) {
    for (const auto& [player, keys] : inRoom->second) hand(keys);
  } else if (auto theirs = inRoom->second.find(outgoing.playerId); theirs != inRoom->second.end()) {
    hand(theirs->second);
  }
}

// With rejoinAfterMs at 1000, a join asked at 5000 is passed over at 5400 and asked again at 6000,
// and so on until it is answered or the room is left.
void LiveHost::AskAgain(int64_t nowMicros) {
  const int64_t now = SteadyMs();
  for (auto& [key, seated] : connections_) {
    if (seated.answered || seated.room.empty() || now - seated.askedAtMs < options_.rejoinAfterMs) continue;
    // Stamped before the call, so a join that fails also waits the full time instead of being
    // tried on each pass.
    seated.askedAtMs = now;
    try {
      node_->Join(seated.room, seated.connection->PlayerId(), seated.connection->DisplayName(), seated.join,
                  nowMicros);
    } catch (const std::exception& error) {
      CloudLog::Warning("live: a join was not handed on: " + std::string(error.what()));
    }
  }
}

std::string LiveHost::RenderMetrics() const {
  const LiveMetrics& rooms = node_->Metrics();
  std::string out;
  auto line = [&](const char* name, const char* type, const char* help, int64_t value) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
           std::to_string(value) + "\n";
  };
  // Counted in Attach and Detach themselves, so it may run ahead of what the loop has applied.
  line("bingo_live_connections", "gauge", "Live-room WebSocket connections open now.", open_);
  line("bingo_live_rooms", "gauge", "Live rooms this node knows.",
       static_cast<int64_t>(options_.rooms.size()));
  line("bingo_live_rooms_held", "gauge", "Live rooms whose rounds this node runs now (it holds their lease).",
       held_);
  line("bingo_live_rounds_started_total", "counter", "Live rounds whose calls this node started.",
       rooms.roundsStarted);
  line("bingo_live_rounds_finished_total", "counter", "Live rounds this node finished.",
       rooms.roundsFinished);
  line("bingo_live_calls_total", "counter", "Balls this node called in live rounds.", rooms.calls);
  line("bingo_live_claims_accepted_total", "counter", "Bingo claims this node accepted.",
       rooms.claimsAccepted);
  out +=
      "# HELP bingo_live_claims_refused_total Bingo claims refused, by reason.\n"
      "# TYPE bingo_live_claims_refused_total counter\n";
  // Names and counts share an index. The node's refusals and the host's own are added: 3 and 2
  // under one reason print as 5.
  for (size_t i = 0; i < LiveMetrics::kRefusals.size(); ++i) {
    out += "bingo_live_claims_refused_total{reason=\"" + std::string(LiveMetrics::kRefusals[i]) + "\"} " +
           std::to_string(rooms.claimsRefused[i] + ownMetrics_.claimsRefused[i]) + "\n";
  }
  auto byReason = [&](const char* name, const char* help, const auto& reasons, const auto& counted,
                      const auto& own) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " counter\n";
    for (size_t i = 0; i < reasons.size(); ++i) {
      out += std::string(name) + "{reason=\"" + std::string(reasons[i]) + "\"} " +
             std::to_string(counted[i] + own[i]) + "\n";
    }
  };
  line("bingo_live_extra_ball_purchases_total", "counter",
       "Purchases of five extra balls this node accepted.", rooms.extraBallPurchases);
  byReason("bingo_live_extra_ball_purchases_refused_total", "Purchases of extra balls refused, by reason.",
           LiveMetrics::kExtraBallRefusals, rooms.extraBallsRefused, ownMetrics_.extraBallsRefused);
  line("bingo_live_extra_ball_calls_total", "counter",
       "Extra balls this node called to the players who bought them.", rooms.extraBallCalls);
  line("bingo_live_power_ups_accepted_total", "counter",
       "Power-ups this node accepted (their cells picked by it).", rooms.powerUpsAccepted);
  byReason("bingo_live_power_ups_refused_total", "Power-ups refused, by reason.",
           LiveMetrics::kPowerUpRefusals, rooms.powerUpsRefused, ownMetrics_.powerUpsRefused);
  line("bingo_live_takeovers_total", "counter", "Live rooms this node took over from another node.",
       rooms.takeovers);
  line("bingo_live_slow_clients_dropped_total", "counter",
       "Live connections closed because they did not read what was sent.", slowDropped_);
  out += fanOut_.Render("bingo_live_fanout_seconds",
                        "Time from a call's publishing to its hand-over to each connection's write.");
  return out;
}

}  // namespace cloud
