// Draws the installed web app's icons from the game's own art: a called ball on the night-blue
// ground, at the sizes a home screen asks for, as icon-SIZE.png in the given folder. The same
// renderer as the game's screenshots draws them.
//
//   bingo-icons OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/DrawList.h"
#include "game/art/BallArt.h"
#include "game/ui/Palette.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr int kSizes[] = {48, 72, 96, 128, 144, 192, 256, 384, 512};

bool DrawIcon(int size, const std::string& path) {
  engine::HeadlessPlatform platform(size, size);
  const float s = static_cast<float>(size);
  engine::DrawList list;
  // The ground fills the square: a home screen cuts its own shape (circle, squircle) out of it,
  // so the ball stays inside the middle four fifths.
  engine::DrawCommand ground;
  ground.kind = engine::DrawCommand::Kind::Rect;
  ground.center = {s / 2, s / 2};
  ground.size = {s, s};
  ground.color = game::Palette::Night;
  list.Add(ground);
  auto ball = game::BallArt::Ball(0);
  const float ballSize = s * 0.66f;
  const engine::Vector2 topLeft{(s - ballSize) / 2, (s - ballSize) / 2};
  engine::DrawCommand picture;
  picture.kind = engine::DrawCommand::Kind::Sprite;
  picture.center = {s / 2, s / 2};
  picture.size = {ballSize, ballSize};
  picture.color = {255, 255, 255, 255};
  picture.sprite = ball.get();
  list.Add(picture);
  engine::DrawCommand number;
  number.kind = engine::DrawCommand::Kind::Text;
  number.text = "75";
  number.bold = true;
  number.center = {s / 2, topLeft.y + ballSize * game::BallArt::kNumberCentreY};
  number.size = {ballSize * 0.5f, ballSize * game::BallArt::kNumberHeight};
  number.fontSize = ballSize * game::BallArt::kNumberHeight * 0.62f;
  number.color = game::Palette::Ink;
  list.Add(number);
  return platform.SaveScreenshot(list, game::Palette::Night, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bingo-icons OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  for (int size : kSizes) {
    const std::string path = (out / ("icon-" + std::to_string(size) + ".png")).string();
    if (!DrawIcon(size, path)) {
      std::fprintf(stderr, "bingo-icons: could not write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("bingo-icons: %zu icons in %s\n", std::size(kSizes), out.string().c_str());
  return 0;
}
