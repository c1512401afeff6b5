#pragma once

#include <string>

namespace game {

// Values of the deployment rather than of the code: store links, support address, privacy page,
// connectivity-check page, the store-build flag, the social application id and which cloud to use.
// Compiled-in defaults make the game fully playable offline; a settings file overrides them.
class BuildSettings {
 public:
  std::string appleStoreLink = "https://apps.apple.com/app/id1400000000";
  std::string googlePlayLink = "https://play.google.com/store/apps/details?id=com.yondel.bingo";
  std::string amazonStoreLink = "https://www.amazon.com/gp/mas/dl/android?p=com.yondel.bingo";
  std::string storeDeepLinkPrefix = "market://details?id=";
  std::string storeWebPrefix = "https://play.google.com/store/apps/details?id=";
  std::string appIdentifier = "com.yondel.bingo";
  std::string privacyPolicyUrl = "https://yondel.example/privacy";
  std::string supportEmail = "support@yondel.example";
  // "cloud" asks the configured game cloud; an http(s) address is fetched instead.
  std::string connectivityCheckUrl = "cloud";
  std::string facebookAppId = "000000000000000";
  // "embedded" runs the game cloud in-process on SQLite; an http(s):// address selects a served
  // cloud (`bingo-cloud serve`).
  std::string cloud = "embedded";
  // A PEM file of the authority that signed a served cloud's certificate (self-signed test
  // servers); empty trusts the system's authorities only.
  std::string cloudCaFile;
  bool isBuildForAmazonStore = false;

  static BuildSettings& Current();
  // Reads overrides from a JSON file. A missing file keeps the defaults quietly; a file that is not
  // a JSON object, or a key of the wrong type, is logged and that part keeps its default.
  static bool LoadFile(const std::string& path);
  static bool LoadText(const std::string& text, const std::string& source);
  static void ResetStatics();
};

}  // namespace game
