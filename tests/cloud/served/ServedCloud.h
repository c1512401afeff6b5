#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cloud/server/CloudBackend.h"
#include "cloud/server/CloudServer.h"
#include "cloud/server/ServerOptions.h"

namespace cloud {

// `bingo-cloud serve` inside the test process: a backend and an HTTP server on a loopback port the
// system picks, served by a thread of its own until Stop() or destruction.
class ServedCloud {
 public:
  ServedCloud(BackendOptions backend, ServerOptions server = LoopbackOptions());
  ~ServedCloud();

  // Loopback, port 0, no rate limits (tests that want them set their own), no access log noise,
  // idle connections closed after a second.
  static ServerOptions LoopbackOptions();

  const std::string& url() const { return url_; }
  int port() const { return server_->Port(); }
  CloudService& service() { return backend_->service(); }
  CloudServer& server() { return *server_; }
  // Stops taking requests, finishes those in flight and closes the storage.
  void Stop();

 private:
  std::unique_ptr<CloudBackend> backend_;
  std::unique_ptr<CloudServer> server_;
  std::thread thread_;
  std::string url_;
};

}  // namespace cloud
