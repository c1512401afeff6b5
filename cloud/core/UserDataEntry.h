#pragma once

#include <string>

namespace cloud {

// One key of a player's user data. Values are texts; numbers travel in decimal.
struct UserDataEntry {
  std::string key;
  std::string value;

  // The account's user-data version lives beside its keys under this key: a count, started by
  // the first write that names a version and raised by every write after it. A write that names
  // it gives the version its values were based on (0 for an account without one), and is refused
  // (409 "StaleUserData") when the account has moved on since; a write without it is taken as it
  // is. The key cannot be set directly.
  static constexpr const char* kVersionKey = "dataVersion";
};

}  // namespace cloud
