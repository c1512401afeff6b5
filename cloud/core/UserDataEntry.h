#pragma once

#include <string>

namespace cloud {

// One key of a player's user data. Values are texts; numbers travel in decimal.
struct UserDataEntry {
  std::string key;
  std::string value;
};

}  // namespace cloud
