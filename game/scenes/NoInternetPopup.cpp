/*
 * Builds two pop-up cards under one holder and ties their buttons to the InternetCheck component
 * on that holder. The first card offers a retry or offline play, and the second asks again before
 * PlayOffline is called. The component's fields are filled in last, from the objects just built.
 */
#include "game/scenes/NoInternetPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneBuilder.h"
#include "game/social/InternetCheck.h"
#include "game/ui/Palette.h"

namespace game {

InternetCheck* BuildNoInternetPopup(SceneBuilder& b, engine::GameObject* parent) {
  engine::GameObject* holder = b.Fill(parent, "NoInternet");
  // The button handlers below capture this raw pointer, so the component has to live as long as
  // the buttons do.
  auto* check = holder->AddComponent<InternetCheck>();

  engine::GameObject* popup = b.Popup(holder, "NoInternetPopUp", "No Internet", {1040, 640});
  engine::GameObject* card = popup->Find("Card");
  b.Label(card, "Message", "We could not reach the game server.\nCheck your connection and try again.",
          {0, 60}, {920, 200}, 42, Palette::Text);
  auto* retry = b.LabelledButton(
      card, "RetryBtn", "Retry", {230, -200}, {400, 130}, Palette::Green,
      [check] { check->OnClickRetryBtn(); }, 48);
  b.LabelledButton(
      card, "OfflineBtn", "Play Offline", {-230, -200}, {400, 130}, Palette::PanelLight,
      [check] { check->OnClickOfflineBtn(); }, 44);

  engine::GameObject* warning = b.Popup(holder, "OfflineWarning", "Play Offline?", {1040, 640});
  engine::GameObject* warningCard = warning->Find("Card");
  b.Label(
      warningCard, "Message",
      "Leaderboards, online players and daily rewards\nneed the server. Your progress stays on this device.",
      {0, 60}, {960, 200}, 38, Palette::Text);
  b.LabelledButton(
      warningCard, "ConfirmBtn", "Play Offline", {230, -200}, {400, 130}, Palette::Orange,
      [check] { check->PlayOffline(); }, 44);
  // Back only hides the warning: it makes no call on the check and leaves the first pop-up as it
  // is.
  b.LabelledButton(
      warningCard, "BackBtn", "Back", {-230, -200}, {400, 130}, Palette::PanelLight,
      [warning] { warning->SetActive(false); }, 44);

  // These fields must be set before the caller uses the check, for instance to show the pop-up
  // through noInternetPopUp.
  check->noInternetPopUp = popup;
  check->offlineWarningPanel = warning;
  check->retryBtn = retry->gameObject;
  return check;
}

}  // namespace game
