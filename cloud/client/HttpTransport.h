#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cloud {

// One HTTP request of the cloud client, relative to the cloud's address.
struct HttpRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10;
};

struct HttpResponse {
  int status = 0;  // 0: no answer (unreachable, timeout)
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;  // why there was no answer
};

// How the cloud client reaches its cloud: cpp-httplib on the desktop, the browser's fetch in the
// web build. The client's logic sits above this and needs nothing else from the machine.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends one request; calls done exactly once, on any thread.
  virtual void Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
  // Calls fn once after `seconds` (for retry back-off), on any thread.
  virtual void After(double seconds, std::function<void()> fn) = 0;
  // The cloud's address the requests go to ("http(s)://host[:port][/prefix]"), and the CA file
  // https is checked against; empty when there is no usable one.
  virtual std::string BaseUrl() const { return {}; }
  virtual std::string CaFile() const { return {}; }
};

}  // namespace cloud
