#pragma once

#include <memory>
#include <string>

#include "cloud/client/HttpTransport.h"

namespace cloud {

// The desktop transport: cpp-httplib (HTTPS through OpenSSL, certificates verified against the
// system's store or the given CA file) on a couple of worker threads that keep their connection
// open between requests, and one timer thread for back-off waits.
//
// Destroying it finishes the requests already sent and answers the ones still queued with no
// answer, so every `done` is called exactly once.
class HttplibCloudTransport : public HttpTransport {
 public:
  // `baseUrl`: "http://host:port" or "https://host[:port]", optionally with a path prefix
  // ("https://example.org/cloud"). An address that cannot be used answers every request with no
  // answer and the reason.
  HttplibCloudTransport(const std::string& baseUrl, std::string caFile = {});
  ~HttplibCloudTransport() override;

  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void After(double seconds, std::function<void()> fn) override;
  std::string BaseUrl() const override;
  std::string CaFile() const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace cloud
