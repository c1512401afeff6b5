#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

// The root of a UI tree. Its rectangle is the window measured in reference units: the scale
// factor blends the width and height ratios (in log space, so 0.5 gives a geometric mean)
// by matchWidthOrHeight, 0 following the width and 1 the height.
class Canvas : public Component {
 public:
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  float scaleFactor() const { return scaleFactor_; }

  // Engine: refreshes the scale and the root rectangle for the current window.
  void FitToScreen(int screenWidth, int screenHeight);

  // Window pixels (y down, origin top-left) and canvas units (y up, origin centre).
  Vector2 ScreenToCanvas(Vector2 px) const;
  Vector2 CanvasToScreen(Vector2 p) const;

 private:
  float scaleFactor_ = 1;
  int screenW_ = 1920, screenH_ = 1080;
};

}  // namespace engine
