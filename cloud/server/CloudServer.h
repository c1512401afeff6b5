#pragma once

#include <memory>
#include <string>

#include "cloud/server/ServerOptions.h"

namespace cloud {

class CloudService;
class LiveHost;
class ServerMetrics;
class ServicePool;

// The game cloud over HTTP/JSON: every operation of cloud::Client as `POST /v1/<Operation>` with a
// JSON body, the session ticket in "Authorization: Bearer ...", answers as JSON and errors as
// {"error": {"status", "code", "message", "details"}} with the same HTTP status. Also
// `GET /health/live` (the process answers), `GET /health/ready` and `GET /health` (every store the
// node needs answers, each named with its state), `GET /metrics` (Prometheus text; on an address
// of its own when the options give one) and, with a web folder, its static files. With live rooms,
// `GET /v1/live` upgrades to a WebSocket for them: the session ticket comes as the subprotocol
// "ticket.<ticket>" beside "bingo-live.1" and is checked before the upgrade.
//
// Connections are served by a fixed pool of I/O threads that only wait on sockets; the cloud's
// calls, which block on the stores, run on a pool of worker threads and their answers are written
// back by the connection's I/O thread, in the order the requests came.
class CloudServer {
 public:
  CloudServer(CloudService& service, ServerOptions options);
  // Serves a node's pool: each request runs on a service lent for it.
  CloudServer(ServicePool& pool, ServerOptions options);
  ~CloudServer();
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  // Serves the live rooms of `host` at /v1/live (before Run; the host must outlive the server's
  // Run). Without it, /v1/live answers 404 "LiveRoomsOff".
  void ServeLive(LiveHost& host);

  // Binds the listening socket; false (with the reason) when it cannot, or when the TLS files do
  // not load.
  bool Bind(std::string* error);
  // The port bound (the chosen one when the options asked for 0).
  int Port() const;
  // The port of the metrics address; -1 without one.
  int MetricsPort() const;
  // "http://127.0.0.1:8787" or "https://...".
  std::string Url() const;
  // Serves until Stop(); returns once every request already being served has been answered.
  void Run();
  // Stops taking connections; the requests in flight are finished by Run(). Any thread, any time
  // (a stop before Run starts makes Run return at once).
  void Stop();
  // True while Run is taking connections.
  bool IsServing() const;

  ServerMetrics& metrics();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace cloud
