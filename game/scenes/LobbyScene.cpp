#include "game/scenes/LobbyScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/art/CityArt.h"
#include "game/art/LobbyArt.h"
#include "game/art/ThemeArt.h"
#include "game/live/LiveClient.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/LevelManager.h"
#include "game/lobby/LobbySpread.h"
#include "game/lobby/PulseAnimation.h"
#include "game/lobby/RoomCollection.h"
#include "game/lobby/RoomSceneController.h"
#include "game/lobby/RoomSelector.h"
#include "game/lobby/RoomSelectorItem.h"
#include "game/lobby/ShowData.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/rewards/IAPManager.h"
#include "game/scenes/CollectionPanel.h"
#include "game/scenes/DailyBonusPanel.h"
#include "game/scenes/HourlyBonusPanel.h"
#include "game/scenes/NoInternetPopup.h"
#include "game/scenes/OfferPanels.h"
#include "game/scenes/PeriodRewardPanel.h"
#include "game/scenes/ProfilePanel.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SettingsPanelBuilder.h"
#include "game/scenes/SharePanel.h"
#include "game/scenes/ShopPanel.h"
#include "game/scenes/UpdateReminderPanel.h"
#include "game/session/GameState.h"
#include "game/social/InternetCheck.h"
#include "game/social/ShareLink.h"
#include "game/ui/Palette.h"
#include "game/ui/ShowMessegePanel.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// The bottom row: share, the bonuses and the power-up offer, a margin above the screen's bottom edge.
constexpr float kBottomRowY = -430;

const engine::Sprite* Art(const std::string& path) { return engine::Resources::LoadSprite(path); }

// Falls back to level 1 when no GameState exists, so the callers need no check of their own.
int PlayerLevel() { return GameState::instance ? GameState::instance->player.level : 1; }

// The player's level on the top bar; it only changes between screens, but a label that polls an
// int costs nothing.
class LevelBadge : public engine::Component {
 public:
  engine::Text* label = nullptr;
  void Update() override {
    int level = PlayerLevel();
    // A missing label returns before shown_ is updated, so a label assigned later still gets its
    // text on the next frame.
    if (level == shown_ || !label) return;
    shown_ = level;
    label->text = std::to_string(level);
  }

 private:
  // No level is expected to be -1, so the first update with a label writes the text.
  int shown_ = -1;
};

// The dots under the city pager, the current city's lit.
class PageDots : public engine::Component {
 public:
  RoomSelector* pager = nullptr;
  std::vector<engine::Image*> dots;
  void Update() override {
    // The page number is compared with the index in dots, so the dots must be in the same order as
    // the pages. Without a pager the first dot is lit.
    int page = pager ? pager->GetSelectedRoomID() : 0;
    for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
      dots[i]->color = i == page ? Palette::Gold : Palette::Muted.WithAlpha(120);
      // The lit dot is also larger, 30 against 20, so the current page can be told by size as well
      // as by colour.
      float size = i == page ? 30.0f : 20.0f;
      dots[i]->transform().sizeDelta = {size, size};
    }
  }
};

// While the player is below the city tour's level, the play button looks locked (dimmed, with a
// padlock) and a text says when it opens; it still answers a tap with the level-up notice.
class BelowLevelNote : public engine::Component {
 public:
  engine::Text* label = nullptr;
  engine::Image* face = nullptr;       // the button's own image
  engine::Text* caption = nullptr;     // the button's label
  engine::GameObject* lock = nullptr;  // padlock shown on the button
  engine::Color openColour = Palette::Green;
  engine::Color lockedColour = Palette::Deep;
  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh() {
    const bool locked = PlayerLevel() < SpecialRoomController::kVoyaraUnlockLevel;
    if (locked == shownLocked_) return;
    shownLocked_ = locked;
    if (label)
      label->text =
          locked ? "Opens at level " + std::to_string(SpecialRoomController::kVoyaraUnlockLevel) : "";
    if (face) face->color = locked ? lockedColour : openColour;
    if (caption) caption->color = locked ? Palette::Muted : Palette::Text;
    if (lock) lock->SetActive(locked);
  }
  int shownLocked_ = -1;
};

