#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

struct _TTF_Font;

namespace engine {

// The game's two typefaces, opened lazily at each integer pixel size that is asked for.
// Constructing one is free; the font library starts and the files open on first use, so tests can
// make many of these. When the files are missing the cache logs once and measures with an estimate
// so layout still works; nothing is drawn then.
class FontCache {
 public:
  static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Fonts kept open at once; a game uses a handful of sizes, text fitting adds a few more.
  static constexpr std::size_t kMaxOpenFonts = 48;

  FontCache();
  FontCache(std::string regularPath, std::string boldPath);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Integer pixel size the renderer uses for a requested size; 0 means nothing to draw.
  static int PixelSize(float fontSize);

  // nullptr when neither typeface can be opened.
  _TTF_Font* Get(int pixelSize, bool bold);
  // Width of the widest line and height of all lines; lines are separated by '\n'.
  Vector2 Measure(std::string_view text, int pixelSize, bool bold);
  Vector2 MeasureLine(std::string_view line, int pixelSize, bool bold);
  // Distance from one line's top to the next one's.
  int LineSkip(int pixelSize, bool bold);
  // Height of a single rendered line.
  int LineHeight(int pixelSize, bool bold);
  std::size_t OpenFontCount() const { return fonts_.size(); }

 private:
  struct Entry {
    int pixelSize;
    bool bold;
    _TTF_Font* font;
    uint64_t lastUse;
  };
  bool Start();
  _TTF_Font* Open(int pixelSize, bool bold);

  std::string regularPath_, boldPath_;
  bool started_ = false, startFailed_ = false, reportedMissing_ = false;
  std::vector<Entry> fonts_;
  uint64_t useCounter_ = 0;
  std::string scratch_;
};

}  // namespace engine
