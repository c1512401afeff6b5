#include "cloud/server/CloudBackend.h"

#include <filesystem>
#include <stdexcept>

#include "cloud/core/CloudService.h"
#include "cloud/storage/SqliteStorage.h"

namespace cloud {

std::unique_ptr<CloudBackend> CloudBackend::Open(const BackendOptions& options) {
  std::unique_ptr<CloudBackend> backend(new CloudBackend());
  if (!options.postgresUrl.empty() || !options.redisUrl.empty()) {
    if (options.postgresUrl.empty() || options.redisUrl.empty())
      throw std::runtime_error("--postgres and --redis go together");
    throw std::runtime_error("this build serves SQLite only (--db)");
  }
  if (options.dbPath.empty()) throw std::runtime_error("no database given (--db PATH)");
  std::error_code ignored;
  auto folder = std::filesystem::path(options.dbPath).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  SqliteStorage::Options sqlite;
  sqlite.integrityCheck = options.settings.integrityCheckOnOpen;
  // A served cloud holds every player's data: a damaged file is the operator's to look at, not
  // something to move aside and start afresh from.
  sqlite.moveAsideIfCorrupt = false;
  backend->storage_ = SqliteStorage::Open(options.dbPath, sqlite);
  backend->service_ = std::make_unique<CloudService>(*backend->storage_, options.settings, options.clock);
  backend->service_->PrepareBoards();
  return backend;
}

CloudBackend::~CloudBackend() { Close(); }

void CloudBackend::Close() {
  service_.reset();
  storage_.reset();
}

}  // namespace cloud