// How much of a city's collection the player holds, on its page. The page is named after its city.
class CityProgress : public engine::Component {
 public:
  engine::Text* label = nullptr;
  void Start() override {
    if (!label) return;
    // With no CollectionManager the string is empty and the page shows 0/24.
    std::string letters =
        CollectionManager::Instance ? CollectionManager::Instance->GetCollection(gameObject->name) : "";
    int held = 0;
    // Walks the alphabet rather than the held letters, so a letter held several times counts once
    // and a character outside the alphabet counts for nothing. Holding A, A and B gives 2, not 3.
    for (const char* l = RoomCollection::kAlphabet; *l; ++l)
      if (letters.find(*l) != std::string::npos) ++held;
    // The total is written out here and does not follow kAlphabet, so a change to the alphabet's
    // length must be made here too.
    label->text = std::to_string(held) + "/24 items";
  }
};

// The level-up panel tells the player where they stand.
class LevelNeedText : public engine::Component {
 public:
  engine::Text* label = nullptr;
  // Written on each opening, so the text shows the level the player has now and not the one from
  // when the lobby was built.
  void OnEnable() override {
    if (label)
      label->text = "You are level " + std::to_string(PlayerLevel()) +
                    ". Play the theme rooms to earn\n"
                    "experience; the tour opens at level " +
                    std::to_string(SpecialRoomController::kVoyaraUnlockLevel) + ".";
  }
};

// The city-tour card shows the city the tour would open on.
class LastCity : public engine::Component {
 public:
  engine::Image* picture = nullptr;
  void Start() override {
    const std::string city = SpecialRoomController::GetCurrentRoom();
    // With no current city the picture keeps the sprite the card was built with.
    if (picture && !city.empty())
      picture->sprite = engine::Resources::LoadSprite(SpecialRoomController::BackgroundPath(city));
  }
};

// A picture cut to a box: the 16:9 backgrounds keep their shape inside square previews.
engine::Image* Cropped(SceneBuilder& b, GameObject* parent, const std::string& name,
                       const engine::Sprite* sprite, Vector2 pos, Vector2 box) {
  GameObject* window = b.Node(parent, name, pos, box);
  window->AddComponent<engine::RectMask>();
  // Starts from the full height of the box: 185 x 208 gives a picture 369.8 wide, and the mask
  // cuts its sides. If that is too narrow, the width leads instead: a 320 x 90 box would give 160,
  // so the picture becomes 320 x 180 and loses its top and bottom. Either way the box is filled
  // without distortion.
  float h = box.y, w = h * 16.0f / 9.0f;
  if (w < box.x) {
    w = box.x;
    h = w * 9.0f / 16.0f;
  }
  auto* pic = b.Picture(window, "Picture", sprite, {0, 0}, {w, h});
  pic->raycastTarget = false;
  return pic;
}

// Returns the button without an action, so the caller has to bind one.
engine::Button* RoundButton(SceneBuilder& b, GameObject* parent, const std::string& name, const char* icon,
                            Vector2 pos, float size, engine::Color colour) {
  // A corner radius of half the side turns the square into a circle. The icon takes 60% of it, 66
  // units on a button of 110, and ignores touches so that they reach the button.
  auto* bg = b.Panel(parent, name, pos, {size, size}, colour, size / 2);
  auto* button = bg->gameObject->AddComponent<engine::Button>();
  b.Picture(bg->gameObject, "Icon", Art(icon), {0, 0}, {size * 0.6f, size * 0.6f})->raycastTarget = false;
  return button;
}

// --- the top bar

