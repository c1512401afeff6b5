#pragma once

#include <cstdint>

namespace engine {

// Counts open connections whose traffic comes in real time (a WebSocket to a server that keeps
// its own clock). While one is open, a platform with virtual clocks must not let its clock run
// ahead of the real time that has passed, or the game would see the far side fall behind.
//
// Begin answers a token for End, so a reset in between (tests) makes the late End harmless.
class RealTimeLinks {
 public:
  static uint64_t Begin();
  static void End(uint64_t token);
  static int Open();
  // Forgets every link; an End of a token from before does nothing.
  static void ResetStatics();
};

}  // namespace engine
