/*
 * Drives keyboard focus through real key and tap events, then checks which widget the event system
 * holds, which buttons were clicked and which rings were drawn. Most tests place the focus with
 * SetFocus or a tap, send a key through the UiTest helpers, which run a frame, and read the
 * result. The grid serves the arrow tests, while full-screen pictures stand in for pop-ups that
 * cover the widgets beneath them. Click counters are captured by reference, so they must outlive
 * the buttons' use.
 */
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Button;
using engine::DrawCommand;
using engine::KeyCode;

// Keyboard focus: Tab and the arrow keys move it between the widgets a tap could reach, and a
// ring shows it once the keyboard moved it.
class FocusTest : public uitest::UiTest {
 protected:
  // A 3 x 3 grid of buttons 200 units apart, named "R<row>C<column>", row 0 at the top.
  void MakeGrid() {
    // Canvas y points up, hence 1 - row: R0C0 lands at (-200, 200) and R2C2 at (200, -200).
    // Buttons of 150 leave gaps of 50.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        grid[row][col] =
            CountingButton(canvas, "R" + std::to_string(row) + "C" + std::to_string(col), clicks[row][col],
                           {(col - 1) * 200.0f, (1 - row) * 200.0f}, {150, 150});
    Frames(1);
  }
  engine::IFocusable* Focused() const { return engine->events().focused(); }
  // The rings drawn around the focused widget this frame.
  std::vector<DrawCommand> Rings() const {
    std::vector<DrawCommand> out;
    // Any outlined rectangle counts as a ring, so this works only while the test screen draws no
    // other outlines.
    for (const auto& c : engine->drawList().Commands())
      if (c.kind == DrawCommand::Kind::Rect && c.outline > 0) out.push_back(c);
    return out;
  }

  // Null until MakeGrid has run, so a test must call it before using the grid.
  Button* grid[3][3]{};
  int clicks[3][3]{};
};

TEST_F(FocusTest, ArrowsMoveToTheNearestButtonInThatDirection) {
  MakeGrid();
  struct Case {
    const char* name;
    int fromRow, fromCol;
    KeyCode key;
    int toRow, toCol;
  };
  const Case cases[] = {
      {"right along a row", 1, 1, KeyCode::Right, 1, 2},
      {"left along a row", 1, 1, KeyCode::Left, 1, 0},
      {"up a column", 1, 1, KeyCode::Up, 0, 1},
      {"down a column", 1, 1, KeyCode::Down, 2, 1},
      {"nothing further right: stays", 0, 2, KeyCode::Right, 0, 2},
      {"nothing further up: stays", 0, 0, KeyCode::Up, 0, 0},
  };
  for (const auto& c : cases) {
    // Setting the focus anew makes each case independent of where the one before ended.
    engine->events().SetFocus(grid[c.fromRow][c.fromCol]);
    Key(c.key);
    EXPECT_EQ(Focused(), grid[c.toRow][c.toCol]) << c.name;
  }
}

TEST_F(FocusTest, ArrowsSkipWhatCannotTakeTheFocusAndPreferStraightAhead) {
  MakeGrid();
  grid[1][1]->interactable = false;
  engine->events().SetFocus(grid[1][0]);
  // R1C2 is 400 units away, while the diagonal R0C1 and R2C1 are only about 283. Choosing by plain
  // distance would leave the row.
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), grid[1][2]) << "two steps along the row beat the diagonal neighbours";
}

// A spent cell of a grid (a daubed number) keeps its place: the arrows step one cell per press,
// and Enter on it does nothing.
TEST_F(FocusTest, ASpentCellThatKeepsItsPlaceTakesTheFocusButNotThePress) {
  MakeGrid();
  grid[1][1]->interactable = false;
  // This flag alone makes the difference from the test above, where the same key press passes over
  // R1C1.
  grid[1][1]->focusableWhenNotInteractable = true;
  engine->events().SetFocus(grid[1][0]);
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), grid[1][1]);
  Key(KeyCode::Enter);
  EXPECT_EQ(clicks[1][1], 0);
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), grid[1][2]);
}

TEST_F(FocusTest, AnArrowWithNothingFocusedStartsAtTheFirstStop) {
  MakeGrid();
  Key(KeyCode::Down);
  // The first arrow only enters the grid and is not also a step: Down gives R0C0, not R1C0.
  EXPECT_EQ(Focused(), grid[0][0]);
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButton) {
  MakeGrid();
  engine->events().SetFocus(grid[2][2]);
  Key(KeyCode::Enter);
  Key(KeyCode::Space);
  EXPECT_EQ(clicks[2][2], 2);
}

TEST_F(FocusTest, TabSkipsWhatAPopupCoversAndWhatIsOffScreen) {
  int under = 0, offScreen = 0, inside = 0, close = 0;
  CountingButton(canvas, "Under", under, {-600, 0});
  // At y = -1500 the centre falls on window row 540 + 1500 = 2040, well below the 1080 rows of the
  // window.
  CountingButton(canvas, "Parked", offScreen, {0, -1500});
  // The shade is as large as the canvas, so it covers Under as well. Buttons added to it are
  // placed from its centre, which is also the canvas centre.
  auto* shade = Picture(canvas, "Popup", {1920, 1080}, {}, engine::Color::Black().WithAlpha(150));
  Button* a = CountingButton(shade->gameObject, "Inside", inside, {-150, 0});
  Button* b = CountingButton(shade->gameObject, "Close", close, {150, 0});
  Frames(1);

  std::vector<engine::IFocusable*> seen;
  // Four presses over two stops show that Tab wraps from the last back to the first.
  for (int i = 0; i < 4; ++i) {
    Key(KeyCode::Tab);
    seen.push_back(Focused());
  }
  EXPECT_EQ(seen, (std::vector<engine::IFocusable*>{a, b, a, b})) << "Tab stays inside the open pop-up";

  shade->gameObject->SetActive(false);
  Frames(1);
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), canvas->Find("Under")->GetComponent<Button>()) << "the parked button is never a stop";
  // With a single stop left, Tab comes round to the same button instead of dropping the focus.
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), canvas->Find("Under")->GetComponent<Button>());
}

