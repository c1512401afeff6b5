#include "game/scenes/GamePlayScene.h"

#include <algorithm>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "game/art/BallArt.h"
#include "game/art/CardArt.h"
#include "game/live/LiveRoundController.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/CardSceneController.h"
#include "game/round/AllNumberListItem.h"
#include "game/round/BingoMoment.h"
#include "game/round/CardController.h"
#include "game/round/CardSwitcher.h"
#include "game/round/ExtraBallStakes.h"
#include "game/round/GameController.h"
#include "game/round/LatestCallView.h"
#include "game/round/OnlinePlayers.h"
#include "game/round/PowerupBar.h"
#include "game/round/RoundHaul.h"
#include "game/round/RoundStandingTracker.h"
#include "game/round/ToGoBadge.h"
#include "game/scenes/OnlinePlayersPanel.h"
#include "game/scenes/PowerupBarPanel.h"
#include "game/scenes/SceneBuilder.h"
#include "game/scenes/SettingsPanelBuilder.h"
#include "game/scenes/ShopPanel.h"
#include "game/session/Settings.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

// BuildRound and BuildSwitcher loop over four pairs of two, so this has to stay twice their pair
// count; a smaller value would make the tabs index past the end of the card list.
constexpr int kCards = 8;
// Only the ball tray reads this; the phone and tablet tables repeat 448 for the controls that
// share its strip, so move them together.
constexpr float kTopStripY = 448;
// The index is the letter group, 0 to 4, and matches Palette::Column and the ball pictures. The
// letters also form object names and the paths of the spoken-letter clips.
constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};

// Where everything goes; one set for wide phones and one for tablets.
struct RoundLayout {
  // --- top strip
  Vector2 gearPos;
  // The ball tray starts at its left edge and ends halfway between the fifth slot and the sixth,
  // where the oldest ball waits to be taken away: it must not show there.
  float ballPanelLeft, ballPanelHeight;
  float ballSize;
  float spawnX, firstSlotX, slotSpacing;  // on the canvas
  float trayRight;                        // where the tray ends, before the board button
  Vector2 powerupPos;
  float powerupScale;  // the tablet's top strip is narrower
  Vector2 boardButtonPos, boardButtonSize;
  // --- crowd
  Vector2 playersPos, playersSize;
  // --- cards
  Vector2 pairPos;
  Vector2 cardSize;
  float pairGap;
  // From the top, a card takes 18 + letterSize + headerGap + the grid, and from the bottom 28 +
  // the bingo button. Check both sums against cardSize.y: the phone uses 668 + 148 of 860, the
  // tablet 564 + 140 of 740.
  float cell, cellGap, letterSize, headerGap;
  Vector2 bingoButtonSize;
  // --- switcher: tabs in a column or in a row
  bool tabsInColumn;
  Vector2 firstTabPos;
  // Added to y in a column and to x in a row; a negative step makes the column run downwards.
  float tabStep;
  Vector2 tabSize;
  Vector2 nextPos, nextSize;
  // --- called-number board
  Vector2 boardSize;
  float boardCell, boardGap;
};

// The plate's gold ring, around the latest call; its radius on the canvas.
float CradleRadius(float ballSize) { return (ballSize + 14) / 2; }

// The called balls sit evenly in the tray: the gap between the plate's ring and the first ball is
// the gap between two balls, and the tray ends half a slot after the fifth, so the sixth (on its
// way out) is beyond it.
void SpaceTheTray(RoundLayout& l) {
  const float landed = l.ballSize * (1 - GameController::kLandedShrink) / 2;
  const float ring = CradleRadius(l.ballSize);
  // trayRight = first + 4.5 slots, first = spawn + ring + gap + landed, slot = 2 landed + gap.
  const float gap = (l.trayRight - l.spawnX - ring - landed - 9 * landed) / 5.5f;
  l.slotSpacing = 2 * landed + gap;
  l.firstSlotX = l.spawnX + ring + gap + landed;
}

RoundLayout PhoneLayout() {
  RoundLayout l{};
  l.gearPos = {-870, 470};
  l.ballPanelLeft = -755;
  l.ballPanelHeight = 168;
  l.ballSize = 140;
  l.spawnX = -665;
  l.trayRight = 27.5f;
  SpaceTheTray(l);
  l.powerupPos = {600, 448};
  l.powerupScale = 1;
  l.boardButtonPos = {170, 448};
  l.boardButtonSize = {190, 130};
  l.playersPos = {-730, -95};
  l.playersSize = {400, 870};
  l.pairPos = {95, -95};
  l.cardSize = {580, 860};
  l.pairGap = 30;
  l.cell = 104;
  l.cellGap = 8;
  l.letterSize = 84;
  l.headerGap = 14;
  l.bingoButtonSize = {480, 120};
  l.tabsInColumn = true;
  l.firstTabPos = {815, 250};
  l.tabStep = -165;
  l.tabSize = {220, 150};
  l.nextPos = {815, -425};
  l.nextSize = {190, 130};
  l.boardSize = {1420, 640};
  l.boardCell = 78;
  l.boardGap = 8;
  return l;
}

