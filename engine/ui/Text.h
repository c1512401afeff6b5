#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A line of text in its rectangle. fontSize is in canvas units and scales with the canvas.
// Text lets taps through to what lies beneath unless raycastTarget is turned on.
// The renderer already shrinks a line that is wider than its box; bestFit goes further and picks
// the largest size between resizeTextMinSize and resizeTextMaxSize that fits the box both ways.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 32;
  bool bold = false;
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bestFit = false;
  // A line too wide for the box keeps the size and is cut with "…" (for lists whose entries must
  // share one size), instead of being shrunk to fit.
  bool ellipsis = false;
  float resizeTextMinSize = 10;
  float resizeTextMaxSize = 60;
  // A screen reader reads this text out when it changes (the latest call, a count): platforms
  // with one put it in their polite announcements.
  bool announce = false;

  void Populate(DrawList& list, const Canvas& canvas) override;
  // The size, in canvas units, the text is drawn at (bestFit applied).
  float EffectiveFontSize();

 private:
  float BestFitSize();

  // bestFit measures only when the text, the style or the box changed.
  std::string fittedText_;
  float fittedMax_ = -1, fittedMin_ = -1;
  bool fittedBold_ = false;
  Vector2 fittedBox_;
  float fittedSize_ = 0;
};

}  // namespace engine
