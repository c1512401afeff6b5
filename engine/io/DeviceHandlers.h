#pragma once

#include <functional>
#include <string>

namespace engine {

// What the platform does for Device's requests. An empty member keeps the default, which only
// logs what would have happened, so the game runs the same where a platform lacks the feature.
struct DeviceHandlers {
  std::function<void(bool shown)> setBusyIndicator;
  // True when the link was handed to something that opens it; false when it was refused.
  std::function<bool(const std::string& url)> openURL;
  std::function<void(const std::string& text)> share;
  std::function<void()> quit;
};

}  // namespace engine
