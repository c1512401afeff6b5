/*
 * Hands out SDL_ttf fonts by pixel size and weight, opening them on demand and closing the least
 * recently used one when the cache is full. Single-line measurements go through Get, which starts
 * the library, searches the entries and calls Open on a miss; without a font they fall back to
 * estimates. Multi-line text goes to TextLayout with an SdlFontMeasure that leads back to those
 * single-line methods.
 */
#include "platform/sdl/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/platform/TextLayout.h"
#include "platform/sdl/SdlFontMeasure.h"

namespace engine {
namespace {

// Sizes beyond this are a layout mistake; opening them would only waste memory.

int CodepointCount(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é" (C3 A9) counts
  // once, for C3.
  int n = 0;
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

}  // namespace

FontCache::FontCache() : FontCache(kRegularPath, kBoldPath) {}

FontCache::FontCache(std::string regularPath, std::string boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {}

FontCache::~FontCache() {
  // Fonts must be closed before TTF_Quit, which may shut the library down under them. Entries for
  // failed opens hold null.
  for (auto& e : fonts_)
    if (e.font) TTF_CloseFont(e.font);
  fonts_.clear();
  if (started_) TTF_Quit();  // the font library counts its users, so other caches keep theirs
}

int FontCache::PixelSize(float fontSize) { return TextLayout::PixelSize(fontSize); }

bool FontCache::Start() {
  if (started_) return true;
  if (startFailed_) return false;
  if (TTF_Init() != 0) {
    // A failed start is final for this cache: later calls return false at once and log nothing
    // more.
    startFailed_ = true;
    Debug::LogError(std::string("Fonts: could not start the font library: ") + TTF_GetError());
    return false;
  }
  started_ = true;
  return true;
}

TTF_Font* FontCache::Open(int pixelSize, bool bold) {
  const std::string& wanted = bold ? boldPath_ : regularPath_;
  const std::string& other = bold ? regularPath_ : boldPath_;
  if (TTF_Font* f = TTF_OpenFont(wanted.c_str(), pixelSize)) return f;
  // Saved before the second open, which would overwrite SDL's error text.
  std::string reason = TTF_GetError();
  TTF_Font* f = TTF_OpenFont(other.c_str(), pixelSize);
  if (!reportedMissing_) {
    reportedMissing_ = true;
    if (f)
      Debug::LogError("Fonts: cannot open " + wanted + " (" + reason + "); using " + other + " instead");
    else
      Debug::LogError("Fonts: cannot open " + wanted + " or " + other + " (" + reason +
                      "); text will not be drawn");
  }
  return f;
}

TTF_Font* FontCache::Get(int pixelSize, bool bold) {
  if (pixelSize <= 0 || !Start()) return nullptr;
  ++useCounter_;
  for (auto& e : fonts_) {
    if (e.pixelSize == pixelSize && e.bold == bold) {
      e.lastUse = useCounter_;
      return e.font;
    }
  }
  if (fonts_.size() >= kMaxOpenFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    // Pointers handed out earlier for this entry die here, so callers should ask Get again rather
    // than keep one.
    if (oldest->font) TTF_CloseFont(oldest->font);
    fonts_.erase(oldest);
  }
  // A failed open is remembered as well, so a missing file is not retried on every frame.
  TTF_Font* font = Open(pixelSize, bold);
  // Null entries take up a slot too, and count towards kMaxOpenFonts and OpenFontCount.
  fonts_.push_back({pixelSize, bold, font, useCounter_});
  return font;
}

Vector2 FontCache::MeasureLine(std::string_view line, int pixelSize, bool bold) {
  if (pixelSize <= 0) return {};
  TTF_Font* font = Get(pixelSize, bold);
  if (!font) {
    // Rough shape of a sans-serif line, so layout stays sensible without the font files.
    return {0.55f * pixelSize * CodepointCount(line), static_cast<float>(LineHeight(pixelSize, bold))};
  }
  // An empty line keeps the full font height with zero width, so blank lines still take up room.
  int w = 0, h = TTF_FontHeight(font);
  if (!line.empty()) {
    // A string_view need not end in a null byte, which TTF_SizeUTF8 needs; the member buffer keeps
    // its capacity between calls.
    scratch_.assign(line);
    if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) {
      Debug::LogWarning(std::string("Fonts: cannot measure text: ") + TTF_GetError());
      return {};
    }
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 FontCache::Measure(std::string_view text, int pixelSize, bool bold) {
  SdlFontMeasure measure(*this);
  return TextLayout::Measure(text, pixelSize, bold, measure);
}

int FontCache::LineSkip(int pixelSize, bool bold) {
  if (TTF_Font* font = Get(pixelSize, bold)) return TTF_FontLineSkip(font);
  return static_cast<int>(std::lround(pixelSize * 1.17f));
}

int FontCache::LineHeight(int pixelSize, bool bold) {
  if (TTF_Font* font = Get(pixelSize, bold)) return TTF_FontHeight(font);
  // Estimate without a font: at 20 pixels, 23.4 rounds to 23, and MeasureLine gives five
  // characters a width of 55.
  return static_cast<int>(std::lround(pixelSize * 1.17f));
}

}  // namespace engine
