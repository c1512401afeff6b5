/*
 * Runs the Facebook session for the game on top of one shared provider, reached through
 * Provider(). Start initialises it, Login asks for a session, and success leads to HandOver, which
 * starts the backend login and then fetches the name and the picture, one request after the other.
 * The results land in the statics Username and UserTexture and so outlive the screen, while
 * callbacks touch the component itself only after checking alive_.
 */
#include "game/social/FBController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/lobby/LevelManager.h"
#include "game/player/BackendSync.h"
#include "game/session/BuildSettings.h"
#include "game/social/DevFacebookProvider.h"
#include "game/social/UnavailableFacebookProvider.h"

namespace game {

std::string FBController::Username;
const engine::Sprite* FBController::UserTexture = nullptr;

namespace {

std::unique_ptr<FacebookProvider> g_provider;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Created on first use, so a provider given to SetProvider beforehand wins. The reference is good
// only until SetProvider or ResetStatics replaces or destroys the object, so callbacks fetch it
// anew.
FacebookProvider& FBController::Provider() {
#ifdef __EMSCRIPTEN__
  // The browser build has neither a provider SDK nor the development tokens' signing.
  if (!g_provider) g_provider = std::make_unique<UnavailableFacebookProvider>();
#else
  if (!g_provider) g_provider = std::make_unique<DevFacebookProvider>();
#endif
  return *g_provider;
}

void FBController::SetProvider(std::unique_ptr<FacebookProvider> provider) {
  // A null pointer is allowed: the next Provider() call then builds the default again.
  g_provider = std::move(provider);
}

bool FBController::IsLoggedIn() { return Provider().IsLoggedIn(); }

std::string FBController::AccessToken() { return Provider().AccessTokenText(); }

const std::vector<std::string>& FBController::ReadPermissions() {
  static const std::vector<std::string> kPermissions = {"public_profile", "email", "user_friends"};
  return kPermissions;
}

void FBController::ResetStatics() {
  Username.clear();
  UserTexture = nullptr;
  g_provider.reset();
}

void FBController::Start() {
  FacebookProvider& provider = Provider();
  if (provider.IsInitialized()) {
    LogEventHandler("\nAlready Initialized.");
    return;
  }
  const std::string appId = BuildSettings::Current().facebookAppId;
  std::weak_ptr<bool> alive = alive_;
  provider.Init(appId, [this, alive] {
    if (!alive.expired()) OnInitComplete();
  });
  LogEventHandler("\nFacebook initialisation requested, app id " + appId);
}

// Expires the weak copies held by callbacks still waiting, which then leave this component alone.
void FBController::OnDestroy() { alive_.reset(); }

void FBController::OnInitComplete() {
  const FacebookProvider& provider = Provider();
  LogEventHandler(std::string("\n") + "OnInitCompleteCalled IsLoggedIn='" + TrueFalse(provider.IsLoggedIn()) +
                  "' IsInitialized='" + TrueFalse(provider.IsInitialized()) + "'");
}

void FBController::LogEventHandler(const std::string& log) {
  engine::Debug::Log(log);
  LevelManager::logMsg += log;
  logMsg += log;
  if (logText) logText->text = logMsg;
}

// done hears true at once for an existing session and false at once before initialisation;
// otherwise it waits for the provider, and is not called if this component is gone by then.
void FBController::Login(std::function<void(bool)> done) {
  FacebookProvider& provider = Provider();
  if (provider.IsLoggedIn()) {
    HandOver();
    LogEventHandler("\nAlready loggedin");
    if (done) done(true);
    return;
  }
  if (!provider.IsInitialized()) {
    LogEventHandler("\nNOT Initialized yet.");
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  provider.LogInWithReadPermissions(ReadPermissions(),
                                    [this, alive, done](std::optional<FacebookLoginResult> result) {
                                      // The screen may have gone while the provider's dialog was open; the
                                      // sign-in itself stands, and the next login step picks the session up.
                                      if (alive.expired()) return;
                                      bool signedIn = false;
                                      // Only a result that exists, has no error, was not cancelled
                                      // and carries a raw reply is a sign-in.
                                      // DevFacebookProvider's cancel stops at the third test, its
                                      // blank name at the fourth.
                                      if (!result) {
                                        LogEventHandler("\tNull Response");
                                      } else if (!result->error.empty()) {
                                        LogEventHandler("\t--Error Response--");
                                      } else if (result->cancelled) {
                                        LogEventHandler("\tCancelled Response");
                                      } else if (result->rawResult.empty()) {
                                        LogEventHandler("\tEmpty Response");
                                      } else {
                                        LogEventHandler("\tSuccess Response");
                                        HandOver();
                                        signedIn = true;
                                      }
                                      if (done) done(signedIn);
                                    });
  LogEventHandler("\nLogin calling...");
}

// The profile requests may still be waiting when Login reports true, so its listener cannot count
// on Username yet.
void FBController::HandOver() {
  BackendSync::LoginToBackendWithFB();
  GetPlayerInfo();
}

void FBController::Logout() {
  FacebookProvider& provider = Provider();
  if (!provider.IsLoggedIn()) {
    LogEventHandler("\nyour are NOT loggedIn Yet.");
    return;
  }
  provider.LogOut();
  engine::Prefs::SetString("displayName", "player");
  LogEventHandler("\nyour are loged out.");
}

void FBController::GetPlayerInfo() {
  // The name and picture are the session's, not this screen's: they are kept even when the
  // screen has gone by the time the answers come.
  std::weak_ptr<bool> alive = alive_;
  // say is copied into both callbacks, since they may run after this method has returned.
  auto say = [this, alive](const std::string& text) {
    if (!alive.expired())
      LogEventHandler(text);
    else
      engine::Debug::Log(text);
  };
  Provider().GraphRequest(
      "/me?fields=id,first_name,picture.width(180).height(180)", [say](const FacebookGraphResult& r) {
        say("GetPlayerInfoCallback");
        if (!r.error.empty()) say(r.error);
        // An error does not stop here: with exceptions off, an empty json text parses to a
        // discarded value, is_object is false, Username keeps its value and the picture is still
        // requested.
        const nlohmann::json me = nlohmann::json::parse(r.json, nullptr, false);
        // Each test guards the next: indexing a const object by a missing key is undefined, and
        // get would throw for a first_name that is no string.
        if (me.is_object() && me.contains("first_name") && me["first_name"].is_string())
          Username = me["first_name"].get<std::string>();
        // Comes out as "/me/picture?g&width=128&height=128", which DevFacebookProvider matches by
        // its start.
        const std::string picturePath = std::string("/") + "me" + "/picture" + "?g" +
                                        "&width=" + std::to_string(128) + "&height=" + std::to_string(128);
        Provider().GraphRequest(picturePath, [say](const FacebookGraphResult& p) {
          say("PlayerPictureCallback");
          if (!p.error.empty()) {
            say(p.error);
            return;
          }
          if (!p.picture) {
            say("PlayerPictureCallback: No Texture returned");
            return;
          }
          UserTexture = p.picture;
        });
      });
}

}  // namespace game
