/*
 * Turns simple drawing calls into commands passed to Add(). Positions and sizes are fractions of
 * the box, and the round and stroked shapes use aspect_ to correct the horizontal part so that
 * they look even in a box that is not square. The richer calls rest on the simpler ones: arcs are
 * runs of lines, lines and stars are polygons, and gradients are stacked rectangles.
 */
#include "game/art/VectorPen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using engine::Color;
using engine::DrawCommand;
using engine::Vector2;

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;

DrawCommand Shape(DrawCommand::Kind kind, float cx, float cy, float w, float h, Color c) {
  DrawCommand d;
  d.kind = kind;
  d.center = {cx, cy};
  d.size = {w, h};
  d.color = c;
  return d;
}

}  // namespace

// Clamping matters when t lies outside 0..1: going from 200 to 250 at t = 1.5 gives 275, which is
// held at 255 instead of wrapping.
Color VectorPen::Mix(Color a, Color b, float t) {
  auto lerp = [t](unsigned char x, unsigned char y) {
    return static_cast<unsigned char>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

void VectorPen::Rect(float cx, float cy, float w, float h, Color c, float radius) {
  DrawCommand d = Shape(DrawCommand::Kind::Rect, cx, cy, w, h, c);
  d.radius = radius;
  Add(d);
}

void VectorPen::Box(float left, float top, float right, float bottom, Color c, float radius) {
  Rect((left + right) / 2, (top + bottom) / 2, right - left, bottom - top, c, radius);
}

void VectorPen::Frame(float cx, float cy, float w, float h, float thickness, Color c, float radius) {
  DrawCommand d = Shape(DrawCommand::Kind::Rect, cx, cy, w, h, c);
  d.radius = radius;
  d.outline = thickness;
  Add(d);
}

void VectorPen::Oval(float cx, float cy, float w, float h, Color c, float rotation) {
  DrawCommand d = Shape(DrawCommand::Kind::Circle, cx, cy, w, h, c);
  d.rotation = rotation;
  Add(d);
}

void VectorPen::OvalRing(float cx, float cy, float w, float h, float thickness, Color c) {
  DrawCommand d = Shape(DrawCommand::Kind::Circle, cx, cy, w, h, c);
  d.outline = thickness;
  Add(d);
}

// The diameter is a fraction of the box height: at 16:9, d = 0.2 becomes 0.1125 wide and 0.2 tall.
void VectorPen::Disc(float cx, float cy, float d, Color c) { Oval(cx, cy, d / aspect_, d, c); }

void VectorPen::Ring(float cx, float cy, float d, float thickness, Color c) {
  OvalRing(cx, cy, d / aspect_, d, thickness, c);
}

void VectorPen::Poly(std::vector<Vector2> points, Color c) {
  // Fewer than three corners enclose no area, so nothing is added; Star() with zero points ends
  // here too.
  if (points.size() < 3) return;
  DrawCommand d = Shape(DrawCommand::Kind::Polygon, 0.5f, 0.5f, 1, 1, c);
  d.points = std::move(points);
  Add(d);
}

void VectorPen::Tri(Vector2 a, Vector2 b, Vector2 c, Color colour) { Poly({a, b, c}, colour); }

void VectorPen::Line(float x0, float y0, float x1, float y1, float thickness, Color c) {
  // Measured in a box of the pen's aspect so that the stroke keeps its width at any angle.
  float dx = (x1 - x0) * aspect_, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  // Two equal end points have no direction, and the divisions by len below would fail.
  if (len <= 0) return;
  float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
  // The normal was found in height units; dividing brings its x part back to a fraction of the
  // width.
  nx /= aspect_;
  Poly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void VectorPen::Star(float cx, float cy, float outer, float inner, Color c, int points, float turn) {
  std::vector<Vector2> p;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    // Starts at the top, since y grows downwards; a positive turn rotates the star clockwise.
    float a = (-90 + turn) * kDeg + i * std::numbers::pi_v<float> / points;
    p.push_back({cx + r * std::cos(a) / aspect_, cy + r * std::sin(a)});
  }
  Poly(std::move(p), c);
}

void VectorPen::Arc(float cx, float cy, float r, float a0, float a1, float thickness, Color c, int pieces) {
  pieces = std::max(1, pieces);
  for (int i = 0; i < pieces; ++i) {
    // From 180 to 360 degrees in 28 pieces, each covers about 6.43 degrees and gains 0.51 at both
    // ends. A translucent colour is therefore laid twice at the joints.
    float t0 = (a0 + (a1 - a0) * i / pieces) * kDeg, t1 = (a0 + (a1 - a0) * (i + 1) / pieces) * kDeg;
    // Each piece runs a hair long so that the joints do not show gaps.
    float ext = (t1 - t0) * 0.08f;
    Line(cx + r * std::cos(t0 - ext) / aspect_, cy + r * std::sin(t0 - ext),
         cx + r * std::cos(t1 + ext) / aspect_, cy + r * std::sin(t1 + ext), thickness, c);
  }
}

void VectorPen::Wedge(float cx, float cy, float rx, float ry, float a0, float a1, Color c, int pieces) {
  std::vector<Vector2> p;
  pieces = std::max(1, pieces);
  p.push_back({cx, cy});
  for (int i = 0; i <= pieces; ++i) {
    float t = (a0 + (a1 - a0) * i / pieces) * kDeg;
    // Unlike Arc(), no aspect correction is applied: rx and ry are fractions of width and height,
    // so a round wedge needs rx = ry / aspect.
    p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  // The renderer fans around the centroid; a wedge of up to a half turn is star-shaped around it.
  Poly(std::move(p), c);
}

void VectorPen::Label(const std::string& text, float cx, float cy, float w, float h, float fontSize, Color c,
                      bool bold) {
  DrawCommand d = Shape(DrawCommand::Kind::Text, cx, cy, w, h, c);
  d.text = text;
  d.fontSize = fontSize;
  d.bold = bold;
  Add(d);
}

void VectorPen::Title(const std::string& text, float cx, float cy, float w, float h, float fontSize, Color c,
                      Color shadow) {
  // The shadow goes first so that the text lies over it.
  Label(text, cx + fontSize * 0.05f / aspect_, cy + fontSize * 0.06f, w, h, fontSize, shadow);
  Label(text, cx, cy, w, h, fontSize, c);
}

void VectorPen::Gradient(float top, float bottom, Color from, Color to, int bands) {
  bands = std::max(1, bands);
  // Bands take the colour at their middle: with two bands t is 0.25 and 0.75, so neither end
  // colour appears pure.
  float step = (bottom - top) / bands;
  for (int i = 0; i < bands; ++i) {
    float y0 = top + i * step;
    // Bands overlap by a hair so that no seam shows at any size.
    Rect(0.5f, y0 + step / 2, 1.0f, step + 0.003f, Mix(from, to, (i + 0.5f) / bands));
  }
}

// The edges are stored as left, top, width and height. Follow each Clip() with an Unclip() once
// the clipped shapes are added.
void VectorPen::Clip(float left, float top, float right, float bottom) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::PushClip;
  d.clip = {left, top, right - left, bottom - top};
  Add(d);
}

void VectorPen::Unclip() {
  DrawCommand d;
  d.kind = DrawCommand::Kind::PopClip;
  Add(d);
}

}  // namespace game
