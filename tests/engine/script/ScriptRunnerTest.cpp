/*
 * Feeds the script runner numbers at the edge of what it takes: impossible ones must stop the
 * script with an error naming the line, and ordinary ones must run to the end.
 */
#include <gtest/gtest.h>

#include "engine/script/ScriptRunner.h"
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

}  // namespace