// A 4:3 tablet shows 1440 units across: narrower cards, a slimmer crowd column and the card tabs
// in a row under the cards.
RoundLayout TabletLayout() {
  RoundLayout l{};
  l.gearPos = {-655, 470};
  l.ballPanelLeft = -580;
  l.ballPanelHeight = 160;
  l.ballSize = 120;
  l.spawnX = -504;
  l.trayRight = 102;
  SpaceTheTray(l);
  l.powerupPos = {408, 448};
  l.powerupScale = 0.9f;
  l.boardButtonPos = {605, -455};
  l.boardButtonSize = {200, 120};
  l.playersPos = {-550, -85};
  l.playersSize = {330, 880};
  l.pairPos = {145, -10};
  l.cardSize = {510, 740};
  l.pairGap = 20;
  l.cell = 86;
  l.cellGap = 8;
  l.letterSize = 74;
  l.headerGap = 10;
  l.bingoButtonSize = {430, 112};
  l.tabsInColumn = false;
  l.firstTabPos = {-290, -455};
  l.tabStep = 180;
  l.tabSize = {168, 130};
  l.nextPos = {425, -455};
  l.nextSize = {150, 120};
  l.boardSize = {1300, 600};
  l.boardCell = 72;
  l.boardGap = 6;
  return l;
}

// A short-lived burst: grows, rises and fades, then removes itself. Never catches a tap.
class Burst : public engine::Component {
 public:
  engine::Image* image = nullptr;
  // In seconds, and has to be above zero, since Update divides by it.
  float life = 0.5f;
  float growTo = 1.6f;
  float rise = 0;

  // Takes the height and alpha the burst has when it starts, so whoever spawns it can place it
  // first. Update then works from these and not from the last frame's values, which would add up.
  void Start() override {
    if (image) baseAlpha_ = image->color.a;
    startY_ = transform().anchoredPosition.y;
  }
  void Update() override {
    age_ += engine::Time::deltaTime;
    // With life 0.8, growTo 1.5 and rise 140, at age 0.4 t is 0.5: the scale is 1.25, the burst is
    // 70 higher and an alpha of 255 has dropped to 127. The clamp keeps a long last frame from
    // overshooting, which would also turn the alpha negative.
    const float t = std::clamp(age_ / life, 0.0f, 1.0f);
    const float s = 1 + (growTo - 1) * t;
    transform().localScale = {s, s, 1};
    transform().anchoredPosition.y = startY_ + rise * t;
    if (image) image->color.a = static_cast<unsigned char>(baseAlpha_ * (1 - t));
    if (age_ >= life) engine::Destroy(gameObject);
  }

 private:
  float age_ = 0;
  float startY_ = 0;
  unsigned char baseAlpha_ = 255;
};

engine::Template BurstTemplate(const std::string& picture, Vector2 size, float life, float growTo,
                               float rise = 0) {
  return [=](GameObject* parent) {
    GameObject* fx = parent->AddChild("Fx" + picture);
    fx->transform().sizeDelta = size;
    auto* img = fx->AddComponent<engine::Image>();
    img->sprite = CardArt::Get(picture);
    img->raycastTarget = false;
    auto* burst = fx->AddComponent<Burst>();
    burst->image = img;
    burst->life = life;
    burst->growTo = growTo;
    burst->rise = rise;
    return fx;
  };
}

// Keeps a label on the player's gems, for the extra-ball offer.
class GemsLabel : public engine::Component {
 public:
  engine::Text* label = nullptr;
  void Update() override {
    // Polls the shared gem count each frame, so a purchase made while the offer is open shows up,
    // but rebuilds the string only when the number has changed.
    if (label && shown_ != MasterDataSaver::nGems) {
      shown_ = MasterDataSaver::nGems;
      label->text = "You have " + std::to_string(shown_) + " gems";
    }
  }

 private:
  // A count that gems should not reach, so the first Update always writes the label, even for 0
  // gems.
  int shown_ = -1;
};

engine::Image* Disc(SceneBuilder& b, GameObject* parent, const std::string& name, Vector2 pos, float size,
                    Color c) {
  auto* img = b.Panel(parent, name, pos, {size, size}, c);
  img->shape = engine::Image::Shape::Ellipse;
  return img;
}

// One cell of the card: its mark layer (the button's image, clear until daubed) and its number.
engine::Template CellTemplate(float cell) {
  return [cell](GameObject* parent) {
    GameObject* c = parent->AddChild("Cell");
    c->transform().sizeDelta = {cell, cell};
    auto* img = c->AddComponent<engine::Image>();
    img->color = {51, 33, 36, 0};
    auto* button = c->AddComponent<engine::Button>();
    button->transition = engine::Selectable::Transition::None;
    // A daubed cell or a power-up star keeps the focus: the arrows step one cell at a time.
    button->focusableWhenNotInteractable = true;
    GameObject* label = c->AddChild("Text");
    label->transform().Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = cell * 0.52f;
    text->bold = true;
    text->color = Color::Black();
    return c;
  };
}

