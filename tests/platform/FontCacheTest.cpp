/*
 * Checks how opened fonts and rendered lines of text are cached, both with real font files and
 * with paths that do not exist. The fixtures register a log capture as a Debug sink for the length
 * of a test, so warnings can be counted or searched. The text line tests add a software renderer
 * over a small surface, because textures need a renderer; no window is involved. Both caches are
 * bounded, so the tests push more entries through them than they may hold and look at what is
 * left.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SurfaceCanvas.h"
#include "platform/sdl/TextCache.h"

using engine::FontCache;

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::AddSink(log); }
  // AddSink is static, so the registration outlives the fixture; without this the capture would go
  // on receiving messages from later tests.
  void TearDown() override { engine::Debug::RemoveSink(log); }
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
};

TEST_F(FontCacheTest, MissingFontFilesAreReportedOnceAndLayoutStillGetsSizes) {
  FontCache fonts("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
  EXPECT_EQ(fonts.Get(20, false), nullptr);
  EXPECT_EQ(fonts.Get(20, true), nullptr);
  EXPECT_EQ(fonts.Get(30, false), nullptr);
  // The three failed lookups above span two faces and two sizes, yet together they leave a single
  // message.
  EXPECT_EQ(log->Count("text will not be drawn"), 1);
  const auto four = fonts.Measure("abcd", 20, false);
  EXPECT_GT(four.x, 0);
  EXPECT_GT(four.y, 0);
  // Without a font the width is estimated in proportion to the text: eight characters must be
  // exactly twice as wide as four.
  EXPECT_FLOAT_EQ(fonts.Measure("abcdefgh", 20, false).x, 2 * four.x);

  // Drawing with them draws nothing and breaks nothing.
  engine::SurfaceCanvas canvas(fonts);
  engine::DrawList list;
  engine::DrawCommand text;
  text.kind = engine::DrawCommand::Kind::Text;
  text.center = {32, 32};
  text.size = {64, 64};
  text.text = "Bingo";
  text.fontSize = 20;
  list.Add(text);
  ASSERT_TRUE(canvas.Render(list, engine::Color::Black(), 64, 64));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(canvas.ReadPixels(pixels));
  // Opaque black, packed with red in the top byte and alpha in the lowest.
  for (uint32_t p : pixels) ASSERT_EQ(p, 0x000000FFu);
}

TEST_F(FontCacheTest, MissingBoldFallsBackToTheRegularFace) {
  FontCache fonts(FontCache::kRegularPath, "/nonexistent/Bold.ttf");
  EXPECT_NE(fonts.Get(20, true), nullptr);
  EXPECT_TRUE(log->Contains("cannot open /nonexistent/Bold.ttf"));
  EXPECT_EQ(fonts.Measure("Bingo", 20, true), fonts.Measure("Bingo", 20, false));
}

TEST_F(FontCacheTest, OpenFontsStayBoundedAcrossManySizes) {
  FontCache fonts;
  // Odd sizes ask for regular and even sizes for bold, which makes 120 different fonts.
  for (int size = 1; size <= 120; ++size) ASSERT_NE(fonts.Get(size, size % 2 == 0), nullptr);
  EXPECT_LE(fonts.OpenFontCount(), FontCache::kMaxOpenFonts);
  // An evicted size opens again on demand.
  EXPECT_NE(fonts.Get(1, false), nullptr);
}

class TextCacheTest : public FontCacheTest {
 protected:
  // A fatal failure here skips the test body but not TearDown, which is why TearDown checks both
  // pointers for null.
  void SetUp() override {
    FontCacheTest::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    // The renderer draws into the surface, so it goes first. Caches are locals of the test bodies
    // and have already released their textures by now.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    FontCacheTest::TearDown();
  }
  FontCache fonts;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(TextCacheTest, KeepsTheMostRecentlyUsedLinesWithinItsBounds) {
  engine::TextCache cache(renderer, fonts, 8);
  ASSERT_NE(cache.Get("keep", 16, false).texture, nullptr);
  // "keep" and these seven lines fill the eight places exactly, so nothing is evicted yet.
  for (int i = 0; i < 7; ++i) cache.Get("line " + std::to_string(i), 16, false);
  EXPECT_EQ(cache.Count(), 8u);
  cache.Get("keep", 16, false);  // used again: now the newest
  for (int i = 7; i < 50; ++i) {
    cache.Get("line " + std::to_string(i), 16, false);
    if (i == 7) {
      EXPECT_TRUE(cache.Contains("keep", 16, false));
    }
  }
  EXPECT_EQ(cache.Count(), 8u);
  EXPECT_FALSE(cache.Contains("keep", 16, false));
  EXPECT_FALSE(cache.Contains("line 0", 16, false));
  EXPECT_TRUE(cache.Contains("line 49", 16, false));
  // Size and weight are part of what is cached.
  EXPECT_FALSE(cache.Contains("line 49", 17, false));
  EXPECT_FALSE(cache.Contains("line 49", 16, true));
}

TEST_F(TextCacheTest, MemoryBoundEvictsOldLines) {
  const std::size_t maxBytes = 200000;
  // 100 lines can never reach the limit of 1000 entries, so it is the byte limit that evicts here.
  engine::TextCache cache(renderer, fonts, 1000, maxBytes);
  for (int i = 0; i < 100; ++i) {
    const auto& line = cache.Get("a longer line of text " + std::to_string(i), 24, false);
    ASSERT_NE(line.texture, nullptr);
    EXPECT_LE(cache.Bytes(), maxBytes);
  }
  EXPECT_GT(cache.Count(), 1u);
  EXPECT_LT(cache.Count(), 100u);
}

TEST_F(TextCacheTest, EmptyLinesHaveNoTexture) {
  engine::TextCache cache(renderer, fonts);
  EXPECT_EQ(cache.Get("", 16, false).texture, nullptr);
  // A font size of zero is treated like empty text: no texture, and no entry taken up in the
  // cache.
  EXPECT_EQ(cache.Get("x", 0, false).texture, nullptr);
  EXPECT_EQ(cache.Count(), 0u);
}
