/*
 * Builds the card selection screen as a tree of objects and wires it to the CardSceneController on
 * the canvas. Small helpers each build one part and return it or write its widgets into a
 * controller's fields; BuildCardSelection calls them in draw order, the main panel first, pop-ups
 * next and the count-down last. Taps on the cards, the bet and the auto-daub choice go straight to
 * their controllers. Room type, theme and city are read while building, so
 * ConfigureCardSelectionStart has to run beforehand when it is used.
 */
#include "game/scenes/CardSelectionScene.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/ArtBook.h"
#include "game/art/SetupArt.h"
#include "game/art/ThemeArt.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/rewards/IAPManager.h"
#include "game/round/AutoDaubManager.h"
#include "game/scenes/OfferPanels.h"
#include "game/scenes/PeriodRewardPanel.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SettingsPanelBuilder.h"
#include "game/scenes/ShopPanel.h"
#include "game/session/GameState.h"
#include "game/ui/AnimationManager.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr Vector2 kCardButtonSize{200, 360};
constexpr float kCardSpacing = 24;

// Keeps a label on one of the player's counts; writes only when the count changes.
class CountLabel : public engine::Component {
 public:
  // Not owned: the count is read through this pointer each frame, so it must outlive the label.
  // The callers here pass static members of MasterDataSaver.
  const int* value = nullptr;
  engine::Text* label = nullptr;
  std::string prefix;
  void Start() override { Refresh(); }
  void Update() override {
    if (value && *value != shown_) Refresh();
  }

 private:
  void Refresh() {
    // Returns before shown_ changes while a pointer is missing, so a later Update tries again once
    // both are set.
    if (!value || !label) return;
    shown_ = *value;
    label->text = prefix + std::to_string(shown_);
  }
  int shown_ = -1;
};

void BindCount(GameObject* owner, engine::Text* label, const int* value, std::string prefix = "") {
  auto* c = owner->AddComponent<CountLabel>();
  c->value = value;
  c->label = label;
  c->prefix = std::move(prefix);
}

MyAnimation Punch(GameObject* obj, float duration) {
  MyAnimation a;
  a.objectToAnim = obj;
  a.animTypes = MyAnimation::AnimTypes::CentrePunch;
  a.duration = duration;
  return a;
}

// A pill at the top of the screen with an icon and a count.
engine::Text* CounterPill(SceneBuilder& b, GameObject* parent, const std::string& name,
                          const engine::Sprite* icon, Vector2 iconSize, Vector2 pos) {
  // A label 190 wide at x 45 spans -50 to 140, inside the pill's half-width of 150 and right of
  // the icon. The text is returned rather than the pill because the caller binds the count to it.
  auto* pill = b.Panel(parent, name, pos, {300, 100}, Palette::Deep, 50);
  b.Picture(pill->gameObject, "Icon", icon, {-95, 0}, iconSize);
  return b.Label(pill->gameObject, "Value", "0", {45, 0}, {190, 80}, 50, Palette::Text, true);
}

// The pieces still needed once a button is built: root for the row and the animations, cost for a
// field of BetTicketPerCard, lock for the controller's list.
struct CardButton {
  GameObject* root = nullptr;
  engine::Text* cost = nullptr;
  GameObject* lock = nullptr;
};

