#pragma once

#include <string>

namespace cloud {

// Where the game opens its live-room connection: the cloud's WebSocket address
// ("ws://host:port/v1/live", or "wss://..."), the session ticket the connection is opened with,
// and the CA file a wss address is checked against (empty: the system's authorities). The ticket
// is the login's secret: it goes on that one connection and is never logged or stored.
struct LiveAddress {
  std::string url;
  std::string ticket;
  std::string caFile;
};

}  // namespace cloud
