/*
 * Builds the lobby's timed ticket bonus as two linked parts, a badge with a count-down and a claim
 * button, and a pop-up where the tickets are collected. One HourlyBonus component ties them
 * together: this code creates the widgets, stores them in the component's fields and routes the
 * presses back to it.
 */
#include "game/scenes/HourlyBonusPanel.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/rewards/HourlyBonus.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

HourlyBonus* BuildHourlyBonus(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                              engine::GameObject* popupLayer) {
  // The pictures below get raw pointers, so these statics keep both sprites alive for the rest of
  // the program.
  static const std::shared_ptr<engine::Sprite> ticket = LobbyArt::Ticket();
  static const std::shared_ptr<engine::Sprite> gem = LobbyArt::Gem();

  engine::GameObject* root = b.Fill(parent, "HourlyBonus");
  auto* bonus = root->AddComponent<HourlyBonus>();
  bonus->hourlyBonus = 6;
  bonus->countDownDuration = 3600;

  auto* badge = b.Panel(root, "Badge", pos, {360, 176}, Palette::Deep, 30)->gameObject;
  b.Label(badge, "Title", "Hourly Bonus", {0, 52}, {330, 52}, 36, Palette::Text, true);
  // The count-down and the button share the strip edge to edge: both keep their whole size.
  bonus->ShowTimerText = b.Label(badge, "Timer", "--:--", {-99, -26}, {150, 80}, 44, Palette::Gold, true);
  // The count-down covers -174 to -24 and the button -12 to 172, inside badge edges at -180 and
  // 180, so widening one means narrowing the other.
  auto* claim = b.LabelledButton(
      badge, "OpenToClaimBtn", "Collect!", {80, -26}, {184, 110}, Palette::Green,
      [bonus] { bonus->OpenToClaim(); }, 36);
  claim->gameObject->SetActive(false);
  claim->gameObject->Find("Label")->transform().sizeDelta = {172, 98};
  bonus->openToClaimBtn = claim->gameObject;

  engine::GameObject* panel =
      b.Popup(popupLayer ? popupLayer : root, "HourlyBonusPanel", "Hourly Bonus", {1000, 640});
  engine::GameObject* card = panel->Find("Card");
  b.Picture(card, "TicketImage", ticket.get(), {-120, 50}, {200, 200})->preserveAspect = true;
  bonus->hourlyBonusText =
      b.Label(card, "HourlyBonusText", "6", {110, 50}, {220, 140}, 110, Palette::Gold, true);
  b.Label(card, "Unit", "tickets", {110, -40}, {220, 60}, 38, Palette::Muted);
  b.LabelledButton(
      card, "CollectBtn", "Collect", {200, -220}, {400, 130}, Palette::Green,
      [bonus] { bonus->ConsumeHourlyBonus(); }, 50);
  // The extra gems are a small thank-you of the claim pop-up: one press per opening.
  engine::Button* extra = b.LabelledButton(card, "ExtraGemsBtn", "+10 gems", {-240, -220}, {360, 130},
                                           Palette::Violet, nullptr, 44);
  engine::GameObject* extraObj = extra->gameObject;
  // The handler hides its own button, so it is attached only once that button exists.
  b.OnClick(extra, [bonus, extraObj] {
    bonus->AddExtraGems();
    extraObj->SetActive(false);
  });
  b.Picture(extraObj, "Gem", gem.get(), {-140, 0}, {70, 70})->raycastTarget = false;
  bonus->bonusPanel = panel;
  // Brings back the gems button that an earlier press hid; without this it would be gone after its
  // first use.
  b.OnClick(claim, [extraObj] { extraObj->SetActive(true); });
  return bonus;
}

}  // namespace game
