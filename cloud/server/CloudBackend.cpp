#include "cloud/server/CloudBackend.h"

#include <filesystem>
#include <stdexcept>

#include "cloud/core/CloudService.h"
#include "cloud/core/ServicePool.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"

namespace cloud {

std::unique_ptr<CloudBackend> CloudBackend::Open(const BackendOptions& options) {
  std::unique_ptr<CloudBackend> backend(new CloudBackend());
  StoreOptions store;
  if (!options.postgresUrl.empty()) {
    if (options.redisUrl.empty())
      throw std::runtime_error("--postgres needs --redis (the nodes' shared boards)");
    store.postgresUrl = options.postgresUrl;
    store.redisUrl = options.redisUrl;
    store.connections = options.connections;
  } else {
    if (options.dbPath.empty()) throw std::runtime_error("no database given (--db PATH)");
    std::error_code ignored;
    auto folder = std::filesystem::path(options.dbPath).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    store.sqlitePath = options.dbPath;
    store.integrityCheck = options.settings.integrityCheckOnOpen;
    // A served cloud holds every player's data: a damaged file is the operator's to look at, not
    // something to move aside and start afresh from.
    store.moveAsideIfCorrupt = false;
    store.sqliteMaxPages = options.sqliteMaxPages;
  }
  // Beside SQLite, Redis serves the live rooms only: the boards stay in the one process.
  backend->store_ = store;
  try {
    backend->pool_ = ServicePool::Open(store, options.settings, options.clock);
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(error.what());
  }
  return backend;
}

CloudBackend::~CloudBackend() { Close(); }

CloudService& CloudBackend::service() { return pool_->First(); }

std::unique_ptr<Storage> CloudBackend::OpenStorage() const {
  if (!store_.postgresUrl.empty()) return PostgresStorage::Open(store_.postgresUrl);
  SqliteStorage::Options open;
  // The file was checked when the node opened it.
  open.integrityCheck = false;
  open.moveAsideIfCorrupt = false;
  open.maxPageCount = store_.sqliteMaxPages;
  return SqliteStorage::Open(store_.sqlitePath, open);
}

void CloudBackend::Close() { pool_.reset(); }

}  // namespace cloud
