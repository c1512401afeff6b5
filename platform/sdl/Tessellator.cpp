/*
 * Builds each shape as one or more closed contours around the origin, places them on screen, then
 * joins them into triangles appended to the mesh. Fan fills a contour from a hub point, and Strip
 * bridges two contours that have the same number of points in the same order. Soft edges are
 * strips whose outer or inner side has zero alpha. The contours live in per-thread scratch vectors
 * that each shape overwrites, so nothing in them outlasts a call.
 */
#include "platform/sdl/Tessellator.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Half of the soft edge: the solid part stops half a pixel inside the true edge and the fade ends half
// a pixel outside, so a shape keeps its size while its edge is smoothed.
constexpr float kHalfFeather = 0.5f;

// True for multiples of 90 degrees in either direction, within a thousandth of a degree. Both ends
// of the remainder are tested because 89.9995 leaves a remainder near 90 while 90.0005 leaves one
// near 0.
bool IsQuarterTurn(float rotation) {
  float r = std::fmod(std::fabs(rotation), 90.0f);
  return r < 1e-3f || 90.0f - r < 1e-3f;
}

// Scratch contours reused between shapes so drawing a frame does not allocate once warmed up.
thread_local std::vector<Vector2> contourA, contourB, contourC, contourD;

}  // namespace

int Tessellator::SegmentsPerQuarter(float radius) {
  if (radius <= 0) return 0;
  // Enough pieces that the chord never strays more than a fifth of a pixel from the true arc.
  constexpr float kMaxError = 0.2f;
  // Tiny radii take a fixed count, because below 0.1 the argument of acos would drop under -1 and
  // give NaN.
  float full = radius <= kMaxError ? 4.0f : kPi / std::acos(1.0f - kMaxError / radius);
  // The cap of 32 wins over the error bound for radii above roughly 660 pixels.
  return std::clamp(static_cast<int>(std::ceil(full / 4.0f)), 1, 32);
}

// Emits 4 * (segments + 1) points, or 4 when segments is 0, whatever the size or radius. Contours
// made with the same segments can therefore be paired point by point in Strip, even when a radius
// has shrunk to zero and a corner's points coincide. Negative half sizes collapse to zero, which
// happens when a thin shape is inset.
void Tessellator::RoundedContour(std::vector<Vector2>& out, float halfW, float halfH, float radius,
                                 int segments) {
  out.clear();
  halfW = std::max(halfW, 0.0f);
  halfH = std::max(halfH, 0.0f);
  radius = std::clamp(radius, 0.0f, std::min(halfW, halfH));
  // Corners clockwise on screen from the top right; each corner's arc runs a quarter turn.
  const Vector2 centres[4] = {{halfW - radius, -halfH + radius},
                              {halfW - radius, halfH - radius},
                              {-halfW + radius, halfH - radius},
                              {-halfW + radius, -halfH + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    // With y pointing down, -90 degrees is straight up, so the first corner's arc runs from up to
    // right.
    float start = -kPi / 2 + corner * (kPi / 2);
    if (segments == 0) {
      // One point per corner, halfway along its arc. AddRect passes zero segments only with a zero
      // radius, so the point is the exact corner.
      out.push_back(centres[corner] + Vector2(std::cos(start + kPi / 4), std::sin(start + kPi / 4)) * radius);
      continue;
    }
    // Both ends of the arc are included; the straight sides are the gaps between one corner's last
    // point and the next corner's first.
    for (int i = 0; i <= segments; ++i) {
      float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
      out.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
    }
  }
}

// The starting point is not repeated at the end, because Fan and Strip wrap round to it
// themselves.
void Tessellator::EllipseContour(std::vector<Vector2>& out, float rx, float ry, int count) {
  out.clear();
  rx = std::max(rx, 0.0f);
  ry = std::max(ry, 0.0f);
  for (int i = 0; i < count; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
    out.push_back({rx * std::cos(a), ry * std::sin(a)});
  }
}

// Turns the points about the origin and then shifts them, so a contour must still be centred on
// the origin and be placed just once. At 90 degrees the point (1, 0) lands one pixel above the
// centre.
void Tessellator::Place(std::vector<Vector2>& points, Vector2 center, float rotation) {
  if (rotation == 0) {
    for (auto& p : points) p += center;
    return;
  }
  float t = rotation * kPi / 180.0f;
  float c = std::cos(t), s = std::sin(t);
  // Counter-clockwise on a y-down screen: a point to the right turns upwards.
  for (auto& p : points) p = Vector2(center.x + p.x * c + p.y * s, center.y - p.x * s + p.y * c);
}

void Tessellator::Fan(Mesh& mesh, Vector2 center, const std::vector<Vector2>& contour, Color color) {
  int hub = mesh.AddVertex(center, color);
  // Read after the hub is added, so the indices start at the contour's first point however much
  // the mesh already holds.
  int first = static_cast<int>(mesh.vertices.size());
  for (auto p : contour) mesh.AddVertex(p, color);
  int n = static_cast<int>(contour.size());
  for (int i = 0; i < n; ++i) mesh.AddTriangle(hub, first + i, first + (i + 1) % n);
}

// Each pair of neighbouring points makes a quad of two triangles, with colour blending from ca to
// cb across it. The last point joins the first, so contours of 4 points give 8 triangles and a
// closed ring. If the lengths differ, the extra points of the longer one are ignored.
void Tessellator::Strip(Mesh& mesh, const std::vector<Vector2>& a, Color ca, const std::vector<Vector2>& b,
                        Color cb) {
  int n = static_cast<int>(std::min(a.size(), b.size()));
  int firstA = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) mesh.AddVertex(a[i], ca);
  int firstB = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i < n; ++i) mesh.AddVertex(b[i], cb);
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    mesh.AddTriangle(firstA + i, firstA + j, firstB + i);
    mesh.AddTriangle(firstB + i, firstA + j, firstB + j);
  }
}

