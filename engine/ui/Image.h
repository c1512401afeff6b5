#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A picture or a plain shape filling its rectangle. Without a sprite it draws a rectangle (with
// rounded corners and as a ring when asked) or the ellipse inside its rectangle. A filled image
// shows only part of itself: a bar growing from one side, or a pie sweeping round the centre.
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class Shape { Rectangle, Ellipse };
  // Where a fill starts. Horizontal: Left or Right (anything else reads as Left). Vertical: Bottom
  // or Top (anything else reads as Bottom). Radial360: any of the four sides' middles.
  enum class FillOrigin { Bottom, Right, Top, Left };

  const Sprite* sprite = nullptr;
  float cornerRadius = 0;  // canvas units; clamped to half the shorter side when drawn
  float outline = 0;       // canvas units; > 0 draws only a ring of this width
  bool preserveAspect = false;
  Shape shape = Shape::Rectangle;

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1;    // 0..1; values outside are clamped when drawn
  bool fillClockwise = true;

  void Populate(DrawList& list, const Canvas& canvas) override;

 private:
  DrawCommand BaseCommand(const Canvas& canvas) const;
  void PopulateLinearFill(DrawList& list, DrawCommand full, float amount) const;
  void PopulateRadialFill(DrawList& list, const DrawCommand& full, float amount) const;
};

}  // namespace engine
