/*
 * Drives panel animations, pop-ups and the message panel on a test canvas and checks what they
 * have done after measured amounts of game time. An animation entry pairs an object with a kind of
 * movement. A test either calls Animate on the entry directly or hands a list of entries to a
 * manager on a hidden panel and then activates that panel. Poses are read between steps, so the
 * checks depend on the order of showing, stepping and reading. The pop-up and message tests follow
 * the same pattern without entries, checking visibility, size and text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimationManager.h"
#include "game/ui/PopupManager.h"
#include "game/ui/ShowMessegePanel.h"
#include "support/EngineTest.h"

using namespace engine;
using game::AnimationManager;
using game::MyAnimation;

namespace {

using Kind = MyAnimation::AnimTypes;

class PresentationTest : public testsupport::EngineTest {
 protected:
  GameObject* canvas = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    canvas = MakeCanvas();
  }
  GameObject* Item(GameObject* parent, const std::string& name, Vector2 pos = {}) {
    auto* o = parent->AddChild(name);
    o->transform().anchoredPosition = pos;
    o->AddComponent<Image>();
    return o;
  }
  // The short default duration keeps the timelines in these tests easy to add up. Displacement
  // stays 0 unless a test needs a slide, so scale-only kinds can leave it out.
  MyAnimation Entry(GameObject* o, Kind kind, float duration = 0.3f, float displacement = 0) {
    MyAnimation a;
    a.objectToAnim = o;
    a.animTypes = kind;
    a.duration = duration;
    a.displacement = displacement;
    return a;
  }
  // A hidden panel with a manager; showing it plays the set.
  AnimationManager* Panel(const std::string& name, std::vector<MyAnimation> entries,
                          AnimationManager::AnimSeqType type = AnimationManager::AnimSeqType::OneByOne) {
    auto* panel = canvas->AddChild(name);
    // The panel must be inactive before the manager is added. Otherwise the manager could start
    // playing before its type and entries are set, and a later SetActive(true) would not count as
    // a fresh showing.
    panel->SetActive(false);
    auto* m = panel->AddComponent<AnimationManager>();
    m->animSeqType = type;
    m->objectsToAnimate = std::move(entries);
    return m;
  }
};

// With three entries the punch shrinks by a sixth each time: 0.6, then 0.6 - 0.1667 = 0.4333, then
// 0.2667. The sequence has two children and the punch is the second. The displacement of 100 does
// not affect the punch amount.
TEST_F(PresentationTest, OneByOneScalesThePunchOfEachEntryByItsIndex) {
  auto* m = Panel("P", {});
  for (int i = 0; i < 3; ++i)
    m->objectsToAnimate.push_back(Entry(Item(m->gameObject, "I" + std::to_string(i)), Kind::MoveXPunch, 0.3f, 100));
  m->gameObject->SetActive(true);
  Frames(2);  // past the short pause after showing
  const float expected[] = {0.6f, 0.4333f, 0.2667f};
  for (int i = 0; i < 3; ++i) {
    auto seq = m->objectsToAnimate[i].lastSequence();
    ASSERT_NE(seq, nullptr);
    auto children = seq->Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(children[1]->IsPunch());
    EXPECT_NEAR(children[1]->PunchAmount().y, expected[i], 1e-3) << "entry " << i;
  }
}

// The starting pose is read straight after Animate with no step in between, so Animate itself has
// to apply it; setting it on the first update would show the item at rest for a moment. Stepping 3
// seconds then leaves ample time for the delay and the movement to finish.
TEST_F(PresentationTest, EveryKindStartsFromItsOwnPoseAndEndsAtRest) {
  struct Case {
    const char* name;
    Kind kind;
    Vector3 startScale;
    Vector2 startPos;
  };
  const Case cases[] = {
      {"centre punch grows from nothing", Kind::CentrePunch, {0, 0, 0}, {0, 0}},
      {"vertical punch opens in height", Kind::VerticalPunch, {1, 0, 0}, {0, 0}},
      {"horizontal punch opens in width", Kind::HorizontalPunch, {0, 1, 0}, {0, 0}},
      {"move-x punch slides in from the left", Kind::MoveXPunch, {1, 1, 1}, {-200, 0}},
      {"move-y punch rises from below", Kind::MoveYPunch, {1, 1, 1}, {0, -200}},
      {"horizontal move", Kind::HorizontalMove, {1, 1, 1}, {-200, 0}},
      {"vertical move", Kind::VerticalMove, {1, 1, 1}, {0, -200}},
      {"move from a given point", Kind::Move, {1, 1, 1}, {300, 400}},
  };
  for (const auto& c : cases) {
    GameObject* o = Item(canvas, c.name);
    MyAnimation a = Entry(o, c.kind, 0.3f, 200);
    // Set for each case, but it should show only in the Move row. The other sliding kinds take
    // their offset from the single displacement of 200, on one axis and with a negative sign.
    a.displacementVector = {300, 400, 0};
    a.Animate(0.1f, 0.5f);
    EXPECT_EQ(o->transform().localScale, c.startScale) << c.name;
    EXPECT_NEAR(o->transform().anchoredPosition.x, c.startPos.x, 1e-3) << c.name;
    EXPECT_NEAR(o->transform().anchoredPosition.y, c.startPos.y, 1e-3) << c.name;
    Step(3);
    EXPECT_NEAR(o->transform().localScale.x, 1, 1e-3) << c.name;
    EXPECT_NEAR(o->transform().localScale.y, 1, 1e-3) << c.name;
    EXPECT_NEAR(o->transform().anchoredPosition.x, 0, 1e-2) << c.name;
    EXPECT_NEAR(o->transform().anchoredPosition.y, 0, 1e-2) << c.name;
  }
}

// The wheel begins at 45 degrees to prove that its old angle is dropped: it ends at 190, where
// adding the old angle would give 235. The badge covers the looping kind, which has no end pose to
// check.
TEST_F(PresentationTest, RotateAndCircularPunch) {
  GameObject* wheel = Item(canvas, "Wheel");
  wheel->transform().localEulerAngles = {0, 0, 45};
  MyAnimation spin = Entry(wheel, Kind::Rotate360, 0.5f);
  spin.Animate(0, 0);
  EXPECT_FLOAT_EQ(wheel->transform().localEulerAngles.z, 0) << "the rotation is reset first";
  Step(1);
  EXPECT_NEAR(wheel->transform().localEulerAngles.z, 190, 1e-3);

  GameObject* badge = Item(canvas, "Badge");
  MyAnimation wobble = Entry(badge, Kind::CirularPunch, 0.5f);
  wobble.rotationVal = 30;
  wobble.vibration = 4;
  auto seq = wobble.Animate(0, 0);
  // Ten seconds is twenty times the 0.5 second duration, so a sequence that played once would be
  // over by now.
  Step(10);
  EXPECT_TRUE(seq->IsActive()) << "the wobble loops for as long as the badge is there";
  float maxSeen = 0;
  // The angle swings through zero, so a single reading could miss the movement. Keeping the
  // largest absolute angle over 90 frames shows that it still moves and that rotationVal, 30 here,
  // limits the swing both ways.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    maxSeen = std::max(maxSeen, std::fabs(badge->transform().localEulerAngles.z));
  }
  EXPECT_GT(maxSeen, 10) << "it keeps wobbling";
  EXPECT_LE(maxSeen, 30 + 1e-3);
}

// Animate returns null for this kind, so a caller that uses the returned sequence has to allow for
// that.
TEST_F(PresentationTest, NoKindLogsAndBuildsNothing) {
  MyAnimation a = Entry(Item(canvas, "X"), Kind::none);
  EXPECT_EQ(a.Animate(0, 0), nullptr);
  EXPECT_TRUE(log->Contains("NO Anim Chosen."));
}

// Each entry takes 0.6 s, growth and then punch. The readings fall at 0.2 s (A growing), 0.8 s (B
// 0.2 s into its growth) and 1.3 s (C 0.1 s into its own). They avoid the exact handover times,
// where frame rounding could decide the result.
TEST_F(PresentationTest, OneByOnePlaysInTurnThenSwitchesOnTheFollowUp) {
  auto* first = Panel("First", {});
  GameObject* a = Item(first->gameObject, "A");
  GameObject* b = Item(first->gameObject, "B");
  first->objectsToAnimate = {Entry(a, Kind::CentrePunch, 0.3f), Entry(b, Kind::CentrePunch, 0.3f)};
  auto* second = Panel("Second", {});
  GameObject* c = Item(second->gameObject, "C");
  second->objectsToAnimate = {Entry(c, Kind::CentrePunch, 0.3f)};
  second->SetEnabled(false);  // waits, switched off, for the first panel
  // The panel object is active while its manager is disabled, so C stays visible at full size. The
  // first manager later enables the second one through callBackObject, which works because doCall
  // is set.
  second->gameObject->SetActive(true);
  first->doCall = true;
  first->callBackObject = second->gameObject;

  first->gameObject->SetActive(true);
  Step(0.2);
  EXPECT_GT(a->transform().localScale.x, 0.1f) << "the first entry is growing";
  EXPECT_EQ(b->transform().localScale.x, 0) << "the second waits its turn";
  EXPECT_EQ(c->transform().localScale.x, 1) << "the follow-up has not started";
  Step(0.6);  // A has grown and punched (0.3 + 0.3)
  EXPECT_GT(b->transform().localScale.x, 0.0f);
  EXPECT_FALSE(second->enabled());
  Step(0.5);  // B has finished at 1.2 s
  EXPECT_TRUE(second->enabled());
  EXPECT_LT(c->transform().localScale.x, 1.0f) << "the follow-up plays its own set";
}

// At 0.15 s both items are halfway through their growth. Equal scales show that neither waited for
// the other, while the check against 0.1 rules out both still being at zero.
TEST_F(PresentationTest, AtOnceStartsEveryEntryTogether) {
  auto* m = Panel("P", {}, AnimationManager::AnimSeqType::AtOnce);
  GameObject* a = Item(m->gameObject, "A");
  GameObject* b = Item(m->gameObject, "B");
  m->objectsToAnimate = {Entry(a, Kind::CentrePunch, 0.3f), Entry(b, Kind::CentrePunch, 0.3f)};
  m->gameObject->SetActive(true);
  Step(0.15);
  EXPECT_GT(a->transform().localScale.x, 0.1f);
  EXPECT_NEAR(a->transform().localScale.x, b->transform().localScale.x, 1e-4);
}

// The first run leaves the item at full size, so a scale below 0.5 two frames after the second
// showing means that the entry went back to its starting pose and is growing again.
TEST_F(PresentationTest, ShowingAgainReplaysTheSet) {
  auto* m = Panel("P", {});
  GameObject* a = Item(m->gameObject, "A");
  m->objectsToAnimate = {Entry(a, Kind::CentrePunch, 0.3f)};
  m->gameObject->SetActive(true);
  Step(2);
  EXPECT_NEAR(a->transform().localScale.x, 1, 1e-3);
  m->gameObject->SetActive(false);
  m->gameObject->SetActive(true);
  Frames(2);
  EXPECT_LT(a->transform().localScale.x, 0.5f);
}

// The manager sits on the canvas and not on the pop-up, so hiding the pop-up does not deactivate
// the object that runs the delay. The readings at 0.4 s and 0.6 s bracket the half second.
TEST_F(PresentationTest, PopupHidesHalfASecondAfterItIsAskedTo) {
  GameObject* panel = Item(canvas, "Popup");
  panel->SetActive(false);
  auto* manager = canvas->AddComponent<game::PopupManager>();
  manager->popUpPanel = panel;
  manager->showThePanel();
  EXPECT_TRUE(panel->activeSelf());
  manager->hideThePanel();
  Step(0.4);
  EXPECT_TRUE(panel->activeSelf()) << "the closing animation is still playing";
  Step(0.2);
  EXPECT_FALSE(panel->activeSelf());
  manager->showThePanel();
  EXPECT_EQ(panel->transform().localScale, (Vector3{1, 1, 1})) << "shown again at full size";

  manager->hideThePanel();
  Step(0.2);
  manager->showThePanel();  // changed their mind
  // One second passes the moment when the earlier hide would have fired, 0.3 s after this showing.
  // Showing must therefore cancel both the pending hide and the shrinking, or the panel would
  // vanish or stay small.
  Step(1);
  EXPECT_TRUE(panel->activeSelf()) << "a pending hide does not close the re-opened pop-up";
  EXPECT_NEAR(panel->transform().localScale.x, 1, 1e-4);
}

// A refused call returns false and leaves both texts as they were, so the caller has to keep the
// message and try again. Close is what makes the panel accept the next one.
TEST_F(PresentationTest, MessagePanelRefusesASecondMessageWhileShowing) {
  GameObject* panel = Item(canvas, "Message");
  auto* title = Item(panel, "Title")->AddComponent<Text>();
  auto* msg = Item(panel, "Msg")->AddComponent<Text>();
  panel->SetActive(false);
  auto* show = panel->AddComponent<game::ShowMessegePanel>();
  show->titleText = title;
  show->msgText = msg;
  EXPECT_TRUE(show->ShowReward("Reward", "20 GEMS"));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(show->ShowReward("Other", "5 KEYS"));
  EXPECT_EQ(title->text, "Reward");
  EXPECT_EQ(msg->text, "20 GEMS");
  show->Close();
  EXPECT_TRUE(show->ShowReward("Other", "5 KEYS"));
  EXPECT_EQ(msg->text, "5 KEYS");
}

}  // namespace
