/*
 * Adapts FontCache to the FontMeasure interface by forwarding each call and converting the results
 * to float, so TextLayout can measure without knowing about SDL.
 */
#pragma once

#include <string_view>

#include "engine/platform/FontMeasure.h"
#include "platform/sdl/FontCache.h"

namespace engine {

// The desktop font library's measures, for the shared text layout.
class SdlFontMeasure : public FontMeasure {
 public:
  explicit SdlFontMeasure(FontCache& fonts) : fonts_(fonts) {}
  float LineWidth(std::string_view line, int pixelSize, bool bold) override {
    return fonts_.MeasureLine(line, pixelSize, bold).x;
  }
  float LineHeight(int pixelSize, bool bold) override {
    return static_cast<float>(fonts_.LineHeight(pixelSize, bold));
  }
  float LineSkip(int pixelSize, bool bold) override {
    return static_cast<float>(fonts_.LineSkip(pixelSize, bold));
  }

 private:
  // Borrowed, not owned: the cache must outlive this object.
  FontCache& fonts_;
};

}  // namespace engine
