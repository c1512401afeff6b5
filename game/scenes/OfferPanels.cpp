/*
 * Builds the lobby's two offer interfaces in code: a power-up button with its pop-ups, and a
 * purchase pop-up with a success notice. Each builder adds one component, Offer or OfferUI, lays
 * out the widgets, then stores the objects and labels that component works on in its fields.
 * Buttons hold no logic: their callbacks capture the raw component pointer and call one method on
 * it when pressed. That component must therefore live as long as the buttons do.
 */
#include "game/scenes/OfferPanels.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/lobby/PulseAnimation.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/Offer.h"
#include "game/rewards/OfferUI.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

namespace {
// The function-local static loads the sprite on the first call and keeps its shared_ptr until the
// program ends, so the raw pointer given to several pictures stays valid.
const engine::Sprite* PowerSprite() {
  static const std::shared_ptr<engine::Sprite> s = LobbyArt::PowerUp();
  return s.get();
}
const engine::Sprite* GemSprite() {
  static const std::shared_ptr<engine::Sprite> s = LobbyArt::Gem();
  return s.get();
}
}  // namespace

Offer* BuildPowerupOffer(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                         engine::GameObject* popupLayer) {
  // The Offer sits on this root even when the pop-ups go under popupLayer. Their buttons still
  // point at it, so the root must not be destroyed while those pop-ups remain.
  engine::GameObject* root = b.Fill(parent, "PowerupOffer");
  engine::GameObject* layer = popupLayer ? popupLayer : root;
  auto* offer = root->AddComponent<Offer>();

  // The lobby button, with a gold ring that throbs while the offer may start.
  const engine::Vector2 size{270, 116};
  // At 294 x 144 the ring shows 12 units beside the button and 14 above and below. It is created
  // first so that the button lies over its middle.
  auto* ring = b.Panel(root, "FlashingImage", pos, size + engine::Vector2{24, 28}, Palette::Gold, 44);
  auto* pulse = ring->gameObject->AddComponent<PulseAnimation>();
  pulse->fadeGraphic = ring;
  ring->gameObject->SetActive(false);
  auto* open = b.LabelledButton(
      root, "OfferBtn", "Power\nMaster", pos, size, Palette::Violet, [offer] { offer->OpenOfferPanel(); },
      36);
  // The name in two lines beside the icon, inside the button.
  const float iconRight = -size.x / 2 + 20 + 60;
  // The label takes the room right of the icon, less a 12-unit margin. With a width of 270,
  // iconRight is -55 and the right limit is 123, which gives a label 178 wide centred at x = 34.
  // The lookup relies on LabelledButton naming its text child "Label".
  engine::RectTransform& label = open->gameObject->Find("Label")->transform();
  label.sizeDelta = {size.x / 2 - 12 - iconRight, size.y - 12};
  label.anchoredPosition = {(iconRight + size.x / 2 - 12) / 2, 0};
  // The icon ignores raycasts so that a press on it reaches the button beneath.
  b.Picture(open->gameObject, "Icon", PowerSprite(), {-size.x / 2 + 20 + 30, 0}, {60, 60})->raycastTarget =
      false;
  offer->offerActiveFlashingImage = ring->gameObject;

  // The offer pop-up: the info part shows when the offer runs or may start.
  engine::GameObject* panel = b.Popup(layer, "OfferPanel", "Power Master", {1100, 700});
  engine::GameObject* card = panel->Find("Card");
  b.Picture(card, "Icon", PowerSprite(), {-380, 60}, {200, 200})->preserveAspect = true;
  b.Label(card, "About", "Use power-ups for free\nfor 30 minutes!", {110, 150}, {760, 150}, 46, Palette::Text,
          true);
  b.Label(card, "NotYet", "Keep playing: the offer\nwill be ready for you soon.", {110, -10}, {760, 150}, 38,
          Palette::Muted);
  // This part overlaps the "NotYet" text completely, 780 x 190 over 760 x 150, and is added after
  // it. Showing or hiding it is enough to swap the two messages; keep it larger if either is
  // resized.
  engine::GameObject* info =
      b.Panel(card, "PowerActiveInfoPanel", {110, -20}, {780, 190}, Palette::Panel, 24)->gameObject;
  offer->ShowTimerText = b.Label(info, "Timer", "30 : 0", {0, 40}, {700, 90}, 64, Palette::Gold, true);
  b.Label(info, "Left", "left to play for free", {0, -45}, {700, 60}, 36, Palette::Muted);
  // A child of the card, not of the info part, so hiding that part does not hide this button; the
  // Offer needs its own handle to it, ClaimBtnGO.
  auto* start = b.LabelledButton(
      card, "StartBtn", "Start now", {200, -250}, {420, 130}, Palette::Green,
      [offer] { offer->OnClickStartPwrOffer(); }, 50);
  b.LabelledButton(
      card, "CloseBtn", "Close", {-240, -250}, {360, 130}, Palette::PanelLight, [offer] { offer->Close(); },
      44);
  // The start button belongs to the info part's state: hidden until the offer may start.
  start->gameObject->SetActive(false);
  info->SetActive(false);
  offer->offerPanel = panel;
  offer->powerActiveInfoPanel = info;
  offer->ClaimBtnGO = start->gameObject;

  engine::GameObject* stop = b.Popup(layer, "StopOfferPanel", "Power Master", {900, 520});
  engine::GameObject* stopCard = stop->Find("Card");
  offer->stopOfferText =
      b.Label(stopCard, "Message", "Power master offer finished.", {0, 30}, {820, 120}, 44, Palette::Text);
  b.LabelledButton(
      stopCard, "OkBtn", "OK", {0, -170}, {360, 120}, Palette::Green, [offer] { offer->OnclickFinishedOk(); },
      48);
  offer->stopOfferPanel = stop;
  return offer;
}

