#include "game/social/AppleSignInController.h"

#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"

namespace game {

bool AppleSignInController::isAppleSignedIn = false;

void AppleSignInController::ResetStatics() { isAppleSignedIn = false; }

bool AppleSignInController::IsSupported() { return false; }

void AppleSignInController::Start() {
  isAppleSignedIn = engine::Prefs::GetInt(kSignedInKey, 0) != 0;
  sb += std::string("On Start: isAppleSignedIn? ") + (isAppleSignedIn ? "True" : "False") + "\n";
  if (!IsSupported()) sb += "this.SetupLoginMenuForUnsupportedPlatform(\n";
}

void AppleSignInController::SignInWithApple() {
  sb += "SignInWithApple Btn Pressed. ";
  if (!IsSupported()) {
    // No sign-in manager on this platform: nothing to sign in with, nothing changes.
    engine::Debug::LogWarning("Sign in with Apple is not available on this platform");
    sb += "Sign in with Apple is not available on this platform\n";
  }
}

void AppleSignInController::SignOutApple() { SetAppleSignInStatus(false); }

void AppleSignInController::SetAppleSignInStatus(bool signedIn) {
  isAppleSignedIn = signedIn;
  engine::Prefs::SetInt(kSignedInKey, signedIn ? 1 : 0);
}

}  // namespace game
