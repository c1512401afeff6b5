/*
 * Builds the daily-bonus badge, its pop-ups and the special offer's panel, driven by one
 * DailyBonus component on the root. Only looks and wiring live here: widgets are stored in the
 * component's fields, and nearly every tap calls one of its methods. The badge and the special-day
 * button stay under the root, while the pop-ups go to a separate layer if the caller gives one.
 * The buttons that depend on the bonus's state start hidden, as does the offer panel.
 */
#include "game/scenes/DailyBonusPanel.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/LobbyArt.h"
#include "game/rewards/DailyBonus.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

// Owns the pictures. The panels and DailyBonus get only raw pointers from get(), so these shared
// pointers must outlive them.
struct DailyArt {
  std::shared_ptr<engine::Sprite> gem = LobbyArt::Gem();
  std::shared_ptr<engine::Sprite> ticket = LobbyArt::Ticket();
  std::shared_ptr<engine::Sprite> key = LobbyArt::Key();
  std::shared_ptr<engine::Sprite> power = LobbyArt::PowerUp();
};

const DailyArt& Art() {
  // Made on the first call and kept until the program ends, so the raw pointers stay valid however
  // often the panel is built.
  static const DailyArt art;
  return art;
}

// One bonus item: a light box with the picture and the amount under it.
void ItemBox(SceneBuilder& b, engine::GameObject* card, const std::string& name, float x,
             const engine::Sprite* sprite, engine::Image** image, engine::Text** amount) {
  // image and amount are output parameters: the caller passes the addresses of DailyBonus fields,
  // so the component holds the widgets themselves. The sprite and the "8" are only what the box
  // starts with.
  auto* box = b.Panel(card, name, {x, 30}, {340, 280}, Palette::PanelLight, 28);
  *image = b.Picture(box->gameObject, "Image", sprite, {0, 30}, {170, 170});
  (*image)->preserveAspect = true;
  *amount = b.Label(box->gameObject, "Amount", "8", {0, -95}, {300, 80}, 64, Palette::Gold, true);
}

}  // namespace

