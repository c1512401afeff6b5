/*
 * Holds the one set of deployment values in force and replaces it from JSON. LoadFile reads the
 * text and hands it to LoadText, which fills a new object and copies it into g_current at the very
 * end, so a rejected text leaves the earlier values untouched.
 */
#include "game/session/BuildSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Debug.h"

namespace game {
namespace {
BuildSettings g_current;

// A missing key changes nothing and logs nothing. With "cloud": 5 the value stays "embedded" and a
// warning names the source and the key.
void ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& source) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_string()) {
    engine::Debug::LogWarning(std::string("Settings ") + source + ": \"" + key + "\" must be a text; keeping the default");
    return;
  }
  out = it->get<std::string>();
}
}  // namespace

BuildSettings& BuildSettings::Current() { return g_current; }

void BuildSettings::ResetStatics() { g_current = BuildSettings{}; }

bool BuildSettings::LoadText(const std::string& text, const std::string& source) {
  // The last argument turns exceptions off, so malformed text gives a discarded value. A text such
  // as [] parses but is still refused, because it is not an object.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("Settings file " + source + " is not a JSON object; using the built-in settings");
    return false;
  }
  // Starts from the compiled-in defaults and not from g_current, so a second load does not add to
  // the first: a key it leaves out returns to its default.
  BuildSettings s;
  ReadString(j, "appleStoreLink", s.appleStoreLink, source);
  ReadString(j, "googlePlayLink", s.googlePlayLink, source);
  ReadString(j, "amazonStoreLink", s.amazonStoreLink, source);
  ReadString(j, "storeDeepLinkPrefix", s.storeDeepLinkPrefix, source);
  ReadString(j, "storeWebPrefix", s.storeWebPrefix, source);
  ReadString(j, "appIdentifier", s.appIdentifier, source);
  ReadString(j, "privacyPolicyUrl", s.privacyPolicyUrl, source);
  ReadString(j, "supportEmail", s.supportEmail, source);
  ReadString(j, "connectivityCheckUrl", s.connectivityCheckUrl, source);
  ReadString(j, "facebookAppId", s.facebookAppId, source);
  ReadString(j, "cloud", s.cloud, source);
  ReadString(j, "cloudCaFile", s.cloudCaFile, source);
  if (auto it = j.find("isBuildForAmazonStore"); it != j.end()) {
    if (it->is_boolean())
      s.isBuildForAmazonStore = it->get<bool>();
    else
      engine::Debug::LogWarning("Settings " + source + ": \"isBuildForAmazonStore\" must be true or false; keeping the default");
  }
  g_current = s;
  return true;
}

bool BuildSettings::LoadFile(const std::string& path) {
  std::error_code ec;
  // The error code overload reports a failed lookup without throwing.
  if (!std::filesystem::exists(path, ec)) return false;
  std::ifstream in(path);
  if (!in) {
    engine::Debug::LogError("Settings file " + path + " could not be read; using the built-in settings");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), path);
}

}  // namespace game
