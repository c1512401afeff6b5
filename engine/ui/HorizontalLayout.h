#pragma once

#include "engine/ui/LinearLayout.h"

namespace engine {

// Children side by side from the left (see LinearLayout).
class HorizontalLayout : public LinearLayout {
 public:
  HorizontalLayout() : LinearLayout(false) {}
};

}  // namespace engine
