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

uint32_t Pack(Color c) {
  return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | uint32_t{c.a};
}

}  // namespace

int CanvasRenderer::PixelSize(float fontSize) { return TextLayout::PixelSize(fontSize); }

void CanvasRenderer::PutColor(Color c) {
  uint32_t bits = Pack(c);
  float f;
  std::memcpy(&f, &bits, sizeof f);  // the page reads this slot as a 32-bit integer
  ops_.push_back(f);
}

void CanvasRenderer::Render(const DrawList& list, Color clear) {
  ops_.clear();
  strings_.clear();
  clips_.clear();
  clipFloor_ = 0;
  opCount_ = 0;
  uploaded_ = false;
  for (const auto& c : list.Commands()) Emit(c, 0);
  strings_.push_back('\0');
  // Comparing the numbers costs far less than drawing them again; float bits are compared, so a
  // colour slot (an integer in float's clothes) compares exactly.
  if (same_ && !uploaded_ && Pack(clear) == Pack(shownClear_) && ops_.size() == shownOps_.size() &&
      strings_ == shownStrings_ &&
      std::memcmp(ops_.data(), shownOps_.data(), ops_.size() * sizeof(float)) == 0)
    return;
  bingo_draw(ops_.data(), static_cast<int>(ops_.size()), strings_.data(), Pack(clear));
  ++drawn_;
  ops_.swap(shownOps_);
  strings_.swap(shownStrings_);
  shownClear_ = clear;
  same_ = true;
}

void CanvasRenderer::ForgetMeasures() {
  widths_.clear();
  metrics_.clear();
  same_ = false;
}

void CanvasRenderer::Emit(const DrawCommand& c, int depth) {
  const bool hidden = !clips_.empty() && clips_.back().Empty();
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
      if (hidden || c.color.a == 0) return;
      ++opCount_;
      Put(kRect), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
          Put(c.radius), Put(c.outline), PutColor(c.color);
      return;
    case DrawCommand::Kind::Circle:
      if (hidden || c.color.a == 0) return;
      ++opCount_;
      Put(kEllipse), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
          Put(c.outline), PutColor(c.color);
      return;
    case DrawCommand::Kind::Polygon:
      if (hidden || c.color.a == 0 || c.points.size() < 3) return;
      ++opCount_;
      Put(kPolygon), Put(static_cast<float>(c.points.size())), PutColor(c.color);
      for (const auto& p : c.points) Put(p.x), Put(p.y);
      return;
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
  if (depth >= kMaxSpriteDepth) return;
  const PictureSpace space(c);
  const std::size_t outerFloor = clipFloor_;
  clipFloor_ = clips_.size();
  DrawCommand t;
  for (const auto& s : c.sprite->shapes) {
    space.Place(s, t);
    Emit(t, depth + 1);
  }
  while (clips_.size() > clipFloor_) PopClip();
  clipFloor_ = outerFloor;
}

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
  const Sprite& s = *c.sprite;
  if (s.pixelWidth <= 0 || s.pixelHeight <= 0 ||
      s.pixels.size() != static_cast<std::size_t>(s.pixelWidth) * s.pixelHeight)
    return;
  if (!(c.size.x > 0) || !(c.size.y > 0) || c.color.a == 0) return;
  ++opCount_;
  Put(kImage), Put(c.center.x), Put(c.center.y), Put(c.size.x), Put(c.size.y), Put(c.rotation),
      PutColor(c.color), Put(static_cast<float>(SpriteIdFor(s)));
}

const CanvasRenderer::FontLine& CanvasRenderer::Metrics(int px, bool bold) {
  auto [it, added] = metrics_.try_emplace(px * 2 + (bold ? 1 : 0));
  if (added) {
    float ascent = static_cast<float>(bingo_font_ascent(px, bold));
    float descent = static_cast<float>(bingo_font_descent(px, bold));
    // Whole pixels, as the desktop's font library reports its heights.
    float height = std::round(ascent + descent);
    it->second = {height, height, ascent};
  }
  return it->second;
}

float CanvasRenderer::LineWidth(std::string_view line, int px, bool bold) {
  if (line.empty()) return 0;
  key_.assign(bold ? "b" : "r");
  key_ += std::to_string(px);
  key_ += ':';
  key_ += line;
  auto it = widths_.find(key_);
  if (it != widths_.end()) return it->second;
  if (widths_.size() >= kMaxRememberedWidths) widths_.clear();
  std::string text(line);
  float w = std::ceil(static_cast<float>(bingo_measure_line(text.c_str(), px, bold)));
  widths_.emplace(key_, w);
  return w;
}

float CanvasRenderer::LineHeight(int px, bool bold) { return Metrics(px, bold).lineHeight; }
float CanvasRenderer::LineSkip(int px, bool bold) { return Metrics(px, bold).lineSkip; }

Vector2 CanvasRenderer::MeasureText(std::string_view text, float fontSize, bool bold) {
  return TextLayout::Measure(text, PixelSize(fontSize), bold, *this);
}

void CanvasRenderer::EmitText(const DrawCommand& c) {
  if (c.text.empty() || c.color.a == 0) return;
  if (!layout_.Lay(c, *this)) return;
  const float scale = layout_.scale;
  const FontLine& m = Metrics(layout_.pixelSize, c.bold);
  for (const TextLayout::Line& line : layout_.lines) {
    if (line.text.empty()) continue;
    ++opCount_;
    Put(kTextLine), Put(std::round(line.x)), Put(std::round(line.y) + m.ascent * scale),
        Put(static_cast<float>(layout_.pixelSize)), Put(c.bold ? 1.0f : 0.0f), Put(scale), Put(c.rotation),
        Put(c.center.x), Put(c.center.y), PutColor(c.color), Put(static_cast<float>(strings_.size())),
        Put(static_cast<float>(line.text.size()));
    strings_.append(line.text);
  }
}

void CanvasRenderer::PushClip(const Rect& r) {
  Clip next{std::round(r.x), std::round(r.y), std::round(r.x + r.w), std::round(r.y + r.h)};
  if (!clips_.empty()) {
    const Clip& outer = clips_.back();
    next = {std::max(next.x0, outer.x0), std::max(next.y0, outer.y0), std::min(next.x1, outer.x1),
            std::min(next.y1, outer.y1)};
  }
  clips_.push_back(next);
  EmitClip();
}

void CanvasRenderer::PopClip() {
  if (clips_.size() <= clipFloor_) return;
  clips_.pop_back();
  EmitClip();
}

void CanvasRenderer::EmitClip() {
  Put(kClip);
  if (clips_.empty()) {
    Put(0), Put(0), Put(0), Put(0), Put(0);  // drawing everywhere again
  } else {
    const Clip& c = clips_.back();
    Put(1), Put(c.x0), Put(c.y0), Put(c.x1), Put(c.y1);
  }
}

}  // namespace engine