void BuildTopBar(SceneBuilder& b, GameObject* bar, LevelManager* levels) {
  auto* strip = b.FillPanel(bar, "Strip", Palette::Night.WithAlpha(215));
  strip->gameObject->transform().Stretch(-2000, 0, -2000, 0);

  auto* badge = b.Panel(bar, "Level", {-630, 0}, {110, 110}, Palette::Violet, 55);
  b.Picture(badge->gameObject, "Star", Art("Lobby/LevelStar"), {0, 2}, {104, 104})->raycastTarget = false;
  auto* levelText = b.Label(badge->gameObject, "Value", "1", {0, -4}, {90, 60}, 40, Palette::Ink, true);
  auto* levelBadge = badge->gameObject->AddComponent<LevelBadge>();
  levelBadge->label = levelText;

  auto* data = bar->AddComponent<ShowData>();
  struct Pill {
    const char* name;
    const char* icon;
    engine::Text** field;
    int shopTab;  // the shop page that sells it, -1 when it is not for sale
  };
  const Pill pills[] = {{"Gems", "Lobby/Gem", &data->gemsText, 0},
                        {"Tickets", "Lobby/Ticket", &data->bTicketsText, 2},
                        {"Coins", "Lobby/Coin", &data->coinsText, -1},
                        {"PowerUps", "Lobby/PowerUp", &data->powerupsText, 1},
                        {"Keys", "Lobby/Key", &data->keysText, 3}};
  for (int i = 0; i < 5; ++i) {
    float x = -430 + i * 220.0f;
    auto* pill = b.Panel(bar, pills[i].name, {x, 0}, {205, 84}, Palette::Deep, 42);
    b.Picture(pill->gameObject, "Icon", Art(pills[i].icon), {-66, 0}, {70, 70})->raycastTarget = false;
    *pills[i].field = b.Label(pill->gameObject, "Value", "0", {30, 0}, {130, 70}, 42, Palette::Text, true,
                              engine::TextAlign::MiddleCenter);
    if (pills[i].shopTab < 0) continue;
    // A tap on a balance opens the shop on the page that sells it; the plus says so.
    auto* plus = b.Panel(pill->gameObject, "Plus", {88, 26}, {38, 38}, Palette::Green, 19);
    plus->raycastTarget = false;
    b.Label(plus->gameObject, "Label", "+", {0, 2}, {38, 38}, 36, Palette::TextOn(Palette::Green), true);
    const int tab = pills[i].shopTab;
    b.OnClick(pill->gameObject->AddComponent<engine::Button>(), [levels, tab] { levels->OpenIAP(tab); });
  }
}

// --- the theme rooms

void BuildThemeRooms(SceneBuilder& b, GameObject* lobby, RoomSceneController* rooms) {
  // On its own plate: the background behind it may be light (the lobby) or dark (a city).
  auto* plate = b.Panel(lobby, "ThemeRoomsTitle", {-505, 368}, {370, 76}, Palette::Night.WithAlpha(200), 38);
  plate->raycastTarget = false;
  b.Label(plate->gameObject, "Label", "Theme Rooms", {0, 0}, {340, 70}, 48, Palette::Text, true);
  GameObject* grid = b.Node(lobby, "ThemeRooms", {-227, 8}, {926, 640});
  const auto& themes = ThemeArt::Themes();
  for (int i = 0; i < static_cast<int>(themes.size()); ++i) {
    const auto& theme = themes[i];
    // Four columns 237 apart, centred on the grid: -355.5, -118.5, 118.5 and 355.5. Index 5 is
    // column 1 of the lower row, at (-118.5, -162.5). There are two rows only, so a ninth theme
    // would land on top of the fifth.
    float x = -355.5f + (i % 4) * 237.0f, y = i < 4 ? 162.5f : -162.5f;
    auto* tile = b.Panel(grid, theme.name, {x, y}, {215, 300}, Palette::Panel, 30);
    auto* button = tile->gameObject->AddComponent<engine::Button>();
    b.Panel(tile->gameObject, "Frame", {0, 30}, {195, 218}, Palette::PanelLight, 22)->raycastTarget = false;
    Cropped(b, tile->gameObject, "Preview", Art(theme.path), {0, 30}, {185, 208});
    b.Label(tile->gameObject, "Name", theme.name, {0, -112}, {200, 56}, 38, Palette::Text, true);
    // The handler captures the id by value, so it does not depend on the loop's reference.
    int id = theme.id;
    b.OnClick(button, [rooms, id] { rooms->SetTheme(id); });
    // The rainbow room has no picture of its own: the lobby cycles its colour instead.
    if (theme.id != RoomSceneController::kColourCyclingTheme) {
      // BGs is indexed by theme id, not by place in the list, and grows as needed. With 3 entries
      // and id 5 it is resized to 6, and places 3 and 4 stay null until their own themes fill
      // them. Code that reads BGs must therefore expect null entries.
      if (static_cast<int>(rooms->BGs.size()) <= theme.id) rooms->BGs.resize(theme.id + 1, nullptr);
      rooms->BGs[theme.id] = Art(theme.path);
    }
  }
}

