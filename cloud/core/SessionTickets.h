#pragma once

#include <cstdint>
#include <string>

namespace cloud {

class Storage;

// Session tickets: 32 random bytes, base64url. The storage keeps only their SHA-256, so a copy of
// the database does not hand out working tickets.
class SessionTickets {
 public:
  SessionTickets(Storage& storage, int64_t lifetimeSeconds)
      : storage_(storage), lifetimeSeconds_(lifetimeSeconds) {}

  std::string Issue(int64_t accountRowId, int64_t nowUnixSeconds);
  // The account the ticket was issued to. Throws CloudFailure 401: "NotAuthenticated" for a
  // missing or unknown ticket, "SessionExpired" for one past its lifetime.
  int64_t Check(const std::string& ticket, int64_t nowUnixSeconds);

 private:
  Storage& storage_;
  int64_t lifetimeSeconds_;
};

}  // namespace cloud
