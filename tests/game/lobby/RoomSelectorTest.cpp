/*
 * Builds a paged scroll view on a canvas, drives it with simulated drags, direct calls and stepped
 * frames, then reads the pager's own fields to see where it came to rest. Build comes first in
 * each test, since it creates the view, its content and pages, and fills the pointers that the
 * checks use. A page is shown by moving the content the opposite way to the page's own offset, so
 * most expectations compare the content position with an entry of _pagePositions. Quick swipes,
 * slow drags, arrow calls and direct page calls all have to end on a valid page.
 */
#include "game/lobby/RoomSelector.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "support/EngineTest.h"

using namespace engine;
using game::RoomSelector;

namespace {

class RoomSelectorTest : public testsupport::EngineTest {
 protected:
  // These point into the current scene and are not owned here; a second Build in the same test
  // replaces all three.
  RoomSelector* pager = nullptr;
  ScrollRect* scroll = nullptr;
  GameObject* view = nullptr;

  // A 1080-unit-wide view on a canvas drawn at scale 1, with `pages` pages.
  void Build(int pages, bool horizontal = true, bool vertical = false) {
    GameObject* canvas = MakeCanvas();
    view = canvas->AddChild("View");
    view->transform().sizeDelta = {1080, 600};
    view->AddComponent<Image>();
    scroll = view->AddComponent<ScrollRect>();
    GameObject* content = view->AddChild("Content");
    scroll->content = &content->transform();
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    // Without inertia the view does not coast after a release, so later movement comes from the
    // pager's glide.
    scroll->inertia = false;
    for (int i = 0; i < pages; ++i) content->AddChild("Page" + std::to_string(i))->AddComponent<Image>();
    pager = view->AddComponent<RoomSelector>();
    Frames(1);
    pager->SetRoomSelector(0);
  }
  float ContentX() const { return pager->_container->anchoredPosition.x; }
};

TEST_F(RoomSelectorTest, LaysPagesOutFromTheViewWidth) {
  Build(12);
  EXPECT_EQ(pager->_pageCount, 12);
  EXPECT_EQ(pager->_fastSwipeThresholdMaxLimit, 1080);
  EXPECT_FLOAT_EQ(pager->_container->sizeDelta.x, 12960);
  // Pages are centred in the content: 12 pages of 1080 make 12960, so the first sits at -6480 +
  // 540 = -5940, and the content must move to +5940 to show it.
  EXPECT_FLOAT_EQ(pager->_container->gameObject->GetChild(0)->transform().anchoredPosition.x, -5940);
  ASSERT_EQ(pager->_pagePositions.size(), 12u);
  EXPECT_FLOAT_EQ(pager->_pagePositions[0].x, 5940);
  EXPECT_FLOAT_EQ(pager->_pagePositions[11].x, -5940);
  EXPECT_FLOAT_EQ(ContentX(), 5940) << "SetRoomSelector(0) shows the first page";
}

TEST_F(RoomSelectorTest, ContainerStartsCentredOnItsWidthBeforeThePageIsSet) {
  Build(12);
  pager->_currentPage = 3;
  // Running the setup again must respect a page chosen beforehand: page 3 rests at 5940 - 3 * 1080
  // = 2700.
  pager->InitScrollSystem();
  EXPECT_FLOAT_EQ(ContentX(), pager->_pagePositions[3].x);
  EXPECT_EQ(pager->GetSelectedRoomID(), 3);
}

TEST_F(RoomSelectorTest, SetPageClampsToThePages) {
  Build(12);
  struct Case { int asked, shown; };
  for (auto c : {Case{20, 11}, Case{-3, 0}, Case{5, 5}}) {
    pager->SetPage(c.asked);
    EXPECT_EQ(pager->GetSelectedRoomID(), c.shown) << c.asked;
    EXPECT_FLOAT_EQ(ContentX(), pager->_pagePositions[c.shown].x) << c.asked;
  }
}

TEST_F(RoomSelectorTest, SwipesMoveOnePageAndSlowDragsSnap) {
  struct Case {
    const char* name;
    float dx;
    double seconds;
    int page;
  };
  // A release counts as a swipe when it is both quick and long enough; otherwise the nearest page
  // wins. In the third row the drag is longer than the 1080 limit: the content ends near 5940 -
  // 1300 = 4640, closest to page 1 at 4860.
  const Case cases[] = {
      {"quick swipe to the left", -150, 0.2, 1},
      {"the same drag held too long snaps back", -150, 0.5, 0},
      {"a quick drag past a whole page snaps to the nearest", -1300, 0.2, 1},
      {"a quick drag shorter than the distance threshold snaps back", -60, 0.1, 0},
  };
  for (const auto& c : cases) {
    Build(12);
    Drag("Canvas/View", {c.dx, 0}, c.seconds);
    EXPECT_EQ(pager->GetSelectedRoomID(), c.page) << c.name;
    Step(2);
    EXPECT_FLOAT_EQ(ContentX(), pager->_pagePositions[c.page].x) << c.name << ": glides to rest on the page";
    // The old canvas must go before the next Build, because Drag finds the view by a path that
    // both would share.
    Destroy(GameObject::FindPath("Canvas"));
    Frames(1);
  }
}

TEST_F(RoomSelectorTest, QuickSwipeBackFromTheFirstPageStaysOnIt) {
  Build(12);
  Drag("Canvas/View", {150, 0}, 0.2);
  EXPECT_EQ(pager->GetSelectedRoomID(), 0);
}

TEST_F(RoomSelectorTest, QuickSwipeOnTheLastPageStartsNoGlide) {
  Build(12);
  // Let the view follow the finger past its end, so that only the pager decides.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  pager->SetPage(11);
  Drag("Canvas/View", {-150, 0}, 0.2);
  EXPECT_EQ(pager->GetSelectedRoomID(), 11);
  EXPECT_FALSE(pager->_lerp);
}

TEST_F(RoomSelectorTest, GlideCoversASixthPerFrameAndStopsWithinHalfAUnit) {
  Build(12);
  pager->LerpToPage(1);
  EXPECT_EQ(pager->GetSelectedRoomID(), 1) << "the page changes at once";
  float start = ContentX(), target = pager->_pagePositions[1].x;
  Frames(1);
  // From page 0 at 5940 to page 1 at 4860 is 1080 units, so the first frame covers 180 and leaves
  // the content at 5760.
  EXPECT_NEAR(ContentX(), start + (target - start) / 6, 0.01);
  // Gives the view some speed, so that the zero checked below has to come from the end of the
  // glide.
  scroll->velocity = {123, 0};
  Step(3);
  EXPECT_FLOAT_EQ(ContentX(), target);
  EXPECT_FALSE(pager->_lerp);
  EXPECT_EQ(scroll->velocity, (Vector2{0, 0})) << "a finished glide stops the view";
}

TEST_F(RoomSelectorTest, ArrowButtonsMoveOnePageWithinBounds) {
  Build(3);
  pager->PreviousScreen();
  EXPECT_EQ(pager->GetSelectedRoomID(), 0);
  pager->NextScreen();
  pager->NextScreen();
  pager->NextScreen();
  EXPECT_EQ(pager->GetSelectedRoomID(), 2);
}

TEST_F(RoomSelectorTest, NearestPageKeepsTheEarlierOnATie) {
  Build(4);
  // With four pages, pages 1 and 2 rest at 540 and -540; the midpoint 0 is equally far from both.
  pager->_container->anchoredPosition.x = (pager->_pagePositions[1].x + pager->_pagePositions[2].x) / 2;
  EXPECT_EQ(pager->GetNearestPage(), 1);
}

TEST_F(RoomSelectorTest, AmbiguousDirectionFallsBackToHorizontalWithAWarning) {
  Build(4, true, true);
  EXPECT_TRUE(pager->_horizontal);
  EXPECT_TRUE(log->Contains("Confusing setting of horizontal/vertical direction. Default set to horizontal."));
}

TEST_F(RoomSelectorTest, VerticalPagerStacksPagesTopDown) {
  Build(3, false, true);
  EXPECT_FALSE(pager->_horizontal);
  EXPECT_EQ(pager->_fastSwipeThresholdMaxLimit, 600);
  // Three pages of 600 make 1800, so the top page is centred at 900 - 300 = 600.
  EXPECT_FLOAT_EQ(pager->_container->gameObject->GetChild(0)->transform().anchoredPosition.y, 600);
  EXPECT_FLOAT_EQ(pager->_pagePositions[2].y, 600);
}

}  // namespace
