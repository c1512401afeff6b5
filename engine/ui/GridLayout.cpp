/*
 * Arranges children in a grid by turning a running index into a column and row. SetLayout first
 * counts the children, then settles the grid's shape from the constraint, measures the block of
 * cells to align it, and places each child through layout::Place. The counting and placing loops
 * must use the same layout::Takes test, or the indexes would run past the measured block.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutMath.h"

namespace engine {

namespace {

// How many cells fit in a length; at least one, and a hair of rounding never costs a cell.
int CellsThatFit(float length, float cell, float gap, int count) {
  // n cells need n - 1 gaps, so one gap is added to the length before dividing: 320 with cells of
  // 100 and gaps of 10 gives 330 / 110 = 3.
  float stride = cell + gap;
  // Without a positive stride the division has no meaning, so all cells go on one line.
  if (stride <= 0) return std::max(1, count);
  return std::max(1, static_cast<int>(std::floor((length + gap) / stride + 1e-3f)));
}

// Rounds up for a positive b: 7 cells in lines of 3 give 9 / 3 = 3 lines.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void GridLayout::SetLayout() {
  int count = 0;
  for (auto& child : gameObject->children()) count += layout::Takes(*child) ? 1 : 0;
  // Stopping here also keeps perLine from becoming zero, since FixedRowCount would yield no
  // columns for no children.
  if (count == 0) return;

  const Vector2 size = transform().ComputedSize();
  const float innerW = size.x - paddingLeft - paddingRight, innerH = size.y - paddingTop - paddingBottom;
  const Vector2 cell{std::max(0.0f, cellSize.x), std::max(0.0f, cellSize.y)};
  const int fixed = std::max(1, constraintCount);
  const bool rowsFirst = startAxis == Axis::Horizontal;

  int columns = 1, rows = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = fixed;
      rows = CeilDiv(count, columns);
      break;
    case Constraint::FixedRowCount:
      rows = fixed;
      columns = CeilDiv(count, rows);
      break;
    case Constraint::Flexible:
      if (rowsFirst) {
        columns = CellsThatFit(innerW, cell.x, spacing.x, count);
        rows = CeilDiv(count, columns);
      } else {
        rows = CellsThatFit(innerH, cell.y, spacing.y, count);
        columns = CeilDiv(count, rows);
      }
      break;
  }
  // Only the cells in use take room, so a short last row does not shift alignment.
  const int perLine = rowsFirst ? columns : rows;
  const int usedColumns = rowsFirst ? std::min(columns, count) : CeilDiv(count, perLine);
  const int usedRows = rowsFirst ? CeilDiv(count, perLine) : std::min(rows, count);
  const float blockW = usedColumns * cell.x + (usedColumns - 1) * spacing.x;
  const float blockH = usedRows * cell.y + (usedRows - 1) * spacing.y;
  const float left = paddingLeft + (innerW - blockW) * layout::AlignX(childAlignment);
  const float top = paddingTop + (innerH - blockH) * layout::AlignDown(childAlignment);
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  int i = 0;
  for (auto& child : gameObject->children()) {
    if (!layout::Takes(*child)) continue;
    int column = rowsFirst ? i % perLine : i / perLine;
    int row = rowsFirst ? i / perLine : i % perLine;
    // Mirrors within the used block, so with 3 used columns index 0 lands in column 2 and a short
    // last row keeps to the right.
    if (fromRight) column = usedColumns - 1 - column;
    if (fromBottom) row = usedRows - 1 - row;
    layout::Place(child->transform(), left + column * (cell.x + spacing.x), top + row * (cell.y + spacing.y), cell);
    ++i;
  }
}

}  // namespace engine
