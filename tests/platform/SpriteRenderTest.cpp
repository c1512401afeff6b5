/*
 * Renders sprites and samples pixels to see that their contents land in the right place. A sprite
 * is either a list of shapes in a unit box, which is stretched over the target box, or a grid of
 * packed pixels. Most tests draw the two-coloured sprite from the fixture or build a small one of
 * their own, then work out which pixels each part should cover. The rest deal with nesting, clips
 * left open and sprites that cannot be drawn.
 */
#include "engine/assets/Sprite.h"
#include "tests/platform/RenderFixture.h"

using engine::Color;
using engine::DrawCommand;
using engine::Sprite;
using engine::Vector2;
using Kind = engine::DrawCommand::Kind;

namespace {

constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kGreen{0, 255, 0, 255};

uint32_t Packed(Color c) {
  // Uses the same layout that At() unpacks, so red comes out as 0xFF0000FF. Each channel is
  // widened before the shift; as a plain int, a red of 255 moved up by 24 would run into the sign
  // bit.
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

}  // namespace

// A vector sprite: a red square in the top-left quarter of its unit box and a blue disc in the bottom-right.
class SpriteRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    quarters.name = "Test/Quarters";
    // Centre and size are fractions of the box: 0.25 with a size of 0.5 covers 0 to 0.5.
    quarters.shapes.push_back(Shape(Kind::Rect, {0.25f, 0.25f}, {0.5f, 0.5f}, kRed));
    quarters.shapes.push_back(Shape(Kind::Circle, {0.75f, 0.75f}, {0.5f, 0.5f}, kBlue));
  }
  DrawCommand Draw(const Sprite& s, Vector2 center, Vector2 size, Color tint = Color::White(),
                   float rotation = 0) {
    DrawCommand c = Shape(Kind::Sprite, center, size, tint);
    // Only the address is stored, so the sprite must stay alive until the list has been rendered.
    c.sprite = &s;
    c.rotation = rotation;
    return c;
  }
  Sprite quarters;
};

TEST_F(SpriteRenderTest, VectorSpriteShapesAreStretchedOverTheTargetBox) {
  // Box from (12,12) to (52,52): each quarter is 20 pixels.
  Render({Draw(quarters, {32, 32}, {40, 40})});
  // The red centre lands at 12 + 0.25 * 40 = 22.
  EXPECT_EQ(At(22, 22), kRed);
  EXPECT_EQ(At(13, 13), kRed);
  EXPECT_TRUE(Near(At(42, 42), kBlue));
  EXPECT_EQ(At(42, 22), kClear);
  EXPECT_EQ(At(22, 42), kClear);
  // Four bands around the box, each starting one pixel away from it to leave room for soft edges.
  EXPECT_EQ(InkIn(0, 0, 64, 11) + InkIn(0, 0, 11, 64) + InkIn(53, 0, 64, 64) + InkIn(0, 53, 64, 64), 0);
}

TEST_F(SpriteRenderTest, TintMultipliesTheShapeColours) {
  Sprite white;
  white.shapes.push_back(Shape(Kind::Rect, {0.5f, 0.5f}, {1, 1}, Color::White()));
  white.shapes.push_back(Shape(Kind::Rect, {0.5f, 0.5f}, {0.2f, 0.2f}, Color{255, 128, 0, 255}));
  Render({Draw(white, {32, 32}, {40, 40}, kGreen)});
  EXPECT_EQ(At(15, 15), kGreen);
  // The inner square covers 28 to 36. Each channel is multiplied and divided by 255, so (255, 128,
  // 0) under a green tint keeps only its green of 128.
  EXPECT_TRUE(Near(At(32, 32), Color{0, 128, 0, 255}, 2));
}

TEST_F(SpriteRenderTest, RotationTurnsTheShapesAroundTheBoxCentreCounterClockwise) {
  // A quarter turn counter-clockwise on screen carries the top-left quarter to the bottom-left.
  Render({Draw(quarters, {32, 32}, {40, 40}, Color::White(), 90)});
  // Relative to the centre, the red square moves from (-10, -10) to (-10, 10), since y grows
  // downwards.
  EXPECT_TRUE(Near(At(22, 42), kRed));
  EXPECT_TRUE(Near(At(42, 22), kBlue));
  EXPECT_EQ(At(22, 22), kClear);
}

