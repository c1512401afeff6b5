#pragma once

#include <string>

namespace cloud {

// Where a Redis server is, read from its URL: "redis://[:password@]host[:port][/db]",
// "redis://[::1]:6379" or "unix:///path/redis.sock[?db=N]".
struct RedisAddress {
  std::string host;
  int port = 6379;
  std::string socket;
  std::string password;
  int db = 0;

  // Throws StorageError (Failed) for an address it does not understand, without repeating it (it
  // may carry a password).
  static RedisAddress Parse(const std::string& url);
  // As Parse, with the password from BINGO_REDIS_PASSWORD when the URL names none (a password in
  // the URL would show in the process list). Also keeps SIGPIPE from ending the process: hiredis
  // writes with plain send(), and a Redis that went away must fail the call instead. Only a default
  // disposition is changed; a host's own handler stays.
  static RedisAddress ForConnecting(const std::string& url);
  // "host:port" or the socket path, for log lines.
  std::string Describe() const;
};

}  // namespace cloud
