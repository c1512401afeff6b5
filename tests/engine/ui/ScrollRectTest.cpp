/*
 * Drags a large content rectangle under a smaller viewport and checks where it stops, how it
 * glides and who is told about it. Position is read from the content's anchoredPosition, which
 * starts at zero, goes negative in x as the content moves left and positive in y as it moves up.
 * Drag offsets use window coordinates, so their y has the opposite sign. Several tests switch
 * inertia off so that releasing the finger adds no glide to the position they compare.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

// Listens to drags on the scroll view's own object, the way a pager would.
class DragRecorder : public Component, public IDragHandler {
 public:
  void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
  void OnDrag(const PointerEventData&) override {
    Note("drag");
    // Sampled inside the event, so the list shows whether the scroll view had already moved the
    // content when this handler was called. Without a content only the phase is noted.
    if (content) dragXs.push_back(content->anchoredPosition.x);
  }
  void OnEndDrag(const PointerEventData&) override { Note("end"); }

  RectTransform* content = nullptr;
  std::vector<std::string> phases;
  std::vector<float> dragXs;  // the content's x at each drag event

 private:
  void Note(const char* phase) { phases.push_back(phase); }
};

// A 400 x 300 viewport at the canvas centre, masked, over a 1200 x 900 content whose top-left
// corner starts at the viewport's top-left corner. The content may move x in [-800, 0], y in [0, 600].
class ScrollRectTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject* view = Picture(canvas, "Scroll", {400, 300}, {}, Color::Clear())->gameObject;
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    Image* body = Picture(view, "Content", {1200, 900}, {}, Color::Hex(0x446688));
    content = &body->transform();
    // Anchors and pivot all sit at a top-left corner, so anchoredPosition is the offset between
    // the two top-left corners. The limits follow from the sizes: 400 - 1200 = -800 in x and 900 -
    // 300 = 600 in y.
    content->anchorMin = content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    scroll->content = content;
    Frames(1);
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ADragMovesTheContentOnTheAllowedAxesOnly) {
  scroll->inertia = false;
  scroll->vertical = false;
  Drag("Canvas/Scroll", {-300, 100}, 0.2);
  EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);

  // The axes swap without resetting the content, so x must keep the -300 of the first drag while
  // the new -200 is ignored.
  scroll->horizontal = false;
  scroll->vertical = true;
  Drag("Canvas/Scroll", {-200, -150}, 0.2);  // window y grows downwards, so this is upwards
  EXPECT_NEAR(content->anchoredPosition.x, -300, 1e-3);
  EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3);
}

TEST_F(ScrollRectTest, ReleasedContentGlidesAndSlowsByTheDecelerationRate) {
  // At about 1500 units a second the glide would carry the content roughly 750 further, from -300
  // to beyond the edge at -800. Without limits the pure slowdown can be measured.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  Drag("Canvas/Scroll", {-300, 0}, 0.2);
  float releasedAt = content->anchoredPosition.x;
  float v0 = scroll->velocity.x;
  ASSERT_LT(v0, -500) << "the drag's speed carries over";

  Step(1.0);
  EXPECT_LT(content->anchoredPosition.x, releasedAt - 100) << "it keeps moving the same way";
  // The speed is multiplied by 0.135 over a second, so -1500 would become about -202. The
  // tolerance scales with the starting speed.
  EXPECT_NEAR(scroll->velocity.x, v0 * 0.135f, std::fabs(v0) * 1e-3f);

  Step(10);
  // Repeated multiplication alone would only approach zero, so the exact comparison depends on the
  // cut-off.
  EXPECT_EQ(scroll->velocity.x, 0) << "a crawl below one unit a second stops";
  float restedAt = content->anchoredPosition.x;
  Step(0.5);
  EXPECT_EQ(content->anchoredPosition.x, restedAt);
}

TEST_F(ScrollRectTest, SettingTheVelocityToZeroStopsAGlide) {
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  Drag("Canvas/Scroll", {-300, 0}, 0.2);
  ASSERT_NE(scroll->velocity.x, 0);
  scroll->velocity = {};
  // Read after the velocity is cleared, so movement during the drag does not count.
  float at = content->anchoredPosition.x;
  Step(0.5);
  EXPECT_EQ(content->anchoredPosition.x, at);

  // And a velocity set from outside moves it.
  scroll->velocity = {0, 200};
  Frames(1);
  EXPECT_GT(content->anchoredPosition.y, 0);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // The finger asks for x = 300 but the content stays at 0. Inertia is on, so the second after the
  // release also tests that the glide stays inside.
  Drag("Canvas/Scroll", {300, -200}, 0.2);  // right and up: past the left edge, into range on y
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-2);
  Step(1);
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-2);

  // Only 800 of the 1500 units are available; the rest is dropped.
  Drag("Canvas/Scroll", {-1500, 0}, 0.2);
  EXPECT_NEAR(content->anchoredPosition.x, -800, 1e-2);
  Step(1);
  EXPECT_NEAR(content->anchoredPosition.x, -800, 1e-2) << "the glide does not push past the edge";
  EXPECT_EQ(scroll->velocity.x, 0);
  // The first drag left y gliding by an amount that is not fixed here, so just its range is
  // checked.
  EXPECT_GE(content->anchoredPosition.y, 0);
  EXPECT_LE(content->anchoredPosition.y, 600);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastTheEdgeAndSpringsBack) {
  // The movement type is not set, so this relies on elastic being the default. With inertia off,
  // the way back is the work of the spring alone.
  scroll->inertia = false;
  Drag("Canvas/Scroll", {200, 0}, 0.2);
  float stretched = content->anchoredPosition.x;
  EXPECT_GT(stretched, 0);
  EXPECT_LT(stretched, 200) << "pulling past the edge gives less than the finger moved";
  Step(1);
  // A small remainder is allowed after one second; two more must bring the offset to exactly zero.
  EXPECT_NEAR(content->anchoredPosition.x, 0, 0.5);
  Step(2);
  EXPECT_EQ(scroll->BoundsOffset(), Vector2{}) << "it comes to rest inside";
}

TEST_F(ScrollRectTest, OtherDragHandlersOnTheObjectHearEveryPhaseAfterTheMove) {
  scroll->inertia = false;
  auto* pager = scroll->gameObject->AddComponent<DragRecorder>();
  pager->content = content;
  std::vector<std::string> signalled;
  scroll->onBeginDrag.AddListener([&](const PointerEventData&) { signalled.push_back("begin"); });
  scroll->onDrag.AddListener([&](const PointerEventData&) { signalled.push_back("drag"); });
  scroll->onEndDrag.AddListener([&](const PointerEventData&) { signalled.push_back("end"); });

  Drag("Canvas/Scroll", {-240, 0}, 0.2);
  // Stops the test here if too few events came, because phases[1] is read below.
  ASSERT_GE(pager->phases.size(), 3u);
  EXPECT_EQ(pager->phases.front(), "begin");
  EXPECT_EQ(pager->phases.back(), "end");
  EXPECT_EQ(pager->phases[1], "drag");
  // The signals and the component must agree on the number of events as well as on their order.
  EXPECT_EQ(signalled, pager->phases);
  // 12 moves of 20: the first event already sees the content moved with the finger.
  ASSERT_FALSE(pager->dragXs.empty());
  EXPECT_NEAR(pager->dragXs.front(), -20, 1e-3);
  EXPECT_NEAR(pager->dragXs.back(), -240, 1e-3);

  // A disabled handler stays on the object but must hear nothing. The list is cleared first so
  // that old entries cannot hide a new one.
  pager->SetEnabled(false);
  pager->phases.clear();
  Drag("Canvas/Scroll", {-20, 0}, 0.2);
  EXPECT_TRUE(pager->phases.empty());
}

TEST_F(ScrollRectTest, ButtonsInsideStillTakeTapsButADragScrollsInstead) {
  scroll->inertia = false;
  int clicks = 0;
  // The content's centre starts at (400, -300) on the canvas, so this offset puts the button at
  // (0, 0).
  CountingButton(content->gameObject, "Row", clicks, {-400, 300});  // at the viewport's centre
  Frames(1);
  Tap("Canvas/Scroll/Content/Row");
  EXPECT_EQ(clicks, 1);

  // The finger goes down and up again starting on the button, yet the movement turns it into a
  // scroll, so the count stays at 1.
  Drag("Canvas/Scroll/Content/Row", {-100, 0}, 0.2);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(content->anchoredPosition.x, -100, 1e-3);
}

}  // namespace