DailyBonus* BuildDailyBonus(SceneBuilder& b, engine::GameObject* parent, engine::Vector2 pos,
                            engine::Vector2 spDayPos, IAPManager* shop, engine::GameObject* popupLayer) {
  engine::GameObject* root = b.Fill(parent, "DailyBonus");
  // Without a layer of their own the pop-ups hang under the root, where they are added after the
  // badge and so lie above it.
  engine::GameObject* layer = popupLayer ? popupLayer : root;
  auto* bonus = root->AddComponent<DailyBonus>();
  bonus->iapManager = shop;

  // --- the badge: a compact strip, title over the count-down and the claim button
  auto* badge = b.Panel(root, "Badge", pos, {360, 176}, Palette::Deep, 30)->gameObject;
  b.Label(badge, "Title", "Daily Bonus", {0, 52}, {330, 52}, 36, Palette::Text, true);
  // The count-down and the button share the strip edge to edge: both keep their whole size.
  bonus->ShowTimerText = b.Label(badge, "Timer", "--:--:--", {-85, -26}, {186, 80}, 36, Palette::Gold, true);
  // This button and "Online?" share one place, so just one of them should be shown at a time; both
  // start hidden. The timer spans x -178 to 8 and the button 19 to 175, inside the strip's
  // half-width of 180.
  auto* claim = b.LabelledButton(
      badge, "OpenToClaimBtn", "Claim!", {97, -26}, {156, 110}, Palette::Green,
      [bonus] { bonus->OpenToClaim(); }, 36);
  claim->gameObject->SetActive(false);
  auto* beOnline = b.LabelledButton(
      badge, "BeOnlineBtn", "Online?", {97, -26}, {156, 110}, Palette::Orange, [bonus] { bonus->BeOnline(); },
      36);
  beOnline->gameObject->SetActive(false);
  // Resizes both labels to 146 by 98, which leaves 10 across and 12 down to spare inside a button
  // of 156 by 110.
  for (engine::Button* button : {claim, beOnline})
    button->gameObject->Find("Label")->transform().sizeDelta = {146, 98};
  auto* spDay = b.LabelledButton(
      root, "SpDayOfferOpenBtn", "Special Day", spDayPos, {360, 116}, Palette::Pink,
      [bonus] { bonus->OpenSpecialDayOfferPanel(); }, 40);
  spDay->gameObject->SetActive(false);
  bonus->openToClaimBtn = claim->gameObject;
  bonus->beOnlineBtn = beOnline->gameObject;
  bonus->spDayOfferOpenBtn = spDay->gameObject;

  // --- the claim pop-up
  engine::GameObject* bonusPanel = b.Popup(layer, "DailyBonusPanel", "Daily Bonus", {1000, 680});
  engine::GameObject* card = bonusPanel->Find("Card");
  // One box serves two kinds of bonus: it starts with the ticket picture, and the gem sprite goes
  // to the component so that it can swap them. The second box does the same with power-up and key.
  // At x ±200 and 340 wide, the boxes leave a gap of 60.
  ItemBox(b, card, "GemTkt", -200, Art().ticket.get(), &bonus->bonusGemTktImage, &bonus->bonusGemText);
  ItemBox(b, card, "PwrKey", 200, Art().power.get(), &bonus->bonusPwrKeyImage, &bonus->bonusPwrKeyText);
  bonus->bonusGemSprite = Art().gem.get();
  bonus->bonusKeySprite = Art().key.get();
  b.LabelledButton(
      card, "ClaimBtn", "Claim", {0, -240}, {420, 130}, Palette::Green, [bonus] { bonus->ConsumeBonus(); },
      52);
  bonus->bonusPanel = bonusPanel;

  // --- the exchange question, shown before the claim pop-up opens
  engine::GameObject* conv = b.Popup(layer, "ConvertionPanel", "Exchange Tickets?", {1100, 600});
  engine::GameObject* convCard = conv->Find("Card");
  b.Label(convCard, "Question", "You have plenty of tickets. Exchange some for gems?", {0, 110}, {1000, 80},
          38, Palette::Muted);
  bonus->convertionMsgText =
      b.Label(convCard, "ConvertionMsgText", "", {0, 10}, {1000, 100}, 56, Palette::Gold, true);
  // Both answers go to the component instead of just closing the pop-up here, because the claim
  // follows this question.
  b.LabelledButton(
      convCard, "ConvertBtn", "Exchange", {230, -190}, {420, 130}, Palette::Green,
      [bonus] { bonus->ConvertTickets(); }, 48);
  b.LabelledButton(
      convCard, "NoConvertBtn", "No, thanks", {-230, -190}, {420, 130}, Palette::PanelLight,
      [bonus] { bonus->DoNotConvert(); }, 44);
  bonus->convertionPanel = conv;

  // --- the be-online reminder
  engine::GameObject* offline = b.Popup(layer, "NoInternetPanel", "You are offline", {1040, 560});
  engine::GameObject* offlineCard = offline->Find("Card");
  b.Label(offlineCard, "Message",
          "The daily bonus keeps time with the game server.\nConnect to the internet to keep it on time.",
          {0, 40}, {960, 180}, 38, Palette::Text);
  // No decision hangs on this reminder, so OK only hides the pop-up and calls nothing on the
  // component.
  b.LabelledButton(
      offlineCard, "OkBtn", "OK", {0, -190}, {360, 120}, Palette::Green,
      [offline] { offline->SetActive(false); }, 48);
  bonus->noInternetPanel = offline;

  // --- the monthly / special-day offer: IapPanel / SpecialIapOfferPanel / Panel / ...
  auto* iapShade = b.FillPanel(layer, "IapPanel", Palette::Shade);
  engine::GameObject* iapPanel = iapShade->gameObject;
  // The negative insets take the shade beyond its parent's edges, so no strip of the screen behind
  // stays uncovered on other window shapes.
  iapPanel->transform().Stretch(-2000, -200, -2000, -200);
  // The texts inside get no field in DailyBonus here, so code that wants to change them has to
  // find them by name along this path; renaming an object would break such a lookup.
  engine::GameObject* offerPanel = b.Fill(iapPanel, "SpecialIapOfferPanel");
  engine::GameObject* panel =
      b.Panel(offerPanel, "Panel", {0, 0}, {1160, 760}, Palette::Panel, 36)->gameObject;
  b.Panel(panel, "Header", {0, 320}, {1160, 120}, Palette::Violet, 36);
  b.Label(panel, "titleText", "Monthly Special", {0, 320}, {1080, 100}, 58, Palette::Text, true);
  engine::GameObject* contents = b.Node(panel, "BonusPanel", {0, 20}, {1100, 440});
  b.Picture(contents, "GemImage", Art().gem.get(), {-380, 90}, {170, 170})->preserveAspect = true;
  b.Label(contents, "gemText", "200 gems", {-380, -50}, {320, 80}, 48, Palette::Gold, true);
  b.Picture(contents, "PwrImage", Art().power.get(), {-60, 90}, {170, 170})->preserveAspect = true;
  b.Label(contents, "pwrText", "20 power-ups", {-60, -50}, {320, 80}, 44, Palette::Gold, true);
  b.Panel(contents, "PriceBack", {300, 90}, {260, 200}, Palette::Green, 30);
  // Dark type on the bright price and extra tags: white on them does not stand out enough.
  b.Label(contents, "priceText", "$4.99\nonly", {300, 90}, {240, 180}, 48, Palette::TextOn(Palette::Green),
          true);
  b.Panel(contents, "MoreBack", {300, -120}, {260, 150}, Palette::Orange, 30);
  b.Label(contents, "moreText", "150%\nmore", {300, -120}, {240, 140}, 40, Palette::TextOn(Palette::Orange),
          true);
  b.LabelledButton(
      panel, "BuyBtn", "Buy", {200, -290}, {420, 130}, Palette::Green, [bonus] { bonus->BuySpecialOffer(); },
      52);
  b.LabelledButton(
      panel, "CloseBtn", "Later", {-240, -290}, {360, 130}, Palette::PanelLight,
      [bonus] { bonus->CloseSpOffer(); }, 44);
  // Hiding this outer panel hides the offer and the thank-you pop-up together, whatever their own
  // state. To show either one, this panel must be active as well.
  iapPanel->SetActive(false);
  bonus->iapPanel = iapPanel;
  bonus->specialIapOfferPanel = offerPanel;

  // Added to the shade after the offer, so it lies above it. Its OK button calls the same
  // CloseSpOffer as "Later" does.
  engine::GameObject* success = b.Popup(iapPanel, "IapSuccessPanel", "Thank you!", {900, 520});
  engine::GameObject* successCard = success->Find("Card");
  b.Label(successCard, "Message", "Your offer is in your account. Enjoy!", {0, 30}, {820, 120}, 42,
          Palette::Text);
  b.LabelledButton(
      successCard, "OkBtn", "OK", {0, -170}, {360, 120}, Palette::Green, [bonus] { bonus->CloseSpOffer(); },
      48);
  bonus->specialIapSuccessPanel = success;
  return bonus;
}

}  // namespace game
