#include "cloud/live/LiveNode.h"

#include <chrono>

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveRoom.h"
#include "cloud/storage/StorageError.h"

namespace cloud {

LiveNode::LiveNode(Options options, std::vector<LiveRoomSettings> rooms, Storage& storage, LiveRedis& redis,
                   LiveRedis& subscriber, LiveDealer::RandomBelow random)
    : options_(std::move(options)),
      rooms_(std::move(rooms)),
      storage_(storage),
      redis_(redis),
      random_(std::move(random)),
      publisher_(redis, options_.keyPrefix),
      subscriber_(subscriber, options_.keyPrefix) {
  for (const auto& room : rooms_) {
    roomIds_.push_back(room.roomId);
    leases_.emplace(std::piecewise_construct, std::forward_as_tuple(room.roomId),
                    std::forward_as_tuple(redis_, room.roomId, options_.nodeId, options_.keyPrefix));
  }
}

LiveNode::~LiveNode() = default;

const LiveRoomSettings* LiveNode::SettingsOf(const std::string& roomId) const {
  for (const auto& room : rooms_) {
    if (room.roomId == roomId) return &room;
  }
  return nullptr;
}

bool LiveNode::Runs(const std::string& roomId) const { return held_.count(roomId) > 0; }

void LiveNode::Send(const std::string& roomId, const std::vector<LiveOutgoing>& out) {
  for (const auto& outgoing : out) {
    if (!std::holds_alternative<CallMessage>(outgoing.message)) {
      publisher_.Publish(roomId, outgoing);
      continue;
    }
    // Stamped as it leaves, with the machine's own clock (never the room's), so the nodes can
    // tell how long a call took to reach each player.
    LiveOutgoing stamped = outgoing;
    std::get<CallMessage>(stamped.message).sentAtUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                                          std::chrono::system_clock::now().time_since_epoch())
                                                          .count();
    publisher_.Publish(roomId, stamped);
  }
}

void LiveNode::Drop(const std::string& roomId) {
  auto found = held_.find(roomId);
  if (found == held_.end()) return;
  try {
    leases_.at(roomId).Release(found->second.token);
  } catch (const StorageError&) {
    // The lease runs out by itself.
  }
  held_.erase(found);
}

void LiveNode::Apply(const std::string& roomId, const LiveAction& action, int64_t nowMicros) {
  auto found = held_.find(roomId);
  if (found == held_.end()) return;
  LiveRoom& room = *found->second.room;
  std::vector<LiveOutgoing> out;
  if (action.kind == LiveAction::Kind::Join) {
    if (const auto* join = std::get_if<JoinMessage>(&action.message))
      out = room.Join(action.playerId, action.displayName, *join, nowMicros);
  } else if (action.kind == LiveAction::Kind::Message) {
    out = room.Act(action.playerId, action.message, nowMicros);
  } else {
    out = room.Leave(action.playerId, nowMicros);
  }
  Send(roomId, out);
  if (room.Lost()) Drop(roomId);
}

void LiveNode::Join(const std::string& roomId, const std::string& playerId, const std::string& displayName,
                    const JoinMessage& join, int64_t nowMicros) {
  if (!SettingsOf(roomId)) return;
  LiveAction action{LiveAction::Kind::Join, playerId, displayName, join};
  if (Runs(roomId)) {
    Apply(roomId, action, nowMicros);
  } else {
    publisher_.PublishAction(roomId, action);
  }
}

void LiveNode::Claim(const std::string& roomId, const std::string& playerId, const ClaimMessage& claim,
                     int64_t nowMicros) {
  Act(roomId, playerId, claim, nowMicros);
}

void LiveNode::Act(const std::string& roomId, const std::string& playerId, const LiveMessage& message,
                   int64_t nowMicros) {
  if (!SettingsOf(roomId)) return;
  LiveAction action{LiveAction::Kind::Message, playerId, "", message};
  if (Runs(roomId)) {
    Apply(roomId, action, nowMicros);
  } else {
    publisher_.PublishAction(roomId, action);
  }
}

