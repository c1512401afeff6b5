// The settings file "bingo.json" (store links, which cloud to use, the store-build flag).
// Properties: a refused file keeps the settings as they were; every value an accepted file gives
// is taken exactly, every key it lacks or gets wrong keeps its default, and the settings written
// out as a file read back to the same settings.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/session/BuildSettings.h"

using game::BuildSettings;

namespace {
nlohmann::json AsJson(const BuildSettings& s) {
  return {{"appleStoreLink", s.appleStoreLink},
          {"googlePlayLink", s.googlePlayLink},
          {"amazonStoreLink", s.amazonStoreLink},
          {"storeDeepLinkPrefix", s.storeDeepLinkPrefix},
          {"storeWebPrefix", s.storeWebPrefix},
          {"appIdentifier", s.appIdentifier},
          {"privacyPolicyUrl", s.privacyPolicyUrl},
          {"supportEmail", s.supportEmail},
          {"connectivityCheckUrl", s.connectivityCheckUrl},
          {"facebookAppId", s.facebookAppId},
          {"cloud", s.cloud},
          {"isBuildForAmazonStore", s.isBuildForAmazonStore}};
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  BuildSettings::ResetStatics();
  BuildSettings::Current().cloud = "http://before.example";
  const nlohmann::json before = AsJson(BuildSettings::Current());
  if (!BuildSettings::LoadText(text, "fuzz")) {
    FUZZ_CHECK(AsJson(BuildSettings::Current()) == before);
    return 0;
  }
  const nlohmann::json loaded = AsJson(BuildSettings::Current());
  const nlohmann::json given = nlohmann::json::parse(text, nullptr, false);
  const nlohmann::json defaults = AsJson(BuildSettings{});
  for (const auto& [key, value] : loaded.items()) {
    auto it = given.find(key);
    const bool taken = it != given.end() && it->type() == value.type();
    FUZZ_CHECK(value == (taken ? *it : defaults[key]));
  }
  // Written out and read again: the same settings.
  FUZZ_CHECK(BuildSettings::LoadText(loaded.dump(), "fuzz again"));
  FUZZ_CHECK(AsJson(BuildSettings::Current()) == loaded);
  return 0;
}
