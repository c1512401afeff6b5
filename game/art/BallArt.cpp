/*
 * Draws the five called balls, one for each letter group, as layered circles with the letter on
 * top, and registers them by path. Ball and PathOf clamp the group in the same way, so an
 * out-of-range group gets the path and the picture of the nearest valid one: -1 gives ball 0 and 9
 * gives ball 4. Register builds a ball only when its path is still free.
 */
#include "game/art/BallArt.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "game/art/ShapeKit.h"
#include "game/ui/Palette.h"

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

using shapekit::Mix;


DrawCommand Circle(Vector2 centre, Vector2 size, Color colour) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Circle;
  c.center = centre;
  c.size = size;
  c.color = colour;
  return c;
}

constexpr const char* kLetters[5] = {"B", "I", "N", "G", "O"};

}  // namespace

std::shared_ptr<engine::Sprite> BallArt::Ball(int group) {
  // The clamp also guards the index into kLetters, which has exactly five entries.
  group = std::clamp(group, 0, 4);
  const Color colour = Palette::Column(group);
  const Color dark = Mix(colour, Color::Black(), 0.4f);
  const Color light = Mix(colour, Color::White(), 0.35f);
  auto s = std::make_shared<engine::Sprite>();
  s->shapes.push_back(Circle({0.5f, 0.54f}, {0.98f, 0.94f}, Color::Black().WithAlpha(80)));  // shadow
  s->shapes.push_back(Circle({0.5f, 0.5f}, {0.97f, 0.97f}, dark));                          // rim
  s->shapes.push_back(Circle({0.5f, 0.48f}, {0.9f, 0.9f}, colour));                          // body
  s->shapes.push_back(Circle({0.5f, 0.4f}, {0.74f, 0.6f}, light.WithAlpha(120)));           // sheen
  s->shapes.push_back(Circle({0.33f, 0.22f}, {0.26f, 0.13f}, Color::White().WithAlpha(150)));  // highlight
  // The white disc the number label sits on, with a thin ring in the letter's colour.
  s->shapes.push_back(Circle({0.5f, kNumberCentreY}, {0.62f, 0.62f}, dark));
  s->shapes.push_back(Circle({0.5f, kNumberCentreY}, {0.57f, 0.57f}, Color::White()));
  DrawCommand letter;
  letter.kind = DrawCommand::Kind::Text;
  // The letter's box runs from 0.055 to 0.255, just above the ring round the white disc, whose top
  // is at 0.56 - 0.31 = 0.25. Moving kNumberCentreY up would push the disc under the letter.
  letter.center = {0.5f, 0.155f};
  letter.size = {0.4f, 0.2f};
  letter.text = kLetters[group];
  letter.fontSize = 0.17f;
  letter.bold = true;
  // The sheen is light at alpha 120 over the body, so the same 120/255 mix gives the colour really
  // seen behind the letter. Change both numbers together.
  letter.color = Palette::TextOn(Mix(colour, light, 120 / 255.0f));  // it sits on the sheen
  s->shapes.push_back(letter);
  return s;
}

std::string BallArt::PathOf(int group) { return "Art/Round/Ball" + std::to_string(std::clamp(group, 0, 4)); }

void BallArt::Register() {
  for (int g = 0; g < 5; ++g)
    if (!engine::Resources::HasSprite(PathOf(g))) engine::Resources::RegisterSprite(PathOf(g), Ball(g));
}

}  // namespace game
