/*
 * Lets a test describe a picture as a few draw commands, render it without a window and ask
 * questions about the pixels. Render replaces the shared pixel buffer with the newest frame, and
 * the reading helpers work on that buffer, so Render has to come first. The ink helpers count
 * whatever differs from the clear colour, so they need the same clear colour that was passed to
 * Render. Static builders fill in commands for shapes, clips and labels.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/DrawList.h"
#include "platform/headless/HeadlessPlatform.h"

// Draws small lists headlessly and reads pixels back, with the log captured.
class RenderFixture : public ::testing::Test {
 protected:
  static constexpr engine::Color kClear{0, 0, 0, 255};
  static constexpr engine::Color kRed{255, 0, 0, 255};

  // A derived fixture that overrides SetUp or TearDown must call these versions too, or nothing is
  // captured and log stays null.
  void SetUp() override {
    log = std::make_shared<engine::LogCapture>();
    engine::Debug::AddSink(log);
  }
  void TearDown() override { engine::Debug::RemoveSink(log); }

  void Render(const engine::DrawList& list, engine::Color clear = kClear) {
    ASSERT_TRUE(platform.RenderToPixels(list, clear, pixels));
    // The reading helpers index by the current screen size, so the buffer has to match it. A
    // failed ASSERT leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(platform.ScreenWidth() * platform.ScreenHeight()));
  }
  void Render(std::initializer_list<engine::DrawCommand> commands, engine::Color clear = kClear) {
    engine::DrawList list;
    for (const auto& c : commands) list.Add(c);
    Render(list, clear);
  }
  engine::Color At(int x, int y) const {
    // Rows run from the top, one after another: at width 64, the pixel (2, 1) is element 66. Both
    // coordinates must lie on the screen.
    uint32_t p = pixels[static_cast<std::size_t>(y) * platform.ScreenWidth() + x];
    // Each cast keeps the low eight bits, so 0xFF800010 gives red 255, green 128, blue 0 and alpha
    // 16.
    return {static_cast<unsigned char>(p >> 24), static_cast<unsigned char>(p >> 16),
            static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
  }
  // Close to the colour in every channel: soft edges and filtering shift values a little.
  static bool Near(engine::Color a, engine::Color b, int tolerance = 40) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
  }
  // Pixels that differ from the clear colour, inside [x0,x1) × [y0,y1).
  int InkIn(int x0, int y0, int x1, int y1, engine::Color clear = kClear) const {
    int n = 0;
    // The rectangle is cut to the screen first, so it may reach past the edges; an empty one
    // counts 0.
    for (int y = std::max(y0, 0); y < std::min(y1, platform.ScreenHeight()); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, platform.ScreenWidth()); ++x) n += !(At(x, y) == clear);
    return n;
  }
  int InkTotal(engine::Color clear = kClear) const {
    return InkIn(0, 0, platform.ScreenWidth(), platform.ScreenHeight(), clear);
  }
  // The smallest rectangle holding every inked pixel, as {x0, y0, x1, y1} (exclusive ends).
  struct Box {
    int x0, y0, x1, y1;
  };
  Box InkBounds(engine::Color clear = kClear) const {
    // Starts inside out so that the first inked pixel sets all four sides: a lone pixel at (5, 7)
    // gives {5, 7, 6, 8}. With no ink at all the box stays inverted.
    Box b{platform.ScreenWidth(), platform.ScreenHeight(), 0, 0};
    for (int y = 0; y < platform.ScreenHeight(); ++y)
      for (int x = 0; x < platform.ScreenWidth(); ++x)
        if (!(At(x, y) == clear))
          b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    return b;
  }

  // Takes a centre and a full size, not corners: centre (32, 32) with size (20, 20) covers 22 up
  // to 42 on both axes.
  static engine::DrawCommand Shape(engine::DrawCommand::Kind kind, engine::Vector2 center,
                                   engine::Vector2 size, engine::Color color = kRed) {
    engine::DrawCommand c;
    c.kind = kind;
    c.center = center;
    c.size = size;
    c.color = color;
    return c;
  }
  static engine::DrawCommand Clip(engine::Rect r) {
    engine::DrawCommand c;
    c.kind = engine::DrawCommand::Kind::PushClip;
    c.clip = r;
    return c;
  }
  static engine::DrawCommand Unclip() {
    engine::DrawCommand c;
    c.kind = engine::DrawCommand::Kind::PopClip;
    return c;
  }
  static engine::DrawCommand Label(const std::string& text, engine::Vector2 center, engine::Vector2 size,
                                   float fontSize, engine::TextAlign align = engine::TextAlign::MiddleCenter,
                                   engine::Color color = engine::Color::White()) {
    engine::DrawCommand c = Shape(engine::DrawCommand::Kind::Text, center, size, color);
    c.text = text;
    c.fontSize = fontSize;
    c.align = align;
    return c;
  }

  // Tests may resize it, but must then render again before reading pixels.
  engine::HeadlessPlatform platform{64, 64};
  std::vector<uint32_t> pixels;
  std::shared_ptr<engine::LogCapture> log;
};
