/*
 * Walks a draw list in order and paints it through SDL. Shapes gather in mesh_ as triangles, while
 * sprites with pixels and text lines are copied from cached textures. Because the batch is painted
 * late, Flush has to run before anything that draws directly or changes the clip, or the paint
 * order and clipping would go wrong. Vector sprites feed their shapes back through DrawCommandNow,
 * with clipFloor_ guarding the clips pushed outside them.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/Debug.h"
#include "engine/platform/PictureSpace.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SdlFontMeasure.h"
#include "platform/sdl/Tessellator.h"
#include "platform/sdl/TextCache.h"

namespace engine {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontCache& fonts)
    : renderer_(renderer), fonts_(fonts), texts_(std::make_unique<TextCache>(renderer, fonts)) {
  SDL_RendererInfo info{};
  // Decides which of the two vertex layouts Flush builds. If the query fails, the renderer is
  // treated as accelerated.
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
  texts_->Clear();
  for (auto& [sprite, t] : spriteTextures_)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

Vector2 SdlRenderer::MeasureText(const std::string& text, float size, bool bold) {
  return fonts_.Measure(text, FontCache::PixelSize(size), bold);
}

void SdlRenderer::WarnOnce(const std::string& message) {
  // A bad command usually repeats every frame; one line in the log is enough.
  constexpr std::size_t kMaxRemembered = 256;
  // insert reports false for a message seen before. Once 256 different messages are stored, new
  // ones are dropped too, which bounds the set when messages carry changing numbers.
  if (warned_.size() >= kMaxRemembered || !warned_.insert(message).second) return;
  Debug::LogWarning(message);
}

void SdlRenderer::Render(const DrawList& list, Color clear) {
  clips_.clear();
  clipFloor_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  Draw(list);
}

void SdlRenderer::Draw(const DrawList& list) {
  clips_.clear();
  clipFloor_ = 0;
  ApplyClip();
  // Geometry without a texture takes the renderer's draw blend mode, so this is what makes
  // translucent shapes blend.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Advances once per Draw, so every sprite texture used in the same list gets the same lastUse
  // stamp.
  ++useCounter_;
  for (const auto& c : list.Commands()) DrawCommandNow(c, 0);
  // Paints the last batch while its clip is still set; clearing leftover clips first would let
  // those shapes spill out.
  Flush();
  if (!clips_.empty()) {
    WarnOnce("Renderer: a frame ended with " + std::to_string(clips_.size()) + " clip rect(s) still pushed");
    clips_.clear();
    ApplyClip();
  }
}

void SdlRenderer::DrawCommandNow(const DrawCommand& c, int depth) {
  // An empty clip skips drawing only. PushClip and PopClip still run below, so the stack stays
  // balanced and drawing resumes after the matching pop.
  bool hidden = !clips_.empty() && clips_.back().Empty();
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
      if (!hidden) Tessellator::AddRect(mesh_, c.center, c.size, c.rotation, c.radius, c.outline, c.color);
      break;
    case DrawCommand::Kind::Circle:
      if (!hidden) Tessellator::AddEllipse(mesh_, c.center, c.size, c.rotation, c.outline, c.color);
      break;
    case DrawCommand::Kind::Polygon:
      if (c.points.size() < 3)
        WarnOnce("Renderer: skipped a polygon with " + std::to_string(c.points.size()) +
                 " point(s); it needs at least three");
      else if (!hidden)
        Tessellator::AddPolygon(mesh_, c.points, c.color);
      break;
    case DrawCommand::Kind::Sprite:
      if (!hidden) DrawSprite(c, depth);
      break;
    case DrawCommand::Kind::Text:
      if (!hidden) DrawText(c);
      break;
    case DrawCommand::Kind::PushClip:
      PushClip(c.clip);
      break;
    case DrawCommand::Kind::PopClip:
      PopClip();
      break;
  }
}

void SdlRenderer::DrawSprite(const DrawCommand& c, int depth) {
  if (!c.sprite) {
    WarnOnce("Renderer: skipped a sprite command without a sprite");
    return;
  }
  if (!c.sprite->IsVector()) {
    DrawPixelSprite(c);
    return;
  }
  // List commands start at depth 0 and each nesting adds one, so vector sprites draw at depths 0
  // to 7 and are skipped at 8. This also ends a sprite that contains itself.
  if (depth >= kMaxSpriteDepth) {
    WarnOnce("Renderer: sprite '" + c.sprite->name + "' nests sprites too deeply; inner ones skipped");
    return;
  }
  const PictureSpace space(c);
  // Raises the floor to the current stack height for the sprite's shapes. With two clips pushed
  // outside, the floor becomes 2: a stray PopClip inside cannot remove them, and clips the sprite
  // leaves behind are popped down to 2 before the old floor returns.
  std::size_t outerFloor = clipFloor_;
  clipFloor_ = clips_.size();
  // Reused for each shape at this level; nested sprites have their own, so recursion does not
  // overwrite it.
  DrawCommand t;
  for (const auto& s : c.sprite->shapes) {
    space.Place(s, t);
    DrawCommandNow(t, depth + 1);
  }
  while (clips_.size() > clipFloor_) PopClip();
  clipFloor_ = outerFloor;
}

SDL_Texture* SdlRenderer::SpriteTextureFor(const Sprite& sprite) {
  auto it = spriteTextures_.find(&sprite);
  if (it != spriteTextures_.end() && it->second.version == sprite.version &&
      it->second.width == sprite.pixelWidth && it->second.height == sprite.pixelHeight) {
    it->second.lastUse = useCounter_;
    return it->second.texture;
  }
  // Only a sprite new to the map needs room; a changed one reuses its own slot.
  if (it == spriteTextures_.end() && spriteTextures_.size() >= kMaxSpriteTextures) {
    auto oldest =
        std::min_element(spriteTextures_.begin(), spriteTextures_.end(),
                         [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
    spriteTextures_.erase(oldest);
  }
  SpriteTexture& slot = spriteTextures_[&sprite];
  // A new size needs a new texture, whereas a new version at the same size is uploaded into the
  // existing one.
  if (slot.texture && (slot.width != sprite.pixelWidth || slot.height != sprite.pixelHeight)) {
    SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
  }
  if (!slot.texture) {
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC,
                                     sprite.pixelWidth, sprite.pixelHeight);
    if (!slot.texture) {
      WarnOnce("Renderer: cannot make a texture for sprite '" + sprite.name + "': " + SDL_GetError());
      // Removes the slot just added, so no entry without a texture stays behind and the next draw
      // tries again.
      spriteTextures_.erase(&sprite);
      return nullptr;
    }
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeLinear);
  }
  // The last argument is the row length in bytes, at four bytes per pixel: a 10-pixel row is 40.
  // DrawPixelSprite has already checked that the pixel count matches width times height, so the
  // upload does not read past the data.
  SDL_UpdateTexture(slot.texture, nullptr, sprite.pixels.data(), sprite.pixelWidth * 4);
  slot.version = sprite.version;
  slot.width = sprite.pixelWidth;
  slot.height = sprite.pixelHeight;
  slot.lastUse = useCounter_;
  return slot.texture;
}

void SdlRenderer::DrawPixelSprite(const DrawCommand& c) {
  const Sprite& sprite = *c.sprite;
  if (sprite.pixelWidth <= 0 || sprite.pixelHeight <= 0 ||
      sprite.pixels.size() != static_cast<std::size_t>(sprite.pixelWidth) * sprite.pixelHeight) {
    WarnOnce("Renderer: sprite '" + sprite.name + "' has " + std::to_string(sprite.pixels.size()) +
             " pixels for a " + std::to_string(sprite.pixelWidth) + "x" + std::to_string(sprite.pixelHeight) +
             " picture; skipped");
    return;
  }
  // Written as a negated comparison so that NaN sizes are rejected along with zero and negative
  // ones.
  if (!(c.size.x > 0) || !(c.size.y > 0) || c.color.a == 0) return;
  // Shapes earlier in the list must land beneath this sprite.
  Flush();
  SDL_Texture* texture = SpriteTextureFor(sprite);
  if (!texture) return;
  // The tint stays on the cached texture, which other commands may share, so it is set again for
  // each draw.
  SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(texture, c.color.a);
  SDL_FRect dst{c.center.x - c.size.x / 2, c.center.y - c.size.y / 2, c.size.x, c.size.y};
  // SDL turns clockwise for positive degrees; the minus sign makes positive rotations
  // counterclockwise on screen.
  if (c.rotation == 0)
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  else
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -c.rotation, nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::DrawText(const DrawCommand& c) {
  if (c.text.empty() || c.color.a == 0) return;
  if (FontCache::PixelSize(c.fontSize) == 0) {
    if (c.fontSize < 0) WarnOnce("Renderer: skipped text with a negative font size");
    return;
  }
  Flush();
  SdlFontMeasure measure(fonts_);
  if (!layout_.Lay(c, measure)) return;
  const float scale = layout_.scale;
  for (const TextLayout::Line& line : layout_.lines) {
    if (line.text.empty()) continue;
    const TextCache::Line& rendered = texts_->Get(line.text, layout_.pixelSize, c.bold);
    if (!rendered.texture) continue;
    // Whole pixels keep unscaled glyphs exactly as the font drew them.
    SDL_FRect dst{std::round(line.x), std::round(line.y), rendered.width * scale, rendered.height * scale};
    SDL_SetTextureColorMod(rendered.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(rendered.texture, c.color.a);
    if (c.rotation == 0) {
      SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &dst);
    } else {
      // SDL takes the pivot relative to the target's top-left corner. With the centre at (100, 50)
      // and a line at (80, 60) it is (20, -10), so all lines turn about the command's centre as
      // one block.
      SDL_FPoint pivot{c.center.x - dst.x, c.center.y - dst.y};
      SDL_RenderCopyExF(renderer_, rendered.texture, nullptr, &dst, -c.rotation, &pivot, SDL_FLIP_NONE);
    }
  }
}

void SdlRenderer::PushClip(const Rect& r) {
  // Shapes batched so far belong to the old clip and must be painted before it changes.
  Flush();
  // Rounds the edges rather than the size, so touching rects stay touching: x 10.4 with width 5.2
  // covers 10 to 16, and a neighbour starting at 15.6 begins at 16.
  ClipRect next{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                static_cast<int>(std::lround(r.x + r.w)), static_cast<int>(std::lround(r.y + r.h))};
  if (!clips_.empty()) {
    const ClipRect& outer = clips_.back();
    // Keeps the overlap with the enclosing clip, so nesting can only shrink the area. Outer 0 to
    // 50 with inner 60 to 80 gives x0 = 60 and x1 = 50, which counts as empty, and so does
    // anything pushed inside it.
    next = {std::max(next.x0, outer.x0), std::max(next.y0, outer.y0), std::min(next.x1, outer.x1),
            std::min(next.y1, outer.y1)};
  }
  clips_.push_back(next);
  ApplyClip();
}

void SdlRenderer::PopClip() {
  // Refuses to go below the floor, which is 0 outside sprites and the outer stack height inside
  // one.
  if (clips_.size() <= clipFloor_) {
    WarnOnce("Renderer: ignored a PopClip without a matching PushClip");
    return;
  }
  Flush();
  clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // An empty intersection hides everything; drawing is skipped then, so the rect is left alone.
  const ClipRect& c = clips_.back();
  if (c.Empty()) return;
  SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::Flush() {
  if (mesh_.Empty()) return;
  auto toSdl = [](const Mesh::Vertex& v) {
    return SDL_Vertex{{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {0, 0}};
  };
  int rc;
  if (software_) {
    // SDL's software renderer takes two consecutive triangles that share two corners and have a
    // right angle on the axes for an axis-aligned rectangle, and fills the wrong rectangle when
    // they are not one (a square turned 45 degrees, the quarters of a circle). An empty triangle
    // far off screen between every two real ones keeps any pair from looking like that.
    const SDL_Vertex spacer{{-1e6f, -1e6f}, {0, 0, 0, 0}, {0, 0}};
    const std::size_t triangles = mesh_.indices.size() / 3;
    vertices_.clear();
    // Room for three corners and three spacer vertices per triangle. The first triangle has no
    // spacer, so three triangles fill 15 of the 18.
    vertices_.reserve(triangles * 6);
    for (std::size_t t = 0; t < triangles; ++t) {
      if (t > 0) vertices_.insert(vertices_.end(), 3, spacer);
      // Expands the indices into separate corners, since the spacers have to sit between
      // triangles.
      for (int k = 0; k < 3; ++k) vertices_.push_back(toSdl(mesh_.vertices[mesh_.indices[t * 3 + k]]));
    }
    rc = SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                            0);
  } else {
    vertices_.resize(mesh_.vertices.size());
    for (std::size_t i = 0; i < mesh_.vertices.size(); ++i) vertices_[i] = toSdl(mesh_.vertices[i]);
    rc = SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                            mesh_.indices.data(), static_cast<int>(mesh_.indices.size()));
  }
  if (rc != 0) WarnOnce(std::string("Renderer: cannot draw shapes: ") + SDL_GetError());
  // Runs after a failed draw as well, so a bad batch is dropped instead of being tried again with
  // the next shapes.
  mesh_.Clear();
}

}  // namespace engine
