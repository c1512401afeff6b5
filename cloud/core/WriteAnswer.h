#pragma once

#include <string>

namespace cloud {

// The answer to a write as its client is told it: HTTP status and body. `replayed` when it is the
// kept answer of an earlier copy of the same write rather than the result of applying it now.
struct WriteAnswer {
  int status = 0;
  std::string body;
  bool replayed = false;
};

}  // namespace cloud
