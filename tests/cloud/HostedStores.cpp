/*
 * Starts the test database servers on demand and empties them when asked. Clear empties PostgreSQL
 * first and then Redis, and throws if either cannot be reached.
 */
#include "HostedStores.h"

#include <hiredis/hiredis.h>
#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace cloud {

testsupport::PostgresServer& HostedStores::Postgres() {
  static auto server = std::make_unique<testsupport::PostgresServer>();
  return *server;
}

testsupport::RedisServer& HostedStores::Redis() {
  static auto server = std::make_unique<testsupport::RedisServer>();
  return *server;
}

void HostedStores::Clear() {
  PGconn* conn = PQconnectdb(Postgres().Url().c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot reach the test PostgreSQL: " + message);
  }
  // PQexec stops at the first failing statement and returns the last result, so one check covers
  // all three.
  PGresult* result = PQexec(conn, "SET client_min_messages = warning; DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
  bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  // Copied before PQclear frees it.
  std::string message = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("cannot empty the test PostgreSQL: " + message);
  ClearRedis();
}

void HostedStores::ClearRedis() {
  std::string url = Redis().Url();
  redisContext* context = redisConnectUnix(url.substr(std::string("unix://").size()).c_str());
  if (!context || context->err) {
    // A null context means hiredis could not even allocate one, so there is nothing to free.
    if (context) redisFree(context);
    throw std::runtime_error("cannot reach the test Redis");
  }
  freeReplyObject(redisCommand(context, "FLUSHALL"));
  redisFree(context);
}

}  // namespace cloud
