#pragma once

#include <string>
#include <string_view>

namespace cloud {

// The id of the request a thread is serving, for the answer's X-Request-Id and every log line
// written while it runs. A trusted proxy may hand its own id on (the same header), so a request
// can be followed from the proxy's log into the node's.
class RequestId {
 public:
  // A fresh id: 16 hex digits.
  static std::string New();
  // True for an id worth keeping: 1 to 64 of A-Z a-z 0-9 . _ : -
  static bool IsAcceptable(std::string_view id);
  // The id of the request this thread is serving; empty outside one.
  static const std::string& Current();

  // Makes `id` this thread's current id while it lives.
  class Scope {
   public:
    explicit Scope(std::string id);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::string previous_;
  };
};

}  // namespace cloud
