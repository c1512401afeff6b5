#pragma once

#include <string>

#include "support/PostgresServer.h"
#include "support/RedisServer.h"

namespace cloud {

// The PostgreSQL and Redis servers of this test program: started on first use, shared by its
// tests, stopped when the program ends. Clear() gives a test empty ones.
class HostedStores {
 public:
  static testsupport::PostgresServer& Postgres();
  static testsupport::RedisServer& Redis();
  // Drops every table of the database and every Redis key.
  static void Clear();
  static void ClearRedis();
};

}  // namespace cloud
