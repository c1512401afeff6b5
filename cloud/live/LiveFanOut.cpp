/*
 * Carries live-room traffic between nodes over Redis publish/subscribe, on two channels per room:
 * one for messages going out to players, one for players' actions on their way to the node that
 * runs the room. The sender encodes the message and wraps it with whom it concerns; the receiver
 * takes the room from the channel's name and unwraps the rest. Subscribing has to come before
 * receiving. What cannot be read is logged and skipped, so one bad message does not end the
 * reading.
 */
#include "cloud/live/LiveFanOut.h"

#include <nlohmann/json.hpp>

#include "cloud/core/CloudLog.h"
#include "cloud/live/LiveMessageCodec.h"
#include "cloud/live/LiveRedis.h"

namespace cloud {

// Only a reference to the connection is kept, so it must outlive this object.
LiveFanOut::LiveFanOut(LiveRedis& redis, std::string keyPrefix)
    : redis_(redis), prefix_(std::move(keyPrefix)) {}

// Prefix "x:" and room "r1" give "x:live:{r1}:room". Receive takes this form apart again, so the
// two must change together. In a Redis Cluster the braces are a hash tag: with no brace in the
// prefix, both channels of a room fall in one slot.
std::string LiveFanOut::Channel(const std::string& roomId, const char* kind) const {
  return prefix_ + "live:{" + roomId + "}:" + kind;
}

void LiveFanOut::Publish(const std::string& roomId, const LiveOutgoing& outgoing) {
  // The player it is for (empty: everyone), a line break, the message as a connection gets it.
  redis_.Command({"PUBLISH", Channel(roomId, "room"),
                  outgoing.playerId + "\n" + LiveMessageCodec::Encode(outgoing.message)});
}

void LiveFanOut::PublishAction(const std::string& roomId, const LiveAction& action) {
  // Indexed by the enum's value, so the order must stay that of LiveAction::Kind; ReadAction
  // matches these same words.
  static const char* const kKinds[] = {"join", "message", "leave"};
  // The message travels as encoded text inside the JSON. It is filled in for a leave too, because
  // ReadAction refuses an action whose message is absent or does not decode.
  nlohmann::json payload = {{"kind", kKinds[static_cast<int>(action.kind)]},
                            {"player", action.playerId},
                            {"name", action.displayName},
                            {"message", LiveMessageCodec::Encode(action.message)}};
  // With `replace`, bytes that are not UTF-8 (in a display name, say) become U+FFFD; the default
  // handler would throw.
  redis_.Command({"PUBLISH", Channel(roomId, "actions"),
                  payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
}

void LiveFanOut::Subscribe(const std::vector<std::string>& roomIds) {
  // One command for every channel: its first confirmation is the command's answer and the others
  // wait to be read with the messages. (A second command sent while confirmations wait would be
  // answered by one of them, and left unsent.)
  std::vector<std::string> command = {"SUBSCRIBE"};
  for (const auto& roomId : roomIds) {
    command.push_back(Channel(roomId, "room"));
    command.push_back(Channel(roomId, "actions"));
  }
  // With no rooms there is only the bare word, and Redis answers SUBSCRIBE without a channel with
  // an error.
  if (command.size() > 1) redis_.Command(command);
}

namespace {

// Gives either an action or nothing with `error` set, which the caller logs.
std::optional<LiveAction> ReadAction(const std::string& payload, std::string* error) {
  // Without exceptions, broken JSON yields a discarded value, which is not an object and so fails
  // the check below.
  auto json = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string() || !json.contains("player") ||
      !json["player"].is_string() || !json.contains("name") || !json["name"].is_string() ||
      !json.contains("message") || !json["message"].is_string()) {
    *error = "an action of an unknown shape";
    return std::nullopt;
  }
  LiveAction action;
  std::string kind = json["kind"].get<std::string>();
  if (kind == "join") {
    action.kind = LiveAction::Kind::Join;
  } else if (kind == "message" || kind == "claim") {
    // ("claim": as a node that handed on only claims wrote it.)
    action.kind = LiveAction::Kind::Message;
  } else if (kind == "leave") {
    action.kind = LiveAction::Kind::Leave;
  } else {
    *error = "an action of an unknown kind";
    return std::nullopt;
  }
  action.playerId = json["player"].get<std::string>();
  action.displayName = json["name"].get<std::string>();
  auto decoded = LiveMessageCodec::Decode(json["message"].get<std::string>());
  if (!decoded.message) {
    *error = decoded.error;
    return std::nullopt;
  }
  action.message = std::move(*decoded.message);
  return action;
}

}  // namespace

// Gives the next readable delivery, or nothing once the connection gives no answer. Each skipped
// message starts a new wait with the full timeout, so a call can last longer than `timeoutMs`.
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
    const std::string head = prefix_ + "live:{";
    // Searched from the end, so a room id that itself holds "}:" stays whole: "{a}:b}:room" gives
    // room "a}:b".
    auto close = channel.rfind("}:");
    // The last test keeps the length of the room id from wrapping below zero when the only "}:"
    // lies inside the prefix.
    if (channel.compare(0, head.size(), head) != 0 || close == std::string::npos || close < head.size()) {
      CloudLog::Warning("live fan-out: a message on an unknown channel skipped");
      continue;
    }
    Delivery delivery;
    delivery.roomId = channel.substr(head.size(), close - head.size());
    std::string kind = channel.substr(close + 2);
    std::string error;
    if (kind == "actions") {
      auto action = ReadAction(payload, &error);
      if (!action) {
        CloudLog::Warning("live fan-out: an action skipped: " + error);
        continue;
      }
      delivery.isAction = true;
      delivery.action = std::move(*action);
      return delivery;
    }
    // The first line break ends the player id; later ones belong to the message. At position 0 the
    // id is empty, and the message is for everyone.
    auto lineBreak = payload.find('\n');
    if (kind != "room" || lineBreak == std::string::npos) {
      CloudLog::Warning("live fan-out: a message of an unknown shape skipped");
      continue;
    }
    auto decoded = LiveMessageCodec::Decode(std::string_view(payload).substr(lineBreak + 1));
    if (!decoded.message) {
      CloudLog::Warning("live fan-out: a message skipped: " + decoded.error);
      continue;
    }
    delivery.outgoing.playerId = payload.substr(0, lineBreak);
    delivery.outgoing.message = std::move(*decoded.message);
    return delivery;
  }
}

}  // namespace cloud