void Tessellator::AddRect(Mesh& mesh, Vector2 center, Vector2 size, float rotation, float radius,
                          float outline, Color color) {
  // Written as !(x > 0) so that NaN sizes are rejected along with zero and negative ones.
  if (!(size.x > 0) || !(size.y > 0) || color.a == 0) return;
  float hw = size.x / 2, hh = size.y / 2;
  float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  // An outline that reaches the middle leaves no hole, so the shape is filled: a 20x10 rectangle
  // with outline 5 is drawn solid.
  bool ring = outline > 0 && outline < std::min(hw, hh);
  // Axis-aligned square corners stay crisp; anything with a slanted or curved edge is smoothed.
  bool feather = (r >= kHalfFeather || !IsQuarterTurn(rotation)) && (!ring || outline >= 3 * kHalfFeather);
  // One count, taken from the largest radius used, serves every contour of the shape, as Strip
  // needs equal lengths.
  int segments = r > 0 ? SegmentsPerQuarter(r + kHalfFeather) : 0;
  Color faded = color.WithAlpha(0);
  // Square corners stay at radius zero when inset or grown, matching the zero segments chosen
  // above.
  auto shrink = [&](float by) { return r > 0 ? std::max(r - by, 0.0f) : 0.0f; };
  auto grow = [&](float by) { return r > 0 ? r + by : 0.0f; };

  if (!ring) {
    if (!feather) {
      RoundedContour(contourA, hw, hh, r, segments);
      Place(contourA, center, rotation);
      Fan(mesh, center, contourA, color);
      return;
    }
    // A 20x10 rectangle with rounded corners gets a 19x9 solid core and a fade that ends at 21x11.
    RoundedContour(contourA, hw - kHalfFeather, hh - kHalfFeather, shrink(kHalfFeather), segments);
    RoundedContour(contourB, hw + kHalfFeather, hh + kHalfFeather, grow(kHalfFeather), segments);
    Place(contourA, center, rotation);
    Place(contourB, center, rotation);
    Fan(mesh, center, contourA, color);
    Strip(mesh, contourA, color, contourB, faded);
    return;
  }
  if (!feather) {
    RoundedContour(contourA, hw, hh, r, segments);
    RoundedContour(contourB, hw - outline, hh - outline, shrink(outline), segments);
    Place(contourA, center, rotation);
    Place(contourB, center, rotation);
    Strip(mesh, contourB, color, contourA, color);
    return;
  }
  // The contours run from outside to inside. With half width 10 and outline 3 they sit at 10.5,
  // 9.5, 7.5 and 6.5: solid between 9.5 and 7.5, fading on both sides. Feathering needs an outline
  // of at least 1.5 so that half a pixel of solid band remains.
  RoundedContour(contourA, hw + kHalfFeather, hh + kHalfFeather, grow(kHalfFeather), segments);
  RoundedContour(contourB, hw - kHalfFeather, hh - kHalfFeather, shrink(kHalfFeather), segments);
  RoundedContour(contourC, hw - outline + kHalfFeather, hh - outline + kHalfFeather,
                 shrink(outline - kHalfFeather), segments);
  RoundedContour(contourD, hw - outline - kHalfFeather, hh - outline - kHalfFeather,
                 shrink(outline + kHalfFeather), segments);
  for (auto* c : {&contourA, &contourB, &contourC, &contourD}) Place(*c, center, rotation);
  Strip(mesh, contourB, color, contourA, faded);
  Strip(mesh, contourC, color, contourB, color);
  Strip(mesh, contourD, faded, contourC, color);
}

