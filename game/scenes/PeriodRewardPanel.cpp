/*
 * Builds the pop-up that shows yesterday's points with three reward amounts and links it to a
 * Resultlb component. The number labels start at "0" and the component gets pointers to them, so
 * the figures can be filled in after building. Claim is handled by the component, while Continue
 * just hides the pop-up.
 */
#include "game/scenes/PeriodRewardPanel.h"

#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/backend/Resultlb.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

// Returns the amount label, the part the caller hands to the component. Tiles are 300 wide, so the
// centres -340, 0 and 340 used below leave gaps of 40.
engine::Text* RewardTile(SceneBuilder& b, engine::GameObject* card, const std::string& name,
                         const std::string& caption, float x, const char* icon) {
  auto* tile = b.Panel(card, name, {x, -40}, {300, 260}, Palette::Deep, 30);
  tile->raycastTarget = false;
  auto* badge =
      b.Picture(tile->gameObject, "Badge", engine::Resources::LoadSprite(icon), {0, 50}, {120, 120});
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  b.Label(tile->gameObject, "Caption", caption, {0, -40}, {280, 50}, 36, Palette::Muted);
  return b.Label(tile->gameObject, "Amount", "0", {0, -95}, {280, 60}, 54, Palette::Gold, true);
}

}  // namespace

engine::GameObject* BuildPeriodRewardPanel(SceneBuilder& b, engine::GameObject* parent) {
  LobbyArt::Register();  // the reward icons
  // The check runs while its screen is loaded, so its component sits on an always-shown holder;
  // the pop-up it opens is the panel returned.
  engine::GameObject* holder = b.Fill(parent, "PeriodReward");
  auto* reward = holder->AddComponent<Resultlb>();
  engine::GameObject* panel = b.Popup(holder, "PeriodRewardPanel", "Yesterday's Leaderboard", {1200, 820});
  engine::GameObject* card = panel->Find("Card");
  reward->prizPanel = panel;

  b.Label(card, "Intro", "Your points yesterday", {0, 250}, {900, 50}, 36, Palette::Muted);
  reward->pointsText = b.Label(card, "Points", "0", {0, 185}, {900, 80}, 68, Palette::Gold, true);
  reward->item1GemText = RewardTile(b, card, "Gems", "Gems", -340, "Lobby/Gem");
  reward->item2TkText = RewardTile(b, card, "Tickets", "Tickets", 0, "Lobby/Ticket");
  reward->item3pwrText = RewardTile(b, card, "Powerups", "Power-ups", 340, "Lobby/PowerUp");

  auto* claim = b.LabelledButton(
      card, "Claim", "Claim", {0, -300}, {420, 130}, Palette::Green, [reward] { reward->ClaimRewords(true); },
      48);
  reward->claimBtn = claim->gameObject;
  auto* cont = b.LabelledButton(
      card, "Continue", "Continue", {0, -300}, {420, 130}, Palette::Orange,
      [panel] { panel->SetActive(false); }, 48);
  reward->ContinueBtn = cont->gameObject;
  // Continue has the same place and size as Claim, so one of the two has to be hidden at a time;
  // Claim is the one shown first.
  reward->ContinueBtn->SetActive(false);
  return panel;
}

}  // namespace game
