#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

// What an Apple credential carries: the name parts (only on the first sign-in of an Apple ID)
// and the identity token's bytes.
struct AppleCredential {
  struct FullName {
    std::string givenName;
    std::string familyName;
  };
  std::optional<FullName> fullName;
  std::optional<std::string> identityToken;
};

// Apple sign-in as the game needs it, on platforms that have it. Answers are kept until Update()
// delivers them, which the controller calls every frame, so they arrive on the main thread.
class AppleSignInProvider {
 public:
  virtual ~AppleSignInProvider() = default;
  // Signs in with an Apple ID asking for the full name (no nonce, no state).
  virtual void LoginWithAppleId(std::function<void(const AppleCredential&)> onSuccess,
                                std::function<void(int code, const std::string& text)> onError) = 0;
  virtual void Update() = 0;
};

}  // namespace game
