#pragma once

#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

// A Redis of the test's own: no TCP port, a socket in a temporary folder, nothing saved to disk,
// so a restart starts empty (as a Redis that lost its memory would).
class RedisServer {
 public:
  RedisServer();
  ~RedisServer();
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  std::string Url() const { return "unix://" + socket_; }
  void Stop();
  // Starts again, empty.
  void Start();
  // Stalls the server (it keeps its connections but answers nothing) and lets it go on again.
  void Pause();
  void Resume();

 private:
  std::string folder_;
  std::string socket_;
  ChildProcess server_;
};

}  // namespace testsupport
