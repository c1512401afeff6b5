#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cloud {

struct StoredAccount {
  int64_t rowId = 0;     // the storage's own key, never shown to players
  std::string playerId;  // the public account id
  std::optional<std::string> displayName;
  int64_t createdUnixSeconds = 0;
};

}  // namespace cloud
