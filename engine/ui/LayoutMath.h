#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/DrawList.h"
#include "engine/ui/RectTransform.h"

// Small helpers shared by the layout groups.
namespace engine::layout {

// A child that a layout places: active and not on its way out.
inline bool Takes(const GameObject& child) { return child.activeSelf() && !child.destroyPending_; }

// A child's current size inside a parent of the given size, from its own anchors and sizeDelta.
inline Vector2 SizeIn(const RectTransform& child, Vector2 parentSize) {
  return {(child.anchorMax.x - child.anchorMin.x) * parentSize.x + child.sizeDelta.x,
          (child.anchorMax.y - child.anchorMin.y) * parentSize.y + child.sizeDelta.y};
}

// Where an alignment puts things along x (0 left, 0.5 centre, 1 right).
inline float AlignX(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return 0;
    case TextAlign::UpperCenter: case TextAlign::MiddleCenter: case TextAlign::LowerCenter: return 0.5f;
    default: return 1;
  }
}

// Where an alignment puts things along y, measured down from the top (0 top, 1 bottom).
inline float AlignDown(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::UpperCenter: case TextAlign::UpperRight: return 0;
    case TextAlign::MiddleLeft: case TextAlign::MiddleCenter: case TextAlign::MiddleRight: return 0.5f;
    default: return 1;
  }
}

// Puts a child's rectangle with its left edge `left` and top edge `top` units in from the parent's
// top-left corner, anchoring it there so that it no longer stretches with the parent.
inline void Place(RectTransform& child, float left, float top, Vector2 size) {
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  child.anchoredPosition = {left + size.x * child.pivot.x, -(top + size.y * (1 - child.pivot.y))};
}

}  // namespace engine::layout
