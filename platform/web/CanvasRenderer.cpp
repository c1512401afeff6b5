/*
 * Encodes a draw list as a flat array of floats plus one text buffer and hands both to the page.
 * Emit appends an operation for each visible shape, image, text line or clip change, and EndOp
 * gives each drawn one a hash and the boxes it touches. Render compares these items with those of
 * the frame on the canvas: equal frames are not sent, small changes send the operations that meet
 * the changed areas, and the rest goes out whole. The clip stack, its hash and the buffers are
 * rebuilt each frame, while widths, metrics and uploaded sprites stay.
 */
#include "platform/web/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Sprite.h"
#include "engine/platform/PictureSpace.h"
#include "engine/platform/TextLayout.h"
#include "platform/web/JsBridge.h"

namespace engine {
namespace {

// Vector sprites may hold sprites; deeper than this is a mistake in the art.
constexpr int kMaxSpriteDepth = 8;
// Sizes beyond this are a layout mistake; the desktop refuses them as well.
// Text widths are remembered; the game lays out the same labels every frame.
constexpr std::size_t kMaxRememberedWidths = 8192;

// Red lands in the top byte: (255, 128, 0, 255) becomes 0xFF8000FF.
uint32_t Pack(Color c) {
  return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | uint32_t{c.a};
}

// Room around a shape's box for its anti-aliased edge.
constexpr float kEdge = 2;
constexpr float kPi = 3.14159265358979f;
// A box that covers any canvas: for numbers that make no sense (the shape is drawn everywhere).
constexpr Rect kEverywhere{-1e6f, -1e6f, 2e6f, 2e6f};

// The box of a w x h shape turned by `degrees` about its centre.
Rect TurnedBox(float cx, float cy, float w, float h, float degrees) {
  w = std::abs(w), h = std::abs(h);
  float hw = w / 2, hh = h / 2;
  if (degrees != 0) {
    // Absolute values make the direction of the turn irrelevant. A 100 x 20 shape at 90 degrees
    // gets half sizes 10 and 50, so its box is 24 x 104 with the edge room.
    const float a = degrees * kPi / 180, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    hw = (w * c + h * s) / 2;
    hh = (w * s + h * c) / 2;
  }
  const Rect r{cx - hw - kEdge, cy - hh - kEdge, 2 * hw + 2 * kEdge, 2 * hh + 2 * kEdge};
  // A NaN would fail the clip test in EndOp and hide the shape, so the box becomes one that meets
  // everything.
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) ? r
                                                                                              : kEverywhere;
}

// The box of the rectangle (x0, y0)-(x1, y1) turned by `degrees` about (px, py), as the page
// turns it (counter-clockwise on the screen).
Rect TurnedAbout(float x0, float y0, float x1, float y1, float px, float py, float degrees) {
  if (degrees == 0) return {x0 - kEdge, y0 - kEdge, x1 - x0 + 2 * kEdge, y1 - y0 + 2 * kEdge};
  // Negated because y points down: at 90 degrees a point 10 to the right of the pivot lands 10
  // above it.
  const float a = -degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
  for (const Vector2 p : {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x0, y1}, Vector2{x1, y1}}) {
    const float dx = p.x - px, dy = p.y - py;
    const float x = px + dx * c - dy * s, y = py + dx * s + dy * c;
    lx = std::min(lx, x), ly = std::min(ly, y), hx = std::max(hx, x), hy = std::max(hy, y);
  }
  const Rect r{lx - kEdge, ly - kEdge, hx - lx + 2 * kEdge, hy - ly + 2 * kEdge};
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) ? r
                                                                                              : kEverywhere;
}

// The rotation before the xor makes the order count, so the same words in another order give
// another hash.
uint64_t Mix(uint64_t h, uint32_t word) {
  h = (h << 5 | h >> 59) ^ word;
  return h * 0x9E3779B97F4A7C15ull;
}

// Hashes the exact bits, so the smallest change of a value counts as a change.
uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

int CanvasRenderer::PixelSize(float fontSize) { return TextLayout::PixelSize(fontSize); }

