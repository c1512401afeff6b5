/*
 * Maps a picture's shapes from its unit box to the picture command's box, scaling each axis
 * separately and then turning about the box's centre. The factors are computed once at
 * construction, while centre, rotation and colour are read through a reference, so the command
 * must outlive this object.
 */
#include "engine/platform/PictureSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Adding 127 rounds to nearest: 100 * 129 gives 51, where plain division would give 50.
unsigned char Multiply(unsigned char a, unsigned char b) {
  return static_cast<unsigned char>((a * b + 127) / 255);
}

}  // namespace

// Radius and outline have no axis, so k_ scales them by the shorter side: 0.1 in a 200 by 100 box
// is 10 pixels.
PictureSpace::PictureSpace(const DrawCommand& picture)
    : picture_(picture),
      origin_(picture.center - picture.size * 0.5f),
      w_(picture.size.x),
      h_(picture.size.y),
      k_(std::min(std::fabs(picture.size.x), std::fabs(picture.size.y))) {}

Vector2 PictureSpace::PlacePoint(Vector2 p) const {
  return RotateAbout(origin_ + Vector2(p.x * w_, p.y * h_), picture_.center, picture_.rotation);
}

void PictureSpace::Place(const DrawCommand& s, DrawCommand& t) const {
  t = s;
  t.center = PlacePoint(s.center);
  t.size = {s.size.x * w_, s.size.y * h_};
  t.rotation = s.rotation + picture_.rotation;
  t.radius = s.radius * k_;
  t.outline = s.outline * k_;
  t.color = Tint(s.color, picture_.color);
  for (auto& p : t.points) p = PlacePoint(p);
  t.fontSize = s.fontSize * h_;
  t.clip = {origin_.x + s.clip.x * w_, origin_.y + s.clip.y * h_, s.clip.w * w_, s.clip.h * h_};
}

Color PictureSpace::Tint(Color c, Color by) {
  return {Multiply(c.r, by.r), Multiply(c.g, by.g), Multiply(c.b, by.b), Multiply(c.a, by.a)};
}

// At 90 degrees an offset of (1, 0) becomes (0, -1), which is up on screen.
Vector2 PictureSpace::RotateAbout(Vector2 p, Vector2 pivot, float degrees) {
  if (degrees == 0) return p;
  const float t = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(t), s = std::sin(t);
  const Vector2 d = p - pivot;
  return {pivot.x + d.x * c + d.y * s, pivot.y - d.x * s + d.y * c};
}

}  // namespace engine
