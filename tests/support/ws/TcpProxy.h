#pragma once

#include <memory>
#include <string>

namespace testsupport {

// A TCP relay on 127.0.0.1 (a port the system picks) to a loopback port, so a test can cut a
// client's connection to a real server as a lost network would, without touching either end.
class TcpProxy {
 public:
  explicit TcpProxy(int targetPort);
  ~TcpProxy();
  TcpProxy(const TcpProxy&) = delete;
  TcpProxy& operator=(const TcpProxy&) = delete;

  int port() const;
  // Connections relayed so far.
  int Accepted() const;
  // Ends every relayed connection at once, both ways; new ones are relayed as before.
  void CutAll();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
