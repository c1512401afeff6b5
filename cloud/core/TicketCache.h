#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace cloud {

// The sessions a node has already looked up, by the hash of their ticket: a ticket is checked
// against the storage once per node, and every later call with it is checked here, with no
// query. Safe because a session never changes: it belongs to one account and ends at a fixed
// time, both kept here with it (the cloud has no way to end a session early; should it get one,
// the entry must go with it). Shared by the services of a node; bounded, and emptied when full.
class TicketCache {
 public:
  struct Entry {
    int64_t accountRowId = 0;
    int64_t expiresUnixSeconds = 0;
  };

  explicit TicketCache(size_t capacity = 200'000) : capacity_(capacity) {}

  std::optional<Entry> Find(const std::string& ticketHash) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(ticketHash);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
  }
  void Put(const std::string& ticketHash, Entry entry) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= capacity_) entries_.clear();
    entries_[ticketHash] = entry;
  }

 private:
  size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace cloud
