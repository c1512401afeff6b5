#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontCache;

// Rendered lines of text kept as white textures (tinted when drawn), least recently used first out.
// Bounded by count and by pixel memory so a game that shows ever-changing numbers stays flat.
class TextCache {
 public:
  struct Line {
    SDL_Texture* texture = nullptr;  // nullptr when the line could not be rendered
    int width = 0, height = 0;
  };

  TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t maxLines = 512,
            std::size_t maxBytes = 32u << 20);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for one line (no '\n') at an integer pixel size; stays valid until the next call.
  const Line& Get(std::string_view text, int pixelSize, bool bold);
  bool Contains(std::string_view text, int pixelSize, bool bold) const;
  void Clear();
  std::size_t Count() const { return lines_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Node {
    std::string key;
    Line line;
  };
  static void MakeKey(std::string& key, std::string_view text, int pixelSize, bool bold);
  void EvictToFit();

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::size_t maxLines_, maxBytes_, bytes_ = 0;
  std::list<Node> lines_;  // most recently used at the front
  std::unordered_map<std::string, std::list<Node>::iterator> index_;
  std::string key_, scratch_;
  mutable std::string lookup_;
  Line none_;
};

}  // namespace engine
