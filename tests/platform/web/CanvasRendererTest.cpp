// The browser renderer's flattening of the draw list, read back from the buffer it hands the page.
// The page's side is replaced here by a recorder with simple, exact font metrics.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "platform/web/CanvasRenderer.h"

namespace {

struct Frame {
  std::vector<float> ops;
  std::string strings;
  uint32_t clear = 0;
  std::vector<engine::Rect> rects;  // empty: the whole canvas
};
Frame g_frame;
std::vector<int> g_uploads;
int g_draws = 0;

}  // namespace

// A font where every character is 0.5 of the pixel size wide; ascent 0.75, descent 0.25.
extern "C" {
void bingo_draw(const void* ops, int count, const char* strings, uint32_t clear, const float* rects, int rectCount) {
  const float* f = static_cast<const float*>(ops);
  g_frame.ops.assign(f, f + count);
  g_frame.strings = strings;
  g_frame.clear = clear;
  g_frame.rects.clear();
  for (int k = 0; k < rectCount; ++k)
    g_frame.rects.push_back({rects[4 * k], rects[4 * k + 1], rects[4 * k + 2], rects[4 * k + 3]});
  ++g_draws;
}
void bingo_check_frame(const void*, int, const char*, uint32_t) {}
void bingo_sprite_upload(int id, const void*, int, int) { g_uploads.push_back(id); }
double bingo_measure_line(const char* text, int px, int) {
  return 0.5 * px * static_cast<double>(std::strlen(text));
}
double bingo_font_ascent(int px, int) { return 0.75 * px; }
double bingo_font_descent(int px, int) { return 0.25 * px; }
}

namespace {

using engine::CanvasRenderer;
using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::Vector2;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The buffer cut into its operations.
struct Op {
  int kind;
  std::vector<float> args;
};
std::vector<Op> Ops() {
  static const std::map<int, int> kArgs = {{1, 8}, {2, 7}, {4, 11}, {5, 7}, {6, 5}};
  std::vector<Op> out;
  const auto& f = g_frame.ops;
  for (std::size_t i = 0; i < f.size();) {
    Op op{static_cast<int>(f[i]), {}};
    std::size_t n = op.kind == 3 ? 2 + 2 * static_cast<std::size_t>(f[i + 1]) : kArgs.at(op.kind);
    op.args.assign(f.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   f.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
    out.push_back(op);
    i += 1 + n;
  }
  return out;
}

DrawCommand Shape(DrawCommand::Kind kind, Vector2 center, Vector2 size, Color color = Color::White()) {
  DrawCommand c;
  c.kind = kind;
  c.center = center;
  c.size = size;
  c.color = color;
  return c;
}

DrawCommand Clip(float x, float y, float w, float h) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PushClip;
  c.clip = {x, y, w, h};
  return c;
}

DrawCommand Pop() {
  DrawCommand c;
  c.kind = DrawCommand::Kind::PopClip;
  return c;
}

DrawCommand Label(const std::string& text, Vector2 center, Vector2 size, float px, engine::TextAlign align) {
  DrawCommand c = Shape(DrawCommand::Kind::Text, center, size);
  c.text = text;
  c.fontSize = px;
  c.align = align;
  return c;
}

class CanvasRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_frame = {};
    g_uploads.clear();
    g_draws = 0;
  }
  std::vector<Op> Render(const std::vector<DrawCommand>& commands) {
    DrawList list;
    for (const auto& c : commands) list.Add(c);
    renderer.Render(list, Color::Hex(0x10203a));
    return Ops();
  }
  CanvasRenderer renderer;
};

