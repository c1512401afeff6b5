/*
 * Builds groups of plain boxes, runs the engine's layout pass and checks the centre and size the
 * children end up with. Expected positions are in canvas units, with the origin at the canvas
 * centre and y growing upwards. The table tests make a fresh parent per case, apply shared
 * settings, let the case's function override some of them, and remove the parent afterwards.
 * Settings must be in place before Layout is called, because the checks read what that call
 * computed.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/GridLayout.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/VerticalLayout.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

class LayoutTest : public uitest::UiTest {
 protected:
  // A parent of the given size at the canvas centre, with children of the given sizes.
  GameObject* Parent(Vector2 size, const std::vector<Vector2>& childSizes) {
    GameObject* p = Box(canvas, "Group", size);
    for (std::size_t i = 0; i < childSizes.size(); ++i) Box(p, "Child" + std::to_string(i), childSizes[i]);
    return p;
  }

  // Compares centres rather than corners, so a wrong size and a wrong position show up as separate
  // failures. The tolerance absorbs float rounding in values such as 183.3333.
  static void ExpectRect(const GameObject* o, Vector2 centre, Vector2 size, const std::string& what) {
    Vector2 c = CentreOf(o), s = o->transform().ComputedSize();
    EXPECT_NEAR(c.x, centre.x, 1e-3) << what << " centre x";
    EXPECT_NEAR(c.y, centre.y, 1e-3) << what << " centre y";
    EXPECT_NEAR(s.x, size.x, 1e-3) << what << " width";
    EXPECT_NEAR(s.y, size.y, 1e-3) << what << " height";
  }
};

// A 400 x 300 grid (top-left corner at (-200, 150)) of 100 x 50 cells, 10 apart, padded 5 at the
// left and top.
TEST_F(LayoutTest, AThreeColumnGridFillsRowsFromTheTopLeft) {
  // The children start at 30 x 30, so the 100 x 50 expected below proves that the grid imposes its
  // cell size.
  GameObject* g = Parent({400, 300}, std::vector<Vector2>(8, {30, 30}));
  auto* grid = g->AddComponent<GridLayout>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 10};
  grid->paddingLeft = grid->paddingTop = 5;
  grid->constraint = GridLayout::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  g->GetChild(2)->SetActive(false);  // skipped: the next child takes its cell
  engine->Layout();

  // The first centre is x = -200 + 5 + 50 = -145 and y = 150 - 5 - 25 = 120. Columns are then 110
  // apart and rows 60 apart. Seven active children make rows of three, three and one.
  const std::vector<std::pair<int, Vector2>> expected = {
      {0, {-145, 120}}, {1, {-35, 120}}, {3, {75, 120}}, {4, {-145, 60}},
      {5, {-35, 60}},   {6, {75, 60}},   {7, {-145, 0}},
  };
  for (auto [child, centre] : expected) ExpectRect(g->GetChild(child), centre, {100, 50}, "child " + std::to_string(child));
}

TEST_F(LayoutTest, GridConstraintsAndCorners) {
  // The start corner changes the filling order inside the block of cells, not where the block
  // sits. Three columns take 320 of the 400 units from the left edge, so filling from the upper
  // right starts at x = 70, the third column, and not at 150.
  struct Case {
    const char* name;
    std::function<void(GridLayout&)> configure;
    int children;
    Vector2 firstCentre, lastCentre;
  };
  // Cells of 100 x 50 with 10 between them in a 400 x 300 parent: three columns fit (four need 430).
  const Case cases[] = {
      {"flexible fits three columns", [](GridLayout&) {}, 6, {-150, 125}, {70, 65}},
      {"two fixed rows", [](GridLayout& g) {
         // Four children in two rows make two columns, so the last one is at x = -150 + 110 and y
         // = 125 - 60.
         g.constraint = GridLayout::Constraint::FixedRowCount;
         g.constraintCount = 2;
       }, 4, {-150, 125}, {-40, 65}},
      {"from the upper right", [](GridLayout& g) { g.startCorner = GridLayout::Corner::UpperRight; }, 6, {70, 125}, {-150, 65}},
      {"from the lower left", [](GridLayout& g) { g.startCorner = GridLayout::Corner::LowerLeft; }, 6, {-150, 65}, {70, 125}},
      {"columns first", [](GridLayout& g) {
         // Filling runs down a column of three before moving right. Child 5 is therefore third in
         // the second column, at y = 125 - 2 * 60 = 5.
         g.startAxis = GridLayout::Axis::Vertical;
         g.constraint = GridLayout::Constraint::FixedRowCount;
         g.constraintCount = 3;
       }, 6, {-150, 125}, {-40, 5}},
      {"a centred block", [](GridLayout& g) { g.childAlignment = TextAlign::MiddleCenter; }, 2, {-55, 0}, {55, 0}},
      {"a zero count counts as one", [](GridLayout& g) {
         // With one column the second child goes below the first. A count of zero must not be used
         // as it stands, since it describes a grid without columns.
         g.constraint = GridLayout::Constraint::FixedColumnCount;
         g.constraintCount = 0;
       }, 2, {-150, 125}, {-150, 65}},
  };
  for (const auto& c : cases) {
    GameObject* g = Parent({400, 300}, std::vector<Vector2>(c.children, {10, 10}));
    auto* grid = g->AddComponent<GridLayout>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    // Runs after the shared settings, so a case states just what differs from them.
    c.configure(*grid);
    engine->Layout();
    ExpectRect(g->GetChild(0), c.firstCentre, {100, 50}, std::string(c.name) + ", first");
    ExpectRect(g->GetChild(c.children - 1), c.lastCentre, {100, 50}, std::string(c.name) + ", last");
    // The old group is hidden and destroyed, and a frame passes, before the next case adds another
    // "Group" to the same canvas.
    g->SetActive(false);
    Destroy(g);
    Frames(1);
  }
}

// A 600 x 100 row (top-left (-300, 50)), padded 20 left and 10 top, with children 100, 50 and 80
// wide and 40 high, 15 apart.
TEST_F(LayoutTest, AHorizontalRowKeepsSpacingAndPadding) {
  struct Case {
    const char* name;
    std::function<void(HorizontalLayout&)> configure;
    // One entry per child, in child order; the loop below reads three of each.
    std::vector<Vector2> centres, sizes;
  };
  // In the first case the row starts at x = -300 + 20 = -280, so the 100-wide child is centred at
  // -230. The next one starts at -280 + 100 + 15 = -165 and is centred at -140. The y is 50 - 10 -
  // 20 = 20.
  const Case cases[] = {
      {"upper left", [](HorizontalLayout&) {},
       {{-230, 20}, {-140, 20}, {-60, 20}}, {{100, 40}, {50, 40}, {80, 40}}},
      // Inner room 580 x 90, the row takes 260: 160 spare on each side of it.
      {"middle centre", [](HorizontalLayout& h) { h.childAlignment = TextAlign::MiddleCenter; },
       {{-70, -5}, {20, -5}, {100, -5}}, {{100, 40}, {50, 40}, {80, 40}}},
      {"lower right", [](HorizontalLayout& h) { h.childAlignment = TextAlign::LowerRight; },
       {{90, -30}, {180, -30}, {260, -30}}, {{100, 40}, {50, 40}, {80, 40}}},
      {"controlled heights fill", [](HorizontalLayout& h) { h.childControlHeight = true; },
       {{-230, -5}, {-140, -5}, {-60, -5}}, {{100, 90}, {50, 90}, {80, 90}}},
      // (580 - 2 * 15) / 3 = 183.33 each.
      {"controlled widths share the row", [](HorizontalLayout& h) { h.childControlWidth = true; },
       {{-280 + 91.6667f, 20}, {-280 + 91.6667f + 198.3333f, 20}, {-280 + 91.6667f + 2 * 198.3333f, 20}},
       {{183.3333f, 40}, {183.3333f, 40}, {183.3333f, 40}}},
      // 320 spare: slots grow by 106.67 and each child sits at its slot's left.
      {"expanded slots", [](HorizontalLayout& h) { h.childForceExpandWidth = true; },
       {{-230, 20}, {-280 + 221.6667f + 25, 20}, {-280 + 221.6667f + 171.6667f + 40, 20}},
       {{100, 40}, {50, 40}, {80, 40}}},
  };
  for (const auto& c : cases) {
    GameObject* row = Parent({600, 100}, {{100, 40}, {50, 40}, {80, 40}});
    auto* h = row->AddComponent<HorizontalLayout>();
    h->paddingLeft = 20;
    h->paddingTop = 10;
    h->spacing = 15;
    c.configure(*h);
    engine->Layout();
    for (int i = 0; i < 3; ++i) ExpectRect(row->GetChild(i), c.centres[i], c.sizes[i], std::string(c.name) + " #" + std::to_string(i));
    row->SetActive(false);
    Destroy(row);
    Frames(1);
  }
}

TEST_F(LayoutTest, AColumnStacksFromTheTopAndStretchesWidthsWhenControlled) {
  GameObject* col = Parent({300, 400}, {{100, 60}, {40, 80}});
  auto* v = col->AddComponent<VerticalLayout>();
  v->spacing = 10;
  v->paddingLeft = v->paddingRight = v->paddingTop = 20;
  v->childControlWidth = true;
  // Sits between the second child and "Last", so a layout that counted it would push "Last" down.
  Box(col, "Hidden", {50, 50})->SetActive(false);
  Box(col, "Last", {50, 30});
  engine->Layout();
  // Inner width 260 from x = -130; the column starts at y = 180.
  ExpectRect(col->GetChild(0), {0, 150}, {260, 60}, "first");
  // The first child ends at y = 120 and the gap takes 10, so this one spans 110 to 30.
  ExpectRect(col->GetChild(1), {0, 70}, {260, 80}, "second");
  // It starts at 30 - 10 = 20. An extra gap for the hidden child would put its centre at -5
  // instead of 5.
  ExpectRect(col->Find("Last"), {0, 5}, {260, 30}, "after the inactive one");
}

TEST_F(LayoutTest, StretchedChildrenAreMeasuredFromTheirAnchors) {
  GameObject* row = Parent({400, 100}, {});
  GameObject* child = Box(row, "Stretched", {-40, -20});  // 40 narrower and 20 lower than the row
  // With anchors on opposite corners the size given to Box is relative to the row: 400 - 40 = 360
  // wide and 100 - 20 = 80 high. Reading it as a plain size would give negative lengths.
  child->transform().anchorMin = {0, 0};
  child->transform().anchorMax = {1, 1};
  row->AddComponent<HorizontalLayout>();
  engine->Layout();
  ExpectRect(child, {-200 + 180, 50 - 40}, {360, 80}, "stretched child");
  // The second pass starts from what the first one wrote, so an equal result shows that placing
  // the child does not disturb its measurement.
  engine->Layout();
  ExpectRect(child, {-200 + 180, 50 - 40}, {360, 80}, "stable on the next pass");
}

}  // namespace
