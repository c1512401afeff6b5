#pragma once

#include <string>

#include "engine/io/HttpResponse.h"

namespace engine {

// Does one blocking GET. Called on Http's worker threads, possibly several at once, so an
// implementation must be safe to call concurrently. It reports failures in the response and
// never throws (Http catches anyway).
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual HttpResponse Get(const std::string& url) = 0;
};

}  // namespace engine