TEST_F(CanvasRendererTest, AVectorSpriteIsStretchedOverItsBoxAndTinted) {
  engine::Sprite sprite;
  DrawCommand inner = Shape(DrawCommand::Kind::Rect, {0.25f, 0.5f}, {0.5f, 0.5f}, Color{255, 255, 255, 128});
  inner.radius = 0.1f;  // of the box's smaller side
  sprite.shapes.push_back(inner);
  DrawCommand c = Shape(DrawCommand::Kind::Sprite, {100, 100}, {200, 100}, Color{255, 0, 0, 255});
  c.sprite = &sprite;

  auto ops = Render({c});
  ASSERT_EQ(ops.size(), 1u);
  ASSERT_EQ(ops[0].kind, CanvasRenderer::kRect);
  const auto& a = ops[0].args;
  EXPECT_FLOAT_EQ(a[0], 50);   // x: left edge 0 + 0.25 of 200
  EXPECT_FLOAT_EQ(a[1], 100);  // y: top 50 + 0.5 of 100
  EXPECT_FLOAT_EQ(a[2], 100);
  EXPECT_FLOAT_EQ(a[3], 50);
  EXPECT_FLOAT_EQ(a[5], 10);  // radius 0.1 of 100
  EXPECT_EQ(Bits(a[7]), 0xFF000080u) << "white shape tinted red keeps its own half alpha";
  EXPECT_EQ(g_frame.clear, 0x10203AFFu);
}

TEST_F(CanvasRendererTest, ClipsIntersectAndShapesInAnEmptyClipAreSkipped) {
  auto ops = Render({
      Clip(0, 0, 100, 100), Clip(50, 50, 100, 100), Shape(DrawCommand::Kind::Circle, {60, 60}, {10, 10}),
      Pop(), Clip(200, 200, 10, 10),  // outside the outer clip: nothing can show
      Shape(DrawCommand::Kind::Rect, {205, 205}, {5, 5}), Pop(), Pop(),
      Pop(),                                                           // one too many: ignored
      Shape(DrawCommand::Kind::Rect, {1, 1}, {1, 1}, Color::Clear()),  // invisible: skipped
  });
  std::vector<std::vector<float>> clips;
  int shapes = 0;
  for (const auto& op : ops) {
    if (op.kind == CanvasRenderer::kClip)
      clips.push_back(op.args);
    else
      ++shapes;
  }
  EXPECT_EQ(shapes, 1) << "only the circle inside both clips is drawn";
  const std::vector<std::vector<float>> expected = {
      {1, 0, 0, 100, 100}, {1, 50, 50, 100, 100},
      {1, 0, 0, 100, 100}, {1, 200, 200, 100, 100},  // empty: x1 < x0
      {1, 0, 0, 100, 100}, {0, 0, 0, 0, 0},
  };
  EXPECT_EQ(clips, expected);
}

TEST_F(CanvasRendererTest, TextIsLaidOutLineByLineLikeTheDesktop) {
  struct Case {
    const char* name;
    DrawCommand label;
    std::vector<std::vector<float>> lines;  // x, baseline, pixel size, squeeze of each line
  };
  using A = engine::TextAlign;
  const Case cases[] = {
      // "abcd" at 20 px is 40 wide and 20 high (ascent 15).
      {"centred", Label("abcd", {100, 100}, {200, 50}, 20, A::MiddleCenter), {{80, 105, 20, 1}}},
      {"upper left", Label("abcd", {100, 100}, {200, 50}, 20, A::UpperLeft), {{0, 90, 20, 1}}},
      {"lower right", Label("abcd", {100, 100}, {200, 50}, 20, A::LowerRight), {{160, 120, 20, 1}}},
      // 20 px would be 40 wide in a 30 wide box: 15 px is the largest whole size that fits.
      {"shrunk to fit", Label("abcd", {15, 10}, {30, 20}, 20, A::MiddleCenter), {{0, 14.25f, 15, 1}}},
      // Two lines of 20 px: 40 high, the second one line skip (20) lower.
      {"two lines",
       Label("ab\nabcd", {100, 100}, {200, 100}, 20, A::UpperCenter),
       {{90, 65, 20, 1}, {80, 85, 20, 1}}},
  };
  for (const auto& c : cases) {
    auto ops = Render({c.label});
    std::vector<std::vector<float>> lines;
    for (const auto& op : ops)
      if (op.kind == CanvasRenderer::kTextLine)
        lines.push_back({op.args[0], op.args[1], op.args[2], op.args[4]});
    EXPECT_EQ(lines, c.lines) << c.name;
  }
  EXPECT_EQ(renderer.MeasureText("ab\nabcd", 20, false), Vector2(40, 40));
}

