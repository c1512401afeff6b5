#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/core/CloudSettings.h"
#include "cloud/core/StoreOptions.h"

namespace cloud {

class CloudService;
class ServicePool;
class Storage;

// Where a served cloud keeps its data, as the operator's options give it.
struct BackendOptions {
  std::string dbPath;       // SQLite file (one machine); the default
  std::string postgresUrl;  // PostgreSQL (several machines); needs redisUrl
  // Redis: beside PostgreSQL, the shared rank index and the live rooms; beside SQLite (one
  // machine), the live rooms only.
  std::string redisUrl;
  CloudSettings settings;
  std::function<int64_t()> clock;  // Unix microseconds; empty = the system's real clock
  int64_t sqliteMaxPages = 0;      // the SQLite file's size cap in pages; 0 = the disk's size
  // Calls served at once over PostgreSQL (each with its own connections); 0 = the default.
  int connections = 0;
};

// The cloud core over the storage the options name: what `bingo-cloud serve` and the tests serve.
// Open throws (StorageError, or std::runtime_error for options that do not fit together).
class CloudBackend {
 public:
  static std::unique_ptr<CloudBackend> Open(const BackendOptions& options);
  ~CloudBackend();

  // The node's services, one lent per call.
  ServicePool& pool() { return *pool_; }
  // One of them (a service is safe to call from any thread; calls to one service take turns).
  CloudService& service();
  // Another connection to the same storage, for a user of its own (the live rooms' loop).
  std::unique_ptr<Storage> OpenStorage() const;
  // Closes the core, then the storage (a clean shutdown of the store).
  void Close();

 private:
  CloudBackend() = default;
  std::unique_ptr<ServicePool> pool_;
  StoreOptions store_;
};

}  // namespace cloud
