#pragma once

#include <string>

#include "engine/io/DateTime.h"

namespace game {

// Small helpers around the stored date-time texts.
class ServiceUtils {
 public:
  // The date-time stored under the preferences key, read without zone. An absent key reads as
  // 22 October 2018 14:22:22. A text that cannot be read is replaced by the device's current local
  // time, which is stored (and flushed) under the key and returned.
  static engine::DateTime GetTime(const std::string& playerPrefKey);

  // What an absent key reads as.
  static constexpr const char* kDefaultTimeText = "10/22/2018 2:22:22 PM";
};

}  // namespace game
