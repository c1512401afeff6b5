/*
 * Builds the daily leaderboard pop-up: the player's own numbers on top, a list of rows in the
 * middle and the buttons below. An LB component on the pop-up receives the text fields, the list
 * and a function that makes one row, and the buttons call back into it. The list is empty when the
 * build ends, since rows come only from that function.
 */
#include "game/scenes/LeaderboardPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayout.h"
#include "game/backend/LB.h"
#include "game/ui/Palette.h"

namespace game {

namespace {

constexpr engine::Vector2 kCard{1340, 1000};
constexpr engine::Vector2 kRow{1180, 60};

// One row of the board: place, name and points on a rounded strip.
engine::GameObject* MakeRow(SceneBuilder& b, engine::GameObject* parent) {
  auto* strip = b.Panel(parent, "Row", {0, 0}, kRow, Palette::Deep, 22);
  strip->raycastTarget = false;
  engine::GameObject* row = strip->gameObject;
  // With a row 1180 wide, kRow.x / 2 is 590: the place is centred at -520 and the points at 420,
  // so their boxes end 10 and 20 units inside the strip.
  b.Label(row, "PositionText", "", {-kRow.x / 2 + 70, 0}, {120, 60}, 38, Palette::Gold, true);
  b.Label(row, "NameText", "", {-60, 0}, {700, 60}, 38, Palette::Text, false, engine::TextAlign::MiddleLeft);
  b.Label(row, "PointsText", "", {kRow.x / 2 - 170, 0}, {300, 60}, 38, Palette::Text, true,
          engine::TextAlign::MiddleRight);
  return row;
}

}  // namespace

engine::GameObject* BuildLeaderboardPanel(SceneBuilder& b, engine::GameObject* parent) {
  engine::GameObject* panel = b.Popup(parent, "LeaderboardPanel", "Daily Leaderboard", kCard);
  engine::GameObject* card = panel->Find("Card");
  // The button handlers capture this pointer raw, which holds because the buttons live under the
  // same panel as the component.
  auto* lb = panel->AddComponent<LB>();

  lb->timeRemainingText = b.Label(card, "TimeRemaining", "", {0, 330}, {1200, 50}, 36, Palette::Muted);
  b.Label(card, "BingosCaption", "Bingos", {-330, 270}, {300, 44}, 36, Palette::Muted);
  lb->bingosText = b.Label(card, "Bingos", "0", {-330, 205}, {300, 70}, 60, Palette::Gold, true);
  b.Label(card, "PointsCaption", "Points", {330, 270}, {300, 44}, 36, Palette::Muted);
  lb->pointsText = b.Label(card, "Points", "0", {330, 205}, {300, 70}, 60, Palette::Gold, true);

  // 7 rows of 60, 6 apart, between the round's numbers and the buttons.
  engine::GameObject* list = b.Node(card, "List", {0, -95}, {kRow.x, 7 * kRow.y + 6 * 6});
  auto* layout = list->AddComponent<engine::VerticalLayout>();
  layout->spacing = 6;
  layout->childAlignment = engine::TextAlign::UpperCenter;
  lb->LBParentPanel = list;
  // Rows are made long after the scene's builder is gone, so the template keeps only the scene.
  lb->LBItemTemplate = [scene = &b.scene()](engine::GameObject* p) {
    SceneBuilder rows(*scene);
    return MakeRow(rows, p);
  };

  // This gives -500 + 85 = -415, so the 130-high strip reaches up to -350. The list is 456 high
  // around -95 and ends at -323, which leaves 27 units between them; an eighth row would not fit.
  const float y = -kCard.y / 2 + 85;
  engine::GameObject* buttons = b.Node(card, "Buttons", {0, y}, {kCard.x - 80, 130});
  lb->refreshBtn = b.LabelledButton(buttons, "Refresh", "Around Me", {-450, 0}, {340, 120}, Palette::Sky,
                                    [lb] { lb->GetLBAroundPlayer(); });
  lb->topLBBtn = b.LabelledButton(buttons, "Top", "Top 7", {-80, 0}, {340, 120}, Palette::Violet,
                                  [lb] { lb->GetTopLB(); });
  lb->addScoreBtn = b.LabelledButton(buttons, "AddScore", "Add Score", {380, 0}, {400, 120}, Palette::Green,
                                     [lb] { lb->AddScoreToLB(); });
  // The results screen binds what "Continue" does (it hands back to its own flow).
  lb->continueBtn = b.LabelledButton(buttons, "Continue", "Continue", {380, 0}, {400, 120}, Palette::Orange);
  // Continue has the same place and size as Add Score, so only one of the two should be active at
  // a time. The board starts with Add Score.
  lb->continueBtn->gameObject->SetActive(false);
  return panel;
}

}  // namespace game