// One card-count button: the little cards, the count, its cost and, over all of it, the lock
// with the level that opens it.
CardButton BuildCardButton(SceneBuilder& b, GameObject* holder, CardSceneController* screen, int n) {
  CardButton out;
  auto* bg = b.Panel(holder, "Cards" + std::to_string(n), {0, 0}, kCardButtonSize, Palette::PanelLight, 36);
  out.root = bg->gameObject;
  auto* button = out.root->AddComponent<engine::Button>();
  // n is captured by value, so each button keeps its own count after the loop in
  // BuildCardSelection moves on.
  b.OnClick(button, [screen, n] { screen->SelectCard(n); });
  // The face is 180 by 280 and centred at y 30, so it ends at y -110; the cost pill, 58 high at y
  // -143, starts at -114 and stays clear of it.
  b.Panel(out.root, "Face", {0, 30}, {kCardButtonSize.x - 20, kCardButtonSize.y - 80}, Palette::Panel, 30);
  b.Picture(out.root, "Picture", engine::Resources::LoadSprite("Art/Setup/Cards" + std::to_string(n)),
            {0, 100}, {180, 120});
  b.Label(out.root, "Count", std::to_string(n), {0, -5}, {180, 100}, 92, Palette::Text, true);
  b.Label(out.root, "Caption", n == 1 ? "card" : "cards", {0, -70}, {180, 44}, 36, Palette::Muted);
  // Nearly as wide as the button: "8 tickets" keeps its size.
  auto* costPill = b.Panel(out.root, "CostPill", {0, -143}, {192, 58}, Palette::Gold, 29);
  out.cost = b.Label(costPill->gameObject, "Cost", BetTicketPerCard::GetCostString(n), {0, 0}, {186, 50}, 36,
                     Palette::Ink, true);

  // Added last and as large as the button, so that it covers the pictures, the count and the cost
  // while it is shown.
  auto* lock = b.Panel(out.root, "Lock", {0, 0}, kCardButtonSize, Palette::Night.WithAlpha(235), 36);
  out.lock = lock->gameObject;
  // The lock lets the tap through to the button, which ignores a locked count.
  lock->raycastTarget = false;
  b.Picture(out.lock, "Icon", engine::Resources::LoadSprite("Art/Setup/Lock"), {0, 40}, {120, 120});
  b.Label(out.lock, "Level", "Level " + std::to_string(CardSceneController::UnlockLevel(n)), {0, -60},
          {190, 60}, 40, Palette::Gold, true);
  out.lock->SetActive(false);
  return out;
}

// The bet of a city-tour room: minus, the tickets per card, plus.
GameObject* BuildBetPanel(SceneBuilder& b, GameObject* parent, BetTicketPerCard*& bet) {
  auto* panel = b.Panel(parent, "BetPanel", {0, -250}, {940, 170}, Palette::Deep, 50);
  GameObject* root = panel->gameObject;
  // The component goes back through the reference parameter, beside the returned root, because the
  // caller still has to fill in its cost texts.
  bet = root->AddComponent<BetTicketPerCard>();
  b.Label(root, "Title", "Bet per card", {0, 52}, {500, 50}, 36, Palette::Muted, true);
  // The handlers capture this pointer by value, so they don't depend on the caller's local
  // variable, which is gone long before the first tap.
  BetTicketPerCard* controls = bet;
  b.LabelledButton(
      root, "DecreaseBtn", "-", {-370, -12}, {130, 120}, Palette::PanelLight,
      [controls] { controls->DecreaseBet(); }, 80);
  b.LabelledButton(
      root, "IncreaseBtn", "+", {370, -12}, {130, 120}, Palette::PanelLight,
      [controls] { controls->IncreaseBet(); }, 80);
  b.Picture(root, "Ticket", engine::Resources::LoadSprite("Art/Setup/Ticket"), {-215, -12}, {105, 70});
  bet->nBetTicketText = b.Label(root, "nBetTicketText", "2", {-115, -12}, {90, 110}, 84, Palette::Gold, true);
  bet->bingoTicketStringText = b.Label(root, "BingoTicketString", " Bingo Tickets", {95, -12}, {330, 80}, 46,
                                       Palette::Text, true, engine::TextAlign::MiddleLeft);
  b.Label(root, "Hint", "bigger bet, bigger payout", {0, -95}, {600, 40}, 36, Palette::Muted);
  root->SetActive(false);
  return root;
}

// The count-down into the round, over everything.
GameObject* BuildLoadingScreen(SceneBuilder& b, GameObject* parent, CardSceneController* screen) {
  auto* bg = b.FillPanel(parent, "LoadingScreen", Palette::Night);
  GameObject* root = bg->gameObject;
  // Negative insets carry the panel past its parent's edges, so a window wider or taller than the
  // layout is still covered.
  root->transform().Stretch(-2000, -200, -2000, -200);
  b.Picture(root, "Background", engine::Resources::LoadSprite("Art/LobbyBackground"), {0, 0}, {4000, 1200});
  b.Label(root, "Title", "Get ready!", {0, 250}, {1000, 130}, 96, Palette::Gold, true);
  // A corner radius of half the size makes a circle. The disc of 290 over this one of 330 leaves a
  // rim 20 wide, so the order of the two lines matters.
  b.Panel(root, "Ring", {0, -20}, {330, 330}, Palette::PanelLight, 165);
  b.Panel(root, "Disc", {0, -20}, {290, 290}, Palette::Panel, 145);
  screen->countDownTimerText = b.Label(root, "CountDown", "", {0, -20}, {280, 220}, 170, Palette::Text, true);
  b.Label(root, "Hint", "Daub the called numbers and shout bingo!", {0, -290}, {1200, 60}, 42,
          Palette::Muted);
  root->SetActive(false);
  return root;
}

