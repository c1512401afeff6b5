/*
 * Builds every panel that can appear after a round and stores its objects in one SummaryController
 * on the canvas. The builders only lay things out and connect buttons; the numbers are
 * placeholders in labels the controller holds. Control returns through the button lambdas, which
 * call the controller. The results panel is left active, while the two chest panels are switched
 * off once built. Art has to be registered before any builder runs, and the controller must exist
 * before them because they write into its fields.
 */
#include "game/scenes/SummaryScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/ArtBook.h"
#include "game/art/RewardArt.h"
#include "game/art/SetupArt.h"
#include "game/backend/LB.h"
#include "game/results/RoundStandingView.h"
#include "game/results/SummaryController.h"
#include "game/rewards/IAPManager.h"
#include "game/scenes/CollectionPanel.h"
#include "game/scenes/LeaderboardPanel.h"
#include "game/scenes/RatePanel.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/ShopPanel.h"
#include "game/social/RateUs.h"
#include "game/ui/AnimationManager.h"
#include "game/ui/Palette.h"
#include "game/ui/WrapToBox.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// Only looks a sprite up by path, without registering art on demand, so it relies on the Register
// calls at the start of BuildSummary.
const engine::Sprite* Art(const std::string& path) { return engine::Resources::LoadSprite(path); }

// A tile with an icon, a big number and what it counts. Returns the number's label.
engine::Text* StatTile(SceneBuilder& b, GameObject* parent, const std::string& name,
                       const std::string& caption, const engine::Sprite* icon, Vector2 iconSize, Vector2 pos,
                       Vector2 size = {280, 240}, const std::string& initial = "0") {
  // Icon and caption are placed from the tile's edges while the number stays near its centre. At
  // the default height of 240 the icon sits at y 58 and the caption at -88; at 220 they move to 48
  // and -78.
  auto* tile = b.Panel(parent, name, pos, size, Palette::Deep, 34);
  b.Picture(tile->gameObject, "Icon", icon, {0, size.y / 2 - 62}, iconSize);
  auto* value =
      b.Label(tile->gameObject, "Value", initial, {0, -12}, {size.x - 20, 90}, 76, Palette::Text, true);
  b.Label(tile->gameObject, "Caption", caption, {0, -size.y / 2 + 32}, {size.x - 20, 44}, 36, Palette::Muted);
  return value;
}

// A full-screen panel holding a centred card with a title band.
GameObject* ScreenPanel(SceneBuilder& b, GameObject* parent, const std::string& name,
                        const std::string& title, Vector2 cardSize, GameObject*& card) {
  // The card goes back through the reference parameter because callers fill the card but show and
  // hide the panel. The panel is returned active, so a caller that wants it hidden must do so
  // itself. The header band is 130 high and centred 65 below the card's top, which puts it flush
  // with the edge: on a 960-high card it is centred at 415 and ends at 480.
  GameObject* panel = b.Node(parent, name, {0, 0}, {1920, 1080});
  card = b.Panel(panel, "Card", {0, -20}, cardSize, Palette::Panel, 44)->gameObject;
  b.Panel(card, "Header", {0, cardSize.y / 2 - 65}, {cardSize.x, 130}, Palette::PanelLight, 44);
  b.Label(card, "Title", title, {0, cardSize.y / 2 - 65}, {cardSize.x - 80, 110}, 64, Palette::Gold, true);
  return panel;
}

// Fills in only the target, kind and duration; the other settings keep MyAnimation's defaults.
MyAnimation Pop(GameObject* obj, float duration) {
  MyAnimation a;
  a.objectToAnim = obj;
  a.animTypes = MyAnimation::AnimTypes::CentrePunch;
  a.duration = duration;
  return a;
}

// The manager sits on the panel itself, and AtOnce makes the listed objects animate together
// rather than in turn. The pointers are stored unchecked, so callers should pass objects that
// exist.
void AnimateOnShow(GameObject* panel, std::vector<GameObject*> objects) {
  auto* anim = panel->AddComponent<AnimationManager>();
  anim->animSeqType = AnimationManager::AnimSeqType::AtOnce;
  for (auto* o : objects) anim->objectsToAnimate.push_back(Pop(o, 0.12f));
}

