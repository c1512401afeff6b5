#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/DrawList.h"
#include "engine/platform/TextLayout.h"
#include "platform/sdl/Mesh.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class FontCache;
class Sprite;
class TextCache;

// Draws a frame's draw list onto an SDL renderer: the window's, or a software one over a memory
// surface for headless frames and screenshots, so both show the same pixels. Shapes become
// triangles (batched until a texture or clip change forces a flush); text and pixel sprites are
// cached textures. It owns the textures it makes and frees them with itself, so it must not outlive
// the SDL renderer it was given.
class SdlRenderer {
 public:
  // Pixel sprites kept uploaded at once.
  static constexpr std::size_t kMaxSpriteTextures = 256;
  // Vector sprites may contain sprites; deeper nesting than this is taken as a loop.
  static constexpr int kMaxSpriteDepth = 8;

  SdlRenderer(SDL_Renderer* renderer, FontCache& fonts);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears to the colour and draws the list; presenting is the caller's business.
  void Render(const DrawList& list, Color clear);
  // Draws the list over whatever is already there.
  void Draw(const DrawList& list);
  // Width and height of the text as Render would lay it out at that size (widest line, all lines).
  Vector2 MeasureText(const std::string& text, float size, bool bold);

  const TextCache& Texts() const { return *texts_; }

 private:
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0, height = 0;
    uint64_t lastUse = 0;
  };
  struct ClipRect {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
  };

  void DrawCommandNow(const DrawCommand& c, int depth);
  void DrawSprite(const DrawCommand& c, int depth);
  void DrawPixelSprite(const DrawCommand& c);
  void DrawText(const DrawCommand& c);
  void PushClip(const Rect& r);
  void PopClip();
  void ApplyClip();
  void Flush();
  SDL_Texture* SpriteTextureFor(const Sprite& sprite);
  void WarnOnce(const std::string& message);

  SDL_Renderer* renderer_;
  bool software_ = false;
  FontCache& fonts_;
  std::unique_ptr<TextCache> texts_;
  Mesh mesh_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<ClipRect> clips_;
  std::size_t clipFloor_ = 0;  // clips below this belong to an enclosing sprite's caller
  std::unordered_map<const Sprite*, SpriteTexture> spriteTextures_;
  uint64_t useCounter_ = 0;
  std::unordered_set<std::string> warned_;
  TextLayout layout_;  // reused for every text, so a frame allocates nothing for it
};

}  // namespace engine
