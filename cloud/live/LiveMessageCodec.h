#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/live/LiveMessage.h"

namespace cloud {

// The live room's messages as small JSON texts: {"v":1,"type":"call","round":7,...}. Decoding
// takes text from the network and trusts none of it: a message too long, not JSON, of another
// version or type, with a field missing, of the wrong kind or out of its range is refused with
// a reason, never half read. Fields it does not know are ignored, so a later version can add
// some.
class LiveMessageCodec {
 public:
  static constexpr int kVersion = 1;
  static constexpr size_t kMaxBytes = 16 * 1024;

  struct Decoded {
    std::optional<LiveMessage> message;
    std::string error;  // why it was refused; empty when it was read
  };

  static std::string Encode(const LiveMessage& message);
  static Decoded Decode(std::string_view text);
  // "join", "roundStart", "call", "claim", "claimResult", "standings", "roundEnd", "extraBalls",
  // "declineExtraBalls", "extraBallsResult", "powerUp", "powerUpResult".
  static const char* TypeName(const LiveMessage& message);
  // "SingleDaub", "DoubleDaub", "InstantBingo".
  static const char* PowerUpName(PowerUpMessage::Kind kind);
};

}  // namespace cloud
