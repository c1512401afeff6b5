#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class Sprite;

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// One drawing instruction, in window pixels (origin top-left, y downwards).
// Shapes are given by their centre, size and rotation so that rotated widgets need no special case.
struct DrawCommand {
  enum class Kind { Rect, Circle, Polygon, Sprite, Text, PushClip, PopClip };
  Kind kind = Kind::Rect;
  Vector2 center;      // Rect, Circle, Sprite, Text: centre of the box
  Vector2 size;        // width and height of the box (a circle is the ellipse inside it)
  float rotation = 0;  // degrees, counter-clockwise on screen
  float radius = 0;    // Rect: corner radius in pixels (0 = square corners)
  float outline = 0;   // Rect, Circle: >0 draws only a ring of this width
  Color color;
  std::vector<Vector2> points;  // Polygon: convex or star-shaped around its first point's centroid, in pixels
  const Sprite* sprite = nullptr;
  std::string text;
  float fontSize = 0;  // pixels
  bool bold = false;
  TextAlign align = TextAlign::MiddleCenter;
  bool ellipsis = false;  // Text: a line too wide is cut and ends in "…" instead of shrinking
  Rect clip;              // PushClip
};

// The frame's drawing, filled by the engine in back-to-front order.
class DrawList {
 public:
  void Clear() { commands_.clear(); }
  void Add(DrawCommand c) { commands_.push_back(std::move(c)); }
  const std::vector<DrawCommand>& Commands() const { return commands_; }
  std::vector<DrawCommand>& Commands() { return commands_; }
  std::size_t Size() const { return commands_.size(); }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace engine
