/*
 * Builds the rating pop-up with its two follow-ups, the review-update prompt and the reward, and
 * ties them to one RateUs component. The component sits on a root that stays active while the
 * pop-up is hidden. Buttons call RateUs through a captured pointer, and the parts it works on are
 * passed to it at the end.
 */
#include "game/scenes/RatePanel.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/scenes/SceneBuilder.h"
#include "game/social/RateUs.h"
#include "game/ui/Palette.h"

namespace game {

RateUs* BuildRatePanel(SceneBuilder& b, engine::GameObject* parent) {
  // Picture takes a raw sprite pointer, so these statics hold the sprites for the rest of the
  // program; a local shared_ptr would drop its hold on return. They are made once, on the first
  // call.
  static const std::shared_ptr<engine::Sprite> star = LobbyArt::LevelStar();
  static const std::shared_ptr<engine::Sprite> gem = LobbyArt::Gem();

  engine::GameObject* root = b.Fill(parent, "RateUs");
  auto* rate = root->AddComponent<RateUs>();

  engine::GameObject* panel = b.Popup(root, "RateUsPanel", "Enjoying the game?", {1200, 800});
  engine::GameObject* card = panel->Find("Card");
  // Star centres run -280, -140, 0, 140, 280; at 120 wide that leaves gaps of 20.
  for (int i = 0; i < 5; ++i)
    b.Picture(card, "Star" + std::to_string(i), star.get(), {-280.0f + 140.0f * i, 200}, {120, 120})
        ->preserveAspect = true;
  b.Label(card, "Message", "Rate us in the store and help other players find us!", {0, 85}, {1100, 80}, 40,
          Palette::Text);
  b.LabelledButton(card, "RateNowBtn", "Rate now", {250, -60}, {440, 130}, Palette::Green,
                   [rate] { rate->RateNow(); }, 50);
  b.LabelledButton(card, "NotNowBtn", "Not now", {-250, -60}, {440, 130}, Palette::PanelLight,
                   [rate] { rate->NotNow(); }, 46);
  auto* already = b.LabelledButton(card, "AlreadyRatedBtn", "I already rated", {-250, -230}, {440, 120},
                                   Palette::Sky, [rate] { rate->RatedAlready(); }, 40);
  already->gameObject->SetActive(false);
  b.LabelledButton(card, "EmailBtn", "E-mail us", {250, -230}, {440, 120}, Palette::Orange,
                   [rate] { rate->SendEmail(); }, 40);
  // The hidden reset: a blank corner of the card, large enough to press on purpose.
  auto* reset = b.LabelledButton(card, "ResetBtn", "", {-530, 330}, {120, 120}, engine::Color::Hex(0x000000, 0),
                                 [rate] { rate->ResetRateValues(); }, 10);
  (void)reset;

  // The review-update prompt for players who already rated, at levels 50, 100, ...
  engine::GameObject* prompt = b.Panel(card, "EmailPromptPanel", {0, -135}, {1120, 380}, Palette::Deep, 30)
                                   ->gameObject;
  // The prompt spans y = -325 to 55 and is added after the four choice buttons, whose tops reach y
  // = 5, so it covers them and offers its own pair instead.
  b.Label(prompt, "Message", "Update your review and get 100 gems and 10 power-ups!", {0, 120}, {1060, 80}, 38,
          Palette::Text, true);
  auto* update = b.LabelledButton(prompt, "RvwUpBtn", "Update review", {250, -40}, {440, 130}, Palette::Green,
                                  [rate] { rate->UpdateReview(); }, 44);
  // Starts disabled; RateUs receives the button as rvwUpBtn and can enable it.
  update->interactable = false;
  b.LabelledButton(prompt, "NotNowBtn", "Not now", {-250, -40}, {440, 130}, Palette::PanelLight,
                   [rate] { rate->NotNow(); }, 44);
  prompt->SetActive(false);

  // A child of the pop-up, so it can be seen only while rateUsPanel is active too. The amounts in
  // its text repeat those in the prompt and have to change with them.
  engine::GameObject* reward = b.Popup(panel, "RewardPanel", "Thank you!", {900, 560});
  engine::GameObject* rewardCard = reward->Find("Card");
  b.Picture(rewardCard, "Gem", gem.get(), {-300, 40}, {140, 140})->preserveAspect = true;
  b.Label(rewardCard, "Message", "100 gems and 10 power-ups\nare yours.", {80, 40}, {640, 140}, 42, Palette::Text);
  b.LabelledButton(rewardCard, "ClaimBtn", "Collect", {0, -180}, {400, 120}, Palette::Green,
                   [rate] { rate->ClaimRewards(); }, 48);

  rate->rateUsPanel = panel;
  rate->emailPromptPanel = prompt;
  rate->rewardPanel = reward;
  rate->AlreadyRatedBtn = already->gameObject;
  rate->rvwUpBtn = update;
  return rate;
}

}  // namespace game
