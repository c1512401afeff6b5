/*
 * A plain session row naming its account and expiry.
 */
#pragma once

#include <cstdint>

namespace cloud {

struct StoredSession {
  int64_t accountRowId = 0;
  int64_t expiresUnixSeconds = 0;
};

}  // namespace cloud
