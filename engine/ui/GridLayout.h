#pragma once

#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Places the active children in cells of cellSize, `spacing` apart (per axis; this hides the
// single spacing of LayoutGroup), inside the padding. They fill rows from startCorner (or columns,
// with startAxis Vertical). The number of columns (or rows) is fixed by constraint, or for
// Flexible as many as fit. childAlignment places the block of cells in spare room.
class GridLayout : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // below 1 counts as 1
  TextAlign childAlignment = TextAlign::UpperLeft;

  void SetLayout() override;
};

}  // namespace engine
