/*
 * Drives the profile panel by copying session, sign-in and player values into its widgets and
 * turning button presses into calls on the social and backend services. Enabling the panel looks
 * up the referral state once and starts a loop that redraws level and login every 2 seconds until
 * the panel is disabled. Sign-in changes end by loading scene 0 rather than by updating the panel
 * in place. Answers from the cloud can arrive after the panel is destroyed, so their callbacks
 * hold a weak reference to alive_ and test it before touching members.
 */
#include "game/player/Profile.h"


#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Device.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/Summary.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/social/AppleSignInController.h"
#include "game/social/FBController.h"
#include "game/social/FacebookProvider.h"
#include "game/social/InternetCheck.h"
#include "game/social/WebServiceApi.h"

namespace game {

namespace {

// Accepts null so that callers can pass scene references that were not set, including the result
// of ButtonOf.
void Show(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

// The scene supplies only the label, so the button is reached as the label's parent; hiding the
// label alone would leave the button visible.
engine::GameObject* ButtonOf(engine::Text* label) {
  return label && label->gameObject ? label->gameObject->parent() : nullptr;
}

engine::InputField* FieldIn(engine::GameObject* panel) {
  return panel ? panel->GetComponentInChildren<engine::InputField>(true) : nullptr;
}

// The named labels are tried first, because a panel can hold several texts, such as a button's
// caption. Only when neither path has one is the first text found used.
engine::Text* MessageIn(engine::GameObject* panel) {
  if (!panel) return nullptr;
  for (const char* path : {"Message", "Card/Message"})
    if (engine::GameObject* m = panel->Find(path))
      if (auto* t = m->GetComponent<engine::Text>()) return t;
  return panel->GetComponentInChildren<engine::Text>(true);
}

// The running session's flag wins; the build settings answer only while no session exists.
bool AmazonBuild() {
  return GameState::instance ? GameState::instance->isBuildForAmazonStore
                             : BuildSettings::Current().isBuildForAmazonStore;
}

// The session's web-link service once it holds one; the service keeps no state of its own.
WebServiceApi& Web() {
  static WebServiceApi web;
  return web;
}

// Puts the stored name back to the neutral "me" before the reload, so the name of the account just
// left is not shown for the next one.
void Restart() {
  engine::Prefs::SetString("displayName", "me");
  engine::SceneManager::LoadScene(0);
}

// For "  AB12 \n" the first kept index is 2 and the last is 5, giving 5 - 2 + 1 = 4 characters. A
// text of blanks only gives "", which the caller treats as no code.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

void Profile::Start() {
  started_ = true;
  Show(tryOnlineBtn, GameState::isOfflinePlaying);
  SetExperienceDisplay();
  SetLoginDisplay();
}

void Profile::OnEnable() {
  // Kept out of the refresh loop, so the inventory lookup runs once per enabling and not every 2
  // seconds.
  UpdateReferralPart();
  engine::Debug::Log("Profile Enabled");
  // Stopping first ensures that enabling the panel again does not leave two refresh loops running.
  // It also ends any other coroutine of this component.
  StopAllCoroutines();
  StartCoroutine(RefreshTask());
  const bool fb = FBController::IsLoggedIn();
  if (fb) {
    Show(ButtonOf(fbBtnText), true);
    Show(ButtonOf(appleBtnText), false);
  }
  if (AppleSignInController::isAppleSignedIn) {
    Show(ButtonOf(appleBtnText), true);
    Show(ButtonOf(fbBtnText), false);
  }
  // Apple sign-in is never offered on this panel.
  Show(ButtonOf(appleBtnText), false);
}

void Profile::OnDisable() { StopAllCoroutines(); }

// alive_ is the only strong reference, so releasing it expires the weak copies held by pending
// callbacks.
void Profile::OnDestroy() { alive_.reset(); }

// Never finishes by itself; OnDisable ends it. The display is updated before the first wait, so
// fresh values show at once.
engine::Task Profile::RefreshTask() {
  for (;;) {
    SetExperienceDisplay();
    SetLoginDisplay();
    co_await engine::WaitForSeconds(2);
  }
}

void Profile::SetExperienceDisplay() {
  // Without a session the level comes from the saved player values and the bar stands at 0.
  const Player* player = GameState::instance ? &GameState::instance->player : nullptr;
  const int level = player ? player->level : MasterDataSaver::level;
  const int xp = player ? player->xp : 0;
  if (levelProgressSlider) {
    levelProgressSlider->minValue = 0;
    levelProgressSlider->maxValue = static_cast<float>(Summary::CalculateXpsForNextLevel(level));
    levelProgressSlider->SetValueWithoutNotify(static_cast<float>(xp));
  }
  if (levelText) levelText->text = std::to_string(MasterDataSaver::level);
}

void Profile::SetLoginDisplay() {
  // The name is chosen by overwriting: the stored name first, then a non-empty Facebook name, then
  // a non-empty Apple name. The last one that applies is shown.
  std::string name = engine::Prefs::GetString("displayName", "me");
  if (FBController::IsLoggedIn()) {
    if (fbBtnText) fbBtnText->text = "Facebook Logout";
    if (!FBController::Username.empty()) name = FBController::Username;
    if (fbprofilePic) fbprofilePic->sprite = FBController::UserTexture ? FBController::UserTexture : defaultPicTexture;
    Show(ButtonOf(appleBtnText), false);
  } else {
    if (fbBtnText) fbBtnText->text = "Facebook Login";
    if (fbprofilePic) fbprofilePic->sprite = defaultPicTexture;
  }
  if (AppleSignInController::isAppleSignedIn) {
    if (appleBtnText) appleBtnText->text = "Apple Logout";
    if (GameState::instance && !GameState::instance->player.appleUserName.empty())
      name = GameState::instance->player.appleUserName;
    Show(ButtonOf(fbBtnText), false);
  } else if (appleBtnText) {
    appleBtnText->text = "Log In With Apple";
  }
  if (fbprofileName) fbprofileName->text = name;
  if (accountIdText) accountIdText->text = MasterDataSaver::BackendId;
}

// One button serves both directions: signed in it logs out, otherwise it opens the sign-in.
// Statistics are synced first, while the current account is still the active one.
void Profile::Login() {
  if (GameState::isOfflinePlaying) return;
  if (BackendServiceApi::Instance) BackendServiceApi::Instance->SyncPlayerStatNow();
  if (FBController::IsLoggedIn()) {
    // The restart follows even without a controller.
    if (fbController) fbController->Logout();
    Restart();
    return;
  }
  if (!fbController) return;
  // The sign-in dialog lives on this screen, so the restart waits for its answer; a sign-in
  // that did not happen leaves the player here.
  fbController->Login([](bool signedIn) {
    if (signedIn) Restart();
  });
}

// Follows the same pattern as Login. With no controller in the scene, signing out just clears the
// status flag.
void Profile::AppleSignIn() {
  if (GameState::isOfflinePlaying) return;
  if (BackendServiceApi::Instance) BackendServiceApi::Instance->SyncPlayerStatNow();
  if (AppleSignInController::isAppleSignedIn) {
    if (appleSignInController)
      appleSignInController->SignOutApple();
    else
      AppleSignInController::SetAppleSignInStatus(false);
    Restart();
    return;
  }
  if (!appleSignInController) return;
  appleSignInController->SignInWithApple([](bool signedIn) {
    if (signedIn) Restart();
  });
}

void Profile::UpdateReferralPart() {
  // Builds for other stores hide both buttons and return here, so they never ask the cloud about a
  // referral badge.
  if (!AmazonBuild()) {
    Show(ratingRewardBtn, false);
    Show(redeemBtnInProfile, false);
    return;
  }
  Show(ratingRewardBtn, true);
  Show(redeemBtnInProfile, true);
  // The player's own account id serves as the code to share with others.
  if (engine::InputField* own = FieldIn(shareRefpromt)) own->SetTextWithoutNotify(MasterDataSaver::BackendId);
  engine::Debug::Log("starting FindRefBadgeInInventory...");
  if (BackendServiceApi* api = BackendServiceApi::Instance) {
    // The callback captures this as a plain pointer, which does not keep the panel alive. It may
    // be used only after the weak reference has been tested.
    std::weak_ptr<bool> alive = alive_;
    api->FindRefBadgeInInventory([this, alive](bool found, const std::string& annotation) {
      if (alive.expired()) return;
      // A badge means a code was redeemed earlier, so the entry panel gives way to the message;
      // without one the entry panel is shown.
      if (found) {
        Show(redeemPanel, false);
        Show(referredPanel, true);
        if (engine::Text* m = MessageIn(referredPanel)) m->text = "Redeemed Already.\n" + annotation;
        Show(shareRefpromt, true);
        engine::Debug::Log("RefBadgeFound.");
      } else {
        Show(redeemPanel, true);
        Show(referredPanel, false);
        engine::Debug::Log("RefBadge not Found.");
      }
    });
  }
  engine::Debug::Log("end of FindRefBadgeInInventory.");
}

void Profile::RedeemRefferal() {
  if (GameState::isOfflinePlaying) {
    Show(noInternetPanel, true);
    return;
  }
  engine::InputField* field = FieldIn(redeemPanel);
  // Trimming comes before the length test, so blanks around a pasted code do not count towards the
  // limit. A code of 64 characters is sent, one of 65 is refused.
  const std::string code = Trimmed(field ? field->text() : "");
  if (code.empty()) return;
  if (static_cast<int>(code.size()) > kMaxReferralCodeLength) {
    // No account id is this long; the cloud is not asked.
    ShowRedeemMessage("Please Insert a Valid Referral Code and Try Again.", false);
    return;
  }
  BackendServiceApi* api = BackendServiceApi::Instance;
  if (!api) return;
  std::weak_ptr<bool> alive = alive_;
  api->RedeemReferralCode(code, [this, alive](bool success, const std::string& message) {
    // The reward is paid on exactly one path per answer: OnRedeemAnswer pays while the panel
    // exists, and the code below pays once it is gone. The early return keeps them apart, and both
    // must use the same amount.
    if (!alive.expired()) {
      OnRedeemAnswer(success, message);
      return;
    }
    // The cloud has redeemed the code: the gems are the player's even with the panel gone.
    engine::Debug::Log("RedeemtionMsg: " + message);
    if (success) {
      MasterDataSaver::nGems += 20;
      MasterDataSaver::saveDataToPlayerPref(true);
    }
  });
}

void Profile::OnRedeemAnswer(bool success, const std::string& message) {
  engine::Debug::Log("RedeemtionMsg: " + message);
  if (!success) {
    ShowRedeemMessage(message.empty() ? "Please Insert a valid Referral Code." : message, false);
    return;
  }
  // The gems are added and saved before the message is shown, so 100 becomes 120 on disk first.
  // The 20 in the message is plain text and must be changed together with the amount.
  MasterDataSaver::nGems += 20;
  MasterDataSaver::saveDataToPlayerPref(true);
  ShowRedeemMessage(message + "\n20 GEMS added to your account.", true);
}

void Profile::ShowRedeemMessage(const std::string& message, bool success) {
  Show(redeemPanel, false);
  Show(referredPanel, true);
  if (engine::Text* m = MessageIn(referredPanel)) m->text = message;
  // The button can be pressed only after a failure; a successful redemption disables it.
  if (referredPanel)
    if (auto* button = referredPanel->GetComponentInChildren<engine::Button>(true)) button->interactable = !success;
  if (success) Show(shareRefpromt, true);
}

void Profile::OnClickRateNow() { Web().OpenAppstore(); }

void Profile::OnClickEmail() {
  Web().Email(BuildSettings::Current().supportEmail,
        "Amazon Appstore-Yondel Bingo review, Player ID: " + MasterDataSaver::BackendId,
        "My Name: \n My review @App Store: \n");
}

void Profile::ContactUs() {
  Web().Email(BuildSettings::Current().supportEmail, "Yondel Bingo, Player ID: " + MasterDataSaver::BackendId,
        "Your Message: \n");
}

void Profile::OpenPrivacyPolicy() { Web().OpenPrivacyPolicy(); }

void Profile::DeleteProfile() {
  // The values are reset and their upload started before the sign-outs below, and the scene is
  // loaded last so that it starts from the reset state.
  MasterDataSaver::DeleteProfile();
  if (FBController::IsLoggedIn()) {
    // Without a controller the provider is logged out directly, so the Facebook session ends
    // either way.
    if (fbController)
      fbController->Logout();
    else
      FBController::Provider().LogOut();
  }
  if (AppleSignInController::isAppleSignedIn) AppleSignInController::SetAppleSignInStatus(false);
  engine::SceneManager::LoadScene(0);
}

// Unlike Restart, this leaves the stored display name as it is.
void Profile::RestartAndSyncOnLoginOut() {
  if (BackendServiceApi::Instance) BackendServiceApi::Instance->SyncPlayerStatNow();
  engine::SceneManager::LoadScene(0);
}

void Profile::OnClictTryOnline() {
  // The check answers later, so the panel's existence is tested again before its button is
  // touched.
  std::weak_ptr<bool> alive = alive_;
  StartCoroutine(InternetCheck::CheckInternetConnection([this, alive](bool isConnected) {
    if (alive.expired()) return;
    if (isConnected) {
      engine::Debug::Log("Settings: Internet connected.");
      Show(tryOnlineBtn, false);
      // Offline mode ends only on a confirmed connection; a failed check leaves the flag alone and
      // keeps the button available for another try.
      GameState::isOfflinePlaying = false;
    } else {
      engine::Debug::Log("Settings: No Internet ");
      Show(tryOnlineBtn, true);
    }
  }));
}

}  // namespace game
