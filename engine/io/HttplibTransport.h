#pragma once

#include <string>

#include "engine/io/HttpTransport.h"

namespace engine {

// The real network: http and https through cpp-httplib, following redirects, giving up after
// timeoutSeconds without an answer.
class HttplibTransport : public HttpTransport {
 public:
  explicit HttplibTransport(int timeoutSeconds = 10) : timeoutSeconds_(timeoutSeconds) {}
  HttpResponse Get(const std::string& url) override;

 private:
  int timeoutSeconds_;
};

}  // namespace engine
