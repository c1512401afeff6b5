#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

namespace game {

class FacebookProvider;

// Facebook sign-in for the game: signs the player in (or reuses the provider's session), hands
// the access token to the cloud login and reads the player's first name and picture.
class FBController : public engine::Component {
 public:
  // The player's first name and 128 x 128 picture as Facebook reports them.
  static std::string Username;
  static const engine::Sprite* UserTexture;

  std::string logMsg = "Fb log messege";
  engine::Text* logText = nullptr;  // optional debug label

  // The provider in use; the desktop development provider until another is set.
  static FacebookProvider& Provider();
  static void SetProvider(std::unique_ptr<FacebookProvider> provider);
  // Whether a Facebook session is active, and its token (empty when none). The token is never
  // written to any log.
  static bool IsLoggedIn();
  static std::string AccessToken();

  void Start() override;
  void OnDestroy() override;

  // `done` (optional) hears whether the player ended up signed in, after the hand-over.
  void Login(std::function<void(bool signedIn)> done = nullptr);
  void Logout();
  void GetPlayerInfo();
  void LogEventHandler(const std::string& log);

  // The read permissions asked for at sign-in.
  static const std::vector<std::string>& ReadPermissions();

  static void ResetStatics();

 private:
  void OnInitComplete();
  void HandOver();
  // Answers that arrive after this component has gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
