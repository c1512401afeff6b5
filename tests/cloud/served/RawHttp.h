#pragma once

#include <string>
#include <vector>

namespace cloud {

// A client below HTTP for tests of the served cloud: a loopback socket that sends exactly the
// bytes given and reads answers one by one, for clients that misbehave on purpose.
class RawHttp {
 public:
  struct Answer {
    int status = 0;
    std::string head;  // the status line and headers
    std::string body;
    std::string Header(const std::string& name) const;  // "" when absent
  };

  // Connects to 127.0.0.1:port; connected() tells whether it did. Reads give up after
  // `readTimeoutSeconds`.
  explicit RawHttp(int port, int readTimeoutSeconds = 10);
  ~RawHttp();
  RawHttp(const RawHttp&) = delete;
  RawHttp& operator=(const RawHttp&) = delete;

  bool connected() const { return fd_ >= 0; }
  // False when the server has closed or reset the connection.
  bool Send(const std::string& bytes);
  // The next whole answer (by Content-Length; none after HEAD); status 0 when the connection
  // ended first.
  Answer Read(bool headOnly = false);
  // True when the server has closed the connection (reads end) within the read timeout.
  bool ClosedByServer();
  void Close();

  // "METHOD PATH HTTP/1.1" with Host, the headers given, and the body with its length.
  static std::string Request(const std::string& method, const std::string& path, const std::string& body = "",
                             const std::vector<std::string>& headers = {});

 private:
  int fd_ = -1;
  std::string pending_;
};

}  // namespace cloud