// The city tour's card beside the theme rooms; with a live room beside it, it gives the lower
// part of its column to the live room's card.
void BuildCityTourCard(SceneBuilder& b, GameObject* lobby, SpecialRoomController* tour, bool compact) {
  const float height = compact ? 395 : 625;
  const float y = compact ? 123 : 8;
  auto* card = b.Panel(lobby, "CityTourCard", {476, y}, {428, height}, Palette::Panel, 36);
  auto* button = card->gameObject->AddComponent<engine::Button>();
  const float top = height / 2;
  b.Label(card->gameObject, "Title", "City Tour", {0, top - 57}, {400, 80}, 58, Palette::Gold, true);
  const Vector2 frame = compact ? Vector2{392, 168} : Vector2{392, 282};
  const float frameY = compact ? top - 190 : 60;
  b.Panel(card->gameObject, "Frame", {0, frameY}, frame, Palette::Gold, 24)->raycastTarget = false;
  const std::string city =
      SpecialRoomController::_voyaraRooms.empty() ? "" : SpecialRoomController::_voyaraRooms[0];
  auto* preview = Cropped(b, card->gameObject, "Preview", Art(SpecialRoomController::BackgroundPath(city)),
                          {0, frameY}, frame - Vector2{14, 14});
  card->gameObject->AddComponent<LastCity>()->picture = preview;
  if (!compact)
    b.Label(card->gameObject, "About", "12 cities, 24 items\nto collect in each", {0, -140}, {400, 110}, 36,
            Palette::Muted, true);
  auto* pill = b.Panel(card->gameObject, "Explore", {0, -top + 67}, {300, 90}, Palette::Green, 45);
  pill->raycastTarget = false;
  b.Label(pill->gameObject, "Label", "Explore", {0, 0}, {280, 80}, 44, Palette::TextOn(Palette::Green), true);
  b.OnClick(button, [tour] { tour->LoadVoyara(); });
}

// The live room: real players share its calls. Shown only when the game talks to a served cloud
// that has live rooms.
void BuildLiveCard(SceneBuilder& b, GameObject* lobby) {
  auto* card = b.Panel(lobby, "LiveRoomCard", {476, -196}, {428, 224}, Palette::Panel, 36);
  auto* button = card->gameObject->AddComponent<engine::Button>();
  auto* rim = b.Panel(card->gameObject, "Rim", {0, 0}, {428, 224}, Palette::Red, 36);
  rim->outline = 5;
  rim->raycastTarget = false;
  auto* dot = b.Panel(card->gameObject, "LiveDot", {-178, 72}, {34, 34}, Palette::Red, 17);
  dot->shape = engine::Image::Shape::Ellipse;
  dot->raycastTarget = false;
  b.Label(card->gameObject, "Title", "Live Room", {22, 72}, {330, 64}, 50, Palette::Gold, true);
  // On two lines: one would not keep its size across the card on the smallest phones.
  b.Label(card->gameObject, "About", "Real players,\nsame calls", {0, -4}, {400, 84}, 36, Palette::Text,
          true);
  auto* pill = b.Panel(card->gameObject, "Join", {0, -78}, {240, 54}, Palette::Green, 27);
  pill->raycastTarget = false;
  b.Label(pill->gameObject, "Label", "Join", {0, 0}, {220, 52}, 42, Palette::TextOn(Palette::Green), true);
  b.OnClick(button, [] { engine::SceneManager::LoadScene("LiveRoom"); });
}

// --- the city tour

engine::GameObject* MakeCityPage(GameObject* parent) {
  GameObject* page = parent->AddChild("Page");
  GameObject* frame = page->AddChild("Frame");
  frame->transform().Stretch(24, 8, 24, 8);
  auto* frameImg = frame->AddComponent<engine::Image>();
  frameImg->color = Palette::Gold;
  frameImg->cornerRadius = 34;
  frameImg->raycastTarget = false;
  GameObject* pictureObj = frame->AddChild("Picture");
  pictureObj->transform().Stretch(12, 12, 12, 12);
  auto* picture = pictureObj->AddComponent<engine::Image>();
  picture->raycastTarget = false;
  GameObject* bar = frame->AddChild("NameBar");
  bar->transform().anchorMin = {0, 0};
  bar->transform().anchorMax = {1, 0};
  bar->transform().pivot = {0.5f, 0};
  bar->transform().sizeDelta = {-24, 68};
  bar->transform().anchoredPosition = {0, 12};
  auto* barImg = bar->AddComponent<engine::Image>();
  barImg->color = Palette::Night.WithAlpha(225);  // the city picture must not show through the names
  barImg->raycastTarget = false;
  GameObject* nameObj = bar->AddChild("Name");
  nameObj->transform().Stretch(30, 0, 320, 0);
  auto* name = nameObj->AddComponent<engine::Text>();
  name->fontSize = 40;
  name->bold = true;
  name->alignment = engine::TextAlign::MiddleLeft;
  GameObject* progressObj = bar->AddChild("Progress");
  progressObj->transform().Stretch(600, 0, 30, 0);
  auto* progress = progressObj->AddComponent<engine::Text>();
  progress->fontSize = 36;
  progress->color = Palette::Gold;
  progress->bold = true;
  progress->alignment = engine::TextAlign::MiddleRight;
  page->AddComponent<CityProgress>()->label = progress;
  auto* item = page->AddComponent<RoomSelectorItem>();
  item->_roomBackgroundImage = picture;
  item->_roomName = name;
  return page;
}

