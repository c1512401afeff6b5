/*
 * Turns a line of text into a texture once and hands back the same one while it stays cached. The
 * list holds the lines in order of use and the index maps each key to its list node, so both must
 * change together. Get moves a hit to the front or renders a miss, then evicts from the back until
 * both bounds hold.
 */
#include "platform/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Debug.h"
#include "platform/sdl/FontCache.h"

namespace engine {

TextCache::TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t maxLines, std::size_t maxBytes)
    : renderer_(renderer), fonts_(fonts), maxLines_(maxLines < 1 ? 1 : maxLines), maxBytes_(maxBytes) {}

TextCache::~TextCache() { Clear(); }

// Run this before the SDL renderer is destroyed, since destroying a renderer also frees its
// textures.
void TextCache::Clear() {
  for (auto& n : lines_)
    if (n.line.texture) SDL_DestroyTexture(n.line.texture);
  lines_.clear();
  index_.clear();
  bytes_ = 0;
}

// Size 24, bold, "Hi" gives "24bHi". The letter ends the number, so digits at the start of the
// text cannot be mistaken for part of the size.
void TextCache::MakeKey(std::string& key, std::string_view text, int pixelSize, bool bold) {
  key.clear();
  key += std::to_string(pixelSize);
  key += bold ? 'b' : 'r';
  key += text;
}

// Does not count as a use, so the eviction order stays as it was.
bool TextCache::Contains(std::string_view text, int pixelSize, bool bold) const {
  MakeKey(lookup_, text, pixelSize, bold);
  return index_.count(lookup_) > 0;
}

const TextCache::Line& TextCache::Get(std::string_view text, int pixelSize, bool bold) {
  if (text.empty() || pixelSize <= 0) return none_;
  MakeKey(key_, text, pixelSize, bold);
  if (auto it = index_.find(key_); it != index_.end()) {
    // Splicing moves the node without copying it, so the iterator held in index_ stays valid.
    lines_.splice(lines_.begin(), lines_, it->second);
    return it->second->line;
  }

  Line line;
  if (TTF_Font* font = fonts_.Get(pixelSize, bold)) {
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    scratch_.assign(text);
    // White, so one texture serves every colour through the texture's colour modulation.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
      Debug::LogWarning(std::string("Text: cannot render a line: ") + TTF_GetError());
    } else {
      line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      line.width = surface->w;
      line.height = surface->h;
      SDL_FreeSurface(surface);
      if (!line.texture) {
        Debug::LogWarning(std::string("Text: cannot upload a line: ") + SDL_GetError());
      } else {
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
      }
    }
  }
  // Failures are kept too (without a texture) so a bad line is not retried every frame.
  bytes_ += static_cast<std::size_t>(line.width) * line.height * 4;
  lines_.push_front({key_, line});
  index_[key_] = lines_.begin();
  EvictToFit();
  return lines_.front().line;
}

void TextCache::EvictToFit() {
  // The newest line always stays, even if it alone is over the memory bound.
  while (lines_.size() > 1 && (lines_.size() > maxLines_ || bytes_ > maxBytes_)) {
    Node& last = lines_.back();
    // Must match the amount Get added for this line, or bytes_ drifts.
    bytes_ -= static_cast<std::size_t>(last.line.width) * last.line.height * 4;
    if (last.line.texture) SDL_DestroyTexture(last.line.texture);
    index_.erase(last.key);
    lines_.pop_back();
  }
}

}  // namespace engine
