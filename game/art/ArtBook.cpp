/*
 * Builds shared pictures as lists of shapes in a unit box, with y growing downwards, so that one
 * sprite can be drawn at different sizes. Each builder creates a new sprite and adds its shapes
 * from back to front; changing that order would hide the smaller shapes behind the larger ones.
 * Register builds two of the pictures and hands them to the resource store on each call, without
 * first checking whether the paths are taken.
 */
#include "game/art/ArtBook.h"

#include <cmath>
#include <numbers>

#include "engine/assets/Resources.h"
#include "game/art/ShapeKit.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

using shapekit::Shape;
using shapekit::Mix;



}  // namespace

std::shared_ptr<engine::Sprite> ArtBook::VerticalGradient(Color top, Color bottom, int bands) {
  auto s = std::make_shared<engine::Sprite>();
  // At least two bands, which also keeps the divisions below away from zero.
  bands = std::max(2, bands);
  for (int i = 0; i < bands; ++i) {
    // With 4 bands, i = 1 covers 0.25 to 0.5: its centre is 0.375, its height 0.254, and its
    // colour is mixed 37.5% of the way to bottom, the blend at the middle of the band.
    float y0 = static_cast<float>(i) / bands, y1 = static_cast<float>(i + 1) / bands;
    // Bands overlap by a hair so no seam shows between them at any size.
    s->shapes.push_back(Shape(DrawCommand::Kind::Rect, {0.5f, (y0 + y1) / 2}, {1.0f, y1 - y0 + 0.004f},
                              Mix(top, bottom, (i + 0.5f) / bands)));
  }
  return s;
}

std::shared_ptr<engine::Sprite> ArtBook::Star(Color fill, Color rim) {
  auto s = std::make_shared<engine::Sprite>();
  auto points = [](float outer, float inner) {
    std::vector<Vector2> p;
    for (int i = 0; i < 10; ++i) {
      float r = i % 2 == 0 ? outer : inner;
      // Starts at -90 degrees, the top tip because y points down, and turns 36 degrees a step,
      // alternating outer and inner radius. The centre is at 0.53 because the lower tips reach
      // down only 0.81 of the radius: the large star spans about 0.03 to 0.93.
      float a = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
      p.push_back({0.5f + r * std::cos(a), 0.53f + r * std::sin(a)});
    }
    return p;
  };
  DrawCommand back = Shape(DrawCommand::Kind::Polygon, {0.5f, 0.5f}, {1, 1}, rim);
  back.points = points(0.5f, 0.22f);
  DrawCommand front = Shape(DrawCommand::Kind::Polygon, {0.5f, 0.5f}, {1, 1}, fill);
  front.points = points(0.42f, 0.18f);
  s->shapes = {back, front};
  return s;
}

std::shared_ptr<engine::Sprite> ArtBook::Ball(Color colour, const std::string& label) {
  auto s = std::make_shared<engine::Sprite>();
  Color dark = Mix(colour, Color::Black(), 0.35f);
  s->shapes.push_back(Shape(DrawCommand::Kind::Circle, {0.5f, 0.53f}, {0.98f, 0.94f}, Color::Black().WithAlpha(70)));
  s->shapes.push_back(Shape(DrawCommand::Kind::Circle, {0.5f, 0.5f}, {0.96f, 0.96f}, dark));
  s->shapes.push_back(Shape(DrawCommand::Kind::Circle, {0.5f, 0.47f}, {0.88f, 0.88f}, colour));
  s->shapes.push_back(Shape(DrawCommand::Kind::Circle, {0.36f, 0.28f}, {0.3f, 0.16f}, Color::White().WithAlpha(110)));
  s->shapes.push_back(Shape(DrawCommand::Kind::Circle, {0.5f, 0.52f}, {0.56f, 0.56f}, Color::White()));
  DrawCommand text = Shape(DrawCommand::Kind::Text, {0.5f, 0.52f}, {0.5f, 0.4f}, Palette::Ink);
  text.text = label;
  text.fontSize = 0.3f;
  text.bold = true;
  s->shapes.push_back(text);
  return s;
}

void ArtBook::Register() {
  engine::Resources::RegisterSprite("Art/Star", Star(Palette::Gold, Palette::Orange));
  engine::Resources::RegisterSprite("Art/LobbyBackground", VerticalGradient(Palette::Deep, Palette::Night));
}

}  // namespace game
