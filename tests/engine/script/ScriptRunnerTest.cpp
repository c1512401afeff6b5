#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/EngineTest.h"

namespace {

class ScriptRunnerTest : public testsupport::EngineTest {};

// Numbers that would overflow the counts they become are refused with the line named, as any
// other bad line is.
TEST_F(ScriptRunnerTest, NumbersBeyondWhatAScriptCanMeanAreRefused) {
  MakeCanvas();
  const char* lines[] = {
      "frames 1e300",
      "frames 99999999999",
      "frames 0",
      "drag Canvas 1e300 0 0.2",
      "drag Canvas 0 -1e39 0.2",
      "drag Canvas 10 0 1e300",
      "wait -1",
      "wait nan",
  };
  for (const char* text : lines) {
    engine::ScriptRunner runner(*engine, *platform, "");
    runner.LoadText(std::string("log before\n") + text + "\n");
    // Five frames are enough for a refusal; a huge count taken by mistake would still be running
    // and fail the check instead of hanging.
    for (int i = 0; i < 5 && !runner.finished(); ++i) {
      runner.BeforeFrame();
      Frames(1);
    }
    EXPECT_TRUE(runner.failed()) << text;
    EXPECT_EQ(runner.error().rfind("Script line 2 ", 0), 0u) << runner.error();
  }
}

TEST_F(ScriptRunnerTest, LargeButSensibleCountsAreCarriedOut) {
  MakeCanvas();
  engine::ScriptRunner runner(*engine, *platform, "");
  // At sixty frames a second this needs about 3 + 6 + 6 frames, well under the cap of 100.
  runner.LoadText("frames 3\ndrag Canvas -400 0 0.1\nwait 0.1\n");
  for (int i = 0; i < 100 && !runner.finished(); ++i) {
    runner.BeforeFrame();
    Frames(1);
  }
  EXPECT_TRUE(runner.finished());
  EXPECT_FALSE(runner.failed()) << runner.error();
}

// Scripts that play many rounds meet screens that come and go: wait-for waits until an object is
// on screen (and fails, naming the line, when it never comes); tap-if taps only what is there.
TEST_F(ScriptRunnerTest, WaitsForObjectsAndTapsWhatIsThere) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* later = canvas->AddChild("Later");
  later->transform().sizeDelta = {200, 80};
  int taps = 0;
  later->AddComponent<engine::Image>();
  later->AddComponent<engine::Button>()->onClick.AddListener([&] { ++taps; });
  later->SetActive(false);

  auto play = [&](const std::string& text, double showAt) {
    engine::ScriptRunner runner(*engine, *platform, "");
    runner.LoadText(text);
    const double start = engine::Time::time;
    for (int i = 0; i < 2000 && !runner.finished(); ++i) {
      if (engine::Time::time - start >= showAt) later->SetActive(true);
      runner.BeforeFrame();
      Frames(1);
    }
    later->SetActive(false);
    return runner.failed() ? runner.error() : std::string("ok");
  };
  EXPECT_EQ(play("tap-if Canvas/Later\nwait 0.1\n", 100), "ok");
  EXPECT_EQ(taps, 0) << "nothing there, nothing tapped";
  EXPECT_EQ(play("wait-for Canvas/Later 5\ntap-if Canvas/Later\n", 2), "ok");
  EXPECT_EQ(taps, 1);
  const std::string late = play("log before\nwait-for Canvas/Later 1\n", 100);
  EXPECT_EQ(late.rfind("Script line 2 ", 0), 0u) << late;
  EXPECT_NE(late.find("nothing appeared at Canvas/Later"), std::string::npos) << late;
  EXPECT_EQ(play("wait-for Canvas/Later lots\n", 0).rfind("Script line 1 ", 0), 0u);
}

}  // namespace
