#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/io/WebSocket.h"

namespace engine {

// The desktop's WebSocket: Boost.Beast over Asio, plain or TLS through OpenSSL (the server's
// certificate checked against the system's authorities, or the given CA file, and its name
// against the host). Every connection of one transport runs on that transport's one worker thread.
class BeastWebSocket : public WebSocket {
 public:
  class Transport : public WebSocket::Transport {
   public:
    ~Transport() override;
    std::unique_ptr<WebSocket> Open(const std::string& url, const Options& options) override;
    // Stops the worker: open connections are cut (their events are silenced by then).
    void Shutdown() override;

    struct Worker;

   private:
    std::mutex mutex_;
    std::shared_ptr<Worker> worker_;
  };

  struct Session;
  ~BeastWebSocket() override;

 protected:
  void SendNow(std::string text) override;
  void CloseNow(int code, std::string reason) override;

 private:
  friend class Transport;
  BeastWebSocket() = default;
  std::shared_ptr<Transport::Worker> worker_;
  std::weak_ptr<Session> session_;
};

}  // namespace engine
