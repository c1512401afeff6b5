#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {
namespace {

std::atomic<bool> g_crashBeforeRename{false};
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
  if (!WriteAllBytes(fd, bytes) || ::fsync(fd) != 0) {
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
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    Debug::LogError("Cannot replace " + path + ": " + ErrnoText());
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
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

void AtomicFile::ResetStatics() { g_crashBeforeRename = false; }

}  // namespace engine