// "N to go" on the card, at the bingo button's left corner (the AUTO badge takes the right one),
// and the ring that lights round a card one number away.
ToGoBadge* BuildToGoBadge(SceneBuilder& b, GameObject* root, CardController* card, const RoundLayout& l,
                          float gridBottom) {
  auto* badge = root->AddComponent<ToGoBadge>();
  badge->card = card;
  auto* ring = b.Panel(root, "NearRing", {0, 0}, {l.cardSize.x + 20, l.cardSize.y + 20}, Palette::Gold, 48);
  ring->outline = 10;
  ring->raycastTarget = false;
  ring->gameObject->SetActive(false);
  badge->nearGlow = ring->gameObject;
  const Vector2 size{l.bingoButtonSize.x * 0.42f, 54};
  // On the button's top edge, but never over the last row of cells.
  const float buttonTop = -l.cardSize.y / 2 + 28 + l.bingoButtonSize.y;
  const Vector2 at{-l.bingoButtonSize.x / 2 + size.x / 2 - 6,
                   std::min(buttonTop + 2, gridBottom - 4 - size.y / 2)};
  auto* pill = b.Panel(root, "ToGo", at, size, Palette::Night.WithAlpha(230), size.y / 2);
  pill->raycastTarget = false;
  badge->pill = pill;
  badge->label =
      b.Label(pill->gameObject, "Label", "", {0, 0}, {size.x - 16, size.y - 6}, 36, Palette::Text, true);
  badge->label->announce = true;
  return badge;
}

