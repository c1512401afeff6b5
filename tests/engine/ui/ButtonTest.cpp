/*
 * Drives buttons and toggles through simulated input on a small canvas, and checks the signal type
 * that carries their events. A typical test adds a button whose clicks are counted in a local
 * variable, sends taps, presses or keys through the fixture, then compares the count or the colour
 * and scale left on the widgets. Changes made directly to a widget are followed by a frame
 * wherever the test then reads a tint or the draw list. The signal tests need no canvas and call
 * the signal directly.
 */
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

class ButtonTest : public uitest::UiTest {};

TEST_F(ButtonTest, ATapRunsOnClickOnce) {
  int clicks = 0;
  CountingButton(canvas, "Button", clicks);
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 2);
}

// A click can arrive by pointer or by keyboard, so both ways are tried while the button is off.
// SetFocus puts the button in line for Enter without a tap. The last tap shows that the flag alone
// was holding the clicks back.
TEST_F(ButtonTest, ANonInteractableButtonIgnoresTapsAndEnter) {
  int clicks = 0;
  Button* button = CountingButton(canvas, "Button", clicks);
  button->interactable = false;
  Tap("Canvas/Button");
  engine->events().SetFocus(button);
  Key(KeyCode::Enter);
  EXPECT_EQ(clicks, 0);

  button->interactable = true;
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AShownPopupCatchesTheTapUntilItIsHidden) {
  int clicks = 0;
  CountingButton(canvas, "Button", clicks);
  // The popup is added after the button, so as a later sibling it lies on top. It has no click
  // handler of its own, yet its image still stops the tap from reaching the button.
  Image* popup = Picture(canvas, "Popup", {600, 400}, {}, Color::Hex(0x202020));

  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 0) << "the pop-up lies on top and takes the tap";

  popup->gameObject->SetActive(false);
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TextOnTopLetsTapsThroughUnlessItIsARaycastTarget) {
  int clicks = 0;
  CountingButton(canvas, "Button", clicks);
  // The caption covers the same middle of the canvas as the button. A new Text lets taps through,
  // unlike the popup image in the test above; setting raycastTarget makes it catch them, so the
  // count stays at 1.
  auto* label = Box(canvas, "Caption", {600, 400})->AddComponent<Text>();
  label->text = "over the button";

  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);

  label->raycastTarget = true;
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AMaskHidesTapsOnPartsOfItsChildrenOutsideIt) {
  GameObject* viewport = Box(canvas, "Viewport", {400, 400});
  viewport->AddComponent<RectMask>();
  int inside = 0, outside = 0;
  CountingButton(viewport, "Inside", inside, {0, 0});
  // The viewport is 400 wide and so reaches 200 units from its centre, while this button is
  // centred 400 units to the right, beyond the mask's edge.
  CountingButton(viewport, "Outside", outside, {400, 0});

  Tap("Canvas/Viewport/Inside");
  Tap("Canvas/Viewport/Outside");
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0);
}

TEST_F(ButtonTest, EnterClicksTheFocusedButton) {
  int first = 0, second = 0;
  CountingButton(canvas, "First", first, {-300, 0});
  CountingButton(canvas, "Second", second, {300, 0});
  Tap("Canvas/Second");  // a tap also gives the focus
  Key(KeyCode::Enter);
  EXPECT_EQ(first, 0);
  // The tap counted one click and Enter the second.
  EXPECT_EQ(second, 2);

  // Second is the last stop, so Tab wraps round to First.
  Key(KeyCode::Tab);
  Key(KeyCode::Enter);
  EXPECT_EQ(first, 1);
}

TEST_F(ButtonTest, PressingShrinksAndTintsUntilReleased) {
  int clicks = 0;
  Button* button = CountingButton(canvas, "Button", clicks);
  auto* image = button->GetComponent<Image>();
  image->color = Color{200, 100, 50, 255};
  Frames(1);

  Press(Screen({0, 0}));
  EXPECT_FLOAT_EQ(button->transform().localScale.x, 0.95f);
  // The pressed tint scales each channel by 200/255: 200 becomes 156.9 and rounds to 157, 100
  // becomes 78.4 and gives 78, 50 becomes 39.2 and gives 39.
  EXPECT_EQ(image->color, (Color{157, 78, 39, 255})) << "pressed tint multiplies the image's colour";
  Release(Screen({0, 0}));
  EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
  EXPECT_EQ(image->color, (Color{200, 100, 50, 255}));
  EXPECT_EQ(clicks, 1);

  // A colour the game gives the image later is the new base, not overwritten by the tint.
  image->color = Color{0, 255, 0, 255};
  // With the new base, green 255 * 200/255 gives 200. Releasing must bring back this green and not
  // the base remembered from the first press.
  Press(Screen({0, 0}));
  EXPECT_EQ(image->color, (Color{0, 200, 0, 255}));
  Release(Screen({0, 0}));
  EXPECT_EQ(image->color, (Color{0, 255, 0, 255}));
}

