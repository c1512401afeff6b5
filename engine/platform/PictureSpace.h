#pragma once

#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"

namespace engine {

// Where the shapes of a vector picture land on screen. A picture keeps its shapes in a unit box
// (y down); drawn, the box is stretched over the picture command's box and turned with it, and
// each shape's colour is tinted by the picture's. Every renderer and the contrast probe place
// shapes through this, so they all agree on what a picture covers.
class PictureSpace {
 public:
  explicit PictureSpace(const DrawCommand& picture);

  // A shape of the picture as a draw command in the picture's own space (the screen, or the
  // space of the picture it sits in). Written into `out`, so a renderer reuses one command's
  // storage for every shape of every frame.
  void Place(const DrawCommand& shape, DrawCommand& out) const;
  Vector2 PlacePoint(Vector2 unit) const;

  // Colour channels multiplied, rounded to the nearest step.
  static Color Tint(Color c, Color by);
  // Counter-clockwise on a y-down screen, as everywhere in the draw list.
  static Vector2 RotateAbout(Vector2 p, Vector2 pivot, float degrees);

 private:
  const DrawCommand& picture_;
  Vector2 origin_;
  float w_, h_, k_;
};

}  // namespace engine
