#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::atomic<bool> g_crashBeforeRename{false};
std::atomic<bool> g_sync{true};

// The crash test's hook: BINGO_TEST_KILL_IN_WRITE="POINT:N" kills the process with SIGKILL when
// the N-th write of this process reaches POINT: "before-sync" (bytes written, not yet synced),
// "before-rename" (synced, not yet in place) or "after-rename" (in place, folder not synced).
// Read once; without it writes run as always.
struct KillPoint {
  std::string point;
  long count = 0;
  std::atomic<long> seen{0};
};

KillPoint& killPoint() {
  static KillPoint* k = [] {
    auto* kp = new KillPoint;
    if (const char* spec = std::getenv("BINGO_TEST_KILL_IN_WRITE")) {
      const std::string text(spec);
      const size_t colon = text.find(':');
      if (colon != std::string::npos) {
        kp->point = text.substr(0, colon);
        kp->count = std::strtol(text.c_str() + colon + 1, nullptr, 10);
      }
    }
    return kp;
  }();
  return *k;
}

void MaybeKillAt(const char* point) {
  KillPoint& k = killPoint();
  if (k.count <= 0 || k.point != point) return;
  if (++k.seen == k.count) ::kill(::getpid(), SIGKILL);
}

std::function<void(const std::string&)> g_onWritten;

std::string ErrnoText() { return std::strerror(errno); }

bool WriteAllBytes(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Without this the rename itself may be lost on power failure even though the data is synced.
void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems refuse to sync folders; the rename is done either way
  ::close(fd);
}

}  // namespace

std::string AtomicFile::TempPathFor(const std::string& path) { return path + ".tmp"; }

bool AtomicFile::Write(const std::string& path, std::string_view bytes) {
  const std::string temp = TempPathFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError("Cannot write " + path + ": " + ErrnoText());
    return false;
  }
  const bool written = WriteAllBytes(fd, bytes);
  MaybeKillAt("before-sync");
  if (!written || (g_sync && ::fsync(fd) != 0)) {
    Debug::LogError("Cannot write " + temp + ": " + ErrnoText());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Debug::LogError("Cannot write " + temp + ": " + ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  if (g_crashBeforeRename) return false;
  MaybeKillAt("before-rename");
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    Debug::LogError("Cannot replace " + path + ": " + ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  MaybeKillAt("after-rename");
  if (g_sync) SyncFolderOf(path);
  if (g_onWritten) g_onWritten(path);
  return true;
}

void AtomicFile::SetWrittenHook(std::function<void(const std::string& path)> hook) {
  g_onWritten = std::move(hook);
}

std::optional<std::string> AtomicFile::Read(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

void AtomicFile::SimulateCrashBeforeRename(bool enabled) { g_crashBeforeRename = enabled; }

void AtomicFile::SetSyncEnabled(bool enabled) { g_sync = enabled; }

void AtomicFile::ResetStatics() {
  g_crashBeforeRename = false;
  g_sync = true;
}

}  // namespace engine
