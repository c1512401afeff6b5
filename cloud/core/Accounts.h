#pragma once

#include <cstdint>
#include <string>

#include "cloud/storage/StoredAccount.h"

namespace cloud {

class Storage;

// Finding and creating accounts by their login identities.
class Accounts {
 public:
  struct Found {
    StoredAccount account;
    bool created = false;
  };

  explicit Accounts(Storage& storage) : storage_(storage) {}

  // The account linked to (kind, key); created and linked in one transaction when missing and
  // `create` is true. Throws CloudFailure 404 "AccountNotFound" otherwise.
  Found FindOrCreate(const std::string& kind, const std::string& key, bool create, int64_t nowUnixSeconds);
  // The account behind a public id; throws CloudFailure 404 "AccountNotFound".
  StoredAccount ByPlayerId(const std::string& playerId);
  // Player ids are 16 upper-case hexadecimal digits.
  static bool LooksLikePlayerId(const std::string& text);

 private:
  Storage& storage_;
};

}  // namespace cloud
