#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Sign in with Apple. Whether the player is signed in with Apple is remembered across starts;
// a desktop has no Apple sign-in, so here the controller only keeps that flag and says that
// signing in is not available.
class AppleSignInController : public engine::Component {
 public:
  static bool isAppleSignedIn;
  // In-memory notes of what happened, for a debug label.
  std::string sb = "Log:\n";

  // Whether this platform can sign in with Apple at all; screens offer it only then.
  static bool IsSupported();

  void Start() override;
  void SignInWithApple();
  void SignOutApple();
  static void SetAppleSignInStatus(bool signedIn);

  static constexpr const char* kSignedInKey = "isAppleSignedIn";
  static void ResetStatics();
};

}  // namespace game