// Seven tiles in two rows, 310 units apart and 280 wide, which leaves gaps of 30. The upper row
// has four, centred at -465 to 465, and the lower has three, at -310, 0 and 310.
void BuildResultsPanel(SceneBuilder& b, GameObject* canvas, SummaryController* screen) {
  GameObject* card = nullptr;
  GameObject* panel = ScreenPanel(b, canvas, "SummaryPanel", "Round results", {1340, 960}, card);
  screen->summaryPanel = panel;
  const Vector2 iconSize{96, 96};
  screen->xpText = StatTile(b, card, "Xp", "Experience", Art("Art/Star"), iconSize, {-465, 195});
  screen->gemsText = StatTile(b, card, "Gems", "Gems", Art("Art/Reward/Gem"), iconSize, {-155, 195});
  screen->bingoTicketText =
      StatTile(b, card, "Tickets", "Tickets won", Art("Art/Setup/Ticket"), {120, 80}, {155, 195});
  screen->keyText = StatTile(b, card, "Keys", "Keys", Art("Art/Reward/Key"), iconSize, {465, 195});
  screen->noOfBingoText =
      StatTile(b, card, "Bingos", "Bingos", Art("Art/Reward/BingoBall"), iconSize, {-310, -58});
  screen->daubsText = StatTile(b, card, "Daubs", "Daubs", Art("Art/Reward/Daub"), iconSize, {0, -58});
  // Without a bingo this tile keeps the scene's dash; with one it reads 0.
  screen->noToBingoText = StatTile(b, card, "ToBingo", "To bingo", Art("Art/Reward/MissingBall"), iconSize,
                                   {310, -58}, {280, 240}, "-");
  // Where the round left the player among the crowd, and what "To bingo" counts.
  auto* standing = panel->AddComponent<RoundStandingView>();
  // A long standing takes two lines rather than a smaller size.
  standing->placeText = b.Label(card, "PlaceText", "", {0, -226}, {1280, 96}, 40, Palette::Gold, true);
  standing->placeText->gameObject->AddComponent<WrapToBox>()->text = standing->placeText;
  standing->toBingoText = b.Label(card, "ToBingoHint", "", {0, -306}, {1320, 46}, 36, Palette::Muted);
  // The hint and the live reward text below occupy the same spot at y -306, so only one of them
  // should be visible at a time. The reward text therefore starts hidden.
  screen->toBingoHint = standing->toBingoText->gameObject;
  screen->liveRewardText =
      b.Label(card, "LiveRewardText", "", {0, -306}, {1320, 46}, 36, Palette::Text, true);
  screen->liveRewardText->gameObject->SetActive(false);
  auto* cont =
      b.LabelledButton(card, "ContinueBtn", "Continue", {0, -405}, {440, 120}, Palette::Green, nullptr, 48);
  // Attached after creation because the handler passes the button itself, and that pointer is not
  // available until LabelledButton has returned.
  b.OnClick(cont, [screen, cont] { screen->OnClickSummaryContinueBtnManual(cont); });
  // These names must match the ones given to StatTile above; a renamed tile would no longer be
  // found here.
  AnimateOnShow(panel, {card->Find("Xp"), card->Find("Gems"), card->Find("Tickets"), card->Find("Keys"),
                        card->Find("Bingos"), card->Find("Daubs"), card->Find("ToBingo")});
}

