/*
 * Lines children up in a row or a column with the same arithmetic: vertical_ decides which
 * dimension runs along the line and which across it. A first pass counts the children and adds up
 * their own lengths, which settles the share, the slots and the starting point; a second pass
 * places each child and advances the cursor. Both passes must accept the same children, or the
 * line would not add up.
 */
#include "engine/ui/LinearLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutMath.h"

namespace engine {

void LinearLayout::SetLayout() {
  const Vector2 size = transform().ComputedSize();
  const float innerW = size.x - paddingLeft - paddingRight, innerH = size.y - paddingTop - paddingBottom;
  const float lineLength = vertical_ ? innerH : innerW, crossLength = vertical_ ? innerW : innerH;
  const bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
  const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  const bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  const float alignAlong = vertical_ ? layout::AlignDown(childAlignment) : layout::AlignX(childAlignment);
  const float alignCross = vertical_ ? layout::AlignX(childAlignment) : layout::AlignDown(childAlignment);
  auto along = [this](Vector2 v) { return vertical_ ? v.y : v.x; };
  auto across = [this](Vector2 v) { return vertical_ ? v.x : v.y; };

  // Two passes over the children instead of a list of them: layout runs every frame.
  int count = 0;
  float ownLengths = 0;
  for (auto& child : gameObject->children())
    if (layout::Takes(*child)) {
      ++count;
      ownLengths += along(layout::SizeIn(child->transform(), size));
    }
  // Also keeps the divisions by count below from dividing by zero.
  if (count == 0) return;

  const float gaps = spacing * static_cast<float>(count - 1);
  // A line of 320 with 3 children and spacing 10 gives (320 - 20) / 3 = 100 each; gaps longer than
  // the line give 0.
  const float share = std::max(0.0f, (lineLength - gaps) / static_cast<float>(count));
  const float used = controlAlong ? share * static_cast<float>(count) + gaps : ownLengths + gaps;
  // Three children of 50 on that line use 170, so each slot grows by 150 / 3 = 50.
  const float slotExtra = !controlAlong && expandAlong ? std::max(0.0f, (lineLength - used) / static_cast<float>(count)) : 0.0f;
  // Widened slots already fill the line; otherwise alignment shifts the whole run, centring it at
  // 75 in that example.
  float cursor = controlAlong || slotExtra > 0 ? 0.0f : (lineLength - used) * alignAlong;

  for (auto& child : gameObject->children()) {
    if (!layout::Takes(*child)) continue;
    RectTransform& rt = child->transform();
    const Vector2 own = layout::SizeIn(rt, size);
    const float length = controlAlong ? share : along(own);
    const float thickness = controlCross ? std::max(0.0f, crossLength) : across(own);
    const float slot = length + slotExtra;
    const float at = cursor + (slot - length) * alignAlong;
    const float side = (crossLength - thickness) * alignCross;
    if (vertical_)
      layout::Place(rt, paddingLeft + side, paddingTop + at, {thickness, length});
    else
      layout::Place(rt, paddingLeft + at, paddingTop + side, {length, thickness});
    cursor += slot + spacing;
  }
}

}  // namespace engine
