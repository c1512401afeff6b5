#include "cloud/live/LiveFanOut.h"

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveRedis.h"

namespace cloud {

LiveFanOut::LiveFanOut(LiveRedis& redis, std::string keyPrefix)
    : redis_(redis), prefix_(std::move(keyPrefix)) {}

std::string LiveFanOut::Channel(const std::string& roomId) const {
  return prefix_ + "live:{" + roomId + "}:room";
}

void LiveFanOut::Publish(const std::string& roomId, const LiveOutgoing& outgoing) {
  // The player it is for (empty: everyone), a line break, the message as a connection gets it.
  redis_.Command(
      {"PUBLISH", Channel(roomId), outgoing.playerId + "\n" + LiveMessageCodec::Encode(outgoing.message)});
}

void LiveFanOut::Subscribe(const std::vector<std::string>& roomIds) {
  for (const auto& roomId : roomIds) redis_.Command({"SUBSCRIBE", Channel(roomId)});
}

std::optional<LiveFanOut::Delivery> LiveFanOut::Receive(int timeoutMs) {
  for (;;) {
    auto answer = redis_.Receive(timeoutMs);
    if (!answer) return std::nullopt;
    // ["message", channel, payload]; confirmations of subscriptions are passed over.
    if (answer->kind != LiveRedis::Answer::Kind::List || answer->list.size() != 3 ||
        answer->list[0].text != "message")
      continue;
    const std::string& channel = answer->list[1].text;
    const std::string& payload = answer->list[2].text;
    const std::string head = prefix_ + "live:{", tail = "}:room";
    auto lineBreak = payload.find('\n');
    if (channel.size() < head.size() + tail.size() || channel.compare(0, head.size(), head) != 0 ||
        lineBreak == std::string::npos) {
      CloudLog::Warning("live fan-out: a message of an unknown shape skipped");
      continue;
    }
    auto decoded = LiveMessageCodec::Decode(std::string_view(payload).substr(lineBreak + 1));
    if (!decoded.message) {
      CloudLog::Warning("live fan-out: a message skipped: " + decoded.error);
      continue;
    }
    Delivery delivery;
    delivery.roomId = channel.substr(head.size(), channel.size() - head.size() - tail.size());
    delivery.outgoing.playerId = payload.substr(0, lineBreak);
    delivery.outgoing.message = std::move(*decoded.message);
    return delivery;
  }
}

}  // namespace cloud
