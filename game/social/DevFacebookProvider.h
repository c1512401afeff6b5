#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/social/FacebookProvider.h"

namespace game {

// Facebook sign-in on a desktop: a small dialog asks for the name to sign in as, and the session
// is a development token the game's own cloud can verify. The session (the name) is kept in the
// preferences store, so it survives restarts like a real provider's.
class DevFacebookProvider : public FacebookProvider {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(const std::string& appId, std::function<void()> onInitComplete) override;
  bool IsLoggedIn() const override;
  std::string AccessTokenText() const override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(std::optional<FacebookLoginResult>)> onResult) override;
  void LogOut() override;
  void GraphRequest(const std::string& path,
                    std::function<void(const FacebookGraphResult&)> onResult) override;

  // The dialog's answer: a name signs in (an empty one is an empty reply), nothing cancels.
  void FinishLogIn(const std::optional<std::string>& name);
  bool IsDialogOpen() const;

  // The stored name of the signed-in player, and the provider's id for a name.
  static constexpr const char* kSessionKey = "devFacebookName";
  static std::string SubjectFor(const std::string& name);
  // Tokens stay valid this long after they are made; each login asks for a fresh one.
  static constexpr int64_t kTokenLifetimeSeconds = 24 * 60 * 60;

 private:
  bool initialized_ = false;
  std::function<void(std::optional<FacebookLoginResult>)> pending_;
  engine::ObjectRef dialog_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
