/*
 * Checks that a draw list can be saved as a PNG file and that presented frames can be kept for
 * inspection. Files go to a temporary folder made for each test and removed afterwards. The saved
 * picture is loaded again through SDL_image, so the check covers the file itself and not just the
 * renderer's buffer.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <random>

#include "tests/platform/RenderFixture.h"

using engine::Color;
using Kind = engine::DrawCommand::Kind;

class ScreenshotTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The random number keeps test runs going on at the same time out of each other's folder.
    folder =
        std::filesystem::temp_directory_path() / ("bingo-shot-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // With an error code, remove_all reports failure instead of throwing, so the base TearDown
    // still runs.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    RenderFixture::TearDown();
  }
  std::filesystem::path folder;
};

TEST_F(ScreenshotTest, WritesAPngThatReadsBackWithTheFramesPixels) {
  platform.SetScreenSize(80, 48);
  engine::DrawList list;
  list.Add(Shape(Kind::Rect, {20, 24}, {20, 20}, kRed));
  const std::string path = (folder / "frame.png").string();
  ASSERT_TRUE(platform.SaveScreenshot(list, Color{0, 0, 255, 255}, path));

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader picks a format to suit the file; converting fixes the byte order as red, green,
  // blue, alpha, which pixel() relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 80);
  EXPECT_EQ(rgba->h, 48);
  auto pixel = [&](int x, int y) {
    // Rows are pitch bytes apart, which may be more than width times four.
    const auto* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(20, 24), kRed);
  EXPECT_EQ(pixel(60, 24), (Color{0, 0, 255, 255}));
  SDL_FreeSurface(rgba);
}

TEST_F(ScreenshotTest, UnwritablePathFailsWithAReason) {
  engine::DrawList list;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const std::string path = (folder / "missing" / "frame.png").string();
  EXPECT_FALSE(platform.SaveScreenshot(list, kClear, path));
  EXPECT_TRUE(log->Contains("cannot write " + path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ScreenshotTest, PresentKeepsTheLastFrameOnlyWhenAsked) {
  engine::DrawList list;
  list.Add(Shape(Kind::Rect, {20, 24}, {20, 20}, kRed));
  platform.Present(list, kRed);
  EXPECT_EQ(platform.LastFrame().Size(), 0u);
  platform.SetKeepFrames(true);
  platform.Present(list, Color::White());
  // Clearing the caller's list shows that the platform kept a copy of its own.
  list.Clear();
  ASSERT_EQ(platform.LastFrame().Size(), 1u);
  EXPECT_EQ(platform.LastFrame().Commands()[0].color, kRed);
  EXPECT_EQ(platform.LastFrameClear(), Color::White());
  // The first frame was not kept, but it still counts.
  EXPECT_EQ(platform.PresentCount(), 2);
}
