#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/live/LiveMessage.h"

namespace boost::asio::ssl {
class context;
}

namespace cloud {

// A player's WebSocket to a served node's live rooms, for tests: Beast's client on a loopback
// port, with a thread of its own that reads every message as it comes (until told to stop
// reading, as a stalled phone would) and keeps them in order.
class LiveSocket {
 public:
  struct Options {
    // Offered as they are; Offer() gives what the game offers.
    std::vector<std::string> subprotocols;
    // The socket's receive buffer (0: the system's), small for a client that stops reading.
    int receiveBufferBytes = 0;
    // TLS, trusting the authority in this PEM file (empty: plain).
    std::string tlsCaFile = "";
  };
  static std::vector<std::string> Offer(const std::string& ticket) {
    return {"bingo-live.1", "ticket." + ticket};
  }

  // Connects and asks for the upgrade; the answer is in status() (101 when open).
  LiveSocket(int port, const Options& options);
  ~LiveSocket();
  LiveSocket(const LiveSocket&) = delete;
  LiveSocket& operator=(const LiveSocket&) = delete;

  // The upgrade's answer: its HTTP status (0 when none came), its body when refused, the
  // subprotocol it chose when accepted.
  int status() const { return status_; }
  const std::string& body() const { return body_; }
  const std::string& protocol() const { return protocol_; }

  void Send(const LiveMessage& message);
  void SendText(const std::string& text, bool binary = false);
  // Every message read so far, in order.
  std::vector<LiveMessage> Messages() const;
  // Waits (up to `timeout`) until `done` holds for the messages read so far; false when it never
  // did or the connection ended first without it.
  bool WaitFor(const std::function<bool(const std::vector<LiveMessage>&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits for the server to end the connection; its close code (0: it closed without one, -1:
  // still open after `timeout`).
  int WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads nothing more from now on.
  void StopReading();
  // Drops the connection at once, without a closing handshake.
  void Cut();

 private:
  struct Impl;
  template <class Stream>
  struct StreamImpl;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  std::unique_ptr<Impl> impl_;
  int status_ = 0;
  std::string body_;
  std::string protocol_;
};

}  // namespace cloud