// One card: the B-I-N-G-O header, the cells over their backing tiles, the bingo button and the
// two pop-ups that lie over the card.
CardController* BuildCard(SceneBuilder& b, GameObject* pair, int cardID, Vector2 pos, const RoundLayout& l,
                          GameController* gc, GameObject* fxParent) {
  auto* frame = b.Panel(pair, "Card" + std::to_string(cardID), pos, l.cardSize, Palette::Card, 40);
  GameObject* root = frame->gameObject;
  root->tag = "Card";
  auto* card = root->AddComponent<CardController>();
  card->cardID = cardID;
  card->gameController = gc;

  const float top = l.cardSize.y / 2;
  const float step = l.cell + l.cellGap;
  const float grid = 5 * l.cell + 4 * l.cellGap;
  const float headerY = top - 18 - l.letterSize / 2;
  const float gridY = headerY - l.letterSize / 2 - l.headerGap - grid / 2;

  b.Panel(root, "Rim", {0, 0}, l.cardSize, Palette::Gold, 40)->outline = 6;
  for (int i = 0; i < 5; ++i) {
    auto* disc = Disc(b, root, std::string("Letter") + kLetters[i], {(i - 2) * step, headerY}, l.letterSize,
                      Palette::Column(i));
    b.Label(disc->gameObject, "Text", kLetters[i], {0, 0}, {l.letterSize, l.letterSize}, l.letterSize * 0.62f,
            Palette::TextOn(Palette::Column(i)), true);
  }

  // Backing tiles in the same grid as the cells, so every cell reads as a tile before it is marked.
  auto makeGrid = [&](const std::string& name) {
    GameObject* g = b.Node(root, name, {0, gridY}, {grid, grid});
    auto* layout = g->AddComponent<engine::GridLayout>();
    layout->cellSize = {l.cell, l.cell};
    layout->spacing = {l.cellGap, l.cellGap};
    layout->startAxis = engine::GridLayout::Axis::Vertical;  // one letter group per column
    layout->constraint = engine::GridLayout::Constraint::FixedRowCount;
    layout->constraintCount = 5;
    return g;
  };
  GameObject* backs = makeGrid("CellBacks");
  for (int i = 0; i < 25; ++i) {
    auto* tile = b.Panel(backs, "Tile", {0, 0}, {l.cell, l.cell}, Color::Hex(0xfffdf7), 16);
    tile->raycastTarget = false;
    b.Panel(tile->gameObject, "Edge", {0, 0}, {l.cell, l.cell}, Palette::Column(i / 5).WithAlpha(110), 16)
        ->outline = 3;
  }
  card->parentPanel = makeGrid("Cells");
  card->cellTemplate = CellTemplate(l.cell);

  card->bingoBtn = b.LabelledButton(root, "BingoBtn", "BINGO!", {0, -top + 28 + l.bingoButtonSize.y / 2},
                                    l.bingoButtonSize, Palette::Orange, nullptr, l.bingoButtonSize.y * 0.5f);
  // The badge that marks a card daubing by itself.
  auto* autoText =
      b.Panel(card->bingoBtn->gameObject, "autoText",
              {l.bingoButtonSize.x / 2 - 52, l.bingoButtonSize.y / 2 - 4}, {128, 50}, Palette::Gold, 25);
  autoText->raycastTarget = false;
  b.Label(autoText->gameObject, "Label", "AUTO", {0, 0}, {120, 48}, 36, Palette::Ink, true);
  autoText->gameObject->SetActive(false);
  BuildToGoBadge(b, root, card, l, gridY - grid / 2);

  card->middleBtnSprite = CardArt::Get("FreeCentre");
  card->daubSprite = CardArt::Get("Daub");
  card->wrongDaubSprite = CardArt::Get("WrongDaub");
  card->powerIconsOnCard = {CardArt::Get("PowerDaub"), CardArt::Get("Chest"), CardArt::Get("InstantBingo"),
                            CardArt::Get("Key"), CardArt::Get("Gem")};

  // The good-bingo pop-up stays for the rest of the round; it covers the card, so a won card
  // takes no more taps. It is clear: a won card stays as bright as in play (a dimmed card reads as
  // out of action), with its pattern outlined, the badge on the bingo button, the place it
  // finished at its top corner and the full-card ribbon over the B-I-N-G-O header.
  auto* good = b.Panel(root, "GoodBingoPopup", {0, 0}, l.cardSize, Palette::Night.WithAlpha(0), 40);
  const float buttonY = -top + 28 + l.bingoButtonSize.y / 2;
  auto* banner = b.Panel(good->gameObject, "Banner", {0, buttonY}, l.bingoButtonSize + Vector2{28, 50},
                         Palette::Gold, (l.bingoButtonSize.y + 50) / 2);
  banner->raycastTarget = false;
  b.Label(banner->gameObject, "Label", "BINGO!", {l.bingoButtonSize.y * 0.35f, 0},
          {l.bingoButtonSize.x - l.bingoButtonSize.y * 0.9f, l.bingoButtonSize.y * 0.8f},
          l.bingoButtonSize.y * 0.55f, Palette::Ink, true);
  const float badge = l.bingoButtonSize.y * 1.25f;
  auto* icon = b.Picture(good->gameObject, "Icon", CardArt::Get("GoodBingo"),
                         {-l.bingoButtonSize.x / 2 + badge * 0.35f, buttonY}, {badge, badge});
  icon->raycastTarget = false;
  auto* fullCard = b.Picture(icon->gameObject, "FullCard", CardArt::Get("FullCard"),
                             {l.bingoButtonSize.x / 2 - badge * 0.35f, headerY - buttonY},
                             {l.cardSize.x * 0.8f, l.cardSize.x * 0.22f});
  fullCard->gameObject->SetActive(false);
  // Where the "N to go" pill was, mirrored to the button's right corner.
  const Vector2 placeSize{l.bingoButtonSize.x * 0.36f, 58};
  const float buttonTop = -top + 28 + l.bingoButtonSize.y;
  auto* place = b.Panel(good->gameObject, "Place",
                        {l.bingoButtonSize.x / 2 - placeSize.x / 2 + 6,
                         std::min(buttonTop + 2, gridY - grid / 2 - 4 - placeSize.y / 2)},
                        placeSize, Palette::Night, placeSize.y / 2);
  place->raycastTarget = false;
  card->wonPlaceText = b.Label(place->gameObject, "Label", "", {0, 0}, placeSize - Vector2{16, 8},
                               std::max(36.0f, placeSize.y * 0.62f), Palette::Gold, true);
  good->gameObject->SetActive(false);
  card->goodBingoPopup = good->gameObject;
  auto* moment = root->AddComponent<BingoMoment>();
  moment->card = card;
  moment->fxParent = fxParent;
  moment->cellSize = l.cell;
  moment->ticketSprite = engine::Resources::LoadSprite("Art/Setup/Ticket");
  moment->gemSprite = engine::Resources::LoadSprite("Art/Reward/Gem");

  // The bad-bingo pop-up catches the card's taps while the penalty counts down.
  auto* bad = b.Panel(root, "BadBingoPopup", {0, 0}, l.cardSize, Palette::Night.WithAlpha(215), 40);
  b.Picture(bad->gameObject, "Icon", CardArt::Get("BadBingo"), {0, 130}, {220, 220})->raycastTarget = false;
  card->badTitleTxt = b.Label(bad->gameObject, "Title", "Not a bingo!", {0, -40}, {l.cardSize.x - 60, 90}, 64,
                              Palette::Text, true);
  card->badHintTxt = b.Label(bad->gameObject, "Hint", "Wait for the penalty", {0, -110},
                             {l.cardSize.x - 60, 60}, 38, Palette::Muted);
  auto* clock = b.Panel(bad->gameObject, "Clock", {0, -220}, {260, 110}, Palette::Red, 55);
  card->badTimeTxt =
      b.Label(clock->gameObject, "BadTimeTxt", "00:00", {0, 0}, {240, 100}, 68, Palette::Text, true);
  bad->gameObject->SetActive(false);
  card->badBingoPopup = bad->gameObject;

  card->goodDaubFx = BurstTemplate("GoodRing", {l.cell * 1.3f, l.cell * 1.3f}, 0.45f, 1.8f);
  card->wrongDaubFx = BurstTemplate("WrongCross", {l.cell, l.cell}, 0.5f, 1.3f);
  card->wrongDaubRemovalFx = BurstTemplate("FadeRing", {l.cell, l.cell}, 0.35f, 1.4f);
  card->chestPickedFx = BurstTemplate("ChestIcon", {l.cell * 0.9f, l.cell * 0.9f}, 0.8f, 1.5f, 140);
  card->keyPickedFx = BurstTemplate("KeyIcon", {l.cell * 0.9f, l.cell * 0.9f}, 0.8f, 1.5f, 140);
  card->gemPickedFx = BurstTemplate("GemIcon", {l.cell * 0.9f, l.cell * 0.9f}, 0.8f, 1.5f, 140);
  card->fullCardFx = BurstTemplate("GoodRing", {l.cardSize.x * 0.7f, l.cardSize.x * 0.7f}, 1.2f, 2.2f);

  card->daubClip = engine::Resources::LoadClip("Sounds/daub");
  card->wrongDaubClip = engine::Resources::LoadClip("Sounds/wrong");
  card->bingoClip = engine::Resources::LoadClip("Sounds/bingo");
  card->badBingoClip = engine::Resources::LoadClip("Sounds/bad_bingo");
  return card;
}

