#pragma once

#include <string>

#include "engine/io/DeviceHandlers.h"

namespace engine {

// The device the game runs on: its unique identifier and the few things the game asks of it.
class Device {
 public:
  // 32 lowercase hex characters, made once and kept in "device-id" in the data folder, so it
  // stays the same across restarts. A damaged id file is replaced by a fresh id (and logged).
  // Without a data folder the id lives for this run only.
  static std::string deviceUniqueIdentifier();
  static void SetDataFolder(const std::string& folder);

  static void SetBusyIndicator(bool shown);
  // False when the platform refused the link or could not start its opener, so that a caller
  // with another link to offer (a store web page for a deep link) can try that one.
  static bool OpenURL(const std::string& url);
  static void Share(const std::string& text);
  static void Quit();
  static void SetHandlers(DeviceHandlers handlers);

  static void ResetStatics();
};

}  // namespace engine
