#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cloud {

struct PlayerProfile {
  std::string playerId;
  std::optional<std::string> displayName;  // absent while not chosen
  int64_t createdUnixSeconds = 0;
};

}  // namespace cloud
