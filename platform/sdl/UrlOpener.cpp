#include "platform/sdl/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/core/Debug.h"

extern char** environ;

namespace engine {
namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool UrlOpener::IsOpenableUrl(const std::string& url) {
  // Spaces and control characters have no place in a link; a real one has them percent-encoded.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    if (StartsWithNoCase(url, scheme)) {
      std::string rest = url.substr(std::strlen(scheme));
      return !rest.empty() && rest[0] != '/';
    }
  }
  return false;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Debug::LogWarning("Refused to open a link that is not http, https or mailto: " + url);
    return false;
  }
  std::string program = "xdg-open", argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Debug::LogError("Cannot open " + url + ": xdg-open did not start (" + std::strerror(rc) + ")");
    return false;
  }
  Debug::Log("Opening " + url);
  // Reap the opener when it ends so it does not linger as a zombie; the game does not wait for it.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace engine
