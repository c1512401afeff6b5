#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class Slider;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class FBController;
class AppleSignInController;

// The profile panel of the lobby: level and progress, name and picture, account id, the sign-in
// state and its buttons, the referral code (store build only), rating and support e-mails, the
// privacy page, going back online, and deleting the profile. While shown it refreshes every 2
// seconds.
class Profile : public engine::Component {
 public:
  // --- configured in the scene
  FBController* fbController = nullptr;
  AppleSignInController* appleSignInController = nullptr;
  const engine::Sprite* defaultPicTexture = nullptr;
  engine::Text* fbBtnText = nullptr;     // its parent is the Facebook button
  engine::Text* appleBtnText = nullptr;  // its parent is the Apple button
  engine::Image* fbprofilePic = nullptr;
  engine::Text* fbprofileName = nullptr;
  engine::Text* accountIdText = nullptr;
  engine::GameObject* tryOnlineBtn = nullptr;
  engine::GameObject* ratingRewardBtn = nullptr;
  engine::GameObject* redeemBtnInProfile = nullptr;
  engine::GameObject* redeemPanel = nullptr;    // holds the code's input field
  engine::GameObject* referredPanel = nullptr;  // holds a message label and a button
  engine::GameObject* noInternetPanel = nullptr;
  engine::GameObject* shareRefpromt = nullptr;  // holds an input field with the player's own code
  engine::Text* levelText = nullptr;
  engine::Slider* levelProgressSlider = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // --- buttons
  void Login();
  void AppleSignIn();
  void RedeemRefferal();
  void OnClickRateNow();
  void OnClickEmail();
  void ContactUs();
  void OpenPrivacyPolicy();
  void DeleteProfile();
  void RestartAndSyncOnLoginOut();
  void OnClictTryOnline();

  void SetExperienceDisplay();
  void SetLoginDisplay();
  void UpdateReferralPart();
  void OnRedeemAnswer(bool success, const std::string& message);
  void ShowRedeemMessage(const std::string& message, bool success);

  // Codes longer than this are refused before reaching the cloud (an account id is 16).
  static constexpr int kMaxReferralCodeLength = 64;

 private:
  engine::Task RefreshTask();
  bool started_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
