/*
 * Issues session tickets and turns a presented one back into an account row id. Storage and cache
 * are both looked up by the ticket's hash, so the plain ticket leaves only through the return
 * value. Check asks the cache first, then the storage, and judges expiry last.
 */
#include "cloud/core/SessionTickets.h"

#include "cloud/core/Base64Url.h"
#include "cloud/core/CloudFailure.h"
#include "cloud/core/Crypto.h"
#include "cloud/core/TicketCache.h"
#include "cloud/storage/Storage.h"

namespace cloud {
namespace {
constexpr size_t kTicketBytes = 32;
// 32 random bytes encode to 43 or 44 characters, so real tickets fit well within this.
constexpr size_t kMaxTicketLength = 128;
}  // namespace

std::string SessionTickets::NewTicket() { return Base64Url::Encode(Crypto::RandomBytes(kTicketBytes)); }

std::string SessionTickets::HashOf(const std::string& ticket) { return Crypto::Sha256Hex(ticket); }

std::string SessionTickets::Issue(int64_t accountRowId, int64_t nowUnixSeconds) {
  std::string ticket = Base64Url::Encode(Crypto::RandomBytes(kTicketBytes));
  // Not cached here: the session is known only once the login's transaction commits.
  storage_.PutSession(Crypto::Sha256Hex(ticket),
                      StoredSession{accountRowId, nowUnixSeconds + lifetimeSeconds_});
  return ticket;
}

int64_t SessionTickets::Check(const std::string& ticket, int64_t nowUnixSeconds) {
  if (ticket.empty())
    throw CloudFailure(401, "NotAuthenticated", "Log in first: the call carried no session ticket.");
  // Refused before hashing, which bounds the work a call can cause.
  if (ticket.size() > kMaxTicketLength)
    throw CloudFailure(401, "NotAuthenticated", "The session ticket is not valid.");
  const std::string hash = Crypto::Sha256Hex(ticket);
  std::optional<TicketCache::Entry> session = cache_ ? cache_->Find(hash) : std::nullopt;
  if (!session) {
    if (auto stored = storage_.FindSession(hash)) {
      session = TicketCache::Entry{stored->accountRowId, stored->expiresUnixSeconds};
      if (cache_) cache_->Put(hash, *session);
    }
  }
  if (!session) throw CloudFailure(401, "NotAuthenticated", "The session ticket is not valid.");
  // Cached entries pass this test too, so caching cannot prolong a session; an expiry equal to now
  // has already expired.
  if (session->expiresUnixSeconds <= nowUnixSeconds) {
    throw CloudFailure(401, "SessionExpired", "The session has expired; log in again.");
  }
  return session->accountRowId;
}

}  // namespace cloud
