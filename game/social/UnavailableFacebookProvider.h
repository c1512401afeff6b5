#pragma once

#include "game/social/FacebookProvider.h"

namespace game {

// Facebook sign-in where the game has no way to it (the browser build: no provider SDK and no
// development tokens). Never signed in; a sign-in attempt answers the error "Facebook sign-in is
// not available here", on the main thread like any provider, so the game goes on as a guest.
class UnavailableFacebookProvider : public FacebookProvider {
 public:
  static constexpr const char* kError = "Facebook sign-in is not available here";

  bool IsInitialized() const override { return initialized_; }
  void Init(const std::string& appId, std::function<void()> onInitComplete) override;
  bool IsLoggedIn() const override { return false; }
  std::string AccessTokenText() const override { return {}; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(std::optional<FacebookLoginResult>)> onResult) override;
  void LogOut() override {}
  void GraphRequest(const std::string& path,
                    std::function<void(const FacebookGraphResult&)> onResult) override;

 private:
  bool initialized_ = false;
};

}  // namespace game
