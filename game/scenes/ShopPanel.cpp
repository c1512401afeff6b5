#include "game/scenes/ShopPanel.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/RewardArt.h"
#include "game/art/SetupArt.h"
#include "game/rewards/IAPManager.h"
#include "game/rewards/ShopPriceTags.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// The card fits the 1440-unit safe area of the narrowest screens.
constexpr Vector2 kCardSize = {1400, 980};
constexpr float kHeaderY = kCardSize.y / 2 - 60;

const engine::Sprite* RewardPicture(const std::string& path) {
  if (!engine::Resources::HasSprite(path)) RewardArt::Register();
  return engine::Resources::LoadSprite(path);
}

const engine::Sprite* TicketPicture() {
  if (!engine::Resources::HasSprite("Art/Setup/Ticket")) SetupArt::Register();
  return engine::Resources::LoadSprite("Art/Setup/Ticket");
}

struct Tab {
  const char* name;   // of its tab button and panel
  const char* label;  // on its tab button
};
constexpr Tab kTabs[] = {
    {"Gems", "Gems"}, {"Powerups", "Power-ups"}, {"Tickets", "Tickets"}, {"Keys", "Keys"}};

// What the ticket and key tabs sell; the special prices sit where the player sees them first.
constexpr auto kTicketAmounts = IAPManager::ticketPacks;
constexpr auto kKeyAmounts = IAPManager::keyPacks;

// Bigger packs get bigger pictures: from `smallest` units for the first tile up to 136.
Vector2 PictureFor(int index, Vector2 smallest) {
  const float grow = (136 - smallest.y) / 5 * static_cast<float>(index);
  const float k = (smallest.y + grow) / smallest.y;
  return {smallest.x * k, smallest.y * k};
}

// One tile of a tab: a picture, what it gives, and the buy button with its price or "Buy".
struct Tile {
  std::string name;
  const engine::Sprite* picture;
  Vector2 pictureSize;
  std::string what;
  std::string buyLabel;
  bool special;  // marked as the best deal
};

engine::Button* BuildTile(SceneBuilder& b, GameObject* panel, int index, const Tile& tile) {
  const float x = -440.0f + 440.0f * static_cast<float>(index % 3);
  const float y = index < 3 ? 170.0f : -170.0f;
  auto* bg = b.Panel(panel, tile.name, {x, y}, {410, 320}, Palette::Deep, 30);
  GameObject* t = bg->gameObject;
  // The picture stands on the amount, however tall it is.
  b.Picture(t, "Picture", tile.picture, {0, 24 + tile.pictureSize.y / 2}, tile.pictureSize)->preserveAspect =
      true;
  b.Label(t, "Amount", tile.what, {0, -8}, {380, 64}, 46, Palette::Text, true);
  auto* buy =
      b.LabelledButton(t, "BuyBtn", tile.buyLabel, {0, -100}, {300, 110}, Palette::Green, nullptr, 42);
  if (tile.special) {
    b.Panel(t, "Special", {114, 130}, {170, 50}, Palette::Pink, 25);
    b.Label(t->Find("Special"), "Label", "Special", {0, 0}, {158, 44}, 36, Palette::TextOn(Palette::Pink),
            true);
  }
  return buy;
}

// What ShopPriceTags dims on a tile sold for gems: its picture and its buy button.
ShopPriceTags::GemTag GemTagOf(engine::Button* buy, int cost) {
  ShopPriceTags::GemTag tag;
  tag.cost = cost;
  if (GameObject* picture = buy->gameObject->parent()->Find("Picture"))
    tag.picture = picture->GetComponent<engine::Image>();
  tag.button = buy->GetComponent<engine::Image>();
  if (GameObject* label = buy->gameObject->Find("Label"))
    tag.buttonLabel = label->GetComponent<engine::Text>();
  return tag;
}

GameObject* TabPanel(SceneBuilder& b, GameObject* card, const std::string& name) {
  return b.Node(card, name + "Panel", {0, -122}, {kCardSize.x, 700});
}

