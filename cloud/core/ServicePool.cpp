/*
 * Opens a fixed set of cloud services over one store, each with its own storage connection, and
 * lends them out. Open settles which store is used, builds the members and fills the free list; a
 * Lease then takes one member from that list and puts it back when destroyed. The members share
 * one ticket cache, and the mutex guards the free list between leases.
 */
#include "cloud/core/ServicePool.h"

#include <stdexcept>

#include "cloud/rank/RedisRankIndex.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"

namespace cloud {

std::unique_ptr<ServicePool> ServicePool::Open(const StoreOptions& options, const CloudSettings& settings,
                                               CloudService::Clock clock) {
  bool postgres = !options.postgresUrl.empty();
  if (postgres && options.redisUrl.empty()) {
    throw std::invalid_argument("PostgreSQL needs Redis too: the boards of several nodes are kept there");
  }
  if (!postgres && !options.redisUrl.empty()) {
    throw std::invalid_argument("Redis holds the boards of a PostgreSQL cloud; give PostgreSQL as well");
  }
  if (!postgres && options.sqlitePath.empty()) throw std::invalid_argument("no database given");
  // Zero or negative connections mean 8 over PostgreSQL. Asking for 5 gives 5 members there, but
  // still 1 over SQLite.
  int size = options.connections > 0 ? options.connections : postgres ? 8 : 1;
  if (!postgres) size = 1;

  std::unique_ptr<ServicePool> pool(new ServicePool());
  pool->tickets_ = std::make_unique<TicketCache>();
  for (int i = 0; i < size; ++i) {
    auto member = std::make_unique<Member>();
    if (postgres) {
      auto storage = PostgresStorage::Open(options.postgresUrl);
      auto rank = RedisRankIndex::Open(options.redisUrl, options.redisKeyPrefix);
      if (i == 0) pool->description_ = "PostgreSQL " + storage->Describe() + ", Redis " + rank->Describe();
      member->storage = std::move(storage);
      member->rank = std::move(rank);
    } else {
      SqliteStorage::Options open;
      open.integrityCheck = options.integrityCheck;
      open.maxPageCount = options.sqliteMaxPages;
      open.moveAsideIfCorrupt = options.moveAsideIfCorrupt;
      open.maxPageCount = options.sqliteMaxPages;
      member->storage = SqliteStorage::Open(options.sqlitePath, open);
      pool->description_ = "SQLite " + options.sqlitePath;
    }
    // Over SQLite the rank is null, so the service holds the boards itself; a second member would
    // have separate ones.
    member->service = std::make_unique<CloudService>(*member->storage, settings, clock, member->rank.get());
    member->service->ShareTicketCache(pool->tickets_.get());
    // The raw pointer stays valid while members_ grows, because only the owning pointers move, not
    // the Member.
    pool->free_.push_back(member.get());
    pool->members_.push_back(std::move(member));
  }
  // Builds the boards now (or, over Redis, rebuilds them when Redis came up empty), so the first
  // players do not wait for it.
  pool->members_.front()->service->PrepareBoards();
  return pool;
}

ServicePool::~ServicePool() {
  // Services before the connections they use.
  for (auto& member : members_) member->service.reset();
}

ServicePool::Lease::Lease(ServicePool& owner) : pool(owner) {
  std::unique_lock lock(pool.mutex_);
  // Waits without a time limit, so a thread holding the only member must not ask for another.
  pool.released_.wait(lock, [&] { return !pool.free_.empty(); });
  member = pool.free_.back();
  pool.free_.pop_back();
}

ServicePool::Lease::~Lease() {
  {
    // The inner scope unlocks before notifying, so the woken waiter can take the mutex at once.
    std::lock_guard lock(pool.mutex_);
    pool.free_.push_back(member);
  }
  pool.released_.notify_one();
}

}  // namespace cloud