GameObject* BuildNoTicketPanel(SceneBuilder& b, GameObject* parent) {
  GameObject* popup = b.Popup(parent, "NoTicketPanel", "Not enough tickets", {980, 600});
  // Popup puts its content under a child named "Card"; widgets added there lie on the card and are
  // hidden together with the pop-up.
  GameObject* card = popup->Find("Card");
  b.Picture(card, "Ticket", engine::Resources::LoadSprite("Art/Setup/Ticket"), {0, 90}, {180, 120});
  b.Label(card, "Message", "You need more bingo tickets\nto play that many cards.", {0, -50}, {880, 140}, 44,
          Palette::Text);
  b.LabelledButton(card, "OkBtn", "OK", {0, -205}, {320, 120}, Palette::Green,
                   [popup] { popup->SetActive(false); });
  return popup;
}

// The auto-daub choice for more than one card.
GameObject* BuildAutoDaubPanel(SceneBuilder& b, GameObject* parent, CardSceneController* screen) {
  GameObject* popup = b.Popup(parent, "AutoDaubPanel", "Auto-daub", {1100, 780});
  GameObject* card = popup->Find("Card");
  auto* autoDaub = popup->AddComponent<AutoDaubManager>();
  autoDaub->cardSceneCtrl = screen;

  b.Label(card, "Explain", "Auto-daub cards daub and call bingo by themselves.", {0, 225}, {1000, 60}, 38,
          Palette::Muted);
  b.Label(card, "TotalCaption", "Cards", {-230, 140}, {300, 60}, 40, Palette::Muted);
  autoDaub->totalCardsText = b.Label(card, "TotalCards", "", {-230, 75}, {300, 90}, 76, Palette::Text, true);
  b.Label(card, "CostCaption", "Extra tickets", {230, 140}, {360, 60}, 40, Palette::Muted);
  b.Picture(card, "Ticket", engine::Resources::LoadSprite("Art/Setup/Ticket"), {170, 75}, {90, 60});
  autoDaub->nGemCostText = b.Label(card, "Cost", "", {270, 75}, {140, 90}, 76, Palette::Gold, true);

  b.Label(card, "ChoiceCaption", "Auto-daub cards", {0, -5}, {600, 50}, 40, Palette::Muted);
  b.LabelledButton(
      card, "DecreaseBtn", "-", {-200, -85}, {130, 120}, Palette::PanelLight,
      [autoDaub] { autoDaub->DecreaseAutoDaubCards(); }, 80);
  autoDaub->nCardToAutoDubText =
      b.Label(card, "AutoDaubCards", "", {0, -85}, {200, 110}, 84, Palette::Text, true);
  b.LabelledButton(
      card, "IncreaseBtn", "+", {200, -85}, {130, 120}, Palette::PanelLight,
      [autoDaub] { autoDaub->IncreaseAutoDaubCards(); }, 80);

  b.LabelledButton(
      card, "PlayAutoBtn", "Play with auto-daub", {-255, -260}, {480, 120}, Palette::Green,
      [autoDaub] { autoDaub->PlayWithAutoDaud(); }, 40);
  b.LabelledButton(
      card, "JustPlayBtn", "Just play", {255, -260}, {480, 120}, Palette::Sky,
      [autoDaub] { autoDaub->OnClickJustPlay(); }, 40);
  b.LabelledButton(
      card, "CancelBtn", "X", {480, 320}, {110, 110}, Palette::Red,
      [autoDaub] { autoDaub->CancelAutoDaub(); }, 56);

  // Said inside the panel so that the choice can be lowered right away.
  auto* notice = b.Panel(card, "NotEnoughTicket", {0, -175}, {820, 60}, Palette::Red, 30);
  b.Label(notice->gameObject, "Text", "Not enough tickets for the auto-daub cards", {0, 0}, {800, 50}, 36,
          Palette::Text, true);
  notice->gameObject->SetActive(false);
  autoDaub->notEnoughTecketPanel = notice->gameObject;
  return popup;
}

