#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"

namespace engine {

class Canvas;

// Something the canvas draws. Subclasses add their commands in Populate, in window pixels,
// using Box() for their own rectangle. raycastTarget makes it catch taps (see EventSystem).
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  virtual void Populate(DrawList& list, const Canvas& canvas) = 0;

 protected:
  // A command with centre, size and rotation of this object's rectangle in window pixels.
  DrawCommand Box(const Canvas& canvas) const;
  // The uniform scale from this object's units to window pixels (for text and corner radii).
  float PixelScale(const Canvas& canvas) const;
};

}  // namespace engine
