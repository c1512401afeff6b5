#pragma once

#include "engine/core/Vector.h"

namespace engine {

class GameObject;

// A 2-D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool Invert(Affine2D& out) const;
};

// The rectangle of a UI object, in the parent's units with y upwards.
// The object's pivot sits at anchoredPosition from the anchor reference point, which lies between
// the anchors (fractions of the parent's rectangle). Equal anchors give a fixed size (sizeDelta);
// spread anchors stretch with the parent, sizeDelta then adding to the stretched size.
class RectTransform {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles;  // degrees; z turns the object counter-clockwise

  // --- convenience setters used by scene builders
  void SetSize(float w, float h) { sizeDelta = {w, h}; }
  // Fills the parent, inset by the given margins.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
  void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }

  // localPosition follows the usual meaning for centred anchors: the pivot's offset.
  Vector3 localPosition() const { return {anchoredPosition.x, anchoredPosition.y, 0}; }
  void SetLocalPosition(Vector3 p) { anchoredPosition = {p.x, p.y}; }

  // Size of this rectangle in its own units, from the parent's current size.
  Vector2 RectSize() const;
  // Position of the pivot in canvas units (the root canvas' centre is the origin).
  Vector3 position() const;
  void SetPosition(Vector3 worldPos);

  // Filled by the layout pass: this object's local-to-canvas map and its size.
  const Affine2D& LocalToCanvas() const { return world_; }
  Vector2 ComputedSize() const { return size_; }
  // The four corners in canvas units (bottom-left, top-left, top-right, bottom-right).
  void GetWorldCorners(Vector2 out[4]) const;
  bool ContainsCanvasPoint(Vector2 p) const;

  GameObject* gameObject = nullptr;

  // Recomputes this object's map and size from its parent's (called top-down by the engine).
  void ComputeFrom(const Affine2D& parentWorld, Vector2 parentSize, Vector2 parentPivot);

 private:
  Affine2D world_;
  Vector2 size_{100, 100};
};

}  // namespace engine
