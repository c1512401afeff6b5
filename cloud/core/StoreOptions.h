#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// Where a cloud keeps its data: one SQLite file (one machine), or PostgreSQL with the boards in
// Redis (any number of nodes over the same two servers).
struct StoreOptions {
  std::string sqlitePath;   // used when postgresUrl is empty
  std::string postgresUrl;  // libpq URL; may carry a password, never logged
  std::string redisUrl;     // redis://host:port/db or unix:///path; needed with postgresUrl
  std::string redisKeyPrefix = "bingo:";
  bool moveAsideIfCorrupt = true;  // SQLite: a damaged file is renamed and a new one started
  bool integrityCheck = true;      // SQLite: check every page at open
  int64_t sqliteMaxPages = 0;      // SQLite: the file's size cap in pages; 0 = the disk's size
  // How many calls run at once (each service has its own connections). 0: 1 for SQLite (one
  // writer per file anyway), 8 for PostgreSQL.
  int connections = 0;
};

}  // namespace cloud
