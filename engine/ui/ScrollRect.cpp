#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

struct Bounds {
  Vector2 min, max;
};

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The content's rectangle in its parent's units, placed at a given anchoredPosition. Worked out
// from the fields rather than the last layout, so it is right in the same frame the content moved.
Bounds ContentBounds(const RectTransform& c, Vector2 anchoredPosition) {
  const RectTransform& parent = c.gameObject->parent()->transform();
  Vector2 ps = parent.RectSize(), pp = parent.pivot;
  Vector2 size = c.RectSize();
  size = {size.x * std::fabs(c.localScale.x), size.y * std::fabs(c.localScale.y)};
  float axMin = -ps.x * pp.x + ps.x * c.anchorMin.x, axMax = -ps.x * pp.x + ps.x * c.anchorMax.x;
  float ayMin = -ps.y * pp.y + ps.y * c.anchorMin.y, ayMax = -ps.y * pp.y + ps.y * c.anchorMax.y;
  Vector2 pivotAt{axMin + (axMax - axMin) * c.pivot.x + anchoredPosition.x,
                  ayMin + (ayMax - ayMin) * c.pivot.y + anchoredPosition.y};
  Vector2 min{pivotAt.x - size.x * c.pivot.x, pivotAt.y - size.y * c.pivot.y};
  return {min, min + size};
}

Bounds ViewBounds(const RectTransform& view, const RectTransform& contentParent) {
  if (&view == &contentParent) {
    Vector2 s = view.RectSize();
    Vector2 min{-s.x * view.pivot.x, -s.y * view.pivot.y};
    return {min, min + s};
  }
  // A viewport elsewhere in the tree: its last laid-out corners, seen from the content's parent.
  Affine2D inv;
  if (!contentParent.LocalToCanvas().Invert(inv)) return {};
  Vector2 corners[4];
  view.GetWorldCorners(corners);
  Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
           {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (auto& corner : corners) {
    Vector2 p = inv.Apply(corner);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

// How far a finger pulling content past its edge actually moves it: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards target (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((target - current > 0) == (output > target)) {  // never overshoot
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace

bool ScrollRect::PointerInContentParent(Vector2 screen, Vector2& out) const {
  if (!content || !content->gameObject || !content->gameObject->parent()) return false;
  Vector2 p = screen;
  if (auto* canvas = Engine::Get().events().CanvasOf(gameObject)) p = canvas->ScreenToCanvas(screen);
  Affine2D inv;
  if (!content->gameObject->parent()->transform().LocalToCanvas().Invert(inv)) return false;
  out = inv.Apply(p);
  return true;
}

Vector2 ScrollRect::OffsetAt(Vector2 anchoredPosition) const {
  if (!content || !content->gameObject || !content->gameObject->parent()) return {};
  const RectTransform& parent = content->gameObject->parent()->transform();
  Bounds c = ContentBounds(*content, anchoredPosition);
  Bounds v = ViewBounds(viewport ? *viewport : transform(), parent);
  Vector2 offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    float cMin = Axis(c.min, axis), cMax = Axis(c.max, axis);
    float vMin = Axis(v.min, axis), vMax = Axis(v.max, axis);
    // Content smaller than the view may move only as far as its pivot allows: a list pivoted at
    // its top stays at the top of the view.
    float spare = (vMax - vMin) - (cMax - cMin);
    if (spare > 0) {
      float pivot = Axis(content->pivot, axis);
      cMin -= spare * pivot;
      cMax += spare * (1 - pivot);
    }
    float o = 0;
    if (cMin > vMin)
      o = vMin - cMin;
    else if (cMax < vMax)
      o = vMax - cMax;
    // Rounding noise is not worth a spring.
    Axis(offset, axis) = std::fabs(o) < 1e-3f ? 0 : o;
  }
  return offset;
}

Vector2 ScrollRect::BoundsOffset() const { return content ? OffsetAt(content->anchoredPosition) : Vector2{}; }

void ScrollRect::SetContentPosition(Vector2 p) {
  if (!horizontal) p.x = content->anchoredPosition.x;
  if (!vertical) p.y = content->anchoredPosition.y;
  content->anchoredPosition = p;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
  hasPrevious_ = false;
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  velocity = {};
  // The content stays locked to the finger from where it was pressed, not from where the drag
  // was recognised, so nothing slips by the drag threshold.
  dragging_ = content && PointerInContentParent(e.pressPosition, pointerStart_);
  if (dragging_) contentStart_ = content->anchoredPosition;
  Forward(Phase::Begin, e);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  Vector2 pointer;
  if (dragging_ && content && PointerInContentParent(e.position, pointer)) {
    Vector2 position = contentStart_ + (pointer - pointerStart_);
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    if (movementType != MovementType::Unrestricted) {
      Vector2 offset = OffsetAt(position);
      position += offset;
      if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds(viewport ? *viewport : transform(), content->gameObject->parent()->transform());
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.max.x - v.min.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.max.y - v.min.y);
      }
    }
    SetContentPosition(position);
  }
  Forward(Phase::Drag, e);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  dragging_ = false;
  Forward(Phase::End, e);
}