// A result or waiting panel: a shade over the whole shop card (it catches every tap) with a small
// card of its own.
GameObject* Overlay(SceneBuilder& b, GameObject* card, const std::string& name, Vector2 size) {
  auto* shade = b.FillPanel(card, name, Palette::Shade);
  shade->cornerRadius = 36;
  b.Panel(shade->gameObject, "Box", {0, 0}, size, Palette::PanelLight, 36);
  shade->gameObject->SetActive(false);
  return shade->gameObject;
}

}  // namespace

GameObject* BuildShopPanel(SceneBuilder& b, GameObject* parent) {
  GameObject* root = b.Popup(parent, "ShopPanel", "Shop", kCardSize);
  root->tag = "iap";
  GameObject* card = root->Find("Card");
  auto* shop = root->AddComponent<IAPManager>();
  shop->tabOnColour = engine::Color::Hex(0xb84f00);  // a deep orange: the white tab label reads on it
  shop->tabOffColour = Palette::Deep;

  const engine::Sprite* gem = RewardPicture("Art/Reward/Gem");
  const engine::Sprite* power = RewardPicture("Art/Reward/PowerUp");
  const engine::Sprite* key = RewardPicture("Art/Reward/Key");
  const engine::Sprite* ticket = TicketPicture();
  shop->itemImages = {gem, power, ticket, key};

  // Header: the player's gems on the left, the close button on the right.
  b.Picture(card, "GemIcon", gem, {-610, kHeaderY}, {80, 80});
  shop->gemCountText = b.Label(card, "gemCountText", "", {-460, kHeaderY}, {200, 90}, 50, Palette::Gold, true,
                               engine::TextAlign::MiddleLeft);
  b.LabelledButton(
      card, "CloseBtn", "X", {620, kHeaderY}, {110, 110}, Palette::Red, [shop] { shop->ClosePopup(); }, 50);

  // Tabs.
  GameObject* tabs = b.Node(card, "Tabs", {0, 300}, {kCardSize.x, 120});
  for (int i = 0; i < 4; ++i) {
    auto* tabButton = b.LabelledButton(
        tabs, std::string(kTabs[i].name) + "Tab", kTabs[i].label,
        {-480.0f + 320.0f * static_cast<float>(i), 0}, {300, 110}, Palette::Deep,
        [shop, i] { shop->ActivateWindow(i); }, 40);
    shop->tabButtons.push_back(tabButton->gameObject->GetComponent<engine::Image>());
  }

  // Prices: the store's on the packs sold for money, and the gem-priced tiles dimmed while the
  // player cannot afford them.
  auto* tags = root->AddComponent<ShopPriceTags>();

  // Tab 0: gem packs for money.
  GameObject* gems = TabPanel(b, card, kTabs[0].name);
  for (int pack = 1; pack <= 6; ++pack) {
    const int amount = IAPManager::gemList[pack];
    auto* buy = BuildTile(b, gems, pack - 1,
                          {"Pack" + std::to_string(pack), gem, PictureFor(pack - 1, {76, 76}),
                           std::to_string(amount) + " Gems", "Buy", false});
    b.OnClick(buy, [shop, amount] { shop->BuyGem(amount); });
    tags->moneyTags.push_back(
        {"gempack" + std::to_string(pack), buy->gameObject->Find("Label")->GetComponent<engine::Text>()});
  }
  // Tab 1: power-up packs for money.
  GameObject* powers = TabPanel(b, card, kTabs[1].name);
  for (int pack = 1; pack <= 6; ++pack) {
    const int amount = IAPManager::powerList[pack];
    auto* buy = BuildTile(b, powers, pack - 1,
                          {"Pack" + std::to_string(pack), power, PictureFor(pack - 1, {76, 76}),
                           std::to_string(amount) + " Power-ups", "Buy", false});
    b.OnClick(buy, [shop, amount] { shop->BuyPowerup(amount); });
    tags->moneyTags.push_back(
        {"powerpack" + std::to_string(pack), buy->gameObject->Find("Label")->GetComponent<engine::Text>()});
  }
  // Tab 2: bingo tickets for gems.
  GameObject* tickets = TabPanel(b, card, kTabs[2].name);
  for (int i = 0; i < 6; ++i) {
    const int n = kTicketAmounts[i];
    const int cost = IAPManager::TicketCost(n);
    auto* buy = BuildTile(b, tickets, i,
                          {"Tickets" + std::to_string(n), ticket, PictureFor(i, {114, 76}),
                           std::to_string(n) + " Tickets", std::to_string(cost) + " Gems", cost < 2 * n});
    b.OnClick(buy, [shop, n] { shop->BuyTicket(n); });
    tags->gemTags.push_back(GemTagOf(buy, cost));
  }
  // Tab 3: keys for gems.
  GameObject* keys = TabPanel(b, card, kTabs[3].name);
  for (int i = 0; i < 6; ++i) {
    const int n = kKeyAmounts[i];
    const int cost = IAPManager::KeyCost(n);
    auto* buy = BuildTile(b, keys, i,
                          {"Keys" + std::to_string(n), key, PictureFor(i, {76, 76}),
                           std::to_string(n) + " Keys", std::to_string(cost) + " Gems", cost < 3 * n});
    b.OnClick(buy, [shop, n] { shop->BuyKey(n); });
    tags->gemTags.push_back(GemTagOf(buy, cost));
  }
  shop->panels = {gems, powers, tickets, keys};

  // Waiting for the store: only a success or a gems shortage hides it by itself, so it has its
  // own close button (a cancelled or failed purchase leaves it up).
  GameObject* waiting = Overlay(b, card, "WaitingPanel", {760, 420});
  GameObject* waitBox = waiting->Find("Box");
  b.Label(waitBox, "Message", "Waiting for the store...", {0, 70}, {700, 100}, 50, Palette::Text, true);
  b.LabelledButton(waitBox, "CloseBtn", "Close", {0, -110}, {320, 110}, Palette::Red,
                   [shop, waiting] { shop->ClosePopup(waiting); });
  shop->waitingPanel = waiting;

  GameObject* success = Overlay(b, card, "SuccessPanel", {760, 560});
  GameObject* successBox = success->Find("Box");
  b.Label(successBox, "Title", "Thank you!", {0, 200}, {700, 80}, 50, Palette::Text, true);
  shop->successItemHolder = b.Picture(successBox, "ItemImage", gem, {0, 60}, {180, 180});
  shop->successItemHolder->preserveAspect = true;
  shop->successMsgText =
      b.Label(successBox, "successMsgText", "", {0, -80}, {700, 90}, 60, Palette::Gold, true);
  b.LabelledButton(successBox, "OkBtn", "OK", {0, -190}, {320, 110}, Palette::Green,
                   [shop, success] { shop->ClosePopup(success); });
  shop->successPanel = success;

  GameObject* failure = Overlay(b, card, "FailurePanel", {760, 560});
  GameObject* failureBox = failure->Find("Box");
  b.Label(failureBox, "Title", "Not enough", {0, 200}, {700, 80}, 50, Palette::Text, true);
  shop->failureItemHolder = b.Picture(failureBox, "ItemImage", gem, {0, 60}, {180, 180});
  shop->failureItemHolder->preserveAspect = true;
  shop->failureMsgText =
      b.Label(failureBox, "failureMsgText", "", {0, -80}, {700, 90}, 60, Palette::Gold, true);
  b.LabelledButton(failureBox, "OkBtn", "OK", {-170, -190}, {300, 110}, Palette::Red,
                   [shop, failure] { shop->ClosePopup(failure); });
  b.LabelledButton(failureBox, "GetGemsBtn", "Get gems", {170, -190}, {300, 110}, Palette::Green,
                   [shop, failure] {
                     shop->ClosePopup(failure);
                     shop->ActivateWindow(0);
                   });
  shop->failurePanel = failure;

  return root;
}

}  // namespace game