// The ball that drops in: its letter-group picture is set when it is called.
engine::Template BallTemplate(float size) {
  return [size](GameObject* parent) {
    GameObject* ball = parent->AddChild("Ball");
    ball->transform().sizeDelta = {size, size};
    auto* img = ball->AddComponent<engine::Image>();
    img->raycastTarget = false;
    GameObject* number = ball->AddChild("Number");
    number->transform().anchoredPosition = {0, (0.5f - BallArt::kNumberCentreY) * size};
    number->transform().sizeDelta = {size * 0.56f, size * BallArt::kNumberHeight};
    auto* text = number->AddComponent<engine::Text>();
    text->fontSize = size * 0.33f;  // 36 units or more once the ball has landed in the tray
    text->bold = true;
    text->color = Palette::Ink;
    return ball;
  };
}

// The plate in the cradle that keeps the latest call readable until the next one: the letter
// over the number, on white, in a ring of the letter's colour. The round keeps it in front of the
// balls: the latest ball waits under it and comes out into the tray at the next call. Tapping it
// says the call again.
LatestCallView* BuildLatestCall(SceneBuilder& b, GameObject* tray, Vector2 at, float size,
                                GameController* gc) {
  auto* view = tray->AddComponent<LatestCallView>();
  view->gameController = gc;
  auto* ring = Disc(b, tray, "LatestCall", at, size, Palette::Gold);
  ring->raycastTarget = true;
  auto* button = ring->gameObject->AddComponent<engine::Button>();
  button->transition = engine::Selectable::Transition::None;
  view->plate = ring->gameObject;
  view->plateRing = ring;
  auto* face = Disc(b, ring->gameObject, "Face", {0, 0}, size * 0.8f, Color::White());
  face->raycastTarget = false;
  view->letterText = b.Label(face->gameObject, "Letter", "", {0, size * 0.2f}, {size * 0.5f, size * 0.3f},
                             size * 0.26f, Palette::Ink, true);
  view->numberText = b.Label(face->gameObject, "Number", "", {0, -size * 0.07f}, {size * 0.66f, size * 0.42f},
                             size * 0.41f, Palette::Ink, true);
  view->letterText->announce = view->numberText->announce = true;
  return view;
}

// The ring over the latest number on the called-number board.
GameObject* BuildBoardMarker(SceneBuilder& b, GameObject* board, float cell) {
  // Starts in the middle of the board at the size of one cell; LatestCallView gets it to move.
  auto* ring = b.Panel(board, "LatestMarker", {0, 0}, {cell, cell}, Palette::Gold, cell * 0.22f);
  ring->outline = 6;
  ring->raycastTarget = false;
  return ring->gameObject;
}

LatestCallView* BuildBallRow(SceneBuilder& b, GameObject* canvas, const RoundLayout& l, GameController* gc) {
  const float right = l.trayRight;
  const float width = right - l.ballPanelLeft;
  const float centreX = l.ballPanelLeft + width / 2;
  auto* panel = b.Panel(canvas, "BallPanel", {centreX, kTopStripY}, {width, l.ballPanelHeight},
                        Palette::Night.WithAlpha(220), l.ballPanelHeight / 2);
  panel->raycastTarget = false;
  GameObject* root = panel->gameObject;
  root->AddComponent<engine::RectMask>();
  // A gold ring marks where each new ball lands.
  auto* cradle = Disc(b, root, "Cradle", {l.spawnX - centreX, 0}, 2 * CradleRadius(l.ballSize),
                      Palette::Gold.WithAlpha(200));
  cradle->outline = 7;
  cradle->raycastTarget = false;
  LatestCallView* latest = BuildLatestCall(b, root, {l.spawnX - centreX, 0}, l.ballSize, gc);
  gc->parentPanel = root;
  gc->latestCallPlate = latest->plate;
  gc->goSpawnPoint = b.Node(root, "SpawnPoint", {l.spawnX - centreX, 0}, {0, 0});
  gc->goAtFirstPosition = b.Node(root, "FirstPosition", {l.firstSlotX - centreX, 0}, {0, 0});
  gc->goAtlastPos = b.Node(root, "LastPosition", {l.firstSlotX + 4 * l.slotSpacing - centreX, 0}, {0, 0});
  gc->ballTemplate = BallTemplate(l.ballSize);
  for (int g = 0; g < 5; ++g) gc->ballImages[g] = engine::Resources::LoadSprite(BallArt::PathOf(g));
  return latest;
}

