#pragma once

#include <string>

#include "support/ChildProcess.h"

namespace testsupport {

// A PostgreSQL cluster of the test's own: initdb into a temporary folder, the server listening
// only on a socket in that folder (no TCP port at all), run as "nobody" when the tests run as
// root (PostgreSQL refuses root). Removed with everything in it on destruction.
class PostgresServer {
 public:
  struct Options {
    // Off for tests (nothing here must survive a power cut); the benchmark keeps it on.
    bool durable = false;
    int maxConnections = 200;
  };
  PostgresServer() : PostgresServer(Options{}) {}
  explicit PostgresServer(const Options& options);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // A libpq URL for the cluster's "postgres" database.
  std::string Url() const;
  // Stops the server (fast shutdown) and starts it again on the same data.
  void Stop();
  void Start();
  // Stops the server at once, as a crash would: no checkpoint, clients cut off mid-statement; the
  // next Start recovers from the write-ahead log.
  void StopImmediately();
  // The server's log, for failure messages.
  std::string Log() const;

 private:
  Options options_;
  std::string folder_;
  ChildProcess server_;
};

}  // namespace testsupport