TEST_F(FocusTest, TabGoesOnFromAButtonThatWentOutOfPlayWhenPressed) {
  MakeGrid();
  // The button goes out of play inside its own click, while it holds the focus. It must still mark
  // the place from which Tab continues.
  grid[0][1]->onClick.AddListener([this] { grid[0][1]->interactable = false; });
  engine->events().SetFocus(grid[0][1]);
  Key(KeyCode::Enter);
  EXPECT_EQ(Focused(), grid[0][1]) << "the focus stays where the player is";
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), grid[0][2]);
  Key(KeyCode::Tab, /*shift=*/true);
  EXPECT_EQ(Focused(), grid[0][0]) << "backwards skips the one that cannot take the focus any more";
}

TEST_F(FocusTest, TheRingShowsAroundTheFocusOnlyAfterAKeyMovedIt) {
  MakeGrid();
  Tap("Canvas/R1C1");
  EXPECT_EQ(Focused(), grid[1][1]) << "a tap gives the focus";
  EXPECT_TRUE(Rings().empty()) << "but draws no ring";

  Key(KeyCode::Right);
  const auto rings = Rings();
  // A ring is two outlines, the edge first in the draw list and then the ring colour; the colour
  // checks below rely on that order.
  ASSERT_EQ(rings.size(), 2u);
  const engine::Vector2 centre = Screen({200, 0});
  for (const auto& ring : rings) {
    EXPECT_NEAR(ring.center.x, centre.x, 1);
    EXPECT_NEAR(ring.center.y, centre.y, 1);
    EXPECT_GT(ring.size.x, 150) << "the ring lies outside the button";
  }
  EXPECT_EQ(rings[0].color, engine->events().focusRingEdge);
  EXPECT_EQ(rings[1].color, engine->events().focusRingColor);

  // The grid reaches 275 units from the centre, so this point hits no button, and the tap takes
  // the ring away.
  TapAt(Screen({700, 400}));
  EXPECT_TRUE(Rings().empty());
}

TEST_F(FocusTest, EscapePressesTheWayBackOfWhatIsInFront) {
  int lobbyBack = 0, popupClose = 0, other = 0;
  // The cancel flag is what makes Escape press a button. Back and Close both carry it, so being in
  // front has to decide between them; Other has none and must stay at 0.
  CountingButton(canvas, "Back", lobbyBack, {-600, 300})->cancel = true;
  auto* shade = Picture(canvas, "Popup", {1920, 1080}, {}, engine::Color::Black().WithAlpha(150));
  CountingButton(shade->gameObject, "Close", popupClose, {300, 0})->cancel = true;
  CountingButton(shade->gameObject, "Other", other, {-300, 0});
  shade->gameObject->SetActive(false);
  Frames(1);

  Key(KeyCode::Escape);
  EXPECT_EQ(lobbyBack, 1) << "no pop-up: the screen's own way back";
  shade->gameObject->SetActive(true);
  Frames(1);
  Key(KeyCode::Escape);
  EXPECT_EQ(popupClose, 1) << "the pop-up in front closes";
  EXPECT_EQ(lobbyBack, 1) << "what lies under the pop-up is out of reach";
  EXPECT_EQ(other, 0);
}

}  // namespace

namespace {

// A pop-up that opens over the focused button takes the focus and its ring: the ring is never
// drawn over the pop-up around what lies beneath, and Enter presses what the player sees.
TEST_F(FocusTest, APopupOverTheFocusedButtonTakesTheFocusAndItsRing) {
  int under = 0, inFront = 0;
  Button* tile = CountingButton(canvas, "Tile", under, {0, 0}, {300, 300});
  auto* shade = Picture(canvas, "Popup", {1920, 1080}, {}, engine::Color::Black().WithAlpha(150));
  // Ok sits 300 below the centre of Tile, so the ring's height alone tells which is ringed: window
  // y 840 for Ok, 540 for Tile.
  Button* ok = CountingButton(shade->gameObject, "Ok", inFront, {0, -300});
  shade->gameObject->SetActive(false);
  Frames(1);
  engine->events().SetFocus(tile);
  Key(KeyCode::Tab);  // makes the ring visible; the only stop keeps the focus
  ASSERT_EQ(engine->events().focused(), tile);

  shade->gameObject->SetActive(true);
  Frames(1);
  // No key was pressed since the pop-up appeared: the frame itself moved the focus.
  EXPECT_EQ(engine->events().focused(), ok);
  const auto rings = Rings();
  ASSERT_FALSE(rings.empty());
  EXPECT_NEAR(rings[0].center.y, Screen({0, -300}).y, 1) << "the ring is round the pop-up's button";
  Key(KeyCode::Enter);
  EXPECT_EQ(inFront, 1);
  EXPECT_EQ(under, 0);
}

}  // namespace