// The "Get keys" button sits in the header band: 380 is half the card's height and 65 half the
// band's, giving y 315. It opens the shop on tab 3, the keys. Its lambda reads iappanel when
// tapped, not now, because BuildSummary creates the shop only after this panel.
void BuildChestPanel(SceneBuilder& b, GameObject* canvas, SummaryController* screen) {
  GameObject* card = nullptr;
  GameObject* panel = ScreenPanel(b, canvas, "ChestOpenPromotion", "Treasure chests!", {1240, 760}, card);
  screen->chestOpenPromotion = panel;
  auto* chest = b.Picture(card, "Chest", Art("Art/Reward/ChestClosed"), {-330, 30}, {360, 360});
  b.Label(card, "Explain", "One key opens one chest", {-330, -175}, {480, 50}, 36, Palette::Muted);

  // Builds one caption-and-number row and returns the number's label. The row takes the name with
  // "Row" added, so the plain name is left for the label. Rows are 110 high and placed 125 apart,
  // leaving gaps of 15.
  auto line = [&](const std::string& name, const std::string& caption, const engine::Sprite* icon, float y) {
    auto* bg = b.Panel(card, name + "Row", {250, y}, {560, 110}, Palette::Deep, 30);
    b.Picture(bg->gameObject, "Icon", icon, {-220, 0}, {80, 80});
    b.Label(bg->gameObject, "Caption", caption, {-40, 0}, {280, 70}, 40, Palette::Muted, false,
            engine::TextAlign::MiddleLeft);
    return b.Label(bg->gameObject, name, "0", {200, 0}, {140, 90}, 70, Palette::Text, true);
  };
  screen->TreasureToOpen = line("TreasureToOpen", "Chests", Art("Art/Reward/ChestClosed"), 160);
  screen->NeedKeys = line("NeedKeys", "Keys needed", Art("Art/Reward/Key"), 35);
  screen->TotalKeys = line("TotalKeys", "Your keys", Art("Art/Reward/Key"), -90);

  auto* warning = b.Panel(card, "LessKeysWarning", {250, -185}, {560, 70}, Palette::Red, 35);
  b.Label(warning->gameObject, "Text", "Not enough keys for every chest", {0, 0}, {540, 56}, 36,
          Palette::Text, true);
  // Starts hidden, and the controller gets the object so that it can be shown when keys run short.
  warning->gameObject->SetActive(false);
  screen->lessKeysWarning = warning->gameObject;

  // Keys can be bought with gems right here, from the header's corner.
  b.LabelledButton(
      card, "GetKeysBtn", "Get keys", {480, 380 - 65}, {220, 96}, Palette::Orange,
      [screen] { IAPManager::Open(screen->iappanel, 3); }, 36);
  auto* open =
      b.LabelledButton(card, "OpenBtn", "Open", {-220, -295}, {400, 120}, Palette::Green, nullptr, 48);
  // As with the results panel's Continue button, Open and Skip hand themselves to the controller,
  // so their handlers are attached once the buttons exist.
  b.OnClick(open, [screen, open] { screen->OnClickChestOpenBtn(open); });
  auto* skip =
      b.LabelledButton(card, "SkipBtn", "Skip", {220, -295}, {400, 120}, Palette::PanelLight, nullptr, 48);
  b.OnClick(skip, [screen, skip] { screen->OnClickChestOpenSkipBtn(skip); });
  AnimateOnShow(panel, {chest->gameObject});
  panel->SetActive(false);
}

// Shows totals in a row of five narrower tiles. With a step of 252 and a width of 236 the gaps are
// 16, and the outer tiles end 622 units from the centre, inside the card's half width of 670. Tile
// names such as "Xp" and "Gems" repeat those of the results panel, so search for them from the
// right card.
void BuildOpenedChestPanel(SceneBuilder& b, GameObject* canvas, SummaryController* screen) {
  GameObject* card = nullptr;
  GameObject* panel = ScreenPanel(b, canvas, "OpenedChestPanel", "Chests opened!", {1340, 800}, card);
  screen->openedChestPanel = panel;
  auto* chest = b.Picture(card, "Chest", Art("Art/Reward/ChestOpen"), {0, 150}, {280, 280});
  b.Label(card, "Totals", "This round in total", {0, -10}, {700, 50}, 36, Palette::Muted);
  const Vector2 tile{236, 220}, icon{84, 84};
  const float y = -140, step = 252;
  screen->openxpsText = StatTile(b, card, "Xp", "Experience", Art("Art/Star"), icon, {-2 * step, y}, tile);
  screen->openbingoTicketText =
      StatTile(b, card, "Tickets", "Tickets", Art("Art/Setup/Ticket"), {105, 70}, {-step, y}, tile);
  screen->openkeyText = StatTile(b, card, "Keys", "Keys", Art("Art/Reward/Key"), icon, {0, y}, tile);
  screen->openpowerupsText =
      StatTile(b, card, "PowerUps", "Power-ups", Art("Art/Reward/PowerUp"), icon, {step, y}, tile);
  screen->opengemsText = StatTile(b, card, "Gems", "Gems", Art("Art/Reward/Gem"), icon, {2 * step, y}, tile);
  b.LabelledButton(
      card, "ContinueBtn", "Continue", {0, -325}, {440, 120}, Palette::Green,
      [screen] { screen->ContinueOpenedChest(); }, 48);
  AnimateOnShow(panel, {chest->gameObject});
  panel->SetActive(false);
}

// Made with Popup, which starts hidden, so no SetActive(false) is needed here, nor for the
// level-up screen.
void BuildChestMissedPanel(SceneBuilder& b, GameObject* canvas, SummaryController* screen) {
  GameObject* popup = b.Popup(canvas, "ChestMissedPanel", "Chests missed", {920, 460});
  GameObject* card = popup->Find("Card");
  b.Picture(card, "Chest", Art("Art/Reward/ChestClosed"), {-300, -40}, {200, 200});
  b.Label(card, "Message", "Not enough keys:\nsome chests stayed closed.", {90, -40}, {600, 160}, 44,
          Palette::Text);
  screen->chestMissedPanel = popup;
}

