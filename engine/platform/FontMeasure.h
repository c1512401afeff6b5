#pragma once

#include <string_view>

namespace engine {

// What a renderer's font tells the shared text layout (TextLayout): how wide one line is and how
// tall lines are, at a whole pixel size. The desktop answers from its font library, the browser
// from the page's canvas, so both lay text out by the same rules.
class FontMeasure {
 public:
  virtual ~FontMeasure() = default;
  // Width in pixels of one line (no line breaks in it).
  virtual float LineWidth(std::string_view line, int pixelSize, bool bold) = 0;
  // Height of a single line, and the distance from one line's top to the next one's.
  virtual float LineHeight(int pixelSize, bool bold) = 0;
  virtual float LineSkip(int pixelSize, bool bold) = 0;
};

}  // namespace engine
