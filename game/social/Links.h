#pragma once

#include <string>

namespace game {

// The game's outward links and title, from the build settings. Each operation also leaves its
// result in `url`.
class Links {
 public:
  static std::string url;

  static std::string GetAppStoreLink();   // the store deep link
  static std::string GetWebLink();        // the store web page ("...?id=<app>")
  static std::string GetPrintableLink();  // the web page with a blank between "?" and "id="
  static std::string GetGameName();
  static std::string GetPrivacyPolicyUrl();

  static void ResetStatics();
};

}  // namespace game
