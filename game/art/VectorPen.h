#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"

namespace game {

// Draws shapes into a vector sprite's unit box (x right, y down, both 0..1). A picture made for a
// box that is not square gives `aspect` (width / height) so that Dot and Disc stay round there.
class VectorPen {
 public:
  explicit VectorPen(engine::Sprite& sprite, float aspect = 1) : sprite_(sprite), aspect_(aspect) {}

  static std::shared_ptr<engine::Sprite> NewSprite() { return std::make_shared<engine::Sprite>(); }
  static engine::Color Mix(engine::Color a, engine::Color b, float t);
  static engine::Color Shade(engine::Color c, float t) { return Mix(c, engine::Color::Black(), t); }
  static engine::Color Tint(engine::Color c, float t) { return Mix(c, engine::Color::White(), t); }

  // A rectangle by its centre and size; radius is a fraction of the shorter side of the box.
  void Rect(float cx, float cy, float w, float h, engine::Color c, float radius = 0);
  // The same by its edges.
  void Box(float left, float top, float right, float bottom, engine::Color c, float radius = 0);
  void Frame(float cx, float cy, float w, float h, float thickness, engine::Color c, float radius = 0);
  // The ellipse inside a box.
  void Oval(float cx, float cy, float w, float h, engine::Color c, float rotation = 0);
  void OvalRing(float cx, float cy, float w, float h, float thickness, engine::Color c);
  // A circle of diameter d (in box heights), round on a box of the pen's aspect.
  void Disc(float cx, float cy, float d, engine::Color c);
  void Ring(float cx, float cy, float d, float thickness, engine::Color c);
  // A convex (or star-shaped around its centre) outline.
  void Poly(std::vector<engine::Vector2> points, engine::Color c);
  void Tri(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Color colour);
  // A straight stroke of the given thickness (in box heights) with square ends.
  void Line(float x0, float y0, float x1, float y1, float thickness, engine::Color c);
  // An n-pointed star.
  void Star(float cx, float cy, float outer, float inner, engine::Color c, int points = 5, float turn = 0);
  // Part of a ring from angle a0 to a1 (degrees, 0 to the right, growing clockwise on screen),
  // drawn as short strokes.
  void Arc(float cx, float cy, float r, float a0, float a1, float thickness, engine::Color c,
           int pieces = 12);
  // A filled wedge of an ellipse from a0 to a1 degrees, as a fan.
  void Wedge(float cx, float cy, float rx, float ry, float a0, float a1, engine::Color c, int pieces = 12);
  void Label(const std::string& text, float cx, float cy, float w, float h, float fontSize, engine::Color c,
             bool bold = true);
  // A label with a soft drop shadow under it.
  void Title(const std::string& text, float cx, float cy, float w, float h, float fontSize, engine::Color c,
             engine::Color shadow);
  // Horizontal bands blending from top to bottom colour between two heights.
  void Gradient(float top, float bottom, engine::Color from, engine::Color to, int bands = 24);
  void Clip(float left, float top, float right, float bottom);
  void Unclip();

  float aspect() const { return aspect_; }

 private:
  void Add(engine::DrawCommand c) { sprite_.shapes.push_back(std::move(c)); }
  engine::Sprite& sprite_;
  float aspect_;
};

}  // namespace game
