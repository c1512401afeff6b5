#pragma once

#include <cmath>

#include "engine/platform/DrawList.h"

// The two building blocks every procedural picture uses: a shape in the picture's unit box and a
// blend between two colours.
namespace game::shapekit {

inline engine::DrawCommand Shape(engine::DrawCommand::Kind kind, engine::Vector2 centre, engine::Vector2 size,
                                 engine::Color colour, float radius = 0) {
  engine::DrawCommand c;
  c.kind = kind;
  c.center = centre;
  c.size = size;
  c.color = colour;
  c.radius = radius;
  return c;
}

// t = 0 gives a, t = 1 gives b; alpha blends too.
inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
  auto lerp = [t](unsigned char x, unsigned char y) { return static_cast<unsigned char>(std::lround(x + (y - x) * t)); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

}  // namespace game::shapekit