SpecialRoomController* BuildCityTourPanel(SceneBuilder& b, GameObject* canvas) {
  auto* shade = b.FillPanel(canvas, "CityTourPanel", Palette::Night.WithAlpha(250));
  GameObject* panel = shade->gameObject;
  panel->transform().Stretch(-2000, -200, -2000, -200);
  GameObject* body = b.Node(panel, "Body", {0, 0}, {1920, 1080});
  auto* tour = panel->AddComponent<SpecialRoomController>();

  b.Label(body, "Title", "City Tour", {0, 345}, {700, 90}, 64, Palette::Gold, true);
  auto* close = RoundButton(b, body, "CloseBtn", "Lobby/Close", {620, 345}, 110, Palette::Red);
  close->cancel = true;
  b.OnClick(close, [tour] { tour->ClosePanel(); });

  // The pager: a masked view whose content holds one page per city. The pager must come after
  // the scroll view on the object, so that the view moves the content before the pager reads it.
  GameObject* view = b.Node(body, "Pager", {0, 40}, {1080, 540});
  view->AddComponent<engine::Image>()->color = engine::Color::Clear();  // catches the drags
  view->AddComponent<engine::RectMask>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = view->AddChild("Content");
  scroll->content = &content->transform();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->inertia = false;
  auto* pager = view->AddComponent<RoomSelector>();
  tour->roomSelector = pager;
  tour->_spRoomSelectorParent = content;
  tour->roomSelectorItem = MakeCityPage;

  auto* prev = RoundButton(b, body, "PrevBtn", "Lobby/ArrowLeft", {-622, 40}, 130, Palette::PanelLight);
  b.OnClick(prev, [pager] { pager->PreviousScreen(); });
  auto* next = RoundButton(b, body, "NextBtn", "Lobby/ArrowRight", {622, 40}, 130, Palette::PanelLight);
  b.OnClick(next, [pager] { pager->NextScreen(); });

  GameObject* dotsRow = b.Node(body, "PageDots", {0, -265}, {12 * 36.0f, 40});
  auto* dots = dotsRow->AddComponent<PageDots>();
  dots->pager = pager;
  int cities = static_cast<int>(SpecialRoomController::_voyaraRooms.size());
  for (int i = 0; i < cities; ++i) {
    auto* dot = b.Panel(dotsRow, "Dot" + std::to_string(i), {(i - (cities - 1) / 2.0f) * 36, 0}, {20, 20},
                        Palette::Muted, 15);
    dot->shape = engine::Image::Shape::Ellipse;
    dot->raycastTarget = false;
    dots->dots.push_back(dot);
  }

  b.LabelledButton(
      body, "CollectionBtn", "Collection", {-210, -390}, {380, 124}, Palette::Violet,
      [tour] { tour->OpenCollectionPanel(); }, 50);
  auto* play = b.LabelledButton(
      body, "PlayBtn", "Play", {210, -390}, {380, 124}, Palette::Green, [tour] { tour->PlayVoyara(); }, 54);
  auto* lockNote = b.Label(body, "LockNote", "", {210, -478}, {420, 50}, 36, Palette::Muted, true);
  auto* padlock = b.Picture(play->gameObject, "Lock", Art("Lobby/Lock"), {-130, 0}, {70, 70});
  padlock->raycastTarget = false;
  auto* note = play->gameObject->AddComponent<BelowLevelNote>();
  note->label = lockNote;
  note->face = play->GetComponent<engine::Image>();
  note->caption = play->gameObject->Find("Label")->GetComponent<engine::Text>();
  note->lock = padlock->gameObject;

  panel->SetActive(false);
  return tour;
}

