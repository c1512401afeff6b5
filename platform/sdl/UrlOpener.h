#pragma once

#include <string>

namespace engine {

// Hands web and mail links to the desktop's opener. Only http:, https: and mailto: links are passed on,
// as one program argument and never through a shell, so a link cannot run anything else.
class UrlOpener {
 public:
  static bool IsOpenableUrl(const std::string& url);
  // Starts the opener without waiting for it; false (logged) when refused or it could not start.
  static bool Open(const std::string& url);
};

}  // namespace engine
