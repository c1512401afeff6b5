/*
 * Ties an outside login, a (kind, key) pair, to one stored account, and finds accounts by public
 * id. FindOrCreate follows an existing link first and creates only when asked; ByPlayerId checks
 * the id's shape before it queries. Both answer a missing account with a 404 CloudFailure, while
 * storage trouble reaches the caller as StorageError.
 */
#include "cloud/core/Accounts.h"

#include "cloud/core/CloudFailure.h"
#include "cloud/core/Crypto.h"
#include "cloud/storage/Storage.h"
#include "cloud/storage/StorageError.h"

namespace cloud {

Accounts::Found Accounts::FindOrCreate(const std::string& kind, const std::string& key, bool create,
                                       int64_t nowUnixSeconds) {
  if (auto rowId = storage_.FindLogin(kind, key)) {
    if (auto account = storage_.GetAccount(*rowId)) return {*account, false};
    throw StorageError(StorageError::Kind::Corrupt, "a login points at a missing account");
  }
  if (!create) throw CloudFailure(404, "AccountNotFound", "No account is linked to this identity.");
  // 64 random bits make a clash unlikely; a clash is simply tried again with new bits.
  for (int attempt = 0;; ++attempt) {
    std::string playerId = Crypto::RandomHex(8);
    try {
      Found found;
      storage_.Transaction([&] {
        // Account and link are written in one transaction, so a failed link leaves no account that
        // nobody can log in to.
        int64_t rowId = storage_.CreateAccount(playerId, nowUnixSeconds);
        storage_.LinkLogin(kind, key, rowId);
        found = {StoredAccount{rowId, playerId, std::nullopt, nowUnixSeconds}, true};
      });
      return found;
    } catch (const StorageError& error) {
      // Attempts 0, 1 and 2 may end in a constraint error and go round again; on attempt 3 the
      // error goes to the caller.
      if (error.kind() != StorageError::Kind::Constraint || attempt >= 3) throw;
      // Another process may have linked the same identity meanwhile: that account is the one.
      if (auto rowId = storage_.FindLogin(kind, key)) {
        if (auto account = storage_.GetAccount(*rowId)) return {*account, false};
      }
    }
  }
}

StoredAccount Accounts::ByPlayerId(const std::string& playerId) {
  if (LooksLikePlayerId(playerId)) {
    if (auto account = storage_.FindAccountByPlayerId(playerId)) return *account;
  }
  throw CloudFailure(404, "AccountNotFound", "No player has this id.");
}

bool Accounts::LooksLikePlayerId(const std::string& text) {
  if (text.size() != 16) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace cloud
