/*
 * Picks colours by rule: a repeating column cycle, and the text colour with the higher contrast,
 * where a tie goes to Text.
 */
#include "game/ui/Palette.h"

#include "engine/ui/ContrastProbe.h"

namespace game {

engine::Color Palette::Column(int column) {
  static constexpr engine::Color colours[5] = {Sky, Red, Green, Gold, Violet};
  // The second modulo keeps negative columns in range: -1 gives -1, then 4, which is Violet.
  return colours[((column % 5) + 5) % 5];
}

engine::Color Palette::TextOn(engine::Color background) {
  using engine::ContrastProbe;
  return ContrastProbe::Ratio(Text, background) >= ContrastProbe::Ratio(Ink, background) ? Text : Ink;
}

}  // namespace game
