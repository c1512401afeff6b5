/*
 * Renders rectangles, circles and polygons and samples single pixels to see where the ink went.
 * Sample points inside a shape are compared with some tolerance, those outside must keep the
 * background exactly, so the least spill makes a test fail. Further tests cover soft edges,
 * blending, drawing order and sizes or outlines that make no sense. Nearly everything is centred
 * at (32, 32) on the 64x64 screen, which keeps the expected edges easy to work out.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/platform/RenderFixture.h"

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;
using Kind = engine::DrawCommand::Kind;

namespace {

struct Point {
  int x, y;
};

// Takes the command by value, so it can wrap a builder call directly. Rotation is in degrees; a
// radius or outline of 0 leaves the corners square and the shape filled.
DrawCommand With(DrawCommand c, float rotation, float radius = 0, float outline = 0) {
  c.rotation = rotation;
  c.radius = radius;
  c.outline = outline;
  return c;
}

DrawCommand Polygon(std::vector<Vector2> points, Color color) {
  DrawCommand c;
  c.kind = Kind::Polygon;
  // The points are screen positions in their own right, so centre and size are left at their
  // defaults.
  c.points = std::move(points);
  c.color = color;
  return c;
}

}  // namespace

class ShapeRenderTest : public RenderFixture {};

// Points well inside a shape are its colour; points clearly outside keep the background exactly.
TEST_F(ShapeRenderTest, ShapesCoverTheirAreaAndNothingElse) {
  const Vector2 mid{32, 32};
  struct Case {
    const char* name;
    DrawCommand shape;
    std::vector<Point> inside, outside;
  };
  // The 20-pixel square covers pixels 22 to 41, and 42 is the first one outside. Turned by 45
  // degrees its corners reach about 14.1 from the centre, so (32, 20) is now inside and (23, 23)
  // outside. The 40-pixel square with an outline of 4 has ink from 12 up to 16 on its left side,
  // so (13, 32) is inked while (20, 20) lies in the hole.
  const Case cases[] = {
      {"square rect",
       Shape(Kind::Rect, mid, {20, 20}),
       {{32, 32}, {22, 22}, {41, 41}},
       {{21, 32}, {42, 32}, {32, 21}, {32, 42}, {32, 20}, {43, 32}}},
      {"square rect turned 45 degrees",
       With(Shape(Kind::Rect, mid, {20, 20}), 45),
       {{32, 32}, {32, 20}, {43, 32}},
       {{23, 23}, {41, 41}, {23, 41}}},
      {"wide rect turned 90 degrees stands upright",
       With(Shape(Kind::Rect, mid, {40, 10}), 90),
       {{32, 14}, {32, 50}},
       {{14, 32}, {50, 32}}},
      {"rounded rect",
       With(Shape(Kind::Rect, mid, {40, 40}), 0, 12),
       {{32, 32}, {32, 13}, {13, 32}, {50, 32}},
       {{12, 12}, {13, 13}, {51, 51}, {12, 51}}},
      {"rect ring",
       With(Shape(Kind::Rect, mid, {40, 40}), 0, 0, 4),
       {{13, 32}, {32, 50}, {12, 12}},
       {{32, 32}, {20, 20}, {10, 32}}},
      {"circle",
       Shape(Kind::Circle, mid, {40, 40}),
       {{32, 32}, {32, 13}, {50, 32}},
       {{13, 13}, {50, 50}, {13, 50}}},
      {"ellipse", Shape(Kind::Circle, mid, {40, 20}), {{50, 32}, {14, 32}, {32, 24}}, {{32, 20}, {32, 44}}},
      {"circle ring",
       With(Shape(Kind::Circle, mid, {40, 40}), 0, 0, 4),
       {{32, 13}, {49, 32}},
       {{32, 32}, {32, 20}, {13, 13}}},
      {"triangle",
       Polygon({{10, 10}, {54, 10}, {32, 54}}, kRed),
       {{32, 20}, {32, 40}, {15, 12}},
       {{12, 50}, {52, 50}, {32, 58}}},
  };
  for (const auto& c : cases) {
    // Names the case in any failure below, since all of them share the same checks.
    SCOPED_TRACE(c.name);
    Render({c.shape});
    for (auto p : c.inside) EXPECT_TRUE(Near(At(p.x, p.y), kRed)) << "inside point " << p.x << "," << p.y;
    for (auto p : c.outside) EXPECT_EQ(At(p.x, p.y), kClear) << "outside point " << p.x << "," << p.y;
  }
}

TEST_F(ShapeRenderTest, CurvedEdgesFadeOverAPixelInsteadOfStairStepping) {
  Render({Shape(Kind::Circle, {32, 32}, {40, 40}, Color::White())});
  // Along the row through the centre the edge sits at x = 52; some pixel there is neither on nor off.
  bool partial = false;
  // A hard edge would give only 0 or 255 along these six pixels.
  for (int x = 49; x <= 54; ++x) partial |= At(x, 32).r > 10 && At(x, 32).r < 245;
  EXPECT_TRUE(partial);
  EXPECT_EQ(At(32, 32), Color::White());
}

TEST_F(ShapeRenderTest, TranslucentColoursBlendWithWhatIsBeneath) {
  Render({Shape(Kind::Rect, {32, 32}, {20, 20}, Color{255, 0, 0, 128})}, Color::White());
  Color c = At(32, 32);
  EXPECT_NEAR(c.r, 255, 3);
  // Alpha 128 is about half: the red covers 50.2% of the white, leaving 255 - 128 = 127 in green
  // and blue. Red is 255 in both colours and does not change.
  EXPECT_NEAR(c.g, 127, 3);
  EXPECT_NEAR(c.b, 127, 3);
}

TEST_F(ShapeRenderTest, LaterCommandsDrawOverEarlierOnes) {
  Render({Shape(Kind::Rect, {32, 32}, {40, 40}, kRed),
          Shape(Kind::Circle, {32, 32}, {10, 10}, Color{0, 0, 255, 255})});
  EXPECT_EQ(At(32, 32), (Color{0, 0, 255, 255}));
  // The red square starts at 12, while the circle covers only 27 to 37, so this pixel keeps the
  // earlier colour.
  EXPECT_EQ(At(15, 15), kRed);
}

TEST_F(ShapeRenderTest, DegenerateShapesDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero width, negative width, a width that is not a number, and a fully transparent colour.
  // Comparisons with NaN are false, so a plain test for size <= 0 would let the third one through.
  Render({Shape(Kind::Rect, {32, 32}, {0, 20}), Shape(Kind::Rect, {32, 32}, {-20, 20}),
          Shape(Kind::Circle, {32, 32}, {nan, 20}), Shape(Kind::Circle, {32, 32}, {20, 20}, Color::Clear()),
          With(Shape(Kind::Rect, {32, 32}, {20, 20}), 0, 1e9f, 0)});
  // Only the last one is real: a radius beyond the half side is clamped, giving a circle-like rect.
  EXPECT_TRUE(Near(At(32, 32), kRed));
  // The corner of the box: with the radius clamped to 10, half the side, it is rounded away.
  EXPECT_EQ(At(22, 22), kClear);
  EXPECT_EQ(InkIn(0, 0, 20, 64), 0);
}

TEST_F(ShapeRenderTest, PolygonWithTooFewPointsIsSkippedWithAWarning) {
  Render({Polygon({{10, 10}, {50, 50}}, kRed)});
  // Two points enclose no area, and they are not drawn as a line either.
  EXPECT_EQ(InkTotal(), 0);
  EXPECT_TRUE(log->Contains("polygon with 2 point(s)"));
}

TEST_F(ShapeRenderTest, OutlineWiderThanTheShapeFillsIt) {
  // The outline of 30 is wider than the radius of 10, so no hole is left and the centre is inked.
  Render({With(Shape(Kind::Circle, {32, 32}, {20, 20}), 0, 0, 30)});
  EXPECT_TRUE(Near(At(32, 32), kRed));
}
