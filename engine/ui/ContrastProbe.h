#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/platform/DrawList.h"

namespace engine {

// How well one text of a frame stands out from what is drawn under it.
struct ContrastReading {
  std::string text;
  Rect ink;            // where its glyphs are, window pixels
  float fontSize = 0;  // pixels
  bool bold = false;
  bool large = false;      // large text by the guideline's measure (see ContrastProbe::Options)
  bool inPicture = false;  // text drawn as part of a picture rather than a label
  // Something drawn later lies over the text (the shade of an open pop-up): it is not meant to
  // be read now, and `ratio` says nothing.
  bool covered = false;
  // The text lies on a control shown in its disabled tint: the guideline asks nothing of it.
  bool onDisabledControl = false;
  Color colour;       // the text as it shows over `background`
  Color background;   // what lies under it where the contrast is lowest
  double ratio = 21;  // the lowest contrast over its glyph area
  double Needed() const { return large ? 3.0 : 4.5; }
  bool Passes() const { return covered || onDisabledControl || ratio >= Needed(); }
};

// Measures every text of a draw list against what the list draws under it, by the relative
// luminance contrast ratio of the common accessibility guideline (1:1 to 21:1). It works on
// the list alone, without rendering: the shapes under a text (rectangles, rounded or as rings,
// ellipses, polygons, pictures and the shapes inside them) are blended at a grid of points over
// the text's glyph area, and the lowest ratio of the grid is the text's.
class ContrastProbe {
 public:
  // Width and height in pixels of one line of text (the platform's measure).
  using Measure = std::function<Vector2(const std::string& text, float fontSize, bool bold)>;
  struct Options {
    int screenWidth = 1920, screenHeight = 1080;
    Color clear = Color::Black();
    // Large text: at least 24 CSS pixels, or 18.66 bold. `pixelsPerCssPixel` says how many
    // window pixels one CSS pixel is on the screen measured.
    float pixelsPerCssPixel = 1;
    // Window rectangles of the controls drawn in their disabled tint.
    std::vector<Rect> disabledControls;
  };

  static double RelativeLuminance(Color c);
  static double Ratio(Color a, Color b);
  // `over` blended on an opaque `under`.
  static Color Blend(Color over, Color under);

  static std::vector<ContrastReading> Read(const DrawList& list, const Measure& measure,
                                           const Options& options);
};

}  // namespace engine