GameObject* BuildToLevelUpPanel(SceneBuilder& b, GameObject* canvas) {
  GameObject* popup = b.Popup(canvas, "ToLevelUpPanel", "City Tour locked", {1000, 560});
  GameObject* card = popup->Find("Card");
  b.Picture(card, "Lock", Art("Lobby/Lock"), {0, 75}, {120, 120})->raycastTarget = false;
  auto* text = b.Label(card, "Message", "", {0, -55}, {900, 120}, 40, Palette::Text);
  // Attached to the pop-up itself, the object that is switched on and off, so that its OnEnable
  // runs at each opening.
  popup->AddComponent<LevelNeedText>()->label = text;
  b.LabelledButton(card, "OkBtn", "OK", {0, -195}, {300, 120}, Palette::Green,
                   [popup] { popup->SetActive(false); });
  return popup;
}

ShowMessegePanel* BuildMessagePanel(SceneBuilder& b, GameObject* canvas) {
  GameObject* popup = b.Popup(canvas, "MessagePanel", "", {1000, 620});
  GameObject* card = popup->Find("Card");
  auto* panel = popup->AddComponent<ShowMessegePanel>();
  // The pop-up is built with an empty title because the text differs from message to message;
  // ShowMessegePanel gets both text fields to fill.
  panel->titleText = card->Find("Title")->GetComponent<engine::Text>();
  panel->msgText = b.Label(card, "Message", "", {0, 0}, {900, 260}, 40, Palette::Text);
  b.LabelledButton(card, "OkBtn", "OK", {0, -220}, {300, 120}, Palette::Green, [panel] { panel->Close(); });
  return panel;
}

// This panel just tells of the reward: OK hides it and credits nothing. The amount is fixed text,
// so it must be kept equal to what is really given.
GameObject* BuildRefRewardPanel(SceneBuilder& b, GameObject* canvas) {
  GameObject* popup = b.Popup(canvas, "RefRewardPanel", "Referral reward", {1000, 560});
  GameObject* card = popup->Find("Card");
  b.Picture(card, "Gem", Art("Lobby/Gem"), {0, 75}, {120, 120})->raycastTarget = false;
  b.Label(card, "Message", "A friend joined the game with your code!\n20 GEMs added to your account.",
          {0, -55}, {900, 120}, 40, Palette::Text);
  b.LabelledButton(card, "OkBtn", "OK", {0, -195}, {300, 120}, Palette::Green,
                   [popup] { popup->SetActive(false); });
  return popup;
}

// On screens wider than 16:9 the lobby's columns, the bottom row and the top bar's items move
// apart, and the cards and theme tiles grow with them.
void SpreadLobby(GameObject* lobby, GameObject* topBar) {
  auto* spread = lobby->AddComponent<LobbySpread>();
  auto widenCrop = [spread](GameObject* window) {
    if (!window) return;
    GameObject* picture = window->Find("Picture");
    spread->WidenCrop(&window->transform(), picture ? &picture->transform() : nullptr);
  };
  auto widen = [spread](GameObject* o) {
    if (o) spread->Widen(&o->transform());
  };
  for (const auto& child : lobby->children()) {
    GameObject* o = child.get();
    if (o->name == "CityTourCard" || o->name == "LiveRoomCard") {
      widen(o);
      widen(o->Find("Frame"));
      widen(o->Find("Rim"));
      widenCrop(o->Find("Preview"));
      if (GameObject* dot = o->Find("LiveDot")) spread->Move(&dot->transform());
      continue;
    }
    spread->Move(&o->transform());
  }
  if (GameObject* grid = lobby->Find("ThemeRooms"))
    for (const auto& tile : grid->children()) {
      widen(tile.get());
      widen(tile->Find("Frame"));
      widen(tile->Find("Name"));
      widenCrop(tile->Find("Preview"));
    }
  for (const auto& child : topBar->children())
    if (child->name != "Strip") spread->Move(&child->transform());
}

}  // namespace

