#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/core/CloudSettings.h"

namespace cloud {

class CloudService;
class ServicePool;

// Where a served cloud keeps its data, as the operator's options give it.
struct BackendOptions {
  std::string dbPath;       // SQLite file (one machine); the default
  std::string postgresUrl;  // PostgreSQL (several machines); needs redisUrl
  std::string redisUrl;     // the shared rank index beside PostgreSQL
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
  // Closes the core, then the storage (a clean shutdown of the store).
  void Close();

 private:
  CloudBackend() = default;
  std::unique_ptr<ServicePool> pool_;
};

}  // namespace cloud