void BuildLevelupScreen(SceneBuilder& b, GameObject* canvas, SummaryController* screen) {
  GameObject* popup = b.Popup(canvas, "LevelupScreen", "Level up!", {1040, 800});
  GameObject* card = popup->Find("Card");
  auto* badge = b.Picture(card, "Badge", Art("Art/Reward/LevelBadge"), {0, 125}, {300, 300});
  // A child of the badge, so the level number stays in place on it when the badge moves.
  screen->levelupLevelText =
      b.Label(badge->gameObject, "Level", "", {0, 18}, {170, 130}, 110, Palette::Text, true);
  b.Label(card, "Bonus", "Level-up bonus", {0, -60}, {600, 50}, 38, Palette::Muted);
  // Builds one bonus chip and returns its number label. The icon size is a parameter because the
  // ticket picture is wider than it is high, 105 by 70, while the others are square.
  auto chip = [&](const std::string& name, const engine::Sprite* icon, Vector2 iconSize, float x) {
    auto* bg = b.Panel(card, name, {x, -150}, {280, 110}, Palette::Deep, 40);
    b.Picture(bg->gameObject, "Icon", icon, {-70, 0}, iconSize);
    return b.Label(bg->gameObject, "Value", "0", {55, 0}, {140, 90}, 64, Palette::Text, true);
  };
  screen->levelupBonusGemText = chip("Gems", Art("Art/Reward/Gem"), {84, 84}, -300);
  screen->levelupBonusTicketText = chip("Tickets", Art("Art/Setup/Ticket"), {105, 70}, 0);
  screen->levelupBonusPwrupText = chip("PowerUps", Art("Art/Reward/PowerUp"), {84, 84}, 300);
  // ratingPanel is read at the tap, not captured now: it is still unset while this screen is being
  // built and is filled in later by BuildSummary.
  b.LabelledButton(
      card, "ContinueBtn", "Continue", {0, -300}, {440, 120}, Palette::Green,
      [screen] { screen->ContinueLevelup(screen->ratingPanel); }, 48);
  // Set up by hand instead of through AnimateOnShow, to give the badge a longer 0.3 duration and
  // leave the sequence type at its default.
  auto* anim = popup->AddComponent<AnimationManager>();
  MyAnimation spin = Pop(badge->gameObject, 0.3f);
  anim->objectsToAnimate.push_back(spin);
  screen->levelupScreen = popup;
}

}  // namespace

void BuildSummary(engine::Scene& scene) {
  SceneBuilder b(scene);
  // All three must come before the first Art call below, because the builders look their sprites
  // up immediately.
  ArtBook::Register();
  SetupArt::Register();
  RewardArt::Register();
  GameObject* canvas = b.Canvas();
  // Lives on the canvas rather than on a panel, so it stays active while panels are switched on
  // and off. The button lambdas keep this bare pointer and depend on the controller living as long
  // as the buttons.
  auto* screen = canvas->AddComponent<SummaryController>();
  b.Picture(canvas, "Background", Art("Art/LobbyBackground"), {0, 0}, {4000, 1200});

  BuildResultsPanel(b, canvas, screen);
  BuildChestPanel(b, canvas, screen);
  BuildOpenedChestPanel(b, canvas, screen);
  // After a city-tour round the city's collection opens over the results, new items flashing.
  screen->collectionSelector = BuildCollectionPanel(b, canvas, false);
  // Pop-ups over the panels.
  BuildChestMissedPanel(b, canvas, screen);
  BuildLevelupScreen(b, canvas, screen);
  // The round's leaderboard comes after the results when the player is logged in.
  screen->lbPanel = BuildLeaderboardPanel(b, canvas);
  // Without a panel, or without an LB on it, the Continue hook is simply skipped.
  if (auto* lb = screen->lbPanel ? screen->lbPanel->GetComponent<LB>() : nullptr)
    b.OnClick(lb->continueBtn, [screen] { screen->ContinuefromLB(); });
  // If no RateUs comes back, ratingPanel is null, and that null is what the level-up Continue
  // button passes on.
  RateUs* rate = BuildRatePanel(b, canvas);
  screen->ratingPanel = rate ? rate->rateUsPanel : nullptr;
  // Built last so that the shop covers the other panels, including the chest panel it can be
  // opened from.
  screen->iappanel = BuildShopPanel(b, canvas);
}

}  // namespace game