void BuildRoomSelection(engine::Scene& scene) {
  CityArt::Register();
  ThemeArt::Register();
  LobbyArt::Register();
  SceneBuilder b(scene);
  GameObject* canvas = b.Canvas();

  auto* bg = b.FillPanel(canvas, "BG", engine::Color::White());
  bg->sprite = Art("Lobby/Background");
  bg->raycastTarget = false;

  auto* levels = b.Node(canvas, "LevelManager", {0, 0}, {0, 0})->AddComponent<LevelManager>();
  levels->BG = bg;
  levels->acPopupOpen = engine::Resources::LoadClip("Sounds/popup_open");
  levels->acPopupClose = engine::Resources::LoadClip("Sounds/popup_close");
  auto* rooms = b.Node(canvas, "RoomScene", {0, 0}, {0, 0})->AddComponent<RoomSceneController>();

  // Back to front: the lobby, the city tour over it, the top bar over both, then the pop-ups.
  GameObject* lobby = b.Fill(canvas, "Lobby");
  BuildThemeRooms(b, lobby, rooms);
  auto* share = b.LabelledButton(lobby, "ShareBtn", "Share", {-540, kBottomRowY}, {300, 116}, Palette::Sky,
                                 nullptr, 46);
  share->gameObject->Find("Label")->transform().anchoredPosition = {34, 0};
  b.Picture(share->gameObject, "Icon", Art("Lobby/Share"), {-96, 0}, {70, 70})->raycastTarget = false;
  auto* shareGlow = share->gameObject->AddComponent<PulseAnimation>();
  shareGlow->SetEnabled(false);
  // The button opens the share pop-up, built further down so that it lies over the lobby.

  SpecialRoomController* tour = BuildCityTourPanel(b, canvas);
  const bool live = LiveClient::Available();
  BuildCityTourCard(b, lobby, tour, live);
  if (live) BuildLiveCard(b, lobby);
  rooms->spRoomCtrl = tour;
  rooms->shareBtn = share;
  rooms->shareImageAnim = shareGlow;

  GameObject* topBar = b.Node(canvas, "TopBar", {0, 478}, {1920, 124});
  BuildTopBar(b, topBar, levels);

  // Slots that the shop, the profile, the bonuses and the offers fill.
  // The timed rewards' pop-ups lie over everything built before them.
  GameObject* rewardPopups = b.Fill(canvas, "RewardPopups");

  CollectionSelector* collection = BuildCollectionPanel(b, canvas);
  collection->specialRoomCtrl = tour;
  tour->_collectionSelector = collection;
  // Over the collection screen, whose play button can bring it up.
  tour->_toLevelupPanel = BuildToLevelUpPanel(b, canvas);
  rooms->refRewardPanel = BuildRefRewardPanel(b, canvas);
  rooms->showMessegePanel = BuildMessagePanel(b, canvas);

  Settings* settings = BuildSettingsPanel(b, canvas);
  BuildSettingsButton(b, topBar, {630, 0}, settings);

  InternetCheck* internet = BuildNoInternetPopup(b, canvas);
  levels->internetPanel = internet ? internet->noInternetPopUp : nullptr;
  levels->iapPanel = BuildShopPanel(b, canvas);
  auto* shop = levels->iapPanel->GetComponent<IAPManager>();
  // The bonuses and the power-up offer sit in the lobby's bottom row, under the city tour, clear
  // of the screen's edges on a tablet too (1440 units across).
  BuildDailyBonus(b, lobby, {-165, kBottomRowY}, {0, 372}, shop, rewardPopups);
  BuildHourlyBonus(b, lobby, {215, kBottomRowY}, rewardPopups);
  BuildPowerupOffer(b, lobby, {550, kBottomRowY}, rewardPopups);
  rewardPopups->SetAsLastSibling();
  ShareLink* sharePanel = BuildSharePanel(b, canvas);
  b.OnClick(share, [sharePanel] { sharePanel->gameObject->SetActive(true); });

  // The profile opens from the level badge; the name, reward and update pop-ups decide for themselves.
  GameObject* profile = BuildProfilePanel(b, canvas);
  if (GameObject* badge = topBar->Find("Level"))
    b.OnClick(badge->AddComponent<engine::Button>(), [profile] { profile->SetActive(true); });
  BuildPeriodRewardPanel(b, canvas);
  BuildUpdateReminderPanel(b, canvas);
  BuildDisplayNamePanel(b, canvas);
  levels->iapPanel->SetAsLastSibling();  // a purchase from a bonus or the profile shows over them
  SpreadLobby(lobby, topBar);
}

}  // namespace game
