#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "platform/sdl/Mesh.h"

namespace engine {

// Turns the draw list's shapes into triangles. Rotations are degrees counter-clockwise on screen
// (y points down), about the shape's centre. Curved edges get a one-pixel ring that fades to
// transparent, so circles and rounded corners look smooth without multisampling.
class Tessellator {
 public:
  // A rectangle, optionally with rounded corners (radius in pixels) and optionally only its
  // outline ring (outline > 0 is the ring's width).
  static void AddRect(Mesh& mesh, Vector2 center, Vector2 size, float rotation, float radius, float outline,
                      Color color);
  // The ellipse inside the box, filled or as a ring.
  static void AddEllipse(Mesh& mesh, Vector2 center, Vector2 size, float rotation, float outline,
                         Color color);
  // A fan around the points' centroid; right for convex and star-shaped outlines.
  // Returns false (and adds nothing) when there are fewer than three points.
  static bool AddPolygon(Mesh& mesh, const std::vector<Vector2>& points, Color color);

  // How many straight pieces a quarter of a circle with this radius needs to look round.
  static int SegmentsPerQuarter(float radius);

 private:
  static void RoundedContour(std::vector<Vector2>& out, float halfW, float halfH, float radius, int segments);
  static void EllipseContour(std::vector<Vector2>& out, float rx, float ry, int count);
  static void Place(std::vector<Vector2>& points, Vector2 center, float rotation);
  static void Fan(Mesh& mesh, Vector2 center, const std::vector<Vector2>& contour, Color color);
  static void Strip(Mesh& mesh, const std::vector<Vector2>& a, Color ca, const std::vector<Vector2>& b,
                    Color cb);
};

}  // namespace engine
