/*
 * Builds the game's links and title, mostly from the current build settings, and returns a copy of
 * each while leaving it in one shared static text. The next call overwrites that text, so the
 * returned value is the one to keep.
 */
#include "game/social/Links.h"

#include "game/session/BuildSettings.h"

namespace game {

std::string Links::url;

void Links::ResetStatics() { url.clear(); }

std::string Links::GetAppStoreLink() {
  const auto& s = BuildSettings::Current();
  return url = s.storeDeepLinkPrefix + s.appIdentifier;
}

std::string Links::GetWebLink() {
  const auto& s = BuildSettings::Current();
  return url = s.storeWebPrefix + s.appIdentifier;
}

std::string Links::GetPrintableLink() {
  std::string link = GetWebLink();
  // Turns "...?id=app" into "...? id=app"; a link without "?id=" stays as it is.
  if (const size_t at = link.find("?id="); at != std::string::npos) link.insert(at + 1, " ");
  return url = link;
}

std::string Links::GetGameName() { return url = "Yondel Bingo - Bingo Voyara"; }

std::string Links::GetPrivacyPolicyUrl() { return url = BuildSettings::Current().privacyPolicyUrl; }

}  // namespace game
