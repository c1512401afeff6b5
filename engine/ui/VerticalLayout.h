#pragma once

#include "engine/ui/LinearLayout.h"

namespace engine {

// Children stacked from the top (see LinearLayout).
class VerticalLayout : public LinearLayout {
 public:
  VerticalLayout() : LinearLayout(true) {}
};

}  // namespace engine
