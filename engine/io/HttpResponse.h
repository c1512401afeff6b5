#pragma once

#include <string>

namespace engine {

// What a request came back with. status is the HTTP status, or 0 when no answer was received
// (no connection, timeout, malformed URL), and then error says why.
struct HttpResponse {
  int status = 0;
  std::string body;
  std::string error;

  bool ok() const { return status >= 200 && status < 300; }
};

}  // namespace engine
