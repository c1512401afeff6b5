/*
 * Builds the collection pop-up and hands its widgets to the CollectionSelector placed on its root.
 * The code lays out the frame, board, counter and buttons but makes no cells itself: it gives the
 * selector MakeCell as a factory and the board as their parent, and the grid arranges what is
 * added. Taps go to the selector's methods.
 */
#include "game/scenes/CollectionPanel.h"

#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/CityArt.h"
#include "game/art/CollectionArt.h"
#include "game/art/LobbyArt.h"
#include "game/lobby/CollectionItem.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/PulseAnimation.h"
#include "game/scenes/SceneBuilder.h"
#include "game/ui/Palette.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// With the gap below, the board is 5 × 128 + 4 × 12 = 688 wide and high. The frame adds 28, so a
// border of 14 shows on each side.
constexpr float kCell = 128;
constexpr float kGap = 12;
constexpr Vector2 kCardSize{1320, 900};
constexpr Vector2 kBoardAt{-150, -50};
constexpr float kSideX = 490;
// Measured from the board's centre. An arrow button is 110 wide, so its inner edge lies at 365,
// just outside the frame's edge at 358; larger cells or gaps need a larger offset.
constexpr float kArrowOffset = 420;

// One cell: a rounded background, the item's picture over it, and the throb that greets a new
// item (off until then).
GameObject* MakeCell(GameObject* parent) {
  GameObject* cell = parent->AddChild("Cell");
  auto* bg = cell->AddComponent<engine::Image>();
  bg->color = Palette::Deep;
  bg->cornerRadius = 24;
  GameObject* pictureObj = cell->AddChild("Picture");
  pictureObj->transform().Stretch(7, 7, 7, 7);
  auto* picture = pictureObj->AddComponent<engine::Image>();
  picture->sprite = engine::Resources::LoadSprite(CollectionArt::kPlaceholderPath);
  picture->raycastTarget = false;
  auto* pulse = cell->AddComponent<PulseAnimation>();
  pulse->fadeGraphic = picture;
  pulse->period = 0.7f;
  pulse->scaleAmount = 0.1f;
  pulse->SetEnabled(false);
  // The cell's parts are handed to its CollectionItem, so code that fills a cell needs no lookups
  // by name.
  auto* item = cell->AddComponent<CollectionItem>();
  item->_collItemBG = bg;
  item->_collImage = picture;
  item->_anim = pulse;
  return cell;
}

engine::Button* IconButton(SceneBuilder& b, GameObject* parent, const std::string& name, const char* icon,
                           Vector2 pos, engine::Color colour) {
  auto* bg = b.Panel(parent, name, pos, {110, 110}, colour, 55);
  auto* button = bg->gameObject->AddComponent<engine::Button>();
  auto* pic = b.Picture(bg->gameObject, "Icon", engine::Resources::LoadSprite(icon), {0, 0}, {70, 70});
  pic->raycastTarget = false;
  return button;
}

}  // namespace

CollectionSelector* BuildCollectionPanel(SceneBuilder& b, GameObject* parent, bool cityControls) {
  // The pictures are cheap to register and the screen is useless without them.
  CityArt::Register();
  LobbyArt::Register();
  GameObject* popup = b.Popup(parent, "CollectionPanel", "", kCardSize);
  GameObject* card = popup->Find("Card");
  auto* selector = popup->AddComponent<CollectionSelector>();
  // The pop-up is created with an empty title; its text object is kept so that the selector can
  // put the city's name there.
  auto* title = card->Find("Title")->GetComponent<engine::Text>();
  title->fontSize = 60;
  selector->_roomNameTxt = title;

  auto* frame = b.Panel(card, "BoardFrame", kBoardAt, {5 * kCell + 4 * kGap + 28, 5 * kCell + 4 * kGap + 28},
                        Palette::Night, 34);
  frame->raycastTarget = false;
  GameObject* board = b.Node(card, "Board", kBoardAt, {5 * kCell + 4 * kGap, 5 * kCell + 4 * kGap});
  auto* grid = board->AddComponent<engine::GridLayout>();
  grid->cellSize = {kCell, kCell};
  grid->spacing = {kGap, kGap};
  grid->constraint = engine::GridLayout::Constraint::FixedColumnCount;
  grid->constraintCount = 5;
  selector->_collectionItemParent = board;
  // This is a function, not a template object: called with a parent, it returns a finished cell
  // that shows the placeholder picture and has its throb switched off.
  selector->_collectionItem = MakeCell;

  b.Label(card, "CounterCaption", "Collected", {kSideX, 250}, {340, 60}, 38, Palette::Muted, true);
  selector->_collCounterTxt =
      b.Label(card, "Counter", "0/24", {kSideX, 160}, {340, 120}, 100, Palette::Gold, true);
  b.Label(card, "Hint", "Win a bingo\non the card that\ncarries an item\nto add it here.", {kSideX, -40},
          {380, 200}, 36, Palette::Muted);

  auto* close = IconButton(b, card, "CloseBtn", "Lobby/Close", {kCardSize.x / 2 - 80, kCardSize.y / 2 - 60},
                           Palette::Red);
  close->cancel = true;
  b.OnClick(close, [selector] { selector->CloseAndUpdateRoomSelection(); });

  // These buttons are not stored in the selector; they only call it, so leaving them out needs no
  // other change in the pop-up.
  if (cityControls) {
    auto* prev = IconButton(b, card, "PrevCityBtn", "Lobby/ArrowLeft",
                            {kBoardAt.x - kArrowOffset, kBoardAt.y}, Palette::PanelLight);
    b.OnClick(prev, [selector] { selector->LoadPreviousCityCollection(); });
    auto* next = IconButton(b, card, "NextCityBtn", "Lobby/ArrowRight",
                            {kBoardAt.x + kArrowOffset, kBoardAt.y}, Palette::PanelLight);
    b.OnClick(next, [selector] { selector->LoadNextCityCollection(); });
    b.LabelledButton(
        card, "PlayBtn", "Play", {kSideX, -300}, {300, 130}, Palette::Green, [selector] { selector->Play(); },
        54);
  }
  return selector;
}

}  // namespace game
