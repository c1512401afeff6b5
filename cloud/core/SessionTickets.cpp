/*
 * Hands out random login tickets and turns a presented ticket back into its account row. Issue and
 * Check must hash the same encoded text, because sessions are stored and looked up by that hash.
 */
#include "cloud/core/SessionTickets.h"

#include "cloud/core/Base64Url.h"
#include "cloud/core/CloudFailure.h"
#include "cloud/core/Crypto.h"
#include "cloud/storage/Storage.h"

namespace cloud {
namespace {
constexpr size_t kTicketBytes = 32;
constexpr size_t kMaxTicketLength = 128;
}  // namespace

std::string SessionTickets::Issue(int64_t accountRowId, int64_t nowUnixSeconds) {
  std::string ticket = Base64Url::Encode(Crypto::RandomBytes(kTicketBytes));
  storage_.PutSession(Crypto::Sha256Hex(ticket),
                      StoredSession{accountRowId, nowUnixSeconds + lifetimeSeconds_});
  return ticket;
}

int64_t SessionTickets::Check(const std::string& ticket, int64_t nowUnixSeconds) {
  if (ticket.empty())
    throw CloudFailure(401, "NotAuthenticated", "Log in first: the call carried no session ticket.");
  // An issued ticket has at most 44 characters, so an overlong text is refused without being
  // hashed or looked up.
  auto session =
      ticket.size() <= kMaxTicketLength ? storage_.FindSession(Crypto::Sha256Hex(ticket)) : std::nullopt;
  if (!session) throw CloudFailure(401, "NotAuthenticated", "The session ticket is not valid.");
  // The end is exclusive: issued at 1000 for 60 seconds, a ticket passes at 1059 and fails at
  // 1060.
  if (session->expiresUnixSeconds <= nowUnixSeconds) {
    throw CloudFailure(401, "SessionExpired", "The session has expired; log in again.");
  }
  return session->accountRowId;
}

}  // namespace cloud
