/*
 * Feeds text draw commands to TextLayout::Lay and checks the pixel size, scale, lines and
 * positions it leaves in the layout. TextIn builds the command and EvenFont does the measuring, so
 * expected values follow from counting characters and no real font is needed. The tests cover
 * fitting or cutting a text to its box, placing its lines, and the false result when there is
 * nothing to draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FontMeasure.h"
#include "engine/platform/TextLayout.h"

namespace {

using engine::DrawCommand;
using engine::TextAlign;
using engine::TextLayout;

// A font whose every character is 0.5 px wide per pixel of size (the ellipsis too), with lines
// 1.2 and 1.5 sizes apart: easy to count with.
class EvenFont : public engine::FontMeasure {
 public:
  float LineWidth(std::string_view line, int px, bool) override {
    int chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so "ë" with two bytes and "…" with
    // three measure as one character each.
    for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
    return 0.5f * px * chars;
  }
  float LineHeight(int px, bool) override { return 1.2f * px; }
  float LineSkip(int px, bool) override { return 1.5f * px; }
};

DrawCommand TextIn(const std::string& text, float size, float boxW, float boxH = 100, bool ellipsis = false,
                   TextAlign align = TextAlign::MiddleCenter) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = size;
  // Half the box as its centre puts the upper-left corner at (0, 0), so expected line positions
  // are plain offsets from that corner, y down.
  c.center = {boxW / 2, boxH / 2};
  c.size = {boxW, boxH};
  c.ellipsis = ellipsis;
  c.align = align;
  return c;
}

TEST(TextLayoutTest, FitsShrinksSqueezesOrCuts) {
  struct Case {
    const char* name;
    DrawCommand c;
    int pixelSize;
    float scale;
    std::vector<std::string> lines;
  };
  // In the squeezed case ten characters at 1 px are 5 wide, so a box of 4 needs 4 / 5 = 0.8.
  // "Abcdef" is exactly 60 wide, which still counts as fitting.
  const Case cases[] = {
      {"fits as it is", TextIn("Annie", 20, 200), 20, 1, {"Annie"}},
      // 10 characters at 20 px are 100 wide: a 60 box takes 12 px.
      {"too wide: a smaller whole size", TextIn("Abcdefghij", 20, 60), 12, 1, {"Abcdefghij"}},
      {"the widest line decides", TextIn("Ab\nAbcdefghij", 20, 60), 12, 1, {"Ab", "Abcdefghij"}},
      // A box narrower than one pixel per character: the smallest size, squeezed.
      {"tiny box: squeezed", TextIn("Abcdefghij", 20, 4), 1, 0.8f, {"Abcdefghij"}},
      // Kept at 20 px (10 a character): 60 holds five characters and the ellipsis.
      {"a list entry keeps its size and is cut", TextIn("Abcdefghij", 20, 60, 100, true), 20, 1, {"Abcde…"}},
      {"a cut never ends on a blank", TextIn("Abcd efghij", 20, 60, 100, true), 20, 1, {"Abcd…"}},
      {"a cut keeps whole characters", TextIn("Zoë Zoë Zoë", 20, 60, 100, true), 20, 1, {"Zoë Z…"}},
      {"only the long line is cut", TextIn("Ann\nAbcdefghij", 20, 60, 100, true), 20, 1, {"Ann", "Abcde…"}},
      {"one that fits is not cut", TextIn("Abcdef", 20, 60, 100, true), 20, 1, {"Abcdef"}},
  };
  EvenFont font;
  for (const Case& c : cases) {
    TextLayout layout;
    ASSERT_TRUE(layout.Lay(c.c, font)) << c.name;
    EXPECT_EQ(layout.pixelSize, c.pixelSize) << c.name;
    EXPECT_NEAR(layout.scale, c.scale, 1e-4) << c.name;
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) {
      lines.emplace_back(line.text);
      // The width must be the one after squeezing: the tiny box allows 4, and the unsqueezed line
      // is 5. The small margin absorbs float rounding where a line fills its box exactly.
      EXPECT_LE(line.width, c.c.size.x + 1e-3) << c.name << ": " << line.text;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(TextLayoutTest, LinesAreAlignedInTheBox) {
  EvenFont font;
  struct Case {
    TextAlign align;
    float x0, y0;  // the first line's corner: "Ab" is 20 x 24 at 20 px, two lines 54 tall
  };
  // The spare room is 100 - 20 = 80 across and 100 - 54 = 46 down; centring takes half of each,
  // the lower right all of it.
  const Case cases[] = {
      {TextAlign::UpperLeft, 0, 0}, {TextAlign::MiddleCenter, 40, 23}, {TextAlign::LowerRight, 80, 46}};
  for (const Case& c : cases) {
    TextLayout layout;
    ASSERT_TRUE(layout.Lay(TextIn("Ab\nAb", 20, 100, 100, false, c.align), font));
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].x, c.x0) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(layout.lines[0].y, c.y0) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(layout.lines[1].y - layout.lines[0].y, 30) << "one line skip";
  }
}

TEST(TextLayoutTest, NothingToDrawSaysSo) {
  EvenFont font;
  TextLayout layout;
  EXPECT_FALSE(layout.Lay(TextIn("", 20, 100), font));
  EXPECT_FALSE(layout.Lay(TextIn("Ann", 0, 100), font));
  EXPECT_FALSE(layout.Lay(TextIn("Ann", -5, 100), font));
}

}  // namespace
