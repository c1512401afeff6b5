#pragma once

#include <string>

namespace cloud {

// A write that came with a client's idempotency key: a hash of the request it came with and the
// answer it was given (status 0 while the write that claimed the key is still running).
struct StoredRequest {
  std::string requestHash;
  int status = 0;
  std::string body;
};

}  // namespace cloud
