#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// HTTP through the page's fetch. The answer arrives later, from the browser's event loop, never
// inside Send. Status 0 means no answer (network error, timeout), with the reason in `error`.
class Fetch {
 public:
  struct Request {
    std::string method = "GET";
    std::string url;  // absolute, or relative to the page
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 10;
  };
  struct Response {
    int status = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;
  };
  using Done = std::function<void(Response)>;

  static void Send(const Request& request, Done done);
  // Hands Http::Get to fetch.
  static void InstallForHttp();
  // Requests still waiting for their answer.
  static int Pending();
};

}  // namespace engine
