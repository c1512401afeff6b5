/*
 * Bytes go out as given and come back through one buffer, pending_, from which Read cuts one
 * answer at a time; whatever arrived past that answer stays for the next Read. A failed connect
 * leaves fd_ at -1, and Send, Read and ClosedByServer test for that before using the socket.
 * Request only builds text, so a caller can alter it before Send.
 */
#include "RawHttp.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace cloud {

// The leading CRLF in the search makes a name match only at the start of a header line.
// Lowercasing keeps the length, so an offset found in the folded copy also fits head, and the
// value keeps its case.
std::string RawHttp::Answer::Header(const std::string& name) const {
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wanted = "\r\n" + lower(name) + ":";
  const std::string folded = lower(head);
  size_t at = folded.find(wanted);
  if (at == std::string::npos) return "";
  size_t start = at + wanted.size();
  size_t end = head.find("\r\n", start);
  std::string value = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  return value;
}

RawHttp::RawHttp(int port, int readTimeoutSeconds) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
    return;
  }
  timeval wait{readTimeoutSeconds, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawHttp::~RawHttp() { Close(); }

void RawHttp::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool RawHttp::Send(const std::string& bytes) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE would end
    // the test process.
    ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

RawHttp::Answer RawHttp::Read(bool headOnly) {
  Answer answer;
  auto more = [&] {
    char buffer[4096];
    ssize_t n = fd_ >= 0 ? recv(fd_, buffer, sizeof buffer, 0) : -1;
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  };
  size_t end;
  while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
    if (!more()) return answer;
  }
  answer.head = pending_.substr(0, end);
  std::string length = answer.Header("Content-Length");
  size_t size = length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10);
  int status = std::atoi(answer.head.c_str() + answer.head.find(' ') + 1);
  // These answers have no body even when they state a length, so waiting for one would last until
  // the timeout.
  if (headOnly || status == 304 || (status >= 100 && status < 200)) size = 0;
  // The 4 is the blank line's CRLFCRLF: a head of 40 bytes and a body of 10 take 54.
  while (pending_.size() < end + 4 + size) {
    if (!more()) return answer;
  }
  answer.body = pending_.substr(end + 4, size);
  pending_.erase(0, end + 4 + size);
  // Set last, so an answer cut off in its body keeps status 0 although head is filled.
  answer.status = std::atoi(answer.head.c_str() + answer.head.find(' ') + 1);
  return answer;
}

bool RawHttp::ClosedByServer() {
  char buffer[4096];
  for (;;) {
    ssize_t n = fd_ >= 0 ? recv(fd_, buffer, sizeof buffer, 0) : 0;
    if (n == 0) return true;
    // A read timeout also lands here, with another errno, and counts as still open.
    if (n < 0) return errno == ECONNRESET;
  }
}

std::string RawHttp::Request(const std::string& method, const std::string& path, const std::string& body,
                             const std::vector<std::string>& headers) {
  std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& header : headers) text += header + "\r\n";
  if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

}  // namespace cloud