void CanvasRenderer::PutColor(Color c) {
  // The bits are copied, not converted: a float holds 24 significant bits and would round a 32-bit
  // colour.
  uint32_t bits = Pack(c);
  float f;
  std::memcpy(&f, &bits, sizeof f);  // the page reads this slot as a 32-bit integer
  ops_.push_back(f);
}

void CanvasRenderer::Render(const DrawList& list, Color clear) {
  ops_.clear();
  strings_.clear();
  clips_.clear();
  spans_.clear();
  items_.clear();
  clipHash_ = 0;
  clipFloor_ = 0;
  opCount_ = 0;
  uploaded_ = false;
  for (const auto& c : list.Commands()) Emit(c, 0);
  // The page is given no length for this buffer; text operations carry their own offset and
  // length.
  strings_.push_back('\0');
  // A new picture under an old id, or a new clear colour, changes pixels no operation tells of.
  if (same_ && !uploaded_ && Pack(clear) == Pack(shownClear_)) {
    const std::vector<Rect>& changed = diff_.Changed(shownItems_, items_);
    // The shown items stay as they are, since they equal the new ones.
    if (changed.empty()) return;  // the canvas shows this frame already
    const float area = FrameDiff::Area(changed);
    // Without a known canvas area the partial way is taken whatever the share.
    if (canvasArea_ <= 0 || area <= kWholeFrameShare * canvasArea_) {
      partial_.clear();
      rects_.clear();
      lastDrawnOps_ = 0;
      for (const Span& op : spans_) {
        // Clip operations own no items and are kept every time, because the shapes after them
        // depend on the clip they set.
        const bool clip = op.items == 0;
        if (!clip) {
          bool meets = false;
          // Unchanged shapes that reach into a changed area are sent too, since that area is
          // painted again. One touching box is enough to send the whole operation.
          for (std::size_t k = op.item; k < op.item + op.items && !meets; ++k)
            meets = FrameDiff::Meets(items_[k].box, changed);
          if (!meets) continue;
          ++lastDrawnOps_;
        }
        partial_.insert(partial_.end(), ops_.begin() + static_cast<std::ptrdiff_t>(op.start),
                        ops_.begin() + static_cast<std::ptrdiff_t>(op.end));
      }
      for (const Rect& r : changed) rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
      // The full text buffer goes along, so the offsets inside the copied operations still hold.
      bingo_draw(partial_.data(), static_cast<int>(partial_.size()), strings_.data(), Pack(clear),
                 rects_.data(), static_cast<int>(changed.size()));
      // Hands over the complete list as well, so that the page can check the partial frame against
      // it.
      if (checkFrames_)
        bingo_check_frame(ops_.data(), static_cast<int>(ops_.size()), strings_.data(), Pack(clear));
      ++partialFrames_;
      lastDrawnShare_ = canvasArea_ > 0 ? area / canvasArea_ : 0;
      ++drawn_;
      // Swapping makes this frame the one to compare with next and reuses the old buffer; Render
      // empties it first.
      items_.swap(shownItems_);
      return;
    }
  }
  SendWhole(clear);
}

// No rectangles means the whole canvas. Only this way records the clear colour and sets same_,
// since the partial way requires both to match already.
void CanvasRenderer::SendWhole(Color clear) {
  bingo_draw(ops_.data(), static_cast<int>(ops_.size()), strings_.data(), Pack(clear), nullptr, 0);
  lastDrawnOps_ = items_.size();
  lastDrawnShare_ = 1;
  ++drawn_;
  items_.swap(shownItems_);
  shownClear_ = clear;
  same_ = true;
}