engine::Template BoardCellTemplate(float size) {
  return [size](GameObject* parent) {
    GameObject* c = parent->AddChild("BoardCell");
    c->transform().sizeDelta = {size, size};
    auto* bg = c->AddComponent<engine::Image>();
    bg->color = Color::Hex(0x9aa3d6);
    bg->cornerRadius = size * 0.22f;
    bg->raycastTarget = false;
    GameObject* label = c->AddChild("Text");
    label->transform().Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = size * 0.47f;
    text->bold = true;
    text->color = Palette::Ink;
    auto* item = c->AddComponent<AllNumberListItem>();
    item->_itemBG = bg;
    item->_numberText = text;
    return c;
  };
}

// The called-number board: five rows of fifteen, one per letter, lit as numbers are called.
GameObject* BuildBoard(SceneBuilder& b, GameObject* canvas, const RoundLayout& l, GameController* gc,
                       CardSwitcher* switcher) {
  auto* panel = b.Panel(canvas, "AllNumberPanel", {0, -40}, l.boardSize, Palette::Deep, 40);
  GameObject* root = panel->gameObject;
  b.Panel(root, "Rim", {0, 0}, l.boardSize, Palette::PanelLight, 40)->outline = 6;
  const float top = l.boardSize.y / 2;
  b.Label(root, "Title", "Called numbers", {-80, top - 60}, {700, 80}, 52, Palette::Gold, true);
  b.LabelledButton(
      root, "CloseBoard", "Close", {l.boardSize.x / 2 - 130, top - 62}, {200, 110}, Palette::Red,
      [switcher] { switcher->SwitchAllNumberPanel(); }, 40);
  const float step = l.boardCell + l.boardGap;
  const float gridW = 15 * l.boardCell + 14 * l.boardGap;
  const float gridH = 5 * l.boardCell + 4 * l.boardGap;
  // The letter discs and the grid side by side, inside the panel's rim on both sides.
  const float margin = 24;
  const float discX = -l.boardSize.x / 2 + margin + l.boardCell / 2;
  const float gridX = discX + l.boardCell / 2 + 12 + gridW / 2;
  const float gridY = -top + 30 + gridH / 2;
  for (int r = 0; r < 5; ++r) {
    auto* disc =
        Disc(b, root, std::string("Row") + kLetters[r],
             {discX, gridY + gridH / 2 - l.boardCell / 2 - r * step}, l.boardCell, Palette::Column(r));
    b.Label(disc->gameObject, "Text", kLetters[r], {0, 0}, {l.boardCell, l.boardCell}, l.boardCell * 0.6f,
            Palette::TextOn(Palette::Column(r)), true);
  }
  GameObject* grid = b.Node(root, "Grid", {gridX, gridY}, {gridW, gridH});
  auto* layout = grid->AddComponent<engine::GridLayout>();
  layout->cellSize = {l.boardCell, l.boardCell};
  layout->spacing = {l.boardGap, l.boardGap};
  layout->constraint = engine::GridLayout::Constraint::FixedColumnCount;
  layout->constraintCount = 15;
  gc->_allNoItemParent = grid;
  gc->_allNoItem = BoardCellTemplate(l.boardCell);
  root->SetActive(false);
  return root;
}

