#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/FontMeasure.h"
#include "engine/platform/TextLayout.h"

namespace engine {

class Sprite;

// Draws the engine's draw list on the page's 2D canvas. The list is flattened here (vector sprites
// expanded, clips intersected, text laid out by the shared TextLayout as on the desktop)
// into one buffer of numbers that the page draws in a single call, so a frame costs one crossing
// into JavaScript instead of one per shape.
class CanvasRenderer : public FontMeasure {
 public:
  // Buffer operations; the page reads the same numbers.
  enum Op : uint32_t { kRect = 1, kEllipse = 2, kPolygon = 3, kTextLine = 4, kImage = 5, kClip = 6 };

  // Sends the frame to the page unless it is the same as the one on the canvas.
  void Render(const DrawList& list, Color clear);
  // The next frame is drawn whatever it holds (the canvas was resized, and so cleared).
  void Invalidate() { same_ = false; }
  // Fonts arrived: text is measured again.
  void ForgetMeasures();
  // Width and height of a (possibly multi-line) text block, as the desktop's font code gives them.
  Vector2 MeasureText(std::string_view text, float fontSize, bool bold);
  static int PixelSize(float fontSize);

  // --- FontMeasure, from the page's canvas
  float LineWidth(std::string_view line, int px, bool bold) override;
  float LineHeight(int px, bool bold) override;
  float LineSkip(int px, bool bold) override;

  // What the last frame sent, for the frame figures, and how many frames reached the canvas.
  std::size_t LastOpCount() const { return opCount_; }
  uint64_t DrawnFrames() const { return drawn_; }

 private:
  struct Clip {
    float x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };
  struct FontLine {
    float lineHeight, lineSkip, ascent;
  };
  void Emit(const DrawCommand& c, int depth);
  void EmitSprite(const DrawCommand& c, int depth);
  void EmitImage(const DrawCommand& c);
  void EmitText(const DrawCommand& c);
  void PushClip(const Rect& r);
  void PopClip();
  void EmitClip();
  void PutColor(Color c);
  void Put(float v) { ops_.push_back(v); }
  const FontLine& Metrics(int px, bool bold);
  int SpriteIdFor(const Sprite& sprite);

  std::vector<float> ops_;
  std::string strings_;
  // The frame on the canvas, to tell an unchanged frame (an idle screen) from a new one.
  std::vector<float> shownOps_;
  std::string shownStrings_;
  Color shownClear_;
  bool same_ = false;      // the canvas shows shownOps_
  bool uploaded_ = false;  // a picture changed during this frame
  uint64_t drawn_ = 0;
  std::vector<Clip> clips_;
  std::size_t clipFloor_ = 0;
  std::size_t opCount_ = 0;
  TextLayout layout_;
  std::unordered_map<std::string, float> widths_;  // key: bold, size, text
  std::string key_;
  std::unordered_map<int, FontLine> metrics_;  // key: size * 2 + bold
  struct Uploaded {
    int id;
    uint64_t version;
  };
  std::unordered_map<const Sprite*, Uploaded> sprites_;
  int nextSpriteId_ = 1;
};

}  // namespace engine
