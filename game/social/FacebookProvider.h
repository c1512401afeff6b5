#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/social/FacebookGraphResult.h"
#include "game/social/FacebookLoginResult.h"

namespace game {

// Facebook sign-in as the game needs it. A provider keeps its session across app starts. Every
// answer comes back on the main thread, never inside the call that asked for it.
class FacebookProvider {
 public:
  virtual ~FacebookProvider() = default;

  virtual bool IsInitialized() const = 0;
  virtual void Init(const std::string& appId, std::function<void()> onInitComplete) = 0;
  virtual bool IsLoggedIn() const = 0;
  // The current access token's text; empty when not signed in.
  virtual std::string AccessTokenText() const = 0;
  // Signs in; the answer is empty when the provider gave no result at all.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(std::optional<FacebookLoginResult>)> onResult) = 0;
  virtual void LogOut() = 0;
  // A GET graph request for the path ("/me?fields=...").
  virtual void GraphRequest(const std::string& path,
                            std::function<void(const FacebookGraphResult&)> onResult) = 0;
};

}  // namespace game