// The tabs of the card pairs and the next-pair button.
void BuildSwitcher(SceneBuilder& b, GameObject* canvas, const RoundLayout& l, CardSwitcher* switcher,
                   std::vector<CardController*>& cards) {
  GameObject* tabs = b.Node(canvas, "CardSwitch", {0, 0}, {0, 0});
  switcher->cardSwitch = tabs;
  switcher->cardNoHolderImages.assign(kCards, nullptr);
  for (int i = 0; i < 4; ++i) {
    const Vector2 pos = l.tabsInColumn ? Vector2{l.firstTabPos.x, l.firstTabPos.y + i * l.tabStep}
                                       : Vector2{l.firstTabPos.x + i * l.tabStep, l.firstTabPos.y};
    auto* frame = b.Picture(tabs, "Tab" + std::to_string(i + 1), CardArt::Get("TabFrame"), pos, l.tabSize);
    auto* button = frame->gameObject->AddComponent<engine::Button>();
    button->transition = engine::Selectable::Transition::None;
    b.OnClick(button, [switcher, i] { switcher->SwitchCard(i); });
    switcher->twoCardHolders.push_back(frame);
    auto* base = b.Panel(frame->gameObject, "Base", {0, 0}, {l.tabSize.x - 16, l.tabSize.y - 16},
                         Palette::PanelLight, 24);
    base->raycastTarget = false;
    // One row per card: its number, and how many numbers it still needs.
    const float rowH = (l.tabSize.y - 24) / 2;
    const float badge = rowH - 8;
    const float left = -l.tabSize.x / 2 + 14;
    for (int k = 0; k < 2; ++k) {
      const int id = 2 * i + k + 1;
      const float y = (k == 0 ? 1.0f : -1.0f) * rowH / 2;
      auto* number = b.Panel(frame->gameObject, "No" + std::to_string(id), {left + badge / 2, y},
                             {badge, badge}, Color::White(), badge * 0.3f);
      number->raycastTarget = false;
      b.Label(number->gameObject, "Text", std::to_string(id), {0, 0}, {badge, badge}, badge * 0.6f,
              Palette::Ink, true);
      switcher->cardNoHolderImages[id - 1] = number->gameObject;
      const float textLeft = left + badge + 6, textRight = l.tabSize.x / 2 - 12;
      auto* chip = b.Panel(number->gameObject, "ToGoChip",
                           {textLeft + (textRight - textLeft) / 2 - (left + badge / 2), 0},
                           {textRight - textLeft, badge}, Palette::Night.WithAlpha(0), badge / 2);
      chip->raycastTarget = false;
      auto* toGo = b.Label(chip->gameObject, "ToGo", "", {0, 0}, {textRight - textLeft - 8, badge},
                           badge * 0.5f, Palette::Text, true);
      if (cards[id - 1]) {
        cards[id - 1]->cardNoInSwitch = number;
        if (auto* counter = cards[id - 1]->GetComponent<ToGoBadge>()) {
          counter->tabLabel = toGo;
          counter->tabPill = chip;
        }
      }
    }
  }
  auto* next = b.LabelledButton(
      canvas, "NextCardsBtn", "Next >", l.nextPos, l.nextSize, Palette::Sky,
      [switcher] { switcher->SwitchCard(); }, l.nextSize.y * 0.32f);
  switcher->cardSwitchBottom = next->gameObject;
}

void BuildExtraBallOffer(SceneBuilder& b, GameObject* canvas, GameController* gc) {
  GameObject* popup = b.Popup(canvas, "ExtraBallPanel", "Extra balls", {920, 760});
  GameObject* card = popup->Find("Card");
  b.Label(card, "Body", "5 more balls for " + std::to_string(gc->extraBallCost) + " gems", {0, 215},
          {840, 70}, 48, Palette::Text, true);
  // What the balls could bring: the closest card and what it needs.
  auto* stakes = popup->AddComponent<ExtraBallStakes>();
  stakes->gameController = gc;
  stakes->stakesText = b.Label(card, "StakesText", "", {0, 150}, {840, 56}, 42, Palette::Gold, true);
  auto* gems = popup->AddComponent<GemsLabel>();
  gems->label = b.Label(card, "GemsText", "", {0, 95}, {840, 50}, 36, Palette::Muted);
  auto* clock = Disc(b, card, "Clock", {0, -5}, 150, Palette::Gold);
  gc->extraBallCountText =
      b.Label(clock->gameObject, "ExtraBallCountText", "8", {0, 0}, {140, 140}, 86, Palette::Ink, true);
  b.Label(card, "ClockCaption", "seconds left", {0, -105}, {840, 44}, 36, Palette::Muted, true);
  auto* last = b.Label(card, "LastExtraBallWarning", "Last chance for extra balls!", {0, -150}, {840, 46}, 38,
                       Palette::Gold, true);
  last->gameObject->SetActive(false);
  gc->lastExtraBallWarning = last->gameObject;
  auto* poor =
      b.Label(card, "NotEnoughGems", "Not enough gems", {0, -195}, {840, 46}, 38, Palette::Red, true);
  poor->gameObject->SetActive(false);
  gc->notEnoughGemsNotice = poor->gameObject;
  b.LabelledButton(
      card, "BuyBtn", "Buy", {-210, -295}, {360, 120}, Palette::Green, [gc] { gc->PlayExtraBalls(); }, 48);
  b.LabelledButton(
      card, "SkipBtn", "No thanks", {210, -295}, {360, 120}, Palette::Red, [gc] { gc->SkipExtraBalls(); },
      44);
  gc->extraBallPanel = popup;
}