TEST_F(SpriteRenderTest, NestedSpritesAndSpriteTextUseTheInnerBox) {
  Sprite outer;
  DrawCommand inner = Shape(Kind::Sprite, {0.5f, 0.5f}, {0.5f, 0.5f}, Color::White());
  inner.sprite = &quarters;
  outer.shapes.push_back(inner);
  // The font size is a fraction of the box as well: 0.2 of 64 pixels is 12.8.
  DrawCommand label = Label("8", {0.5f, 0.9f}, {1, 0.2f}, 0.2f);
  outer.shapes.push_back(label);
  // Outer box 0..64, inner sprite box 16..48: its red quarter spans 16..32.
  Render({Draw(outer, {32, 32}, {64, 64})});
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(10, 10), kClear);
  // This pixel lies inside the inner box, but in its top-right quarter, which the nested sprite
  // leaves empty.
  EXPECT_EQ(At(35, 20), kClear);
  // The text shape is 0.2 of the 64-pixel box high, in the band below y = 51.
  EXPECT_GT(InkIn(20, 51, 44, 64), 0);
}

TEST_F(SpriteRenderTest, SpriteThatContainsItselfStopsAtTheNestingLimit) {
  Sprite loop;
  loop.name = "Test/Loop";
  // The copy of itself fills the whole box, so it never shrinks away to nothing; the nesting limit
  // is what ends the drawing.
  DrawCommand self = Shape(Kind::Sprite, {0.5f, 0.5f}, {1, 1}, Color::White());
  self.sprite = &loop;
  loop.shapes.push_back(Shape(Kind::Rect, {0.5f, 0.5f}, {0.5f, 0.5f}, kRed));
  loop.shapes.push_back(self);
  Render({Draw(loop, {32, 32}, {40, 40})});
  EXPECT_EQ(At(32, 32), kRed);
  EXPECT_TRUE(log->Contains("nests sprites too deeply"));
}

TEST_F(SpriteRenderTest, ClipInsideASpriteIsUndoneWhenTheSpriteEnds) {
  Sprite clipped;
  // The clip is in box units too, so on the 64-pixel box it keeps x below 32.
  DrawCommand clip = Clip({0, 0, 0.5f, 1});
  clipped.shapes.push_back(clip);  // pushed but never popped by the sprite itself
  clipped.shapes.push_back(Shape(Kind::Rect, {0.5f, 0.5f}, {1, 1}, kRed));
  Render({Draw(clipped, {32, 32}, {64, 64}), Shape(Kind::Rect, {32, 60}, {64, 8}, kBlue)});
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(At(50, 10), kClear);
  // The blue bar comes after the sprite and shows at x = 50, right of the clip, so the clip is no
  // longer in force.
  EXPECT_EQ(At(50, 60), kBlue);
}

TEST_F(SpriteRenderTest, PixelSpriteIsStretchedTintedAndRefreshedWhenItsVersionChanges) {
  Sprite picture;
  picture.name = "Test/Picture";
  picture.pixelWidth = 2;
  picture.pixelHeight = 2;
  // Listed row by row from the top: red and green, then blue and white.
  picture.pixels = {Packed(kRed), Packed(kGreen), Packed(kBlue), Packed(Color::White())};
  Render({Draw(picture, {32, 32}, {64, 64})});
  // The samples sit near the corners, away from the middle where stretching may mix neighbouring
  // colours.
  EXPECT_TRUE(Near(At(8, 8), kRed));
  EXPECT_TRUE(Near(At(56, 8), kGreen));
  EXPECT_TRUE(Near(At(8, 56), kBlue));
  EXPECT_TRUE(Near(At(56, 56), Color::White()));

  Render({Draw(picture, {32, 32}, {64, 64}, Color{255, 0, 0, 255})});
  EXPECT_TRUE(Near(At(56, 56), kRed));
  // Green has no red in it, so the red tint leaves black.
  EXPECT_TRUE(Near(At(56, 8), Color::Black()));

  picture.pixels[3] = Packed(kGreen);
  // Code that edits the pixels of a sprite has to raise the version as well, since that is what
  // makes the renderer pick up the change.
  ++picture.version;
  Render({Draw(picture, {32, 32}, {64, 64})});
  EXPECT_TRUE(Near(At(56, 56), kGreen));
}

TEST_F(SpriteRenderTest, BrokenSpriteCommandsAreSkippedWithAWarning) {
  Sprite broken;
  broken.name = "Test/Broken";
  broken.pixelWidth = 4;
  broken.pixelHeight = 4;
  broken.pixels = {0xFF0000FFu};  // one pixel for a 4x4 picture
  // The sprite pointer is left unset on purpose.
  DrawCommand missing = Shape(Kind::Sprite, {32, 32}, {40, 40}, Color::White());
  // Both commands are in one list, so the first one being skipped must not keep the second from
  // being looked at.
  Render({missing, Draw(broken, {32, 32}, {40, 40})});
  EXPECT_EQ(InkTotal(), 0);
  EXPECT_TRUE(log->Contains("without a sprite"));
  // A 4x4 picture needs 16 pixels; drawing it from a single one would read past the end of the
  // vector.
  EXPECT_TRUE(log->Contains("'Test/Broken' has 1 pixels for a 4x4 picture"));
}
