#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cloud/core/CloudSettings.h"

namespace cloud {

class CloudService;
class Storage;

// Where a served cloud keeps its data, as the operator's options give it.
struct BackendOptions {
  std::string dbPath;       // SQLite file (one machine); the default
  std::string postgresUrl;  // PostgreSQL (several machines); needs redisUrl
  std::string redisUrl;     // the shared rank index beside PostgreSQL
  CloudSettings settings;
  std::function<int64_t()> clock;  // Unix microseconds; empty = the system's real clock
};

// The cloud core over the storage the options name: what `bingo-cloud serve` and the tests serve.
// Open throws (StorageError, or std::runtime_error for options that do not fit together).
class CloudBackend {
 public:
  static std::unique_ptr<CloudBackend> Open(const BackendOptions& options);
  ~CloudBackend();

  CloudService& service() { return *service_; }
  // Closes the core, then the storage (a clean shutdown of the store).
  void Close();

 private:
  CloudBackend() = default;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<CloudService> service_;
};

}  // namespace cloud