OfferUI* BuildSpecialOfferOne(SceneBuilder& b, engine::GameObject* parent, IAPManager* shop) {
  engine::GameObject* panel = b.Popup(parent, "SpecialOfferOne", "Special Offer", {1160, 760});
  auto* ui = panel->AddComponent<OfferUI>();
  ui->panel = panel;
  ui->iapManager = shop;
  engine::GameObject* card = panel->Find("Card");
  // The pop-up creates its own title, so it is looked up rather than built; titleText is left
  // unset if there is none.
  if (auto* title = card->Find("Title")) ui->titleText = title->GetComponent<engine::Text>();
  b.Picture(card, "GemImage", GemSprite(), {-380, 110}, {170, 170})->preserveAspect = true;
  // The gem, power-up, price and "more" labels start empty and are reached through the OfferUI's
  // fields.
  ui->gemText = b.Label(card, "GemText", "", {-380, -30}, {320, 80}, 48, Palette::Gold, true);
  b.Picture(card, "PwrImage", PowerSprite(), {-60, 110}, {170, 170})->preserveAspect = true;
  ui->pwrText = b.Label(card, "PwrText", "", {-60, -30}, {320, 80}, 44, Palette::Gold, true);
  b.Panel(card, "PriceBack", {300, 110}, {260, 200}, Palette::Green, 30);
  ui->priceText = b.Label(card, "PriceText", "", {300, 110}, {240, 180}, 48, Palette::Text, true);
  b.Panel(card, "MoreBack", {300, -100}, {260, 150}, Palette::Orange, 30);
  ui->moreText = b.Label(card, "MoreText", "", {300, -100}, {240, 140}, 40, Palette::Text, true);
  b.LabelledButton(
      card, "BuyBtn", "Buy", {300, -290}, {360, 130}, Palette::Green, [ui] { ui->BuyOffer(); }, 52);
  b.LabelledButton(
      card, "RemindLaterBtn", "Remind me later", {-150, -290}, {460, 130}, Palette::PanelLight,
      [ui] { ui->RemindLaterSpOfferOne(); }, 40);
  auto* close = b.LabelledButton(
      card, "CloseBtn", "X", {500, 300}, {110, 110}, Palette::Red, [ui] { ui->CloseSpOffer(); }, 48);
  (void)close;

  // Parented to the pop-up's root instead of its card, so it disappears with the whole pop-up, and
  // added last so that it covers the card. Its OK button closes through the same call as the X.
  engine::GameObject* success = b.Popup(panel, "SuccessPanel", "Thank you!", {900, 520});
  engine::GameObject* successCard = success->Find("Card");
  b.Label(successCard, "Message", "Your offer is in your account. Enjoy!", {0, 30}, {820, 120}, 42,
          Palette::Text);
  b.LabelledButton(
      successCard, "OkBtn", "OK", {0, -170}, {360, 120}, Palette::Green, [ui] { ui->CloseSpOffer(); }, 48);
  ui->offerSuccessPanel = success;
  return ui;
}

}  // namespace game