void LiveNode::Leave(const std::string& roomId, const std::string& playerId, int64_t nowMicros) {
  if (!SettingsOf(roomId)) return;
  LiveAction action{LiveAction::Kind::Leave, playerId, "", JoinMessage{roomId, 1}};
  if (Runs(roomId)) {
    Apply(roomId, action, nowMicros);
  } else {
    publisher_.PublishAction(roomId, action);
  }
}

void LiveNode::StepRoom(const LiveRoomSettings& settings, int64_t nowMicros) {
  const std::string& id = settings.roomId;
  auto& lease = leases_.at(id);
  auto found = held_.find(id);
  if (found != held_.end()) {
    // A lease that could not be renewed is another node's by now, or will be soon.
    if (!lease.Renew(found->second.token, options_.leaseMs)) {
      CloudLog::Warning("live room " + id + ": lease lost by node " + options_.nodeId);
      held_.erase(found);
      return;
    }
  } else {
    int64_t token = lease.Acquire(options_.leaseMs);
    if (token == 0) return;
    // Storage is read only by the node that got the lease. A Redis that restarted empty hands
    // out small tokens again: the lease is then taken anew above the stored one.
    int64_t stored = LiveRoom::StoredFence(storage_, id);
    if (token <= stored) {
      lease.Release(token);
      token = lease.Acquire(options_.leaseMs, stored);
      if (token == 0) return;
    }
    auto room = std::make_unique<LiveRoom>(settings, storage_, random_);
    room->SetFence(token);
    room->SetMetrics(&metrics_);
    std::vector<LiveOutgoing> opened = room->Open(nowMicros);
    if (room->Lost()) {
      lease.Release(token);
      return;
    }
    CloudLog::Info("live room " + id + " is run by node " + options_.nodeId);
    // A room some node ran before (its round stored under a token) is taken over.
    if (token > 1) ++metrics_.takeovers;
    found = held_.emplace(id, Held{token, std::move(room)}).first;
    Send(id, opened);
  }
  LiveRoom& room = *found->second.room;
  Send(id, room.Tick(nowMicros));
  if (room.Lost()) Drop(id);
}

std::vector<LiveFanOut::Delivery> LiveNode::Step(int64_t nowMicros, int waitMs) {
  for (const auto& settings : rooms_) {
    try {
      StepRoom(settings, nowMicros);
      if (paused_.erase(settings.roomId) > 0)
        CloudLog::Info("live room " + settings.roomId + ": node " + options_.nodeId +
                       " reaches Redis and the database again");
    } catch (const StorageError& error) {
      // Redis or the database away. Without a renewed lease this node cannot know it still holds
      // the room, so it stops running it; the stored round waits for whoever holds it next. Said
      // once per outage, not at every step.
      if (paused_.insert(settings.roomId).second) {
        CloudLog::Warning("live room " + settings.roomId + " paused on node " + options_.nodeId + ": " +
                          error.what());
      }
      held_.erase(settings.roomId);
    }
  }

  std::vector<LiveFanOut::Delivery> deliveries;
  try {
    if (!subscribed_) {
      subscriber_.Subscribe(roomIds_);
      subscribed_ = true;
    }
    int wait = waitMs;
    while (auto delivery = subscriber_.Receive(wait)) {
      wait = 0;
      if (delivery->isAction) {
        Apply(delivery->roomId, delivery->action, nowMicros);
      } else {
        deliveries.push_back(std::move(*delivery));
      }
    }
    if (fanOutDown_) {
      fanOutDown_ = false;
      CloudLog::Info("live fan-out on node " + options_.nodeId + " is back");
    }
  } catch (const StorageError& error) {
    // Subscribed again on the next step; what was missed meanwhile, players catch up on by
    // joining again.
    if (!fanOutDown_) CloudLog::Warning("live fan-out on node " + options_.nodeId + ": " + error.what());
    fanOutDown_ = true;
    subscribed_ = false;
  }
  return deliveries;
}

void LiveNode::ReleaseAll() {
  std::vector<std::string> ids;
  for (const auto& [id, held] : held_) ids.push_back(id);
  for (const auto& id : ids) Drop(id);
}

}  // namespace cloud
