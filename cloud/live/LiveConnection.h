#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace cloud {

// One player's open connection to the live rooms, as the node's live loop sees it: who it is
// (from the ticket it was opened with) and a way to hand it texts. Its methods are called from
// the loop's thread and must never wait for the client: a connection that cannot keep up closes
// itself.
class LiveConnection {
 public:
  virtual ~LiveConnection() = default;
  virtual const std::string& PlayerId() const = 0;
  virtual const std::string& DisplayName() const = 0;
  // Queues one message for the client. `sentAtUs` is when the room's node published it (a call;
  // 0 for anything else): the moment it is handed to the socket is measured against it.
  virtual void Send(std::shared_ptr<const std::string> text, int64_t sentAtUs) = 0;
  // Closes with a WebSocket close code and reason (1008 "unknown room").
  virtual void Close(int code, const std::string& reason) = 0;
};

}  // namespace cloud
