#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

  // /metrics on an address of its own (then not on the main one); a port of -1 keeps it on the
  // main address, 0 picks a free one.
  std::string metricsHost = "127.0.0.1";
  int metricsPort = -1;

  // Proxies whose X-Forwarded-For (and X-Request-Id) are believed: the client address they name
  // is the one rate limits and the access log use. Any other peer is taken as the client.
  std::vector<std::string> trustedProxies;

  size_t maxBodyBytes = 256 * 1024;  // larger request bodies answer 413, chunked or not
  int readTimeoutSeconds = 5;        // a request head not whole this long after its first byte
  int bodyTimeoutSeconds = 10;       // a body not whole this long after its head
  int writeTimeoutSeconds = 5;       // an answer not taken (plus a second per 64 KiB)
  int idleTimeoutSeconds = 5;        // an idle kept-alive connection is closed after this
  int maxConnections = 64;           // more at once answer 503 "TooManyConnections"
  // Live-room WebSockets open at once (they are long-lived and counted apart); more answer 503.
  int maxLiveConnections = 10000;
  int listenBacklog = 0;  // connections the system queues before accept; 0 = its most

  // Threads that wait on sockets (0: up to 4, from the cores) and threads that run the cloud's
  // calls into its stores (0: twice the calls the storage serves at once, at least 4).
  int ioThreads = 0;
  int workerThreads = 0;

  // Token buckets: sustained requests per second and the burst allowed on top (0 disables).
  double playerRequestsPerSecond = 20;
  double playerBurst = 60;
  double addressRequestsPerSecond = 100;
  double addressBurst = 300;

  // What a 503 (a store away, too many connections) tells the client to wait.
  int retryAfterSeconds = 5;

  // The boards live in Redis: readiness names it beside the storage.
  bool redisBoards = false;

  bool accessLog = true;
};

}  // namespace cloud
