/*
 * Converts a laid-out rectangle to window pixels for subclasses: Box fills a command's geometry
 * and colour but leaves its kind to the caller.
 */
#include "engine/ui/Graphic.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

DrawCommand Graphic::Box(const Canvas& canvas) const {
  const RectTransform& t = transform();
  const Affine2D& m = t.LocalToCanvas();
  Vector2 size = t.ComputedSize();
  // The centre as seen from the pivot: a 100 by 40 box with pivot (0, 0) gives (50, 20).
  Vector2 localCentre{size.x * (0.5f - t.pivot.x), size.y * (0.5f - t.pivot.y)};
  DrawCommand c;
  c.center = canvas.CanvasToScreen(m.Apply(localCentre));
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  c.size = {size.x * sx * canvas.scaleFactor(), size.y * sy * canvas.scaleFactor()};
  c.rotation = std::atan2(m.b, m.a) * 180.0f / std::numbers::pi_v<float>;
  c.color = color;
  return c;
}

float Graphic::PixelScale(const Canvas& canvas) const {
  const Affine2D& m = transform().LocalToCanvas();
  // The root of the determinant averages uneven scales: 2 and 8 give 4.
  return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * canvas.scaleFactor();
}

}  // namespace engine