TEST_F(CanvasRendererTest, APictureIsSentToThePageOncePerVersion) {
  engine::Sprite picture;
  picture.pixelWidth = 2;
  picture.pixelHeight = 1;
  picture.pixels = {0xFF0000FFu, 0x00FF00FFu};
  DrawCommand c = Shape(DrawCommand::Kind::Sprite, {10, 10}, {20, 10});
  c.sprite = &picture;
  Render({c, c});
  Render({c});
  EXPECT_EQ(g_uploads.size(), 1u);
  picture.version++;
  auto ops = Render({c});
  EXPECT_EQ(g_uploads.size(), 2u);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, CanvasRenderer::kImage);
  EXPECT_EQ(static_cast<int>(ops[0].args[6]), g_uploads.back()) << "drawn under the id it was sent with";

  picture.pixels.pop_back();  // fewer pixels than the size says: not drawn, not sent
  picture.version++;
  EXPECT_TRUE(Render({c}).empty());
  EXPECT_EQ(g_uploads.size(), 2u);
}

// An idle screen costs no drawing: a frame the same as the one on the canvas is not sent again.
TEST_F(CanvasRendererTest, OnlyAChangedFrameIsDrawn) {
  engine::Sprite picture;
  picture.pixelWidth = 1;
  picture.pixelHeight = 1;
  picture.pixels = {0xFF0000FFu};
  DrawCommand image = Shape(DrawCommand::Kind::Sprite, {10, 10}, {20, 10});
  image.sprite = &picture;
  const DrawCommand box = Shape(DrawCommand::Kind::Rect, {50, 50}, {10, 10});
  const DrawCommand text = Label("7 to go", {50, 80}, {200, 40}, 20, engine::TextAlign::MiddleCenter);
  Render({box, text, image});
  Render({box, text, image});
  EXPECT_EQ(g_draws, 1);
  DrawCommand moved = box;
  moved.center.x += 0.25f;
  Render({moved, text, image});
  EXPECT_EQ(g_draws, 2) << "a shape moved";
  DrawCommand other = Label("6 to go", {50, 80}, {200, 40}, 20, engine::TextAlign::MiddleCenter);
  Render({moved, other, image});
  EXPECT_EQ(g_draws, 3) << "a text changed";
  picture.pixels = {0x00FF00FFu};
  picture.version++;
  Render({moved, other, image});
  EXPECT_EQ(g_draws, 4) << "a picture changed under the same id";
  renderer.Invalidate();
  Render({moved, other, image});
  EXPECT_EQ(g_draws, 5) << "the canvas was cleared by a resize";
  DrawList list;
  for (const auto& c : {moved, other, image}) list.Add(c);
  renderer.Render(list, Color::Hex(0x000000));
  EXPECT_EQ(g_draws, 6) << "the clear colour changed";
  EXPECT_EQ(renderer.DrawnFrames(), 6u);
}

