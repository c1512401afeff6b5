#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"

namespace game {

// The called balls: a glossy ball in its letter's colour with a white disc for the number (the
// number itself is a label laid over the disc, so one picture serves a whole letter group) and
// the letter above the disc.
class BallArt {
 public:
  // The ball of letter group 0 to 4 (B, I, N, G, O).
  static std::shared_ptr<engine::Sprite> Ball(int group);
  // Where the number label goes, as fractions of the ball's box (centre y, from the top; height).
  static constexpr float kNumberCentreY = 0.56f;
  static constexpr float kNumberHeight = 0.36f;

  // "Art/Round/Ball0" ... "Art/Round/Ball4" (once; later calls keep what is there).
  static void Register();
  static std::string PathOf(int group);
};

}  // namespace game
