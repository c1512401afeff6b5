/*
 * Draws labels on a small headless screen and reads the pixels back to check ink, colour,
 * alignment, shrinking and line stacking. A test builds a Label from its text, box centre, box
 * size and font size, passes it to Render, then asks InkIn, InkTotal, InkBounds or At about the
 * picture just drawn. Some tests also compare that ink with MeasureText, and the final one
 * measures without drawing.
 */
#include <cmath>
#include <cstdlib>

#include "tests/platform/RenderFixture.h"

using engine::Color;
using engine::TextAlign;
using engine::Vector2;

class TextRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The base set-up runs first, then the size is set. Boxes of 200 by 80 centred on (100, 40)
    // fill this screen, so the ink limits in the tests depend on these numbers.
    platform.SetScreenSize(200, 80);
  }
};

TEST_F(TextRenderTest, TextInksItsBoxAndNothingFarOutside) {
  Render({Label("Bingo", {100, 40}, {120, 40}, 20)});
  // A 120 by 40 box centred on (100, 40) spans x 40 to 160 and y 20 to 60.
  EXPECT_GT(InkIn(40, 20, 160, 60), 50);
  // Total minus the ink near the box is the ink elsewhere; two pixels of spill are allowed on each
  // side.
  EXPECT_EQ(InkTotal() - InkIn(38, 18, 162, 62), 0);
  // Anti-aliased: the edges of glyphs have in-between shades.
  bool shaded = false;
  for (int y = 20; y < 60; ++y)
    for (int x = 40; x < 160; ++x) shaded |= At(x, y).r > 20 && At(x, y).r < 230;
  EXPECT_TRUE(shaded);
}

TEST_F(TextRenderTest, TextTakesItsColour) {
  Render({Label("Bingo", {100, 40}, {120, 40}, 24, TextAlign::MiddleCenter, Color{255, 0, 0, 255})});
  int brightest = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      Color c = At(x, y);
      // Green and blue must be zero in the background too. ASSERT stops at the first bad pixel
      // instead of reporting up to 16000.
      ASSERT_EQ(c.g, 0);
      ASSERT_EQ(c.b, 0);
      brightest = std::max<int>(brightest, c.r);
    }
  EXPECT_EQ(brightest, 255);
}

TEST_F(TextRenderTest, AlignmentPlacesTheTextInsideItsBox) {
  enum Column { Left, Centre, Right };
  enum Row { Top, Middle, Bottom };
  struct Case {
    TextAlign align;
    Column column;
    Row row;
  };
  const Case cases[] = {
      {TextAlign::UpperLeft, Left, Top},         {TextAlign::UpperCenter, Centre, Top},
      {TextAlign::UpperRight, Right, Top},       {TextAlign::MiddleLeft, Left, Middle},
      {TextAlign::MiddleCenter, Centre, Middle}, {TextAlign::MiddleRight, Right, Middle},
      {TextAlign::LowerLeft, Left, Bottom},      {TextAlign::LowerCenter, Centre, Bottom},
      {TextAlign::LowerRight, Right, Bottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Render({Label("HH", {100, 40}, {200, 80}, 20, c.align)});
    Box ink = InkBounds();
    // Without ink the midpoints and edges below would mean nothing, so stop here.
    ASSERT_LT(ink.x0, ink.x1);
    switch (c.column) {
      case Left:
        EXPECT_LT(ink.x0, 6);
        break;
      case Centre:
        EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 100, 3);
        break;
      case Right:
        EXPECT_GT(ink.x1, 194);
        break;
    }
    switch (c.row) {
      case Top:
        EXPECT_LT(ink.y0, 10);
        break;
      case Middle:
        EXPECT_NEAR((ink.y0 + ink.y1) / 2.0, 40, 4);
        break;
      case Bottom:
        // H has no descender, so its ink ends above the bottom of the line; the limit is 66 and
        // not close to 80.
        EXPECT_GT(ink.y1, 66);
        break;
    }
  }
}

