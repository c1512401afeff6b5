/*
 * Checks how the contrast of texts is worked out from a list of draw commands, without a window or
 * a real font. The helpers build rectangles and texts, and Read hands the list to the probe with a
 * fixed text measure and an 800 x 600 black screen. Readings come back in drawing order, so tests
 * pick them by index. Since a text is measured against what was drawn before it, the order of the
 * Add calls is part of each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/ui/ContrastProbe.h"

namespace {

using engine::Color;
using engine::ContrastProbe;
using engine::ContrastReading;
using engine::DrawCommand;
using engine::DrawList;
using engine::Vector2;

// Every character is half the font size wide and as high as the font size.
engine::Vector2 FixedMeasure(const std::string& text, float size, bool) {
  // Fixed widths let the tests work out the glyph area by hand: ten characters at size 40 cover
  // 200 x 40 pixels.
  return {0.5f * size * static_cast<float>(text.size()), size};
}

// An outline of 0 gives a filled rectangle; a larger one gives a ring of that width.
DrawCommand Box(Vector2 centre, Vector2 size, Color c, float radius = 0, float outline = 0) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::Rect;
  d.center = centre;
  d.size = size;
  d.color = c;
  d.radius = radius;
  d.outline = outline;
  return d;
}

DrawCommand Words(const std::string& text, Vector2 centre, float size, Color c, bool bold = false) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::Text;
  d.center = centre;
  // The text box is 400 wide whatever the text, usually far wider than the glyphs, so tests that
  // depend on the covered area must go by FixedMeasure and not by this size.
  d.size = {400, size * 1.5f};
  d.text = text;
  d.fontSize = size;
  d.color = c;
  d.bold = bold;
  return d;
}

std::vector<ContrastReading> Read(const DrawList& list, float pixelsPerCss = 1) {
  ContrastProbe::Options o;
  o.screenWidth = 800;
  o.screenHeight = 600;
  o.clear = Color::Black();
  o.pixelsPerCssPixel = pixelsPerCss;
  return ContrastProbe::Read(list, FixedMeasure, o);
}

TEST(ContrastProbeTest, RatiosFollowTheRelativeLuminanceFormula) {
  struct Case {
    Color a, b;
    double ratio;
  };
  const Case cases[] = {
      {Color::White(), Color::Black(), 21.0},       {Color::Black(), Color::Black(), 1.0},
      {Color::Hex(0x767676), Color::White(), 4.54},  // the lightest grey that passes on white
      {Color::Hex(0x777777), Color::White(), 4.48}, {Color::Hex(0xff0000), Color::White(), 4.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ContrastProbe::Ratio(c.a, c.b), c.ratio, 0.01);
    EXPECT_NEAR(ContrastProbe::Ratio(c.b, c.a), c.ratio, 0.01) << "the order does not matter";
  }
}

TEST(ContrastProbeTest, ATextIsReadAgainstTheShapesUnderIt) {
  DrawList list;
  list.Add(Box({400, 300}, {600, 200}, Color::White()));
  list.Add(Box({400, 300}, {300, 100}, Color::Hex(0x777777)));  // a grey button on the white panel
  list.Add(Words("on grey", {400, 300}, 20, Color::White()));
  // At y 370 the glyphs span 360 to 380. That is below the grey button, which ends at 350, and
  // still on the white panel, which ends at 400. The next text, at 500, has just the black screen
  // under it.
  list.Add(Words("on white", {400, 370}, 20, Color::Hex(0x777777)));
  list.Add(Words("on black", {400, 500}, 20, Color::White()));
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0].ratio, 4.48, 0.01);
  // 4.48 falls just short of the 4.5 that normal-sized text needs.
  EXPECT_FALSE(r[0].Passes());
  EXPECT_EQ(r[0].background, Color::Hex(0x777777));
  EXPECT_NEAR(r[1].ratio, 4.48, 0.01);
  EXPECT_NEAR(r[2].ratio, 21, 0.01);
  EXPECT_TRUE(r[2].Passes());
}

TEST(ContrastProbeTest, SeeThroughShapesAndTextsBlendOverWhatIsUnder) {
  DrawList list;
  list.Add(Box({400, 300}, {600, 200}, Color::White()));
  list.Add(Box({400, 300}, {600, 200}, Color::Black().WithAlpha(128)));  // half black over white
  list.Add(Words("faint", {400, 300}, 20, Color::White().WithAlpha(128)));
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 1u);
  // White under black at alpha 128 leaves 255 * 127/255 = 127. The half-clear white text then adds
  // 128 to 127 * 127/255 = 63, which makes 191.
  EXPECT_EQ(r[0].background, (Color{127, 127, 127, 255}));
  EXPECT_EQ(r[0].colour, (Color{191, 191, 191, 255}));
}

TEST(ContrastProbeTest, TheLowestPointOfTheGlyphAreaCounts) {
  // Half of the text runs off a white panel onto the black screen: the black half is the worst.
  DrawList list;
  list.Add(Box({200, 300}, {400, 600}, Color::White()));
  // The glyphs span x 300 to 500 and the panel ends at 400. The dark grey has about 16:1 on the
  // white half but about 1.29:1 on the black half, and the lower value has to be reported.
  list.Add(Words("0123456789", {400, 300}, 40, Color::Hex(0x202020)));
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_LT(r[0].ratio, 1.3);
  EXPECT_EQ(r[0].background, (Color{0, 0, 0, 255}));
}

TEST(ContrastProbeTest, RingsAndRoundedCornersCoverOnlyWhatTheyDraw) {
  DrawList list;
  // A white ring 10 pixels wide: its middle is the black screen.
  list.Add(Box({400, 300}, {600, 300}, Color::White(), 0, 10));
  // If the ring counted as a filled box, this would be white on white with a ratio of 1.
  list.Add(Words("inside", {400, 300}, 20, Color::White()));
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(r[0].ratio, 21, 0.01);
}

TEST(ContrastProbeTest, PicturesAreOpenedUpIntoTheirShapesAndTheirTextsAreRead) {
  auto picture = std::make_shared<engine::Sprite>();
  // Shapes inside a picture use a unit square: (0.5, 0.5) is its middle and sizes are fractions of
  // the picture. Drawn at 200 x 200, the font size of 0.2 becomes 40 pixels.
  DrawCommand back = Box({0.5f, 0.5f}, {1, 1}, Color::White());
  picture->shapes.push_back(back);
  DrawCommand word = Words("FREE", {0.5f, 0.5f}, 0.2f, Color::Hex(0x777777));
  // Words gives a box 400 wide, which is meant for window pixels; here it has to be a fraction of
  // the picture.
  word.size = {1, 0.3f};
  picture->shapes.push_back(word);
  DrawCommand sprite;
  sprite.kind = DrawCommand::Kind::Sprite;
  // The command holds a plain pointer, so the picture must stay alive until the list has been
  // read.
  sprite.sprite = picture.get();
  sprite.center = {400, 300};
  sprite.size = {200, 200};
  sprite.color = Color::White();
  DrawList list;
  list.Add(sprite);
  list.Add(Words("label", {400, 300}, 20, Color::Black()));
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0].inPicture);
  EXPECT_NEAR(r[0].ratio, 4.48, 0.01);
  EXPECT_FALSE(r[1].inPicture);
  EXPECT_NEAR(r[1].ratio, 21, 0.01) << "the label lies on the picture's white square";
}

TEST(ContrastProbeTest, ShadowsClippedTextsAndTextsUnderAPopupAreNotRead) {
  DrawList list;
  list.Add(Box({400, 100}, {800, 200}, Color::White()));
  // The same words drawn again slightly offset mark the earlier text as a shadow, so it gets no
  // reading of its own.
  list.Add(Words("Title", {402, 102}, 30, Color::Hex(0xeeeeee)));  // the shadow ...
  list.Add(Words("Title", {400, 100}, 30, Color::Black()));        // ... of the title on top
  DrawCommand clip;
  clip.kind = DrawCommand::Kind::PushClip;
  clip.clip = {0, 0, 800, 200};
  list.Add(clip);
  // The clip ends at y 200 and this text is centred at 400, so none of it is visible and it is
  // left out.
  list.Add(Words("scrolled away", {400, 400}, 20, Color::White()));
  DrawCommand pop;
  pop.kind = DrawCommand::Kind::PopClip;
  list.Add(pop);
  list.Add(Words("behind the pop-up", {400, 500}, 20, Color::Hex(0x333333)));
  list.Add(Box({400, 300}, {800, 600}, Color::Black().WithAlpha(150)));  // the pop-up's shade
  const auto r = Read(list);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, "Title");
  // The title keeps its full 21 because shapes drawn after a text do not change its ratio; they
  // just mark it as covered.
  EXPECT_NEAR(r[0].ratio, 21, 0.01);
  EXPECT_TRUE(r[0].covered) << "the shade lies over the title too";
  EXPECT_EQ(r[1].text, "behind the pop-up");
  EXPECT_TRUE(r[1].covered);
  // Dark grey on black has a ratio of about 1.7 and would fail if it were not covered.
  EXPECT_TRUE(r[1].Passes()) << "not meant to be read while the pop-up is open";
}

TEST(ContrastProbeTest, LargeTextNeedsThreeToOne) {
  struct Case {
    float pixels;
    bool bold;
    bool large;
  };
  // Two window pixels a CSS pixel: large from 48 pixels, or 37.3 bold.
  const Case cases[] = {{47, false, false}, {48, false, true}, {37, true, false}, {38, true, true}};
  for (const auto& c : cases) {
    DrawList list;
    list.Add(Box({400, 300}, {800, 600}, Color::White()));
    // 3.03 lies between the limit of 3 for large text and 4.5 for the rest, so passing depends on
    // the size class alone. At two pixels per CSS pixel, 37 bold is 18.5 and too small, while 38
    // is 19 and large.
    list.Add(Words("99", {400, 300}, c.pixels, Color::Hex(0x949494), c.bold));  // 3.03:1 on white
    const auto r = Read(list, 2);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].large, c.large) << c.pixels;
    EXPECT_EQ(r[0].Passes(), c.large) << c.pixels;
  }
}

}  // namespace
