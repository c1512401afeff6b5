#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/io/WebSocket.h"

namespace engine {

// The browser's own WebSocket, through emscripten's websocket.h. The browser checks certificates
// and answers the server's pings itself; it tells nothing of a refused upgrade but that it
// failed, so a refusal reaches onError without an HTTP status.
class BrowserWebSocket : public WebSocket {
 public:
  class Transport : public WebSocket::Transport {
   public:
    std::unique_ptr<WebSocket> Open(const std::string& url, const Options& options) override;
  };
  // Makes it the engine's WebSocket.
  static void Install();

  ~BrowserWebSocket() override;

  // What the browser's events reach: the connection while it lives.
  struct Link;
  struct Handlers;

 protected:
  void SendNow(std::string text) override;
  void CloseNow(int code, std::string reason) override;

 private:
  BrowserWebSocket() = default;
  void Release();
  std::unique_ptr<Link> link_;
};

}  // namespace engine
