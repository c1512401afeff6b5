/*
 * Drives short scripts through the runner against a live UI and checks what they did to the focus,
 * the click counts and the log. A fresh runner is made for each script, while the canvas and the
 * focus carry over from one script to the next.
 */
#include <string>

#include "engine/script/ScriptRunner.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::ScriptRunner;

// The script lines a keyboard tour and a readability check use.
class ScriptRunnerKeysAndContrastTest : public uitest::UiTest {
 protected:
  void Run(const std::string& script) {
    ScriptRunner runner(*engine, *platform, dataDir);
    runner.LoadText(script);
    // BeforeFrame goes first so that input from the script is there for the frame that follows.
    // The cap of 60 frames turns a script that never ends into a failure instead of a hang.
    for (int i = 0; i < 60 && !runner.finished(); ++i) {
      runner.BeforeFrame();
      Frames(1);
    }
    ASSERT_TRUE(runner.finished());
    ASSERT_FALSE(runner.failed()) << runner.error();
  }
  engine::Text* LabelOn(engine::GameObject* parent, const std::string& text, engine::Color colour) {
    auto* label = Box(parent, "Label", {300, 60})->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 30;
    label->color = colour;
    return label;
  }
};

TEST_F(ScriptRunnerKeysAndContrastTest, ArrowAndShiftKeysMoveTheFocus) {
  int a = 0, b = 0, c = 0;
  engine::Button* left = CountingButton(canvas, "Left", a, {-300, 0});
  engine::Button* middle = CountingButton(canvas, "Middle", b, {0, 0});
  CountingButton(canvas, "Below", c, {0, -300});
  Frames(1);
  // Right moves from Left to Middle, and Space then presses it, so b becomes 1.
  Run("key Tab\nkey Right\nkey Space\n");
  EXPECT_EQ(engine->events().focused(), middle);
  EXPECT_EQ(b, 1);
  // Starts from Middle, where the last script left the focus. Down and Enter press Below, then two
  // steps back go through Middle to Left.
  Run("key Down\nkey Enter\nkey Shift+Tab\nkey Shift+Tab\n");
  EXPECT_EQ(c, 1);
  EXPECT_EQ(engine->events().focused(), left);
}

TEST_F(ScriptRunnerKeysAndContrastTest, ContrastLogsTheTextsThatStandOutTooLittle) {
  auto* panel = Picture(canvas, "Panel", {800, 400}, {0, 0}, engine::Color::White());
  LabelOn(Box(panel->gameObject, "Readable", {300, 60}, {0, 100}), "Plain ink", engine::Color::Black());
  LabelOn(Box(panel->gameObject, "Faint", {300, 60}, {0, -100}), "Pale grey", engine::Color::Hex(0xaaaaaa));
  Frames(1);
  // Black on white is 21:1 and passes. For #aaaaaa the luminance is about 0.402, so the ratio is
  // 1.05 / 0.452 = 2.32, under the 4.5 needed.
  Run("contrast panel\n");
  EXPECT_EQ(log->Count("Low contrast on panel: "), 1);
  EXPECT_TRUE(log->Contains("Low contrast on panel: \"Pale grey\" 2.32:1, needs 4.5:1 (#aaaaaa on #ffffff)"));
  EXPECT_TRUE(log->Contains("Contrast on panel: 2 texts, lowest 2.32:1"));
}

}  // namespace