// Closes the operation whose slots begin at start: cuts its boxes to the current clip, then
// records its hash and span, or takes the operation back when nothing of it shows. Call it after
// the last slot is put.
void CanvasRenderer::EndOp(std::size_t start, Rect box, std::string_view text, std::size_t skip, float band) {
  // An outline paints a band along its edge: a ring round a card changes only there.
  Rect boxes[4] = {box};
  int n = 1;
  // The box already has the edge room outside, and the band needs as much again inside. With band
  // 4, t is 8, so a 104 x 64 box becomes two strips of 104 x 8 and two of 8 x 48.
  const float t = band + 2 * kEdge;
  // Strips that would meet in the middle save nothing, so the box stays whole.
  if (band > 0 && 2 * t < box.w && 2 * t < box.h) {
    boxes[0] = {box.x, box.y, box.w, t};
    boxes[1] = {box.x, box.y + box.h - t, box.w, t};
    boxes[2] = {box.x, box.y + t, t, box.h - 2 * t};
    boxes[3] = {box.x + box.w - t, box.y + t, t, box.h - 2 * t};
    n = 4;
  }
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    Rect r = boxes[k];
    if (!clips_.empty()) {
      const Clip& c = clips_.back();
      const float x0 = std::max(r.x, c.x0), y0 = std::max(r.y, c.y0);
      const float x1 = std::min(r.x + r.w, c.x1), y1 = std::min(r.y + r.h, c.y1);
      if (!(x1 > x0 && y1 > y0)) continue;  // hidden by its clip
      r = {x0, y0, x1 - x0, y1 - y0};
    }
    // Kept boxes move to the front in place; kept never runs ahead of k.
    boxes[kept++] = r;
  }
  if (kept == 0) {  // its clip hides it all
    // Text already appended to the buffer stays there unused, which shifts no offset of other
    // lines.
    ops_.resize(start);
    --opCount_;
    return;
  }
  // The clip is part of the hash, so the same shape under another clip counts as changed.
  uint64_t h = Mix(0x84222325CBF29CE4ull, static_cast<uint32_t>(clipHash_));
  h = Mix(h, static_cast<uint32_t>(clipHash_ >> 32));
  // The skipped slot is a text's offset in the buffer, which moves when an earlier label grows
  // from "9" to "10". The characters are hashed in its place, so this line still counts as
  // unchanged.
  for (std::size_t k = start; k < ops_.size(); ++k)
    if (k != skip) h = Mix(h, BitsOf(ops_[k]));
  for (char ch : text) h = Mix(h, static_cast<unsigned char>(ch));
  spans_.push_back({start, ops_.size(), items_.size(), static_cast<std::size_t>(kept)});
  // The index keeps the strips of one outline apart, as they share the hash h.
  for (int k = 0; k < kept; ++k) items_.push_back({Mix(h, static_cast<uint32_t>(k)), boxes[k]});
}

// For when the fonts change. The operations may come out the same while the glyphs look different,
// so the next frame must go out whole.
void CanvasRenderer::ForgetMeasures() {
  widths_.clear();
  metrics_.clear();
  same_ = false;
}

