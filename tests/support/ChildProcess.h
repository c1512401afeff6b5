#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// A program a test starts and owns: started with an argument list (no shell), its output sent to
// a log file, stopped by a signal when the owner is done. When the test process dies first, the
// kernel sends the child `deathSignal`, so no server outlives a crashed test.
//
// `runAsNobody` drops to the unprivileged "nobody" user in the child before the program starts
// (servers that refuse to run as root, when the tests run as root).
class ChildProcess {
 public:
  struct Options {
    std::string logFile;
    bool runAsNobody = false;
    int deathSignal = 15;  // SIGTERM
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program; throws std::runtime_error when it cannot.
  void Start(const std::vector<std::string>& argv, const Options& options);
  // Sends `signal` and waits up to `seconds` for the exit, then kills it. Safe when not running.
  void Stop(int signal = 15, double seconds = 10);
  bool Running() const { return pid_ > 0; }
  // The running program's process id (-1 when none), for reading its figures in /proc.
  pid_t Pid() const { return pid_; }
  // Sends `signal` and returns at once (SIGSTOP and SIGCONT stall and resume the program).
  void Signal(int signal);

  // Runs a program to its end; answers its exit status (-1 when it could not run or was killed).
  static int Run(const std::vector<std::string>& argv, const Options& options);
  // Whether the tests run as root (and servers must be started as "nobody").
  static bool IsRoot();
  // A new empty folder under the system's temporary folder, owned by "nobody" when root.
  static std::string MakeTempFolder(const std::string& prefix);
  static std::string ReadFile(const std::string& path);

 private:
  pid_t pid_ = -1;
};

}  // namespace testsupport
