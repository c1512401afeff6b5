/*
 * Exercises the platform that stands in for a window and a device. Its clock moves by frame steps
 * and explicit jumps instead of waiting, input is whatever a test pushes in and polls out again,
 * and requests such as opening a link are recorded for inspection. Each test gets a fresh 320x200
 * platform with quarter-second frames and a captured log. Refused values are expected to leave the
 * state as it was and to put a warning in the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "platform/headless/HeadlessPlatform.h"

using engine::HeadlessPlatform;
using engine::InputEvent;

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::AddSink(log); }
  void TearDown() override { engine::Debug::RemoveSink(log); }
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
  // A quarter second is exact in binary floating point, so sums of frames can be compared with
  // EXPECT_EQ. The platform is built before SetUp adds the sink, so messages from its constructor
  // are not captured.
  HeadlessPlatform platform{320, 200, 0.25, "/tmp/bingo-data"};
};

TEST_F(HeadlessPlatformTest, DescribesItself) {
  EXPECT_TRUE(platform.IsHeadless());
  EXPECT_EQ(platform.ScreenWidth(), 320);
  EXPECT_EQ(platform.ScreenHeight(), 200);
  EXPECT_EQ(platform.DataFolder(), "/tmp/bingo-data");
  // Leaving out the frame time gives 60 frames per second.
  EXPECT_DOUBLE_EQ(HeadlessPlatform(1, 1).FrameSeconds(), 1.0 / 60);
}

TEST_F(HeadlessPlatformTest, EachFrameAdvancesTheVirtualClockByTheFrameTime) {
  EXPECT_EQ(platform.RealTime(), 0);
  EXPECT_EQ(platform.NextFrame(), 0.25);
  EXPECT_EQ(platform.NextFrame(), 0.25);
  EXPECT_EQ(platform.RealTime(), 0.5);
  // Jumps the clock by an hour without a frame: 0.5 + 3600 = 3600.5. The half-second frame further
  // down then brings it to 3601.
  platform.AdvanceRealTime(3600);
  EXPECT_EQ(platform.RealTime(), 3600.5);
  platform.SetFrameSeconds(0.5);
  EXPECT_EQ(platform.NextFrame(), 0.5);
  EXPECT_EQ(platform.RealTime(), 3601);
}

TEST_F(HeadlessPlatformTest, NonsenseTimesAreRefusedWithAWarning) {
  // A negative step would run the clock backwards and a zero frame time would stop it, so both
  // calls are refused and the old values stay in force.
  platform.AdvanceRealTime(-1);
  platform.SetFrameSeconds(0);
  EXPECT_EQ(platform.RealTime(), 0);
  EXPECT_EQ(platform.NextFrame(), 0.25);
  EXPECT_EQ(log->Count("Headless:"), 2);
  // The constructor replaces bad values where the setters refuse them: sizes below one become 1,
  // and a negative frame time becomes the default.
  HeadlessPlatform zero(0, -3, -1);
  EXPECT_EQ(zero.ScreenWidth(), 1);
  EXPECT_EQ(zero.ScreenHeight(), 1);
  EXPECT_DOUBLE_EQ(zero.NextFrame(), 1.0 / 60);
}

TEST_F(HeadlessPlatformTest, DeviceClockRunsWithVirtualTimeFromItsStartingInstant) {
  const int64_t systemNow = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  // By default it starts at the machine's time when the platform was made.
  EXPECT_LT(std::llabs(platform.NowUtcMicros() - systemNow), 60'000'000);

  const int64_t start = 1'540'218'142'000'000;  // 2018-10-22 14:22:22 UTC
  platform.SetNowUtcMicros(start);
  EXPECT_EQ(platform.NowUtcMicros(), start);
  for (int i = 0; i < 4; ++i) platform.NextFrame();
  // Four frames of 0.25 seconds make one second, or 1,000,000 microseconds.
  EXPECT_EQ(platform.NowUtcMicros(), start + 1'000'000);
  platform.AdvanceRealTime(86400);
  // One day is 86,400,000,000 microseconds, more than 32 bits can hold, so this sum has to stay in
  // 64 bits.
  EXPECT_EQ(platform.NowUtcMicros(), start + 1'000'000 + 86'400'000'000);
}

TEST_F(HeadlessPlatformTest, LocalOffsetCanBePinned) {
  platform.SetLocalOffsetSeconds(-5 * 3600);
  // Once pinned, the offset is the same whatever instant is asked about, here the epoch and the
  // platform's current time; daylight saving plays no part.
  EXPECT_EQ(platform.LocalOffsetSeconds(0), -5 * 3600);
  EXPECT_EQ(platform.LocalOffsetSeconds(platform.NowUtcMicros()), -5 * 3600);
}

TEST_F(HeadlessPlatformTest, PushedEventsComeOutOnceInOrder) {
  InputEvent down;
  down.kind = InputEvent::Kind::PointerDown;
  down.position = {10, 20};
  InputEvent text;
  text.kind = InputEvent::Kind::TextInput;
  text.text = "é";
  platform.PushEvent(down);
  platform.PushEvent(text);
  auto events = platform.PollEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::PointerDown);
  EXPECT_EQ(events[0].position, (engine::Vector2{10, 20}));
  EXPECT_EQ(events[1].text, "é");
  // The first poll emptied the queue, so no event is delivered twice.
  EXPECT_TRUE(platform.PollEvents().empty());
}

TEST_F(HeadlessPlatformTest, ResizingChangesTheScreenAndSendsOneResizeEvent) {
  platform.SetScreenSize(640, 480);
  // Asking for the size already in force sends no event, and the zero width in the next call is
  // refused. That leaves one event from three calls.
  platform.SetScreenSize(640, 480);
  platform.SetScreenSize(0, 480);
  EXPECT_EQ(platform.ScreenWidth(), 640);
  EXPECT_EQ(platform.ScreenHeight(), 480);
  auto events = platform.PollEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Resize);
  EXPECT_EQ(events[0].width, 640);
  EXPECT_EQ(events[0].height, 480);
  EXPECT_TRUE(log->Contains("ignored screen size 0x480"));
}

TEST_F(HeadlessPlatformTest, DeviceServicesAreRecorded) {
  EXPECT_TRUE(platform.OpenUrl("https://example.org/privacy"));
  // The result tells whether the scheme is acceptable; the address is recorded either way, so the
  // list checked below holds the refused links too.
  EXPECT_FALSE(platform.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(platform.OpenUrl("market://details?id=com.yondel.bingo"));
  platform.Share("I won at bingo!");
  platform.SetBusyIndicator(true);
  EXPECT_TRUE(platform.BusyIndicatorShown());
  platform.SetBusyIndicator(false);
  platform.SetTextInputActive(true);
  platform.Quit();

  EXPECT_EQ(platform.OpenedUrls(),
            (std::vector<std::string>{"https://example.org/privacy", "file:///etc/passwd",
                                      "market://details?id=com.yondel.bingo"}));
  EXPECT_TRUE(log->Contains("Refused to open a link that is not http, https or mailto: file:///etc/passwd"));
  EXPECT_EQ(platform.SharedTexts(), std::vector<std::string>{"I won at bingo!"});
  // Every switch is kept in order, so a test can tell that the indicator was shown even after it
  // is gone.
  EXPECT_EQ(platform.BusyIndicatorChanges(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(platform.BusyIndicatorShown());
  EXPECT_TRUE(platform.TextInputActive());
  EXPECT_TRUE(platform.QuitRequested());
  auto events = platform.PollEvents();
  // Quit both sets the flag and queues an event. Sharing, the busy indicator and text input queue
  // nothing.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Quit);
}
