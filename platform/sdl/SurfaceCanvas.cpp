/*
 * Keeps one surface, the software renderer that writes into it and the drawer that turns a draw
 * list into render calls, and rebuilds all three together when the frame size changes. Render has
 * to succeed before SavePng or ReadPixels has a frame to give; both read straight from the
 * surface. A failed resize leaves no frame at all, because the old one is released before the new
 * size is checked.
 */
#include "platform/sdl/SurfaceCanvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Debug.h"
#include "platform/sdl/SdlRenderer.h"

namespace engine {

SurfaceCanvas::SurfaceCanvas(FontCache& fonts) : fonts_(fonts) {}

SurfaceCanvas::~SurfaceCanvas() { Release(); }

// Takes things down in reverse order of making: the drawer uses the renderer, and the renderer
// draws into the surface. The pointers are nulled so the destructor can follow an earlier Release
// without freeing twice.
void SurfaceCanvas::Release() {
  drawer_.reset();  // its textures belong to the renderer below
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

int SurfaceCanvas::Width() const { return surface_ ? surface_->w : 0; }
int SurfaceCanvas::Height() const { return surface_ ? surface_->h : 0; }

bool SurfaceCanvas::Resize(int width, int height) {
  // An unchanged size keeps the drawer, and with it the text and sprite textures it has cached.
  if (surface_ && surface_->w == width && surface_->h == height) return true;
  Release();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Debug::LogError("Canvas: cannot draw a " + std::to_string(width) + "x" + std::to_string(height) +
                    " frame");
    return false;
  }
  // RGBA32 names a byte order, red first in memory on either endianness, which ReadPixels relies
  // on.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    Debug::LogError(std::string("Canvas: cannot make a frame surface: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Debug::LogError(std::string("Canvas: cannot make a software renderer: ") + SDL_GetError());
    Release();
    return false;
  }
  drawer_ = std::make_unique<SdlRenderer>(renderer_, fonts_);
  return true;
}

bool SurfaceCanvas::Render(const DrawList& list, Color clear, int width, int height) {
  if (!Resize(width, height)) return false;
  drawer_->Render(list, clear);
  // The renderer batches; make sure every pixel is in the surface before anyone reads it.
  SDL_RenderFlush(renderer_);
  return true;
}

bool SurfaceCanvas::SavePng(const std::string& path) const {
  if (!surface_) {
    Debug::LogError("Canvas: no frame to save to " + path);
    return false;
  }
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    Debug::LogError("Canvas: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

bool SurfaceCanvas::ReadPixels(std::vector<uint32_t>& rgba) const {
  if (!surface_) return false;
  const int w = surface_->w, h = surface_->h;
  rgba.resize(static_cast<std::size_t>(w) * h);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  // The surface holds bytes R, G, B, A in memory; repack them so red sits in the top byte.
  for (int y = 0; y < h; ++y) {
    // Rows are found by pitch, since a row may be padded beyond w * 4 bytes.
    const auto* row =
        static_cast<const unsigned char*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + x * 4;
      // Bytes 10 20 30 FF become 0x102030FF whatever the machine's byte order.
      rgba[static_cast<std::size_t>(y) * w + x] =
          (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return true;
}

}  // namespace engine