void Tessellator::AddEllipse(Mesh& mesh, Vector2 center, Vector2 size, float rotation, float outline,
                             Color color) {
  if (!(size.x > 0) || !(size.y > 0) || color.a == 0) return;
  float rx = size.x / 2, ry = size.y / 2;
  // The longer half axis sets the count, and at least 12 points are used so small ellipses do not
  // look square.
  int count = 4 * std::max(SegmentsPerQuarter(std::max(rx, ry) + kHalfFeather), 3);
  bool ring = outline > 0 && outline < std::min(rx, ry);
  // Below a half axis of 1 the inset would leave almost no solid core, so such thin ellipses are
  // drawn with a hard edge.
  bool feather = std::min(rx, ry) >= 1 && (!ring || outline >= 3 * kHalfFeather);
  Color faded = color.WithAlpha(0);

  if (!ring) {
    if (!feather) {
      EllipseContour(contourA, rx, ry, count);
      Place(contourA, center, rotation);
      Fan(mesh, center, contourA, color);
      return;
    }
    EllipseContour(contourA, rx - kHalfFeather, ry - kHalfFeather, count);
    EllipseContour(contourB, rx + kHalfFeather, ry + kHalfFeather, count);
    Place(contourA, center, rotation);
    Place(contourB, center, rotation);
    Fan(mesh, center, contourA, color);
    Strip(mesh, contourA, color, contourB, faded);
    return;
  }
  if (!feather) {
    EllipseContour(contourA, rx, ry, count);
    EllipseContour(contourB, rx - outline, ry - outline, count);
    Place(contourA, center, rotation);
    Place(contourB, center, rotation);
    Strip(mesh, contourB, color, contourA, color);
    return;
  }
  // Same four-contour layout as the feathered ring in AddRect; an innermost radius below zero
  // collapses to the centre.
  EllipseContour(contourA, rx + kHalfFeather, ry + kHalfFeather, count);
  EllipseContour(contourB, rx - kHalfFeather, ry - kHalfFeather, count);
  EllipseContour(contourC, rx - outline + kHalfFeather, ry - outline + kHalfFeather, count);
  EllipseContour(contourD, rx - outline - kHalfFeather, ry - outline - kHalfFeather, count);
  for (auto* c : {&contourA, &contourB, &contourC, &contourD}) Place(*c, center, rotation);
  Strip(mesh, contourB, color, contourA, faded);
  Strip(mesh, contourC, color, contourB, color);
  Strip(mesh, contourD, faded, contourC, color);
}

// The points are already in screen position and are used as given, without rotation or a soft
// edge.
bool Tessellator::AddPolygon(Mesh& mesh, const std::vector<Vector2>& points, Color color) {
  if (points.size() < 3) return false;
  // Tested after the point count, so a fully transparent polygon with too few points still reports
  // false.
  if (color.a == 0) return true;
  Vector2 sum;
  for (auto p : points) sum += p;
  // The plain average of the corners, not the centre of area, so closely spaced points pull the
  // hub towards them.
  Vector2 centroid = sum * (1.0f / static_cast<float>(points.size()));
  Fan(mesh, centroid, points, color);
  return true;
}

}  // namespace engine
