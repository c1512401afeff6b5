#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DrawList.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class FontCache;
class SdlRenderer;

// A frame drawn in memory by SDL's software renderer: no window, no display needed. Headless frames
// and screenshots of both platforms come from here, through the same SdlRenderer as the window.
class SurfaceCanvas {
 public:
  static constexpr int kMaxSide = 16384;

  explicit SurfaceCanvas(FontCache& fonts);
  ~SurfaceCanvas();
  SurfaceCanvas(const SurfaceCanvas&) = delete;
  SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

  // Draws the list over the clear colour into a width × height surface, made again when the size
  // changes (cached textures are kept otherwise). False with a logged reason when it cannot.
  bool Render(const DrawList& list, Color clear, int width, int height);
  // Writes the last rendered frame as a PNG.
  bool SavePng(const std::string& path) const;
  // The last rendered frame, row-major from the top, one 0xRRGGBBAA value per pixel (red in the top byte),
  // the same packing as Sprite::pixels.
  bool ReadPixels(std::vector<uint32_t>& rgba) const;
  int Width() const;
  int Height() const;

 private:
  bool Resize(int width, int height);
  void Release();

  FontCache& fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace engine
