#pragma once

namespace cloud {

// Sends the cloud's log lines to the game's log (engine::Debug), so that the embedded cloud
// logs where everything else the game does is logged. Safe to call more than once.
class EngineCloudLog {
 public:
  static void Connect();
};

}  // namespace cloud
