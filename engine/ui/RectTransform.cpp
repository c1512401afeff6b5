/*
 * Turns anchors, pivot, offset, rotation and scale into a map from an object's own units to canvas
 * units, and answers corner, hit and position queries from it. ComputeFrom stores the map and size
 * from the parent's results, so a parent has to be computed before its children. The queries read
 * that stored state and lag behind field edits until the next pass, while RectSize works from the
 * fields up through the parents.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"

namespace engine {

// out must be a different object from this one, since the fields are still read after out.a is
// written. A zero scale on either axis makes det 0; out is then left untouched.
bool Affine2D::Invert(Affine2D& out) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // Margins of 10 left and 30 right give a sizeDelta.x of -40 and an offset of -10: in a 200 wide
  // parent the rectangle runs from -90 to 70.
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

static Vector2 ParentSizeOf(const RectTransform& t) {
  if (!t.gameObject || !t.gameObject->parent()) return t.ComputedSize();
  return t.gameObject->parent()->transform().RectSize();
}

Vector2 RectTransform::RectSize() const {
  if (!gameObject || !gameObject->parent()) {
    // A root keeps the size the canvas gave it (or its own sizeDelta when it has no canvas).
    return size_;
  }
  Vector2 ps = ParentSizeOf(*this);
  return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

void RectTransform::ComputeFrom(const Affine2D& parentWorld, Vector2 parentSize, Vector2 parentPivot) {
  size_ = {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
           (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
  // Parent rectangle in parent-local units, origin at the parent's pivot.
  float pxMin = -parentSize.x * parentPivot.x, pyMin = -parentSize.y * parentPivot.y;
  float axMin = pxMin + parentSize.x * anchorMin.x, ayMin = pyMin + parentSize.y * anchorMin.y;
  float axMax = pxMin + parentSize.x * anchorMax.x, ayMax = pyMin + parentSize.y * anchorMax.y;
  float px = axMin + (axMax - axMin) * pivot.x + anchoredPosition.x;
  float py = ayMin + (ayMax - ayMin) * pivot.y + anchoredPosition.y;
  float cs = 1, sn = 0;
  if (localEulerAngles.z != 0) {
    float rad = localEulerAngles.z * std::numbers::pi_v<float> / 180.0f;
    cs = std::cos(rad);
    sn = std::sin(rad);
  }
  // Scale applies first, then rotation, then the move. The pivot is the local origin, so turning
  // or scaling leaves it in place.
  Affine2D local{cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y, px, py};
  world_ = parentWorld * local;
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  float x0 = -size_.x * pivot.x, y0 = -size_.y * pivot.y;
  float x1 = x0 + size_.x, y1 = y0 + size_.y;
  out[0] = world_.Apply({x0, y0});
  out[1] = world_.Apply({x0, y1});
  out[2] = world_.Apply({x1, y1});
  out[3] = world_.Apply({x1, y0});
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
  Affine2D inv;
  if (!world_.Invert(inv)) return false;
  Vector2 l = inv.Apply(p);
  float x0 = -size_.x * pivot.x, y0 = -size_.y * pivot.y;
  // Testing in local units keeps this right for rotated rectangles; points on an edge count as
  // inside.
  return l.x >= x0 && l.x <= x0 + size_.x && l.y >= y0 && l.y <= y0 + size_.y;
}

Vector3 RectTransform::position() const { return {world_.tx, world_.ty, 0}; }

void RectTransform::SetPosition(Vector3 worldPos) {
  // Move the pivot so that it lands on worldPos, using the parent's current map.
  Affine2D parentWorld;
  if (gameObject && gameObject->parent()) parentWorld = gameObject->parent()->transform().LocalToCanvas();
  Affine2D inv;
  if (!parentWorld.Invert(inv)) return;
  Vector2 target = inv.Apply({worldPos.x, worldPos.y});
  // Both points go through the parent's inverse, so under a parent scaled by 2 a move of 20 canvas
  // units adds 10.
  Vector2 current = inv.Apply({world_.tx, world_.ty});
  anchoredPosition += target - current;
  // Lets position() report the new place before the next layout pass.
  world_.tx = worldPos.x;
  world_.ty = worldPos.y;
}

}  // namespace engine
