/*
 * Checks what images and texts put into the draw list: position, size, shape, fill and font size
 * in window pixels. Tests give the widget under test a special mark colour, run a frame, and
 * collect the commands in that colour. The canvas is laid out for 1920 x 1080 with its origin in
 * the middle and y upwards, whereas commands use window pixels with y downwards, so at that size a
 * point (x, y) is drawn at (960 + x, 540 - y). Widgets must be changed before the frame whose
 * commands are read.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

constexpr Color kMark = {12, 34, 56, 255};  // the colour of the thing under test

class GraphicTest : public uitest::UiTest {
 protected:
  // The commands drawn in the mark colour by the last frame.
  std::vector<DrawCommand> Marked() const {
    std::vector<DrawCommand> out;
    for (auto& c : engine->drawList().Commands())
      if (c.color == kMark) out.push_back(c);
    return out;
  }

  // Adds up the cross products of neighbouring corners, with the modulo closing the loop from the
  // last corner to the first. The absolute value makes the winding direction irrelevant, and an
  // empty list gives 0.
  static float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Vector2 &u = p[i], &v = p[(i + 1) % p.size()];
      a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
  }
};

TEST_F(GraphicTest, HalfTheReferenceWindowDrawsAtHalfSize) {
  Image* image = Picture(canvas, "Box", {100, 60}, {200, 100}, kMark);
  image->cornerRadius = 10;
  auto* label = Box(canvas, "Label", {300, 50})->AddComponent<Text>();
  label->text = "Bingo";
  label->fontSize = 40;
  // Both sides are halved, so the scale is 0.5 whatever the match setting.
  platform->SetScreenSize(960, 540);
  Frames(1);

  auto marked = Marked();
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_FLOAT_EQ(marked[0].size.x, 50);
  EXPECT_FLOAT_EQ(marked[0].size.y, 30);
  EXPECT_FLOAT_EQ(marked[0].radius, 5);
  // The window's middle is (480, 270). The offset (200, 100) is halved to (100, 50), and y is
  // subtracted because window y points down.
  EXPECT_FLOAT_EQ(marked[0].center.x, 480 + 100);
  EXPECT_FLOAT_EQ(marked[0].center.y, 270 - 50);
  bool textSeen = false;
  for (auto& c : engine->drawList().Commands())
    if (c.kind == DrawCommand::Kind::Text && c.text == "Bingo") {
      textSeen = true;
      EXPECT_FLOAT_EQ(c.fontSize, 20);
      EXPECT_FLOAT_EQ(c.size.x, 150);
    }
  EXPECT_TRUE(textSeen);
}

TEST_F(GraphicTest, OtherAspectRatiosBlendWidthAndHeightByMatch) {
  struct Case {
    int width, height;
    float match, factor;
  };
  // The factor is (width / 1920)^(1 - match) * (height / 1080)^match. For 2400 x 1080 at match 0.5
  // that is the square root of 1.25 * 1, and for 1080 x 1920 it is the square root of 0.5625 *
  // 1.778, which is 1.
  const Case cases[] = {
      {1920, 1080, 0.5f, 1},
      {3840, 1080, 0, 2},       // follows the width
      {3840, 1080, 1, 1},       // follows the height
      {3840, 1080, 0.5f, std::numbers::sqrt2_v<float>},  // geometric mean of 2 and 1
      {2400, 1080, 0.5f, std::sqrt(1.25f)},
      {1080, 1920, 0.5f, 1},    // portrait: 0.5625 and 1.778 meet at 1
      {1080, 1920, 0, 0.5625f},
      {800, 600, 0.25f, std::pow(800 / 1920.0f, 0.75f) * std::pow(600 / 1080.0f, 0.25f)},
  };
  auto* c = canvas->GetComponent<Canvas>();
  Picture(canvas, "Box", {100, 100}, {}, kMark);
  for (const auto& k : cases) {
    c->matchWidthOrHeight = k.match;
    platform->SetScreenSize(k.width, k.height);
    Frames(1);
    auto marked = Marked();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_NEAR(marked[0].size.x, 100 * k.factor, 1e-3) << k.width << "x" << k.height << " match " << k.match;
    // The size on screen and the canvas's own calculation are checked separately, so a layout that
    // ignored the factor would be noticed.
    EXPECT_NEAR(c->ScaleFactorFor(k.width, k.height), k.factor, 1e-5);
  }
}

TEST_F(GraphicTest, AnImageDrawsAsItsSpriteShapeAndOutline) {
  Sprite sprite;
  // The sprite is twice as wide as high. Fitted into 100 x 80 with its aspect kept, it takes the
  // full width and 100 / 2 = 50 of the height.
  sprite.pixelWidth = 200;
  sprite.pixelHeight = 100;
  struct Case {
    const char* name;
    std::function<void(Image&)> configure;
    DrawCommand::Kind kind;
    Vector2 size;
    float radius, outline;
  };
  // A radius of 500 is cut to 40, half of the 80-unit side, since larger corners would overlap.
  const Case cases[] = {
      {"plain", [](Image&) {}, DrawCommand::Kind::Rect, {100, 80}, 0, 0},
      {"rounded ring", [](Image& i) { i.cornerRadius = 12; i.outline = 3; }, DrawCommand::Kind::Rect, {100, 80}, 12, 3},
      {"radius capped at half the short side", [](Image& i) { i.cornerRadius = 500; }, DrawCommand::Kind::Rect, {100, 80}, 40, 0},
      {"ellipse", [](Image& i) { i.shape = Image::Shape::Ellipse; }, DrawCommand::Kind::Circle, {100, 80}, 0, 0},
      {"sprite", [&](Image& i) { i.sprite = &sprite; }, DrawCommand::Kind::Sprite, {100, 80}, 0, 0},
      {"sprite keeping its aspect", [&](Image& i) { i.sprite = &sprite; i.preserveAspect = true; }, DrawCommand::Kind::Sprite, {100, 50}, 0, 0},
  };
  for (const auto& c : cases) {
    Image* image = Picture(canvas, c.name, {100, 80}, {}, kMark);
    c.configure(*image);
    Frames(1);
    auto marked = Marked();
    ASSERT_EQ(marked.size(), 1u) << c.name;
    EXPECT_EQ(marked[0].kind, c.kind) << c.name;
    EXPECT_FLOAT_EQ(marked[0].size.x, c.size.x) << c.name;
    EXPECT_FLOAT_EQ(marked[0].size.y, c.size.y) << c.name;
    EXPECT_FLOAT_EQ(marked[0].radius, c.radius) << c.name;
    EXPECT_FLOAT_EQ(marked[0].outline, c.outline) << c.name;
    if (c.kind == DrawCommand::Kind::Sprite) {
      EXPECT_EQ(marked[0].sprite, &sprite) << c.name;
    }
    // The images share the mark colour, so the finished one is hidden to keep the next case at a
    // single marked command.
    image->gameObject->SetActive(false);
  }
}

TEST_F(GraphicTest, ABarFillShrinksFromItsOrigin) {
  struct Case {
    Image::FillMethod method;
    Image::FillOrigin origin;
    float amount;
    int drawn;
    Vector2 centre, size;  // window pixels; the image spans x 860..1060 and y 490..590
  };
  // A quarter from the left of 860..1060 covers 860..910, centred at 885; from the right it covers
  // 1010..1060, centred at 1035. Half from the bottom covers y 540..590, centred at 565. Amounts
  // above 1 act as 1, while zero, negative and not-a-number amounts draw nothing.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f, 1, {885, 540}, {50, 100}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f, 1, {1035, 540}, {50, 100}},
      {Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.5f, 1, {960, 565}, {200, 50}},
      {Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.5f, 1, {960, 515}, {200, 50}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 1.5f, 1, {960, 540}, {200, 100}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0, 0, {}, {}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, -1, 0, {}, {}},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, std::numeric_limits<float>::quiet_NaN(), 0, {}, {}},
  };
  Image* image = Picture(canvas, "Bar", {200, 100}, {}, kMark);
  // The fill settings take effect only with this type.
  image->type = Image::Type::Filled;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    Frames(1);
    auto marked = Marked();
    ASSERT_EQ(static_cast<int>(marked.size()), c.drawn) << "amount " << c.amount;
    if (c.drawn == 0) continue;
    EXPECT_FLOAT_EQ(marked[0].center.x, c.centre.x) << "amount " << c.amount;
    EXPECT_FLOAT_EQ(marked[0].center.y, c.centre.y) << "amount " << c.amount;
    EXPECT_FLOAT_EQ(marked[0].size.x, c.size.x) << "amount " << c.amount;
    EXPECT_FLOAT_EQ(marked[0].size.y, c.size.y) << "amount " << c.amount;
  }
}

TEST_F(GraphicTest, AFilledPictureIsClippedToTheFilledPart) {
  Sprite sprite;
  Image* image = Picture(canvas, "Bar", {200, 100}, {}, kMark);
  image->sprite = &sprite;
  image->type = Image::Type::Filled;
  image->fillAmount = 0.25f;
  Frames(1);
  const auto& cmds = engine->drawList().Commands();
  auto it = std::find_if(cmds.begin(), cmds.end(), [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::PushClip; });
  ASSERT_NE(it, cmds.end());
  // The clip is x, y, width, height: a quarter of the 200-wide picture, starting at its left edge.
  EXPECT_EQ(it->clip, (Rect{860, 490, 50, 100}));
  // Checked before the next two commands are read, so a list that ends early fails the test
  // instead of being read past its end.
  ASSERT_LT(it + 2, cmds.end());
  EXPECT_EQ((it + 1)->sprite, &sprite);
  EXPECT_FLOAT_EQ((it + 1)->size.x, 200) << "the picture itself is not squeezed";
  // The clip must be taken off right after the picture, or it would cut whatever is drawn next.
  EXPECT_EQ((it + 2)->kind, DrawCommand::Kind::PopClip);
}

TEST_F(GraphicTest, ARadialFillSweepsClockwiseFromItsOrigin) {
  struct Case {
    Image::Shape shape;
    Image::FillOrigin origin;
    float amount;
    float area;
    int quadrantX, quadrantY;  // the quadrant a quarter sweep covers (window axes; 0 when not checked)
  };
  const float pi = std::numbers::pi_v<float>;
  // In window axes the top right quadrant is (+1, -1). Clockwise from the top a quarter fills that
  // one, from the bottom it fills the lower left, and from the right the lower right.
  const Case cases[] = {
      {Image::Shape::Rectangle, Image::FillOrigin::Top, 0.25f, 200 * 100 / 4.0f, +1, -1},
      {Image::Shape::Rectangle, Image::FillOrigin::Bottom, 0.25f, 200 * 100 / 4.0f, -1, +1},
      {Image::Shape::Rectangle, Image::FillOrigin::Top, 0.125f, 200 * 100 / 8.0f, 0, 0},
      {Image::Shape::Rectangle, Image::FillOrigin::Left, 0.75f, 200 * 100 * 0.75f, 0, 0},
      {Image::Shape::Ellipse, Image::FillOrigin::Right, 0.25f, pi * 100 * 50 / 4, +1, +1},
      {Image::Shape::Ellipse, Image::FillOrigin::Top, 0.6f, pi * 100 * 50 * 0.6f, 0, 0},
  };
  Image* image = Picture(canvas, "Pie", {200, 100}, {}, kMark);
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Radial360;
  for (const auto& c : cases) {
    image->shape = c.shape;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    Frames(1);
    float area = 0;
    auto marked = Marked();
    ASSERT_FALSE(marked.empty());
    for (auto& m : marked) {
      ASSERT_EQ(m.kind, DrawCommand::Kind::Polygon);
      EXPECT_EQ(m.points.front(), (Vector2{960, 540})) << "each slice fans from the centre";
      // A sweep may be split into several polygons, so their areas are summed before the
      // comparison.
      area += Area(m.points);
      for (auto p : m.points) {
        EXPECT_GE(p.x, 860 - 1e-3);
        EXPECT_LE(p.x, 1060 + 1e-3);
        if (c.quadrantX) {
          // Multiplying by the sign turns both directions into one test: points on the wrong side
          // of the centre line come out negative, and the small margin allows for rounding.
          EXPECT_GE((p.x - 960) * c.quadrantX, -1e-3) << "amount " << c.amount;
        }
        if (c.quadrantY) {
          EXPECT_GE((p.y - 540) * c.quadrantY, -1e-3) << "amount " << c.amount;
        }
      }
    }
    // Ellipse slices are polygons inside the curve: a little short of the true area.
    EXPECT_NEAR(area, c.area, c.area * 0.01f) << "amount " << c.amount;
  }
}

TEST_F(GraphicTest, AClearImageDrawsNothingButStillCatchesTaps) {
  int clicks = 0;
  CountingButton(canvas, "Button", clicks);
  Picture(canvas, "Sheet", {1920, 1080}, {}, Color::Clear());
  Frames(1);
  // A fully transparent image is left out of the draw list altogether.
  for (auto& c : engine->drawList().Commands()) EXPECT_NE(c.color, Color::Clear());
  // The sheet lies over the button and still takes the tap, so invisible images can serve as input
  // blockers.
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 0);
}

TEST_F(GraphicTest, TextDrawsItsLineInItsBox) {
  auto* text = Box(canvas, "Label", {400, 60}, {0, 200})->AddComponent<Text>();
  text->text = "Daub!";
  text->fontSize = 36;
  text->bold = true;
  text->alignment = TextAlign::UpperRight;
  text->color = kMark;
  Frames(1);
  auto marked = Marked();
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].kind, DrawCommand::Kind::Text);
  EXPECT_EQ(marked[0].text, "Daub!");
  EXPECT_FLOAT_EQ(marked[0].fontSize, 36);
  EXPECT_TRUE(marked[0].bold);
  EXPECT_EQ(marked[0].align, TextAlign::UpperRight);
  // The label sits 200 units above the middle, which is 540 - 200 = 340 in window pixels.
  EXPECT_EQ(marked[0].center, (Vector2{960, 340}));
  EXPECT_EQ(marked[0].size, (Vector2{400, 60}));

  text->text.clear();
  Frames(1);
  EXPECT_TRUE(Marked().empty());
}

TEST_F(GraphicTest, BestFitPicksTheLargestSizeThatFits) {
  auto* text = Box(canvas, "Label", {200, 80})->AddComponent<Text>();
  text->text = "A rather long line of text";
  text->bestFit = true;
  text->resizeTextMinSize = 8;
  text->resizeTextMaxSize = 60;
  text->color = kMark;
  Frames(1);
  float size = text->EffectiveFontSize();
  EXPECT_LT(size, 60);
  EXPECT_GE(size, 8);
  // The measured width may exceed the 200-unit box by 5 percent, which leaves some slack between
  // fitting and measuring.
  EXPECT_LE(platform->MeasureText(text->text, size, false).x, 200 * 1.05f);
  // The size reported by the text has to be the one it was drawn with.
  EXPECT_FLOAT_EQ(Marked().at(0).fontSize, size);

  text->text = "Hi";
  // No frame has run since the text changed, so the size must be worked out afresh from the
  // current text on each call.
  EXPECT_FLOAT_EQ(text->EffectiveFontSize(), 60) << "a short word gets the largest size";
  // The minimum wins over fitting: the long line stays at 30 although it is then wider than its
  // box.
  text->resizeTextMinSize = 30;
  text->text = "An even longer line of text that cannot fit at thirty";
  EXPECT_FLOAT_EQ(text->EffectiveFontSize(), 30) << "never below the smallest size";
}

}  // namespace