// A frame that changed in a few places is drawn there only: the page gets the changed areas (the
// old and the new place of what moved) and the operations that reach them, in drawing order.
TEST_F(CanvasRendererTest, AFrameIsDrawnAgainOnlyWhereItChanged) {
  const auto box = [](float x, float y, float w = 10, Color c = Color::White()) {
    return Shape(DrawCommand::Kind::Rect, {x, y}, {w, w}, c);
  };
  const auto covers = [](const std::vector<engine::Rect>& rects, float x0, float y0, float x1, float y1) {
    for (const auto& r : rects)
      if (r.x <= x0 && r.y <= y0 && r.x + r.w >= x1 && r.y + r.h >= y1) return true;
    return false;
  };
  const auto meets = [](const std::vector<engine::Rect>& rects, float x0, float y0, float x1, float y1) {
    for (const auto& r : rects)
      if (r.x < x1 && x0 < r.x + r.w && r.y < y1 && y0 < r.y + r.h) return true;
    return false;
  };
  const auto centres = [](const std::vector<Op>& ops) {
    std::vector<std::pair<float, float>> out;
    for (const auto& op : ops)
      if (op.kind == CanvasRenderer::kRect) out.emplace_back(op.args[0], op.args[1]);
    return out;
  };
  const DrawCommand background = box(200, 200, 400, Color::Hex(0x223344));
  const DrawCommand far = box(350, 350);
  const DrawCommand text = Label("7 to go", {300, 40}, {100, 30}, 20, engine::TextAlign::MiddleCenter);
  Render({background, box(50, 50), far, text});
  EXPECT_TRUE(g_frame.rects.empty()) << "the first frame is drawn whole";

  struct Case {
    const char* name;
    std::vector<DrawCommand> frame;
    std::vector<std::array<float, 4>> covered, untouched;  // x0 y0 x1 y1
    std::vector<std::pair<float, float>> drawn;            // the rectangles sent, by centre
  };
  const Case cases[] = {
      {"a box moved",
       {background, box(60, 50), far, text},
       {{45, 45, 55, 55}, {55, 45, 65, 55}},
       {{345, 345, 355, 355}, {250, 25, 350, 55}},
       {{200, 200}, {60, 50}}},
      {"a box was added on top",
       {background, box(60, 50), far, text, box(100, 300)},
       {{95, 295, 105, 305}},
       {{55, 45, 65, 55}, {345, 345, 355, 355}},
       {{200, 200}, {100, 300}}},
      {"it went again",
       {background, box(60, 50), far, text},
       {{95, 295, 105, 305}},
       {{55, 45, 65, 55}},
       {{200, 200}}},
      {"a text changed",
       {background, box(60, 50), far, Label("6 to go", {300, 40}, {100, 30}, 20, engine::TextAlign::MiddleCenter)},
       {{280, 30, 320, 50}},
       {{55, 45, 65, 55}, {345, 345, 355, 355}},
       {{200, 200}}},
  };
  for (const auto& c : cases) {
    const auto ops = Render(c.frame);
    ASSERT_FALSE(g_frame.rects.empty()) << c.name;
    for (const auto& r : c.covered) EXPECT_TRUE(covers(g_frame.rects, r[0], r[1], r[2], r[3])) << c.name;
    for (const auto& r : c.untouched) EXPECT_FALSE(meets(g_frame.rects, r[0], r[1], r[2], r[3])) << c.name;
    EXPECT_EQ(centres(ops), c.drawn) << c.name;
  }
  EXPECT_EQ(renderer.PartialFrames(), 4u);

  // Two overlapping boxes that change places draw both again: the order is what differs.
  const DrawCommand red = box(100, 100, 20, Color::Hex(0xff0000)), blue = box(110, 100, 20, Color::Hex(0x0000ff));
  Render({background, red, blue});
  auto ops = Render({background, blue, red});
  EXPECT_TRUE(covers(g_frame.rects, 90, 90, 110, 110) || covers(g_frame.rects, 100, 90, 120, 110));
  EXPECT_EQ(centres(ops).size(), 3u);

  // The same box under a smaller clip is drawn again where it lost pixels.
  Render({background, Clip(0, 0, 400, 400), box(300, 100, 40), Pop()});
  Render({background, Clip(0, 0, 300, 400), box(300, 100, 40), Pop()});
  EXPECT_TRUE(covers(g_frame.rects, 300, 80, 320, 120));

  // A ring round a card that fades in and out changes only along its band, not over the card.
  const auto ring = [&](unsigned char alpha) {
    DrawCommand r = box(200, 200, 300, Color{255, 200, 0, alpha});
    r.outline = 10;
    r.radius = 24;
    return r;
  };
  Render({background, ring(255)});
  Render({background, ring(128)});
  EXPECT_TRUE(covers(g_frame.rects, 50, 50, 350, 60));
  EXPECT_TRUE(covers(g_frame.rects, 50, 80, 60, 320));
  EXPECT_FALSE(meets(g_frame.rects, 100, 100, 300, 300)) << "the card inside the ring is left alone";

  // A change over most of the canvas draws it all.
  renderer.SetCanvasSize(400, 400);
  Render({background, box(200, 200, 360)});
  EXPECT_TRUE(g_frame.rects.empty());
  EXPECT_FLOAT_EQ(renderer.LastDrawnShare(), 1);
}

}  // namespace
