/*
 * Renders short lists of draw commands and reads pixels back to check how pushed clip rectangles
 * limit what is drawn. Clips act as a stack: a push narrows the current area, and a pop brings
 * back the one before it. The order of commands in a list therefore decides which shapes are cut.
 */
#include "tests/platform/RenderFixture.h"

using engine::Color;
using engine::Rect;
using Kind = engine::DrawCommand::Kind;

class ClipRenderTest : public RenderFixture {
 protected:
  // Position is the centre, so this covers 0 to 64 both ways and any gap in the red comes from a
  // clip.
  engine::DrawCommand FullRect(Color color = kRed) { return Shape(Kind::Rect, {32, 32}, {64, 64}, color); }
};

TEST_F(ClipRenderTest, ClipRectCutsAShapeOff) {
  Render({Clip({0, 0, 32, 64}), FullRect(), Unclip()});
  EXPECT_EQ(At(31, 10), kRed);
  EXPECT_EQ(At(32, 10), kClear);
  EXPECT_EQ(InkIn(32, 0, 64, 64), 0);
}

// The clips span x 0 to 40 and 20 to 60, so their overlap is 20 to 40. Pixel 20 is inside and
// pixel 40 outside, as the right edge is exclusive.
TEST_F(ClipRenderTest, NestedClipsIntersectAndPopRestoresTheOuterOne) {
  const Color blue{0, 0, 255, 255};
  Render({Clip({0, 0, 40, 64}), Clip({20, 0, 40, 64}), FullRect(), Unclip(),
          Shape(Kind::Rect, {32, 60}, {64, 8}, blue), Unclip()});
  EXPECT_EQ(At(19, 10), kClear);
  EXPECT_EQ(At(20, 10), kRed);
  EXPECT_EQ(At(39, 10), kRed);
  EXPECT_EQ(At(40, 10), kClear);
  // The blue bar was drawn under the outer clip only.
  EXPECT_EQ(At(5, 60), blue);
  EXPECT_EQ(At(45, 60), kClear);
}

// An empty overlap must mean that nothing is drawn, not that clipping is off. The text is there
// because labels have to obey the clip as shapes do. The blue square starts at row 48, below the
// area checked for ink.
TEST_F(ClipRenderTest, DisjointClipsHideEverythingUntilPopped) {
  const Color blue{0, 0, 255, 255};
  engine::DrawCommand text = Label("Hidden", {32, 32}, {64, 64}, 14);
  Render({Clip({0, 0, 10, 10}), Clip({30, 30, 10, 10}), FullRect(), text, Unclip(), Unclip(),
          Shape(Kind::Rect, {50, 50}, {4, 4}, blue)});
  EXPECT_EQ(InkIn(0, 0, 64, 45), 0);
  EXPECT_EQ(At(50, 50), blue);
}

// The stray pop is ignored with a warning and the following clip still works. The clip left open
// is dropped when the frame ends; otherwise pixel (60, 60) would stay clear in the second render.
TEST_F(ClipRenderTest, UnbalancedClipsAreForgivenAndDoNotLeakIntoTheNextFrame) {
  Render({Unclip(), Clip({0, 0, 10, 10}), FullRect()});
  EXPECT_TRUE(log->Contains("PopClip without a matching PushClip"));
  EXPECT_TRUE(log->Contains("still pushed"));
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(20, 20), kClear);
  Render({FullRect()});
  EXPECT_EQ(At(60, 60), kRed);
}
