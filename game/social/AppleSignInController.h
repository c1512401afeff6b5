#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace game {

class AppleSignInProvider;

// Sign in with Apple. Whether the player is signed in with Apple is remembered across starts.
// A desktop has no Apple sign-in: no provider is installed, so the controller only keeps that
// flag and says that signing in is not available.
class AppleSignInController : public engine::Component {
 public:
  static bool isAppleSignedIn;
  // In-memory notes of what happened, for a debug label.
  std::string sb = "Log:\n";

  // The platform's Apple sign-in; none on a desktop. Tests install their own.
  static void SetProvider(std::unique_ptr<AppleSignInProvider> provider);
  // Whether this platform can sign in with Apple at all; screens offer it only then.
  static bool IsSupported();

  void Start() override;
  void Update() override;
  // `done` (optional) hears whether the sign-in succeeded, after the hand-over to the cloud.
  void SignInWithApple(std::function<void(bool signedIn)> done = nullptr);
  void SignOutApple();
  static void SetAppleSignInStatus(bool signedIn);
  // The name to show for a credential: the given name, else the whole name.
  static std::string NameFrom(const struct AppleCredential& credential);

  static constexpr const char* kSignedInKey = "isAppleSignedIn";
  static void ResetStatics();

 private:
  bool hasManager_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
