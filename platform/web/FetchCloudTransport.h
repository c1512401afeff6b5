#pragma once

#include <string>

#include "cloud/client/HttpTransport.h"

namespace engine {

// The cloud client's transport in the browser: each request is a fetch to the cloud's address
// (normally the page's own origin), and back-off waits are the browser's timers. Answers come
// from the browser's event loop on the main thread; nothing waits.
class FetchCloudTransport : public cloud::HttpTransport {
 public:
  explicit FetchCloudTransport(std::string baseUrl);
  void Send(cloud::HttpRequest request, std::function<void(cloud::HttpResponse)> done) override;
  void After(double seconds, std::function<void()> fn) override;
  std::string BaseUrl() const override { return base_; }

 private:
  std::string base_;  // without a trailing slash
};

}  // namespace engine
