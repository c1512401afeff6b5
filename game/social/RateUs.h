#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class WebServiceApi;

// The rating panel of the results screen: decides, when it starts and the game is online, whether
// the results screen should offer it (by the player's level and whether the game was rated), and
// handles its buttons: rate now, not now, already rated, review update (with a reward), support
// e-mail and a hidden reset.
class RateUs : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* rateUsPanel = nullptr;
  engine::GameObject* emailPromptPanel = nullptr;
  engine::GameObject* rewardPanel = nullptr;
  engine::GameObject* AlreadyRatedBtn = nullptr;
  engine::Button* rvwUpBtn = nullptr;

  // The rating panel should be offered; read by the results screen.
  static bool isShowing;
  bool isConnectedToInternet = false;
  bool isRatingUpdated = false;
  int xyz = 0;

  static constexpr const char* kAlreadyRatedKey = "ruAlreadyRated";
  static constexpr const char* kTriedKey = "ruTried";

  // --- buttons
  void RateNow();
  void NotNow();
  void RatedAlready();
  void UpdateReview();
  void ClaimRewards();
  void SendEmail();
  void ResetRateValues();

  // --- internal, public for the screen's tests
  // The answer of the connectivity check; decides whether to offer the panel.
  void OnConnectivityChecked(bool isConnected);
  void GiveRvwUpRewards();
  static bool LevelQualifies(int level);
  static std::string MyEscapeURL(const std::string& url);
  // Which web service opens the links; the session's when there is one.
  static WebServiceApi& WebService();

  static void ResetStatics();

  void Start() override;

 private:
  void CloseAndGo();
  void OpenStore();
  static int ReadFlag(const char* key);
};

}  // namespace game
