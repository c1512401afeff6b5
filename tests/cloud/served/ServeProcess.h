#pragma once

#include <string>
#include <vector>

namespace cloud {

// `bingo-cloud serve` as its own process, as an operator starts it: listening on a loopback port
// the system picks (read back from its first line of output). Stopped with SIGTERM.
class ServeProcess {
 public:
  // Starts build/bingo-cloud with `arguments` after "serve --listen LISTEN"; false when it did not
  // report an address (its output is in `output()`).
  bool Start(const std::vector<std::string>& arguments, const std::string& listen = "127.0.0.1:0");
  ~ServeProcess();

  const std::string& url() const { return url_; }
  int port() const { return port_; }
  // Sends `signal` and waits for the exit; answers the exit status (-1 when killed by a signal).
  int StopWith(int signal);
  // What it printed (stdout and stderr) until now or its exit.
  std::string output();

 private:
  int pid_ = -1;
  int outFd_ = -1;
  std::string output_;
  std::string url_;
  int port_ = 0;
};

}  // namespace cloud
