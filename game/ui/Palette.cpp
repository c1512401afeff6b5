#include "game/ui/Palette.h"

namespace game {

engine::Color Palette::Column(int column) {
  static constexpr engine::Color colours[5] = {Sky, Red, Green, Gold, Violet};
  return colours[((column % 5) + 5) % 5];
}

}  // namespace game
