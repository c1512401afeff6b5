#pragma once

#include <cstddef>
#include <string>

namespace cloud {

// How `bingo-cloud serve` listens and what it allows. The defaults suit one machine behind no
// proxy; every limit is a command-line option.
struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: a free port the system picks (see CloudServer::Port)

  // HTTPS when both are given (PEM files).
  std::string tlsCertPath;
  std::string tlsKeyPath;

  // Static files served beside the API (the browser build); empty serves none.
  std::string webDir;

  size_t maxBodyBytes = 256 * 1024;  // larger request bodies answer 413
  int readTimeoutSeconds = 5;        // a request that stalls this long is dropped
  int writeTimeoutSeconds = 5;
  int idleTimeoutSeconds = 5;  // an idle kept-alive connection is closed after this
  int maxConnections = 64;     // more at once answer 503 "TooManyConnections"

  // Token buckets: sustained requests per second and the burst allowed on top (0 disables).
  double playerRequestsPerSecond = 20;
  double playerBurst = 60;
  double addressRequestsPerSecond = 100;
  double addressBurst = 300;

  // What a 503 (a store away, too many connections) tells the client to wait.
  int retryAfterSeconds = 5;

  bool accessLog = true;
};

}  // namespace cloud
