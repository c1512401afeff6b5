/*
 * Runs helper programs for tests by fork and exec, and reaps them. Start and Run both go through
 * Spawn. Start keeps the process id in pid_ until Stop has signalled and reaped the child, while
 * Run waits for the end itself and leaves no state behind. A pid_ of -1 means there is nothing to
 * signal or wait for.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

pid_t Spawn(const std::vector<std::string>& argv, const ChildProcess::Options& options) {
  // Built before the fork because allocating in the child is not async-signal-safe. The pointers
  // borrow the strings in argv, and the trailing null marks the end for execvp.
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed for " + argv.at(0));
  if (pid == 0) {
    // In the child: only async-signal-safe calls until exec.
    if (!options.logFile.empty()) {
      // Appending keeps the output of an earlier run when a program is started again with the same
      // log.
      int fd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
      }
    }
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    setpgid(0, 0);  // a Ctrl-C in the terminal goes to the test, which then stops its servers
    if (options.runAsNobody && geteuid() == 0) {
      // The order matters: clearing the groups and setting the group need root, which setuid gives
      // up.
      if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(126);
    }
    // After the change of user, which would clear it.
    prctl(PR_SET_PDEATHSIG, options.deathSignal);
    // The death signal covers a parent that dies after prctl; one that died before it shows up as
    // a changed parent id.
    if (getppid() != parent) _exit(125);  // the test is already gone
    execvp(args[0], args.data());
    // Reached when execvp fails. _exit skips the exit handlers and stream buffers copied from the
    // test process.
    _exit(127);
  }
  return pid;
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(); }

void ChildProcess::Start(const std::vector<std::string>& argv, const Options& options) {
  Stop();
  pid_ = Spawn(argv, options);
}

void ChildProcess::Stop(int signal, double seconds) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  // With WNOHANG, 0 means the child is still running; its id (reaped) or -1 (error) ends the loop.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Once reaped, the id may be given to another process, so it must not be signalled again.
  pid_ = -1;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Run(const std::vector<std::string>& argv, const Options& options) {
  pid_t pid = Spawn(argv, options);
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // An exit with 3 answers 3; an end by signal answers -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::IsRoot() { return geteuid() == 0; }

std::string ChildProcess::MakeTempFolder(const std::string& prefix) {
  // mkdtemp replaces the six X in place, hence the writable, null-terminated copy below.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
  std::string folder = buffer.data();
  // mkdtemp gives access to the owner alone, so a server running as nobody could not enter a
  // folder owned by root.
  if (IsRoot() && chown(folder.c_str(), kNobody, kNogroup) != 0) {
    throw std::runtime_error("cannot hand " + folder + " to nobody");
  }
  return folder;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ChildProcess::ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
