#pragma once

#include "engine/core/Component.h"

namespace engine {

// Places its object's children. The engine calls SetLayout during the layout pass, after this
// object's own rectangle is known and before its children's rectangles are computed.
class LayoutGroup : public Component {
 public:
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  virtual void SetLayout() = 0;
};

}  // namespace engine
