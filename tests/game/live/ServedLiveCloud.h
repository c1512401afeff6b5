#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "support/RedisServer.h"

namespace cloud {
class CloudBackend;
class CloudServer;
class LiveHost;
}  // namespace cloud

namespace game {

// A served cloud with live rooms inside the test process: SQLite in `folder`, a Redis of its own
// for the rooms' fan-out, one room "Live" at a quick pace, and the HTTP and WebSocket server on a
// loopback port the system picks. Its clock starts at `startMicros` and runs on in real time, as
// `bingo-cloud serve --clock` does.
class ServedLiveCloud {
 public:
  struct Options {
    int64_t startMicros = 0;
    int paceMs = 250;
    int waitMs = 500;
    int size = 10;
    std::string tlsCertFile, tlsKeyFile;  // both set: https and wss
  };
  ServedLiveCloud(const std::string& folder, Options options);
  ~ServedLiveCloud();

  std::string url() const;
  int port() const;

 private:
  testsupport::RedisServer redis_;
  std::unique_ptr<cloud::CloudBackend> backend_;
  std::unique_ptr<cloud::LiveHost> live_;
  std::unique_ptr<cloud::CloudServer> server_;
  std::thread thread_;
};

}  // namespace game