void ScrollRect::Forward(Phase phase, const PointerEventData& e) {
  // By index: a handler may add components while it runs.
  for (std::size_t i = 0; gameObject && i < gameObject->components().size(); ++i) {
    Component* c = gameObject->components()[i].get();
    if (c == this || dynamic_cast<ScrollRect*>(c) || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<IDragHandler*>(c);
    if (!h) continue;
    switch (phase) {
      case Phase::Begin: h->OnBeginDrag(e); break;
      case Phase::Drag: h->OnDrag(e); break;
      case Phase::End: h->OnEndDrag(e); break;
    }
  }
  switch (phase) {
    case Phase::Begin: onBeginDrag.Invoke(e); break;
    case Phase::Drag: onDrag.Invoke(e); break;
    case Phase::End: onEndDrag.Invoke(e); break;
  }
}

void ScrollRect::LateUpdate() {
  if (!content || !content->gameObject || !content->gameObject->parent()) return;
  float dt = Time::unscaledDeltaTime;
  if (dt <= 0) return;
  Vector2 position = content->anchoredPosition;
  if (!dragging_) {
    Vector2 offset = movementType == MovementType::Unrestricted ? Vector2{} : OffsetAt(position);
    if (offset != Vector2{} || velocity != Vector2{}) {
      for (int axis = 0; axis < 2; ++axis) {
        float& v = Axis(velocity, axis);
        if (!(axis == 0 ? horizontal : vertical)) {
          v = 0;
          continue;
        }
        float& p = Axis(position, axis);
        float o = Axis(offset, axis);
        if (movementType == MovementType::Elastic && o != 0) {
          p = SmoothDamp(p, p + o, v, elasticity, dt);
          if (std::fabs(v) < 1) v = 0;
        } else if (inertia) {
          v *= std::pow(decelerationRate, dt);
          if (std::fabs(v) < 1) v = 0;
          p += v * dt;
        } else {
          v = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        Vector2 back = OffsetAt(position);
        // Content that reaches an edge stops there instead of pressing against it.
        if (back.x != 0) velocity.x = 0;
        if (back.y != 0) velocity.y = 0;
        position += back;
      }
      SetContentPosition(position);
    }
  }
  if (dragging_ && inertia) {
    Vector2 now = content->anchoredPosition;
    if (hasPrevious_) {
      Vector2 frameVelocity = (now - previousPosition_) * (1 / dt);
      float k = std::min(1.0f, dt * 10);
      velocity = velocity + (frameVelocity - velocity) * k;
    }
  }
  previousPosition_ = content->anchoredPosition;
  hasPrevious_ = true;
}

}  // namespace engine
