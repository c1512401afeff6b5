#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/DrawList.h"

namespace engine {

// A picture the UI can draw in any rectangle. Procedural art is vector: a list of shapes laid out
// in a unit box (0..1 on both axes, y downwards) that is stretched over the target rectangle.
// Pictures read from files carry RGBA pixels instead; the renderer uploads them once.
class Sprite {
 public:
  std::string name;
  std::vector<DrawCommand> shapes;  // positions and sizes in unit-box coordinates; fontSize as a fraction of the box height
  int pixelWidth = 0, pixelHeight = 0;
  std::vector<uint32_t> pixels;     // RGBA8888, row-major, top row first
  uint64_t version = 1;             // bump after changing pixels so renderers refresh their copy

  bool IsVector() const { return pixels.empty(); }
};

}  // namespace engine
