#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"

namespace engine {

class FontMeasure;

// Where the lines of a text command land in its box, the same for every renderer: split at line
// breaks, shrunk to the largest whole pixel size whose widest line fits the box (so glyphs stay
// sharp), squeezed when even that is too wide (tiny boxes), and aligned in the box. A command
// marked `ellipsis` keeps its size instead and cuts each line that is too wide, ending it in "…",
// so a list of names keeps one type size.
class TextLayout {
 public:
  struct Line {
    std::string_view text;  // valid while the layout and the command live
    float x, y;             // top-left corner, in pixels
    float width;            // after the squeeze
  };

  static int PixelSize(float fontSize);
  // Width of the widest line and height of the block, unsqueezed.
  static Vector2 Measure(std::string_view text, int pixelSize, bool bold, FontMeasure& font);

  // Lays out a text command; false when there is nothing to draw (no text, a size below a pixel).
  bool Lay(const DrawCommand& c, FontMeasure& font);

  int pixelSize = 0;
  float scale = 1;     // the squeeze, 1 when the text fits
  float lineSkip = 0;  // after the squeeze
  std::vector<Line> lines;

 private:
  void Split(std::string_view text);
  // The longest start of `line` that fits `width` with "…" after it, in `out`.
  static void Cut(std::string_view line, float width, int px, bool bold, FontMeasure& font, std::string& out);

  std::vector<std::string_view> parts_;
  std::vector<std::string> cut_;  // the cut lines' text, one per line that was cut
};

}  // namespace engine
