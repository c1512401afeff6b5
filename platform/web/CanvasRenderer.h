#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/FontMeasure.h"
#include "engine/platform/TextLayout.h"
#include "platform/web/FrameDiff.h"

namespace engine {

class Sprite;

// Draws the engine's draw list on the page's 2D canvas. The list is flattened here (vector sprites
// expanded, clips intersected, text laid out by the shared TextLayout as on the desktop)
// into one buffer of numbers that the page draws in a single call, so a frame costs one crossing
// into JavaScript instead of one per shape. Only what changed since the frame on the canvas is
// drawn again: the page clips to the changed areas and gets the operations that reach them.
class CanvasRenderer : public FontMeasure {
 public:
  // Buffer operations; the page reads the same numbers.
  enum Op : uint32_t { kRect = 1, kEllipse = 2, kPolygon = 3, kTextLine = 4, kImage = 5, kClip = 6 };

  // Sends the frame to the page unless it is the same as the one on the canvas; a frame that
  // changed in a few places is sent as those places.
  void Render(const DrawList& list, Color clear);
  // The next frame is drawn whatever it holds (the canvas was resized, and so cleared).
  void Invalidate() { same_ = false; }
  // The canvas's size in pixels: changes over more than kWholeFrameShare of it draw it all.
  void SetCanvasSize(int width, int height) {
    canvasArea_ = static_cast<float>(width) * static_cast<float>(height);
  }
  static constexpr float kWholeFrameShare = 0.6f;
  // Tests: each frame drawn in parts is also drawn whole by the page, which compares the two.
  void SetCheckFrames(bool on) { checkFrames_ = on; }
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
  // Of those, the frames drawn in parts, and what the last frame drawn drew: its operations
  // and its share of the canvas (1 for a whole frame).
  uint64_t PartialFrames() const { return partialFrames_; }
  std::size_t LastDrawnOps() const { return lastDrawnOps_; }
  float LastDrawnShare() const { return lastDrawnShare_; }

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
  // The operation put since `start` is complete: it is known by its numbers (but the slot
  // `skip`, a text's place in the string buffer), its text and its clip, and may paint `box`
  // (an outline only the band along its edge, `band` wide: 0 for a filled shape). One its clip
  // hides entirely is taken back.
  void EndOp(std::size_t start, Rect box, std::string_view text = {}, std::size_t skip = SIZE_MAX,
             float band = 0);
  void SendWhole(Color clear);
  const FontLine& Metrics(int px, bool bold);
  int SpriteIdFor(const Sprite& sprite);

  std::vector<float> ops_;
  std::string strings_;
  // Each operation's place in ops_; a drawing operation also has its items: the boxes it may
  // paint (four bands for an outline), each known by a hash (clips have none).
  struct Span {
    std::size_t start, end;
    std::size_t item, items;  // its items in items_ (none for a clip)
  };
  std::vector<Span> spans_;
  std::vector<FrameDiff::Item> items_;
  uint64_t clipHash_ = 0;  // the clip the next operations are drawn in
  // The frame on the canvas, to draw only what changed (nothing on an idle screen).
  std::vector<FrameDiff::Item> shownItems_;
  Color shownClear_;
  std::vector<float> partial_, rects_;
  FrameDiff diff_;
  float canvasArea_ = 0;
  bool checkFrames_ = false;
  uint64_t partialFrames_ = 0;
  std::size_t lastDrawnOps_ = 0;
  float lastDrawnShare_ = 0;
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