// An empty clip skips drawing, but pushes and pops still run, or the stack would lose its balance.
void CanvasRenderer::Emit(const DrawCommand& c, int depth) {
  const bool hidden = !clips_.empty() && clips_.back().Empty();
  switch (c.kind) {
    case DrawCommand::Kind::Rect: {
      if (hidden || c.color.a == 0) return;
      ++opCount_;
      const std::size_t start = ops_.size();
      // The page reads slots by position, so their order and number are part of the format.
      Put(kRect), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
          Put(c.radius), Put(c.outline), PutColor(c.color);
      // A straight outline's band: as wide as the line, or as the rounded corner.
      const float band = c.outline > 0 && c.rotation == 0 ? std::max(c.outline, c.radius) : 0;
      // SIZE_MAX matches no slot, so all of them are hashed.
      EndOp(start, TurnedBox(c.center.x, c.center.y, c.size.x, c.size.y, c.rotation), {}, SIZE_MAX, band);
      return;
    }
    case DrawCommand::Kind::Circle: {
      if (hidden || c.color.a == 0) return;
      ++opCount_;
      const std::size_t start = ops_.size();
      Put(kEllipse), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
          Put(c.outline), PutColor(c.color);
      EndOp(start, TurnedBox(c.center.x, c.center.y, c.size.x, c.size.y, c.rotation));
      return;
    }
    case DrawCommand::Kind::Polygon: {
      if (hidden || c.color.a == 0 || c.points.size() < 3) return;
      ++opCount_;
      const std::size_t start = ops_.size();
      // The point count comes first because this operation has no fixed length.
      Put(kPolygon), Put(static_cast<float>(c.points.size())), PutColor(c.color);
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (const auto& p : c.points) {
        Put(p.x), Put(p.y);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      // With no turn this only adds the edge room.
      EndOp(start, TurnedAbout(x0, y0, x1, y1, 0, 0, 0));
      return;
    }
    case DrawCommand::Kind::Sprite:
      if (!hidden && c.sprite) EmitSprite(c, depth);
      return;
    case DrawCommand::Kind::Text:
      if (!hidden) EmitText(c);
      return;
    case DrawCommand::Kind::PushClip:
      PushClip(c.clip);
      return;
    case DrawCommand::Kind::PopClip:
      PopClip();
      return;
  }
}

void CanvasRenderer::EmitSprite(const DrawCommand& c, int depth) {
  if (!c.sprite->IsVector()) return EmitImage(c);
  // This also ends the recursion of a sprite that contains itself.
  if (depth >= kMaxSpriteDepth) return;
  const PictureSpace space(c);
  const std::size_t outerFloor = clipFloor_;
  // Shapes inside the sprite cannot pop clips pushed outside it, and those they leave pushed are
  // popped below. The old floor is put back for the enclosing sprite.
  clipFloor_ = clips_.size();
  DrawCommand t;
  for (const auto& s : c.sprite->shapes) {
    space.Place(s, t);
    Emit(t, depth + 1);
  }
  while (clips_.size() > clipFloor_) PopClip();
  clipFloor_ = outerFloor;
}

// A sprite keeps its id for as long as its address is known; a new version uploads its pixels
// again under the same id. Operations carry only the id, so uploaded_ has to tell Render of the
// new pixels.
int CanvasRenderer::SpriteIdFor(const Sprite& sprite) {
  auto it = sprites_.find(&sprite);
  if (it != sprites_.end() && it->second.version == sprite.version) return it->second.id;
  int id = it != sprites_.end() ? it->second.id : nextSpriteId_++;
  bingo_sprite_upload(id, sprite.pixels.data(), sprite.pixelWidth, sprite.pixelHeight);
  uploaded_ = true;
  sprites_[&sprite] = {id, sprite.version};
  return id;
}

void CanvasRenderer::EmitImage(const DrawCommand& c) {
  // The upload passes a bare pointer with a width and height, so the pixel count must match them
  // exactly.
  const Sprite& s = *c.sprite;
  if (s.pixelWidth <= 0 || s.pixelHeight <= 0 ||
      s.pixels.size() != static_cast<std::size_t>(s.pixelWidth) * s.pixelHeight)
    return;
  // Written as negations so that a NaN size is refused too.
  if (!(c.size.x > 0) || !(c.size.y > 0) || c.color.a == 0) return;
  ++opCount_;
  const std::size_t start = ops_.size();
  const int id = SpriteIdFor(s);
  Put(kImage), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
      PutColor(c.color), Put(static_cast<float>(id));
  EndOp(start, TurnedBox(c.center.x, c.center.y, c.size.x, c.size.y, c.rotation));
}

const CanvasRenderer::FontLine& CanvasRenderer::Metrics(int px, bool bold) {
  // Both weights share one table: 20 px is key 40 in regular and 41 in bold.
  auto [it, added] = metrics_.try_emplace(px * 2 + (bold ? 1 : 0));
  if (added) {
    float ascent = static_cast<float>(bingo_font_ascent(px, bold));
    float descent = static_cast<float>(bingo_font_descent(px, bold));
    // Whole pixels, as the desktop's font library reports its heights.
    float height = std::round(ascent + descent);
    // The line skip equals the height, so lines are stacked without extra space.
    it->second = {height, height, ascent};
  }
  return it->second;
}

float CanvasRenderer::LineWidth(std::string_view line, int px, bool bold) {
  if (line.empty()) return 0;
  // A key looks like "b24:Score", so weight, size and text together pick the width.
  key_.assign(bold ? "b" : "r");
  key_ += std::to_string(px);
  key_ += ':';
  key_ += line;
  auto it = widths_.find(key_);
  if (it != widths_.end()) return it->second;
  // A full table is emptied at once; labels still in use are simply measured again.
  if (widths_.size() >= kMaxRememberedWidths) widths_.clear();
  // A view need not end in a NUL, which the page's C string does.
  std::string text(line);
  // Rounded up, so 41.2 counts as 42 and the width is not less than what was measured.
  float w = std::ceil(static_cast<float>(bingo_measure_line(text.c_str(), px, bold)));
  widths_.emplace(key_, w);
  return w;
}

float CanvasRenderer::LineHeight(int px, bool bold) { return Metrics(px, bold).lineHeight; }
float CanvasRenderer::LineSkip(int px, bool bold) { return Metrics(px, bold).lineSkip; }

Vector2 CanvasRenderer::MeasureText(std::string_view text, float fontSize, bool bold) {
  // Passes itself as the source of line widths and heights.
  return TextLayout::Measure(text, PixelSize(fontSize), bold, *this);
}

// Each line that is not empty becomes its own operation, so a change in one line leaves the others
// of the text unchanged.
void CanvasRenderer::EmitText(const DrawCommand& c) {
  if (c.text.empty() || c.color.a == 0) return;
  if (!layout_.Lay(c, *this)) return;
  const float scale = layout_.scale;
  const FontLine& m = Metrics(layout_.pixelSize, c.bold);
  for (const TextLayout::Line& line : layout_.lines) {
    if (line.text.empty()) continue;
    ++opCount_;
    const std::size_t start = ops_.size();
    // The line's top is put on a whole pixel first; the page then gets the baseline, the scaled
    // ascent below it.
    const float x = std::round(line.x), top = std::round(line.y);
    Put(kTextLine), Put(x), Put(top + m.ascent * scale), Put(static_cast<float>(layout_.pixelSize)),
        Put(c.bold ? 1.0f : 0.0f), Put(scale), Put(c.rotation), Put(c.center.x), Put(c.center.y),
        PutColor(c.color), Put(static_cast<float>(strings_.size())),
        Put(static_cast<float>(line.text.size()));
    strings_.append(line.text);
    // Glyphs may reach a little past their advance and their line (accents, bold overhang).
    const float over = layout_.pixelSize * scale * 0.3f;
    // Slot 10, counted from the kind at 0, is the text's offset in the buffer. This number must
    // follow if slots are added before it.
    EndOp(start,
          TurnedAbout(x - over, top - over, x + line.width + over, top + m.lineHeight * scale + over,
                      c.center.x, c.center.y, c.rotation),
          line.text, start + 10);
  }
}

void CanvasRenderer::PushClip(const Rect& r) {
  // Edges are rounded, not sizes, so neighbouring clips share an edge: x 10.4 with width 20.3
  // gives 10 to 31.
  Clip next{std::round(r.x), std::round(r.y), std::round(r.x + r.w), std::round(r.y + r.h)};
  if (!clips_.empty()) {
    const Clip& outer = clips_.back();
    next = {std::max(next.x0, outer.x0), std::max(next.y0, outer.y0), std::min(next.x1, outer.x1),
            std::min(next.y1, outer.y1)};
  }
  // An intersection that turns out empty is pushed as well, so that its PopClip finds a match.
  clips_.push_back(next);
  EmitClip();
}

void CanvasRenderer::PopClip() {
  // A pop without its own push is ignored, as is one that would reach below the current sprite's
  // floor.
  if (clips_.size() <= clipFloor_) return;
  clips_.pop_back();
  EmitClip();
}

// Sends the top of the stack as it now stands, since the page is told of clips, not of pushes and
// pops. Both branches fill the same number of slots.
void CanvasRenderer::EmitClip() {
  const std::size_t start = ops_.size();
  Put(kClip);
  if (clips_.empty()) {
    Put(0), Put(0), Put(0), Put(0), Put(0);  // drawing everywhere again
    clipHash_ = 0;
  } else {
    const Clip& c = clips_.back();
    Put(1), Put(c.x0), Put(c.y0), Put(c.x1), Put(c.y1);
    // Starting from 1 sets a real clip apart from the 0 that stands for none.
    clipHash_ = 1;
    for (float v : {c.x0, c.y0, c.x1, c.y1}) clipHash_ = Mix(clipHash_, BitsOf(v));
  }
  // Zero items is how Render recognises a clip operation.
  spans_.push_back({start, ops_.size(), items_.size(), 0});
}

}  // namespace engine
