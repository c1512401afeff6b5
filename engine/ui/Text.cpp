/*
 * Turns a text component into a single draw command, sized by fontSize or, with bestFit, by a
 * cached fit to the box from the last layout pass.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"

namespace engine {

float Text::EffectiveFontSize() { return bestFit ? BestFitSize() : std::max(0.0f, fontSize); }

float Text::BestFitSize() {
  // Swapped or negative limits still give 0 <= lo <= hi. The cached limits start at -1, so the
  // first call can't match them.
  float lo = std::max(0.0f, std::min(resizeTextMinSize, resizeTextMaxSize));
  float hi = std::max(0.0f, std::max(resizeTextMinSize, resizeTextMaxSize));
  Vector2 box = transform().ComputedSize();
  if (text == fittedText_ && hi == fittedMax_ && lo == fittedMin_ && bold == fittedBold_ && box == fittedBox_)
    return fittedSize_;
  fittedText_ = text;
  fittedMax_ = hi;
  fittedMin_ = lo;
  fittedBold_ = bold;
  fittedBox_ = box;
  fittedSize_ = hi;
  auto* e = Engine::Current();
  if (!e || text.empty() || hi <= 0) return fittedSize_;
  // Glyphs grow in proportion to the size, so one measurement at the largest size is enough.
  Vector2 m = e->platform().MeasureText(text, hi, bold);
  // The tighter axis decides: 400x50 measured at hi 60 in a 200x40 box gives k = min(0.5, 0.8), so
  // size 30.
  float k = 1;
  if (m.x > box.x && m.x > 0) k = std::min(k, box.x / m.x);
  if (m.y > box.y && m.y > 0) k = std::min(k, box.y / m.y);
  // lo wins over the fit, so text may still overflow a very small box.
  fittedSize_ = std::max(lo, hi * std::max(0.0f, k));
  return fittedSize_;
}

void Text::Populate(DrawList& list, const Canvas& canvas) {
  if (text.empty() || color.a == 0) return;
  DrawCommand c = Box(canvas);
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = EffectiveFontSize() * PixelScale(canvas);
  c.bold = bold;
  c.align = alignment;
  c.ellipsis = ellipsis;
  if (c.fontSize <= 0) return;
  list.Add(std::move(c));
}

}  // namespace engine
