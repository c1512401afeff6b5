/*
 * Checks which object receives a tap, given overlap, canvas order, masks, rotation and window
 * size. Each test builds panels on the canvas made in SetUp and adds click counters to the ones
 * that should react. Taps are then sent to an object's path or to a screen point, and the counters
 * show who got them. Panels draw their own box, so what is hit can be compared with what is drawn.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

struct Panel : Graphic {
  void Populate(DrawList& list, const Canvas& canvas) override { list.Add(Box(canvas)); }
};

struct Clickable : Component, IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

class HitTestTest : public testsupport::EngineTest {
 protected:
  GameObject* canvas = nullptr;
  GameObject* MakePanel(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    auto* o = parent->AddChild(name);
    o->transform().anchoredPosition = pos;
    o->transform().sizeDelta = size;
    o->AddComponent<Panel>();
    return o;
  }
  void SetUp() override {
    // The base set-up comes first, because MakeCanvas builds on what it prepares.
    EngineTest::SetUp();
    canvas = MakeCanvas();
  }
};

TEST_F(HitTestTest, TapReachesTheButtonAndBubblesFromItsLabel) {
  auto* button = MakePanel(canvas, "Button", {0, 0}, {300, 100});
  auto* click = button->AddComponent<Clickable>();
  MakePanel(button, "Label", {0, 0}, {200, 50});
  // The label has no click handler of its own, so the click climbs to its parent, the button.
  Tap("Canvas/Button/Label");
  EXPECT_EQ(click->clicks, 1);
  TapAt({10, 10});  // far corner of the window: nothing there
  EXPECT_EQ(click->clicks, 1);
}

TEST_F(HitTestTest, AShownPopupCatchesTapsForWhatLiesBeneath) {
  auto* button = MakePanel(canvas, "Button", {0, 0}, {300, 100});
  auto* click = button->AddComponent<Clickable>();
  auto* popup = MakePanel(canvas, "Popup", {0, 0}, {1920, 1080});
  // The popup has no click handler either. Lying on top as the later sibling and being a raycast
  // target is enough to swallow the tap.
  Tap("Canvas/Button");
  EXPECT_EQ(click->clicks, 0);
  popup->SetActive(false);
  Tap("Canvas/Button");
  EXPECT_EQ(click->clicks, 1);
  popup->SetActive(true);
  popup->GetComponent<Panel>()->raycastTarget = false;  // a decoration that lets taps through
  Tap("Canvas/Button");
  EXPECT_EQ(click->clicks, 2);
}

TEST_F(HitTestTest, LaterCanvasesLieOnTop) {
  auto* button = MakePanel(canvas, "Button", {0, 0}, {300, 100});
  auto* click = button->AddComponent<Clickable>();
  auto* overlay = MakeCanvas("Overlay");
  // The sorting order decides, not the order of creation: 10 puts the overlay above the button's
  // canvas, and -10 further down puts it below.
  overlay->GetComponent<Canvas>()->sortingOrder = 10;
  MakePanel(overlay, "Fade", {0, 0}, {1920, 1080});
  Tap("Canvas/Button");
  EXPECT_EQ(click->clicks, 0);
  overlay->GetComponent<Canvas>()->sortingOrder = -10;
  Tap("Canvas/Button");
  EXPECT_EQ(click->clicks, 1);
}

TEST_F(HitTestTest, MaskHidesChildrenOutsideIt) {
  auto* viewport = MakePanel(canvas, "Viewport", {0, 0}, {400, 400});
  viewport->AddComponent<RectMask>();
  // Otherwise the viewport itself could catch taps, and the test is about its children.
  viewport->GetComponent<Panel>()->raycastTarget = false;
  auto* inside = MakePanel(viewport, "Inside", {0, 0}, {100, 100});
  // The viewport reaches 200 units to each side of its centre. This panel spans 550 to 650, wholly
  // outside the mask.
  auto* outside = MakePanel(viewport, "Outside", {600, 0}, {100, 100});
  auto* c1 = inside->AddComponent<Clickable>();
  auto* c2 = outside->AddComponent<Clickable>();
  Tap("Canvas/Viewport/Inside");
  Tap("Canvas/Viewport/Outside");
  EXPECT_EQ(c1->clicks, 1);
  EXPECT_EQ(c2->clicks, 0);
}

TEST_F(HitTestTest, ReleaseAwayFromThePressedButtonIsNoClick) {
  auto* a = MakePanel(canvas, "A", {-500, 0}, {200, 200});
  auto* b = MakePanel(canvas, "B", {500, 0}, {200, 200});
  auto* ca = a->AddComponent<Clickable>();
  auto* cb = b->AddComponent<Clickable>();
  // No frame has run since the panels were placed, so the layout is brought up to date before
  // their screen centres are read.
  engine->Layout();
  platform->PushEvent(InputEvent::Pointer(InputEvent::Kind::PointerDown, EventSystem::ScreenCenterOf(a)));
  platform->PushEvent(InputEvent::Pointer(InputEvent::Kind::PointerUp, EventSystem::ScreenCenterOf(b)));
  Frames(1);
  EXPECT_EQ(ca->clicks + cb->clicks, 0);
}

TEST_F(HitTestTest, RotatedAndScaledRectanglesAreHitWhereTheyAreDrawn) {
  auto* bar = MakePanel(canvas, "Bar", {0, 0}, {400, 40});
  auto* click = bar->AddComponent<Clickable>();
  bar->transform().localEulerAngles = {0, 0, 90};  // now a tall thin bar
  engine->Layout();
  Vector2 c = EventSystem::ScreenCenterOf(bar);
  TapAt({c.x + 150, c.y});  // would hit when lying flat
  EXPECT_EQ(click->clicks, 0);
  // Turned by 90 degrees, the 400 by 40 bar reaches 200 up and down but only 20 sideways. A point
  // 150 away therefore hits vertically and misses horizontally.
  TapAt({c.x, c.y - 150});
  EXPECT_EQ(click->clicks, 1);
  bar->transform().localEulerAngles = {0, 0, 0};
  bar->transform().localScale = {0.5f, 0.5f, 1};
  // At half scale the bar reaches only 100 sideways, so the tap at 150 misses and the count stays
  // at 1.
  TapAt({c.x + 150, c.y});  // outside the half-size bar
  EXPECT_EQ(click->clicks, 1);
}

TEST_F(HitTestTest, CanvasScalesToTheWindow) {
  platform->SetScreenSize(960, 540);
  auto* box = MakePanel(canvas, "Box", {0, 0}, {100, 100});
  Frames(1);
  const auto& cmds = engine->drawList().Commands();
  // Only the box draws, and the check must stop the test before cmds[0] is read from an empty
  // list.
  ASSERT_EQ(cmds.size(), 1u);
  // The window is half of 1920x1080, so 100 units become 50 pixels, and the centre lies at 960 / 2
  // = 480.
  EXPECT_NEAR(cmds[0].size.x, 50, 1e-3);
  EXPECT_NEAR(cmds[0].center.x, 480, 1e-3);
  (void)box;
}

}  // namespace
