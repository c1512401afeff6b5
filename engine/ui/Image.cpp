#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/Sprite.h"

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The box's own axes on screen: x to its right and y to its top (window y grows downwards).
struct BoxAxes {
  Vector2 x, y;
  explicit BoxAxes(float rotationDeg) {
    float r = rotationDeg * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    x = {cs, -sn};
    y = {-sn, -cs};
  }
};

Rect BoundsOf(const DrawCommand& c) {
  float r = c.rotation * kDegToRad;
  float cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
  float ex = (cs * c.size.x + sn * c.size.y) / 2, ey = (sn * c.size.x + cs * c.size.y) / 2;
  return {c.center.x - ex, c.center.y - ey, 2 * ex, 2 * ey};
}

}  // namespace

DrawCommand Image::BaseCommand(const Canvas& canvas) const {
  DrawCommand c = Box(canvas);
  float ps = PixelScale(canvas);
  if (sprite) {
    c.kind = DrawCommand::Kind::Sprite;
    c.sprite = sprite;
    // Vector art has no shape of its own to keep; pictures keep their pixels' proportions.
    if (preserveAspect && sprite->pixelWidth > 0 && sprite->pixelHeight > 0 && c.size.x > 0 && c.size.y > 0) {
      float aspect = static_cast<float>(sprite->pixelWidth) / static_cast<float>(sprite->pixelHeight);
      if (c.size.x / c.size.y > aspect)
        c.size.x = c.size.y * aspect;
      else
        c.size.y = c.size.x / aspect;
    }
    return c;
  }
  c.kind = shape == Shape::Ellipse ? DrawCommand::Kind::Circle : DrawCommand::Kind::Rect;
  if (c.kind == DrawCommand::Kind::Rect)
    c.radius = std::clamp(cornerRadius * ps, 0.0f, std::min(c.size.x, c.size.y) / 2);
  c.outline = std::max(0.0f, outline * ps);
  return c;
}

void Image::Populate(DrawList& list, const Canvas& canvas) {
  if (color.a == 0) return;
  DrawCommand full = BaseCommand(canvas);
  if (type == Type::Simple) {
    list.Add(std::move(full));
    return;
  }
  // NaN reads as empty; the comparison below is false for it.
  float amount = fillAmount >= 1 ? 1.0f : (fillAmount > 0 ? fillAmount : 0.0f);
  if (amount <= 0) return;
  if (amount >= 1) {
    list.Add(std::move(full));
    return;
  }
  if (fillMethod == FillMethod::Radial360)
    PopulateRadialFill(list, full, amount);
  else
    PopulateLinearFill(list, std::move(full), amount);
}

void Image::PopulateLinearFill(DrawList& list, DrawCommand full, float amount) const {
  BoxAxes axes(full.rotation);
  bool horizontal = fillMethod == FillMethod::Horizontal;
  bool fromFar = horizontal ? fillOrigin == FillOrigin::Right : fillOrigin == FillOrigin::Top;
  Vector2 along = horizontal ? axes.x : axes.y;
  float length = horizontal ? full.size.x : full.size.y;
  float shift = (amount - 1) * length / 2 * (fromFar ? -1.0f : 1.0f);

  DrawCommand part = full;
  part.center = full.center + along * shift;
  (horizontal ? part.size.x : part.size.y) *= amount;
  if (part.kind == DrawCommand::Kind::Rect) {
    part.radius = std::min(part.radius, std::min(part.size.x, part.size.y) / 2);
    list.Add(std::move(part));
    return;
  }
  // Pictures and ellipses cannot be shortened without distorting them, so the whole is drawn
  // through a clip of the filled part (exact while the image is not rotated).
  DrawCommand clip;
  clip.kind = DrawCommand::Kind::PushClip;
  clip.clip = BoundsOf(part);
  list.Add(std::move(clip));
  list.Add(std::move(full));
  DrawCommand pop;
  pop.kind = DrawCommand::Kind::PopClip;
  list.Add(std::move(pop));
}

void Image::PopulateRadialFill(DrawList& list, const DrawCommand& full, float amount) const {
  // The pie is drawn in the image's colour: a picture cannot be cut along a sweep. It is split
  // into slices of at most a quarter turn, each convex, so any polygon fill draws them right.
  BoxAxes axes(full.rotation);
  bool ellipse = shape == Shape::Ellipse;
  float hw = full.size.x / 2, hh = full.size.y / 2;
  auto pointAt = [&](float deg) {
    float a = deg * kDegToRad;
    float ux = std::cos(a), uy = std::sin(a);
    if (!ellipse) {
      // Out to the rectangle's border instead of the inscribed ellipse.
      float m = std::max(std::fabs(ux), std::fabs(uy));
      ux /= m;
      uy /= m;
    }
    return full.center + axes.x * (ux * hw) + axes.y * (uy * hh);
  };

  float start = 0;
  switch (fillOrigin) {
    case FillOrigin::Bottom: start = -90; break;
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Top: start = 90; break;
    case FillOrigin::Left: start = 180; break;
  }
  float dir = fillClockwise ? -1.0f : 1.0f;  // clockwise on screen is decreasing angle with y up
  float remaining = amount * 360;
  float a0 = start;
  constexpr float kStep = 90.0f / 16;
  while (remaining > 1e-4f) {
    float sweep = std::min(90.0f, remaining);
    float a1 = a0 + dir * sweep;
    DrawCommand slice;
    slice.kind = DrawCommand::Kind::Polygon;
    slice.color = full.color;
    slice.points.push_back(full.center);
    if (ellipse) {
      int segs = std::max(1, static_cast<int>(std::ceil(sweep / kStep - 1e-3f)));
      for (int k = 0; k <= segs; ++k) slice.points.push_back(pointAt(a0 + (a1 - a0) * k / segs));
    } else {
      // Slices start on an axis, so the only corner a slice can pass is at 45 degrees into it.
      slice.points.push_back(pointAt(a0));
      if (sweep > 45) slice.points.push_back(pointAt(a0 + dir * 45));
      slice.points.push_back(pointAt(a1));
    }
    list.Add(std::move(slice));
    remaining -= sweep;
    a0 = a1;
  }
}

}  // namespace engine
