/*
 * Runs the cloud binary as a child process and reads its stdout and stderr through one pipe. Start
 * forks, then reads until the child has printed its address; output collects what is waiting
 * without blocking; StopWith signals the child and reaps it. They gather into one text, so what
 * one call has read stays visible in the next. The destructor kills a child that is still running.
 */
#include "ServeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace cloud {

bool ServeProcess::Start(const std::vector<std::string>& arguments, const std::string& listen) {
  output_.clear();
  url_.clear();
  if (outFd_ >= 0) close(outFd_);
  outFd_ = -1;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  std::vector<std::string> args = {BINGO_CLOUD_BINARY, "serve", "--listen", listen};
  args.insert(args.end(), arguments.begin(), arguments.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit leaves without running the parent's exit handlers in
    // the child.
    _exit(127);
  }
  // The parent must give up its write end, or read would never report the end of output after the
  // child exits.
  close(pipeFds[1]);
  outFd_ = pipeFds[0];
  // The address is the first thing it prints; give it a few seconds on a slow machine.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string marker = "listening on ";
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{outFd_, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[1024];
      ssize_t n = read(outFd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<size_t>(n));
    }
    // A read may stop in the middle of a line, so the address counts only once its line break has
    // arrived.
    auto at = output_.find(marker);
    auto end = at == std::string::npos ? std::string::npos : output_.find('\n', at);
    if (end != std::string::npos) {
      url_ = output_.substr(at + marker.size(), end - at - marker.size());
      port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
      return true;
    }
  }
  return false;
}

std::string ServeProcess::output() {
  if (outFd_ >= 0) {
    for (;;) {
      pollfd p{outFd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      char buffer[4096];
      ssize_t n = read(outFd_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<size_t>(n));
    }
  }
  return output_;
}

int ServeProcess::StopWith(int signal) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  // Drain its output meanwhile, so it never blocks writing its last lines.
  for (;;) {
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    output();
    usleep(5000);
  }
  pid_ = -1;
  output();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) StopWith(SIGKILL);
  if (outFd_ >= 0) close(outFd_);
}

}  // namespace cloud