TEST_F(ButtonTest, DraggingOffTheButtonCancelsTheClickAndRestoresIt) {
  int clicks = 0;
  Button* button = CountingButton(canvas, "Button", clicks);
  Press(Screen({0, 0}));
  // The pointer leaves the button while still held down, so the release lands elsewhere. A click
  // needs both the press and the release on the button, and the shrink must be undone even though
  // no click follows.
  MoveTo(Screen({500, 300}));
  Release(Screen({500, 300}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, TurningInteractableOffShowsTheDisabledTint) {
  int clicks = 0;
  Button* button = CountingButton(canvas, "Button", clicks);
  auto* image = button->GetComponent<Image>();
  button->interactable = false;
  Frames(1);
  // The image is white, and multiplying white by a tint gives the tint itself, so the colour can
  // be compared with disabledColor directly.
  EXPECT_EQ(image->color, button->disabledColor);
  button->interactable = true;
  Frames(1);
  EXPECT_EQ(image->color, Color::White());
}

TEST_F(ButtonTest, ATargetGraphicElsewhereIsTheOneTinted) {
  int clicks = 0;
  Button* button = CountingButton(canvas, "Button", clicks);
  Image* icon = Picture(button->gameObject, "Icon", {40, 40});
  button->targetGraphic = icon;
  // The icon sits in the middle of the button, so this press lands on the child and still has to
  // reach the button above it in the tree.
  Press(Screen({0, 0}));
  EXPECT_EQ(icon->color, button->pressedColor);
  EXPECT_EQ(button->GetComponent<Image>()->color, Color::White());
  Release(Screen({0, 0}));
}

// Invoke(1) runs the first listener, which removes itself, then the adder, which adds "late" and
// removes the third listener before its turn. A listener added during a round waits for the next
// one, and one removed during a round is skipped if it has not run yet. Invoke(2) therefore
// reaches just the adder and "late".
TEST(SignalTest, ListenersMayChangeTheListWhileItFires) {
  Signal<int> signal;
  std::vector<std::string> heard;
  int selfId = 0;
  // The lambda captures selfId by reference because the id is known only once AddListener returns;
  // it must be assigned before the first Invoke.
  selfId = signal.AddListener([&](int v) {
    heard.push_back("once " + std::to_string(v));
    signal.RemoveListener(selfId);
  });
  int removed = 0;
  signal.AddListener([&](int v) {
    heard.push_back("adder " + std::to_string(v));
    if (v == 1) signal.AddListener([&](int w) { heard.push_back("late " + std::to_string(w)); });
    // This runs again in the second round with an id that is already gone, which must do no harm.
    signal.RemoveListener(removed);
  });
  removed = signal.AddListener([&](int v) { heard.push_back("removed " + std::to_string(v)); });
  // An empty listener is refused with id 0 and does not count, so the total stays at 3.
  EXPECT_EQ(signal.AddListener(nullptr), 0);
  EXPECT_EQ(signal.ListenerCount(), 3);

  signal.Invoke(1);
  signal.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"once 1", "adder 1", "adder 2", "late 2"}));

  signal.RemoveAllListeners();
  signal.Invoke(3);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(signal.ListenerCount(), 0);
}

TEST(SignalTest, ClearingFromInsideAListenerStopsTheRest) {
  Signal<> signal;
  int second = 0;
  // The listener empties the list that is being walked, so the signal has to survive losing the
  // running listener and must not go on to the second.
  signal.AddListener([&] { signal.RemoveAllListeners(); });
  signal.AddListener([&] { ++second; });
  signal.Invoke();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(signal.ListenerCount(), 0);
}

class ToggleTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Image* background = Picture(canvas, "Toggle", {80, 80});
    check = Picture(background->gameObject, "Checkmark", {60, 60}, {}, Color::Hex(0x00aa00));
    toggle = background->gameObject->AddComponent<Toggle>();
    // The toggle shows and hides this image to match its state, which is why the tests can read
    // the state from what is drawn.
    toggle->graphic = check;
    toggle->onValueChanged.AddListener([this](bool on) { changes.push_back(on); });
    Frames(1);
  }

  bool CheckmarkDrawn() const {
    // The checkmark is recognised by its colour alone, so nothing else in these tests may draw a
    // rectangle in this green. The list holds the last frame's commands: after changing the state
    // from code, run a frame before asking.
    for (auto& c : engine->drawList().Commands())
      if (c.kind == DrawCommand::Kind::Rect && c.color == Color::Hex(0x00aa00)) return true;
    return false;
  }

  Toggle* toggle = nullptr;
  Image* check = nullptr;
  std::vector<bool> changes;
};

TEST_F(ToggleTest, ATapFlipsItAndTheCheckmarkFollows) {
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(CheckmarkDrawn());

  Tap("Canvas/Toggle");
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(CheckmarkDrawn());

  Tap("Canvas/Toggle/Checkmark");  // the checkmark is part of the toggle
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(CheckmarkDrawn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, SettingTheStateNotifiesOnlyOnChange) {
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  // The second SetIsOn(true) changes nothing and the silent call skips the listeners, so a single
  // true is recorded although the toggle ends up off.
  toggle->SetIsOnWithoutNotify(false);
  Frames(1);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_FALSE(CheckmarkDrawn());
}

TEST_F(ToggleTest, ANonInteractableToggleKeepsItsState) {
  toggle->interactable = false;
  Tap("Canvas/Toggle");
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(changes.empty());
}

}  // namespace
