/*
 * Runs a Redis server as a child process, reached through a socket file in a temporary folder.
 * Start launches it and polls with Accepts until a connection succeeds. Pause and Resume freeze
 * and continue the process by signal, and Stop resumes it first. The folder and socket path stay
 * the same across restarts, so Url stays valid.
 */
#include "support/RedisServer.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Probes by connecting, because a socket file left by a dead server exists but refuses
// connections.
bool Accepts(const std::string& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and the last byte is not written, so the path stays
  // null-terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

RedisServer::RedisServer() {
  folder_ = ChildProcess::MakeTempFolder("bingo_redis_");
  socket_ = folder_ + "/redis.sock";
  Start();
}

RedisServer::~RedisServer() {
  server_.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void RedisServer::Start() {
  // Without daemonizing, the server stays in the process ChildProcess started, so signals reach
  // it.
  server_.Start({"redis-server", "--port", "0", "--unixsocket", socket_, "--unixsocketperm", "700", "--save",
                 "", "--appendonly", "no", "--dir", folder_, "--daemonize", "no"},
                ChildProcess::Options{folder_ + "/redis.log", false, SIGTERM});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Accepts(socket_)) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("Redis did not start: " + ChildProcess::ReadFile(folder_ + "/redis.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The kernel can still queue new connections for a stopped process, so connecting may succeed
// while replies do not come.
void RedisServer::Pause() { server_.Signal(SIGSTOP); }

void RedisServer::Resume() { server_.Signal(SIGCONT); }

void RedisServer::Stop() {
  Resume();  // a stalled server would not hear the request to stop
  server_.Stop();
  std::error_code ignored;
  // A server ended by SIGKILL cannot remove its own socket file; a file already gone is no error.
  std::filesystem::remove(socket_, ignored);
}

}  // namespace testsupport
