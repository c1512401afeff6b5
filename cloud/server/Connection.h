#pragma once

namespace cloud {

// One open connection of the server, as the server sees it while stopping: each is asked to close
// once its current answer is out (one waiting for a request closes at once).
class Connection {
 public:
  virtual ~Connection() = default;
  // Any thread.
  virtual void Close() = 0;
};

}  // namespace cloud