// Worked out once, when the screen is built, so a later change of room does not show. Outside the
// city tour it is the name of the theme whose id equals GameState::themeID, or "Classic room" when
// none matches.
std::string RoomCaption() {
  if (GameState::RoomType != RoomTypes::Voyara) {
    for (const auto& theme : ThemeArt::Themes())
      if (theme.id == GameState::themeID) return theme.name + " room";
    return "Classic room";
  }
  const std::string city = SpecialRoomController::GetCurrentRoom();
  return city.empty() ? "City tour" : "City tour: " + city;
}

}  // namespace

void BuildCardSelection(engine::Scene& scene) {
  SceneBuilder b(scene);
  // Registration comes before the first LoadSprite call, as the builders below look their pictures
  // up by path.
  ArtBook::Register();
  SetupArt::Register();
  GameObject* canvas = b.Canvas();
  auto* screen = canvas->AddComponent<CardSceneController>();
  screen->acCountDownTone = engine::Resources::LoadClip("Sounds/tick");

  b.Picture(canvas, "Background", engine::Resources::LoadSprite("Art/LobbyBackground"), {0, 0}, {4000, 1200});

  GameObject* main = b.Node(canvas, "Main", {0, 0}, {1920, 1080});
  screen->mainPanel = main;
  b.Label(main, "Title", "Choose your cards", {0, 440}, {660, 110}, 68, Palette::Gold, true);
  b.Label(main, "Room", RoomCaption(), {0, 370}, {900, 56}, 40, Palette::Muted);

  auto* tickets = CounterPill(b, main, "Tickets", engine::Resources::LoadSprite("Art/Setup/Ticket"), {96, 64},
                              {560, 445});
  BindCount(tickets->gameObject, tickets, &MasterDataSaver::nBingoTickets);
  auto* levelPill = b.Panel(main, "Level", {-460, 445}, {220, 100}, Palette::Deep, 50);
  BindCount(levelPill->gameObject,
            b.Label(levelPill->gameObject, "Value", "", {0, 0}, {200, 80}, 44, Palette::Text, true),
            &MasterDataSaver::level, "Level ");

  // The six card-count buttons side by side; a city-tour room hides 6 and 8 and narrows the row.
  GameObject* holder =
      b.Node(main, "CardHolder", {0, 60}, {6 * kCardButtonSize.x + 5 * kCardSpacing + 96, 380});
  // The buttons are created at the centre and this layout spreads them out. Six take 6 × 200 + 5 ×
  // 24 = 1320 of the holder's 1416, leaving 48 at either side; four need only 872.
  auto* row = holder->AddComponent<engine::HorizontalLayout>();
  row->spacing = kCardSpacing;
  row->childAlignment = engine::TextAlign::MiddleCenter;
  screen->_cardHolder = holder;
  std::vector<GameObject*> buttons;
  BetTicketPerCard* bet = nullptr;
  // Built before the buttons because the loop stores their cost texts through bet, which is null
  // until this call.
  GameObject* betPanel = BuildBetPanel(b, main, bet);
  for (int n : CardSceneController::kCardCounts) {
    CardButton button = BuildCardButton(b, holder, screen, n);
    buttons.push_back(button.root);
    screen->cardButtonLocks.push_back(button.lock);
    // The fields must stand in the order of kCardCounts, as the position in buttons picks one:
    // after the third push_back the index is 2 and the text goes to threeCardCostText. Another
    // card count needs another field here, since the array has just six entries.
    engine::Text** cost[] = {&bet->oneCardCostText,  &bet->twoCardCostText, &bet->threeCardCostText,
                             &bet->fourCardCostText, &bet->sixCardCostText, &bet->eightCardCostText};
    const int index = static_cast<int>(buttons.size()) - 1;
    *cost[index] = button.cost;
  }
  // These are positions, not counts: the fifth and sixth buttons are taken as the ones for 6 and 8
  // cards, so reordering or shortening kCardCounts would break this.
  screen->_card6 = buttons[4];
  screen->_card8 = buttons[5];
  screen->_betPanel = betPanel;
  screen->lockHint =
      b.Label(main, "Hint", "More cards unlock as you level up", {0, -420}, {1000, 50}, 36, Palette::Muted)
          ->gameObject;

  // The opening animations: the cards pop in one by one; in a city-tour room the bet follows.
  GameObject* regular = b.Node(canvas, "AnimForRegularCards", {0, 0}, {0, 0});
  auto* regularAnim = regular->AddComponent<AnimationManager>();
  for (auto* button : buttons) regularAnim->objectsToAnimate.push_back(Punch(button, 0.12f));
  // Both animation objects start inactive, so that neither plays before the one for the room is
  // turned on.
  regular->SetActive(false);
  screen->_animForRegularCards = regular;
  GameObject* cityTour = b.Node(canvas, "AnimForVoyaraCardsBet", {0, 0}, {0, 0});
  auto* cityTourAnim = cityTour->AddComponent<AnimationManager>();
  // Only the first four buttons, because 6 and 8 are hidden in a city-tour room. The bet panel is
  // appended after them so that it pops in last.
  for (int i = 0; i < 4; ++i)
    cityTourAnim->objectsToAnimate.push_back(Punch(buttons[static_cast<size_t>(i)], 0.12f));
  cityTourAnim->objectsToAnimate.push_back(Punch(betPanel, 0.15f));
  cityTour->SetActive(false);
  screen->_animForVoyaraCardsBet = cityTour;

  // Pop-ups lie over the screen, the count-down over everything.
  Settings* settings = BuildSettingsPanel(b, canvas);
  BuildSettingsButton(b, main, {-650, 445}, settings);
  // The way back is offered only when there is a GameState and the scene manager knows its lobby
  // scene. The name is copied into the handler, so a tap doesn't read GameState again.
  if (GameState::instance && engine::SceneManager::HasScene(GameState::instance->scenes.loby)) {
    const std::string lobby = GameState::instance->scenes.loby;
    b.LabelledButton(
        main, "BackBtn", "<", {-650, -440}, {120, 120}, Palette::PanelLight,
        [lobby] { engine::SceneManager::LoadScene(lobby); }, 64);
  }
  screen->noTicketPanel = BuildNoTicketPanel(b, canvas);
  screen->autoDaubPanel = BuildAutoDaubPanel(b, canvas, screen);
  // The special offer for players short of gems; "remind me later" leaves this small button.
  auto* offerBtn = b.LabelledButton(
      main, "SpOfferBtn", "Offer", {650, -440}, {200, 120}, Palette::Pink,
      [screen] { screen->OpenSpOfferOne(); }, 44);
  offerBtn->gameObject->SetActive(false);
  screen->spOneOfferBtn = offerBtn->gameObject;
  BuildPeriodRewardPanel(b, canvas);
  // The offer opens together with the shop and lies above it: the player sees the offer first.
  GameObject* shop = BuildShopPanel(b, canvas);
  // Needs the shop built first: the offer is given the IAPManager found on the shop's root object.
  screen->offerUI = BuildSpecialOfferOne(b, canvas, shop->GetComponent<IAPManager>());
  // Keep this the last child of the canvas; a panel added after it would lie above the count-down.
  screen->loadingScreen = BuildLoadingScreen(b, canvas, screen);
}

void ConfigureCardSelectionStart(bool cityTour, const std::string& city) {
  // The room type is set even when the city is empty or unknown; in those cases selectedRoomID
  // stays as it was.
  GameState::RoomType = cityTour ? RoomTypes::Voyara : RoomTypes::None;
  if (!cityTour || city.empty()) return;
  // Works on a copy, so the room names stay untouched. The unsigned char parameter matters:
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII letters.
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  const auto& rooms = SpecialRoomController::_voyaraRooms;
  for (size_t i = 0; i < rooms.size(); ++i) {
    // Whole names are compared without regard to case, so "PARIS" would find "Paris" but "par"
    // would not. The first match sets the index and ends the search.
    if (lower(rooms[i]) == lower(city)) {
      SpecialRoomController::selectedRoomID = static_cast<int>(i);
      return;
    }
  }
  engine::Debug::LogWarning("Card selection: there is no city called " + city + "; keeping " +
                            SpecialRoomController::GetCurrentRoom());
}

}  // namespace game
