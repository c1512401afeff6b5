#pragma once

#include <cstdint>
#include <string>

namespace cloud {

class Storage;
class TicketCache;

// Session tickets: 32 random bytes, base64url. The storage keeps only their SHA-256, so a copy of
// the database does not hand out working tickets.
class SessionTickets {
 public:
  // `cache`: where this node keeps the sessions it looked up (may be null: every check reads).
  SessionTickets(Storage& storage, int64_t lifetimeSeconds, TicketCache* cache = nullptr)
      : storage_(storage), lifetimeSeconds_(lifetimeSeconds), cache_(cache) {}
  void UseCache(TicketCache* cache) { cache_ = cache; }

  std::string Issue(int64_t accountRowId, int64_t nowUnixSeconds);
  // A new ticket and the hash the storage keeps it by, for a caller that stores the session itself.
  static std::string NewTicket();
  static std::string HashOf(const std::string& ticket);
  int64_t ExpiryFor(int64_t nowUnixSeconds) const { return nowUnixSeconds + lifetimeSeconds_; }
  // The account the ticket was issued to. Throws CloudFailure 401: "NotAuthenticated" for a
  // missing or unknown ticket, "SessionExpired" for one past its lifetime.
  int64_t Check(const std::string& ticket, int64_t nowUnixSeconds);

 private:
  Storage& storage_;
  int64_t lifetimeSeconds_;
  TicketCache* cache_;
};

}  // namespace cloud
