#include "game/social/AppleSignInController.h"

#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"
#include "game/player/BackendSync.h"
#include "game/session/GameState.h"
#include "game/social/AppleSignInProvider.h"

namespace game {

bool AppleSignInController::isAppleSignedIn = false;

namespace {
std::unique_ptr<AppleSignInProvider> g_apple;
}

void AppleSignInController::ResetStatics() {
  isAppleSignedIn = false;
  g_apple.reset();
}

void AppleSignInController::SetProvider(std::unique_ptr<AppleSignInProvider> provider) {
  g_apple = std::move(provider);
}

bool AppleSignInController::IsSupported() { return g_apple != nullptr; }

void AppleSignInController::Start() {
  isAppleSignedIn = engine::Prefs::GetInt(kSignedInKey, 0) != 0;
  sb += std::string("On Start: isAppleSignedIn? ") + (isAppleSignedIn ? "True" : "False") + "\n";
  hasManager_ = IsSupported();
  if (!hasManager_) sb += "this.SetupLoginMenuForUnsupportedPlatform(\n";
}

void AppleSignInController::Update() {
  if (hasManager_ && g_apple) g_apple->Update();
}

std::string AppleSignInController::NameFrom(const AppleCredential& credential) {
  if (!credential.fullName) return "";
  if (!credential.fullName->givenName.empty()) return credential.fullName->givenName;
  // Otherwise the whole name in the default (medium) style, which is the given and family names
  // joined: with no given name that is the family name alone, the only other part a credential
  // carries.
  return credential.fullName->familyName;
}

void AppleSignInController::SignInWithApple(std::function<void(bool)> done) {
  sb += "SignInWithApple Btn Pressed. ";
  if (!g_apple) {
    // No sign-in manager on this platform: nothing to sign in with, nothing changes.
    engine::Debug::LogWarning("Sign in with Apple is not available on this platform");
    sb += "Sign in with Apple is not available on this platform\n";
    if (done) done(false);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  g_apple->LoginWithAppleId(
      [this, alive, done](const AppleCredential& credential) {
        // The sign-in is the player's even when this screen has gone: the flag, the name and the
        // hand-over still happen; only the notes need the component.
        SetAppleSignInStatus(true);
        const bool here = !alive.expired();
        if (here) sb += "SignInWithApple succesful. ";
        const std::string name = NameFrom(credential);
        if (credential.fullName && here) sb += "SignInWithApple full Name. " + name;
        Player* player = GameState::instance ? &GameState::instance->player : nullptr;
        if (!name.empty()) {
          if (player) player->appleUserName = name;
          BackendSync::UpdateDisplayName(name);
        } else if (player && !player->appleUserName.empty()) {
          BackendSync::UpdateDisplayName(player->appleUserName);
        }
        if (credential.identityToken && player) {
          player->appleToken = *credential.identityToken;
          // Every stored copy carries the token empty; the login below uses the one in memory.
          GameState::instance->SavePlayer();
          BackendSync::LoginToBackendWithApple();
        }
        if (done) done(true);
      },
      [this, alive, done](int code, const std::string& text) {
        if (!alive.expired()) sb += "Sign in with Apple failed " + std::to_string(code) + " " + text;
        if (done) done(false);
      });
}

void AppleSignInController::SignOutApple() { SetAppleSignInStatus(false); }

void AppleSignInController::SetAppleSignInStatus(bool signedIn) {
  isAppleSignedIn = signedIn;
  engine::Prefs::SetInt(kSignedInKey, signedIn ? 1 : 0);
}

}  // namespace game