TEST_F(TextRenderTest, TextWiderThanItsBoxIsScaledDownToFit) {
  const std::string text = "BINGO BINGO BINGO";
  // Checks the premise: unscaled, the bold text is wider than the 80 pixel box. Otherwise the test
  // could pass without any shrinking.
  ASSERT_GT(platform.MeasureText(text, 24, true).x, 80);
  auto label = Label(text, {100, 40}, {80, 40}, 24);
  label.bold = true;
  Render({label});
  Box ink = InkBounds();
  // The box spans x 60 to 140, with one pixel of slack at either side.
  EXPECT_GE(ink.x0, 59);
  EXPECT_LE(ink.x1, 141);
  // Scaled, not clipped: the ink still spans most of the box.
  EXPECT_GT(ink.x1 - ink.x0, 60);
}

TEST_F(TextRenderTest, LinesSplitAtNewlinesAndStackDownwards) {
  Render({Label("Top", {100, 40}, {200, 80}, 16, TextAlign::UpperLeft)});
  // Keep these bounds before the next Render replaces the picture.
  Box one = InkBounds();
  Render({Label("Top\nTop", {100, 40}, {200, 80}, 16, TextAlign::UpperLeft)});
  Box two = InkBounds();
  EXPECT_EQ(two.x0, one.x0);
  EXPECT_EQ(two.x1, one.x1);
  EXPECT_EQ(two.y0, one.y0);
  const Vector2 single = platform.MeasureText("Top", 16, false);
  const Vector2 both = platform.MeasureText("Top\nTop", 16, false);
  // The second line's ink is the first's, moved down by one line step.
  EXPECT_EQ(two.y1 - one.y1, static_cast<int>(both.y - single.y));
  // Rules out a zero step, with which two lines drawn on top of each other would pass the check
  // above.
  EXPECT_GT(both.y - single.y, 10);
}

TEST_F(TextRenderTest, MeasureMatchesWhatIsDrawn) {
  const Vector2 size = platform.MeasureText("Daub!", 20, false);
  Render({Label("Daub!", {100, 40}, {200, 80}, 20, TextAlign::UpperLeft)});
  Box ink = InkBounds();
  // Upper left in a box that fills the screen starts the text at x 0, so the ink's right edge
  // compares directly with the measured width.
  EXPECT_LE(ink.x1, static_cast<int>(std::ceil(size.x)) + 1);
  EXPECT_GT(ink.x1, size.x * 0.8f);
  EXPECT_LE(ink.y1, static_cast<int>(std::ceil(size.y)));
}

TEST(TextMeasureTest, SizesFollowTheTextAndTheFont) {
  engine::HeadlessPlatform p(100, 100);
  const Vector2 word = p.MeasureText("Bingo", 20, false);
  EXPECT_GT(word.x, 20);
  EXPECT_GT(word.y, 15);
  EXPECT_GT(p.MeasureText("Bingo Bingo", 20, false).x, word.x * 1.8f);
  EXPECT_GT(p.MeasureText("Bingo", 20, true).x, word.x);
  EXPECT_GT(p.MeasureText("Bingo", 40, false).x, word.x * 1.8f);
  // Two lines: as wide as the wider line, one line step taller.
  const Vector2 lines = p.MeasureText("Bingo\nBingo Bingo", 20, false);
  EXPECT_EQ(lines.x, p.MeasureText("Bingo Bingo", 20, false).x);
  EXPECT_GT(lines.y, word.y * 1.8f);
  EXPECT_EQ(p.MeasureText("", 20, false).x, 0);
  EXPECT_EQ(p.MeasureText("Bingo", 0, false), Vector2());
  EXPECT_EQ(p.MeasureText("Bingo", -5, false), Vector2());
  // Fractional sizes are measured at the whole size the renderer draws.
  EXPECT_EQ(p.MeasureText("Bingo", 19.6f, false), word);
}
