#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A small real WebSocket server for tests (Boost.Beast), on 127.0.0.1 with a port the system
// picks, plain or TLS, run by a thread of its own. By default it echoes every text message; a test
// can answer in its own way, refuse the upgrade with an HTTP status, or close and cut connections.
// It records what it saw: the subprotocols each upgrade offered, the messages and the close codes.
class WebSocketTestServer {
 public:
  // One connection as the server holds it. Its calls are safe from any thread.
  class Peer {
   public:
    virtual ~Peer() = default;
    virtual void Send(const std::string& text) = 0;
    virtual void Close(int code, const std::string& reason) = 0;
    // Ends the TCP connection without a closing handshake.
    virtual void Cut() = 0;
    // The subprotocols this connection's upgrade offered.
    virtual const std::vector<std::string>& offered() const = 0;
  };

  struct Options {
    std::string certFile, keyFile;  // both set: TLS
    // The subprotocol the server chooses: the first offered one that starts with this (empty:
    // answers none).
    std::string choosePrefix;
    // Non-zero: every upgrade is refused with this HTTP status and body.
    int refuseStatus = 0;
    std::string refuseBody;
    // Called on the server's thread; empty means echo.
    std::function<void(Peer&, const std::string&)> onMessage;
    std::function<void(Peer&)> onOpen;
  };

  explicit WebSocketTestServer(Options options);
  ~WebSocketTestServer();
  WebSocketTestServer(const WebSocketTestServer&) = delete;
  WebSocketTestServer& operator=(const WebSocketTestServer&) = delete;

  int port() const;
  // "ws://127.0.0.1:PORT" or "wss://...".
  std::string url(const std::string& path = "/") const;

  // What the server saw so far (copies).
  std::vector<std::vector<std::string>> Offers() const;  // one entry per upgrade request
  std::vector<std::string> Targets() const;              // the path of each upgrade request
  std::vector<std::string> Received() const;
  std::vector<int> ClosesReceived() const;  // close codes the clients sent
  int OpenConnections() const;

  // Every open connection, at once.
  void SendToAll(const std::string& text);
  void CloseAll(int code, const std::string& reason);
  void CutAll();

  // Stops accepting and cuts every connection.
  void Stop();

  // A self-signed certificate for 127.0.0.1 (the openssl tool), written into `folder` as
  // cert.pem and key.pem. False when it could not be made.
  static bool MakeCertificate(const std::string& folder);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
