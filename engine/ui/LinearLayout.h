#pragma once

#include "engine/platform/DrawList.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Lines the active children up in a row (HorizontalLayout) or a column (VerticalLayout), inside
// the padding and `spacing` apart, in child order from the left or the top.
//  - Along the line, a child keeps its own length unless childControl is on for that axis, which
//    gives every child an equal share of the line. childForceExpand (without control) spreads the
//    spare length evenly over the children's slots instead.
//  - Across the line, childControl stretches children to the full inner width or height;
//    otherwise they keep their size.
// childAlignment places the line in spare room and each child inside its slot.
class LinearLayout : public LayoutGroup {
 public:
  TextAlign childAlignment = TextAlign::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void SetLayout() override;

 protected:
  explicit LinearLayout(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

}  // namespace engine
