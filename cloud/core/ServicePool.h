#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cloud/core/CloudService.h"
#include "cloud/core/StoreOptions.h"
#include "cloud/core/TicketCache.h"

namespace cloud {

class RankIndex;
class Storage;

// The cloud services of one process (one node), each on connections of its own, lent out one
// call at a time. Over SQLite there is one service; over PostgreSQL + Redis several, so that
// calls from many players run side by side, and the node behaves like any other node on the
// same servers (nothing a player sees is kept in this process).
class ServicePool {
 public:
  // Opens the stores. Throws StorageError when they cannot be opened (the message says why, with
  // no password), std::invalid_argument for options that do not go together.
  static std::unique_ptr<ServicePool> Open(const StoreOptions& options, const CloudSettings& settings,
                                           CloudService::Clock clock = {});
  ~ServicePool();
  ServicePool(const ServicePool&) = delete;
  ServicePool& operator=(const ServicePool&) = delete;

  // Runs `call` with a service of its own, waiting while all are busy.
  template <class F>
  auto With(F&& call) -> decltype(call(std::declval<CloudService&>())) {
    Lease lease(*this);
    return call(*lease.member->service);
  }

  // The first service, outside the lending (a service is safe from any thread: its calls take
  // turns); for callers that need one service only.
  CloudService& First() { return *members_.front()->service; }
  size_t Size() const { return members_.size(); }
  // "SQLite /path/cloud.db" or "PostgreSQL host:port/db, Redis host:port": for log lines.
  const std::string& Description() const { return description_; }

 private:
  struct Member {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<RankIndex> rank;
    std::unique_ptr<CloudService> service;
  };
  struct Lease {
    explicit Lease(ServicePool& pool);
    ~Lease();
    ServicePool& pool;
    Member* member;
  };
  ServicePool() = default;

  // Declared before the members: their services use it until they go.
  std::unique_ptr<TicketCache> tickets_;
  std::vector<std::unique_ptr<Member>> members_;
  std::vector<Member*> free_;
  std::mutex mutex_;
  std::condition_variable released_;
  std::string description_;
};

}  // namespace cloud