void BuildRound(engine::Scene& scene, const RoundLayout& l) {
  SceneBuilder b(scene);
  BallArt::Register();
  CardArt::Register();

  // The round's scripts: the controller, the card switch and (added by the crowd panel) the
  // simulated players, found by their tag.
  GameObject* scripts = scene.CreateRoot("GameplayScripts");
  scripts->tag = "GameplayScripts";
  auto* gc = scripts->AddComponent<GameController>();
  auto* switcher = scripts->AddComponent<CardSwitcher>();
  gc->cardSwitcher = switcher;

  GameObject* canvas = b.Canvas();
  b.Picture(canvas, "Background", CardArt::Get("Background"), {0, 0}, {4000, 1200})->raycastTarget = false;

  LatestCallView* latest = BuildBallRow(b, canvas, l, gc);
  GameObject* bar = BuildPowerupBar(b, canvas, l.powerupPos, nullptr);
  if (bar) bar->transform().localScale = {l.powerupScale, l.powerupScale, 1};
  gc->powerupBar = bar ? bar->GetComponent<PowerupBar>() : nullptr;
  GameObject* crowd = BuildOnlinePlayersPanel(b, canvas, l.playersPos, l.playersSize, scripts);
  RoundHaul* haul = crowd ? crowd->GetComponentInChildren<RoundHaul>(true) : nullptr;
  gc->onlineplayers = scripts->GetComponent<OnlinePlayers>();
  scripts->AddComponent<RoundStandingTracker>()->onlinePlayers = gc->onlineplayers;
  // A live round hears the cloud; in every other round it switches itself off.
  auto* live = scripts->AddComponent<LiveRoundController>();
  live->gameController = gc;
  live->onlinePlayers = gc->onlineplayers;

  // The cards, two to a panel. A panel whose second card is not in play shows its first card in
  // the middle.
  const int inPlay = CardSceneController::noOfCardSelected;
  GameObject* cardsRoot = b.Node(canvas, "Cards", {0, 0}, {0, 0});
  GameObject* fx = nullptr;  // created after the cards so that bursts lie over them
  std::vector<GameObject*> pairs;
  std::vector<CardController*> cards(kCards, nullptr);
  for (int p = 0; p < 4; ++p) {
    GameObject* pair = b.Node(cardsRoot, "Pair" + std::to_string(p + 1), l.pairPos, {0, 0});
    pairs.push_back(pair);
  }
  fx = b.Node(canvas, "FxLayer", {0, 0}, {0, 0});
  const float half = (l.cardSize.x + l.pairGap) / 2;
  for (int id = 1; id <= kCards; ++id) {
    const int p = (id - 1) / 2;
    const bool single = id % 2 == 1 && id + 1 > inPlay;
    const float x = single ? 0 : (id % 2 == 1 ? -half : half);
    cards[id - 1] = BuildCard(b, pairs[p], id, {x, 0}, l, gc, fx);
    if (auto* moment = cards[id - 1]->GetComponent<BingoMoment>()) moment->haul = haul;
  }
  fx->SetAsLastSibling();
  switcher->cardPanels = pairs;

  BuildSwitcher(b, canvas, l, switcher, cards);
  b.LabelledButton(
      canvas, "BoardBtn", "Board", l.boardButtonPos, l.boardButtonSize, Palette::Violet,
      [switcher] { switcher->SwitchAllNumberPanel(); }, l.boardButtonSize.y * 0.32f);
  switcher->allNumberPanel = BuildBoard(b, canvas, l, gc, switcher);
  latest->boardMarker = BuildBoardMarker(b, switcher->allNumberPanel, l.boardCell);

  GameObject* roundOver = b.Popup(canvas, "RoundOverPanel", "Round over", {820, 380});
  b.Label(roundOver->Find("Card"), "Body", "Counting your rewards...", {0, -30}, {760, 80}, 44,
          Palette::Text);
  gc->roundOverPanel = roundOver;
  BuildExtraBallOffer(b, canvas, gc);

  // A live round's connection notice: across the top, over the ball row, with the way out.
  auto* notice = b.Panel(canvas, "LiveConnectionPanel", {0, 462}, {1180, 140}, Palette::Red, 36);
  live->connectionText = b.Label(notice->gameObject, "Message", "", {-150, 0}, {820, 110}, 44, Palette::Text,
                                 true, engine::TextAlign::MiddleLeft);
  b.LabelledButton(
      notice->gameObject, "LobbyBtn", "Lobby", {420, 0}, {300, 116}, Palette::Night,
      [live] { live->BackToLobby(); }, 44);
  notice->gameObject->SetActive(false);
  live->connectionPanel = notice->gameObject;

  Settings* settings = BuildSettingsPanel(b, canvas);
  BuildSettingsButton(b, canvas, l.gearPos, settings);
  // The pop-up lies over everything, its own button included.
  if (settings) settings->gameObject->SetAsLastSibling();
  // The shop, over all of it: extra balls and insta power open it on the gem packs when gems run short.
  GameObject* shop = BuildShopPanel(b, canvas);
  gc->iappanel = shop;
  if (gc->powerupBar) gc->powerupBar->iappanel = shop;

  for (int g = 0; g < 5; ++g)
    gc->acAlphabet[g] = engine::Resources::LoadClip(std::string("Sounds/Letters/") + kLetters[g]);
  if (const engine::AudioClip* tick = engine::Resources::LoadClip("Sounds/tick"))
    gc->acClockTick.push_back(tick);
  gc->acBallSound = engine::Resources::LoadClip("Sounds/ball");
}

}  // namespace

// Uses the phone table. The object tree is the same for the tablet, so a change in BuildRound has
// to be checked against both sets of coordinates.
void BuildGamePlay(engine::Scene& scene) { BuildRound(scene, PhoneLayout()); }

void BuildGamePlayTab(engine::Scene& scene) { BuildRound(scene, TabletLayout()); }

}  // namespace game
