#pragma once

#include "engine/core/Vector.h"

namespace engine {

// How a colour looks to a viewer with one of the three dichromacies, by the simulation of
// Machado, Oliveira and Fernandes (2009) at full severity: a 3 x 3 matrix on linear RGB.
class ColourVision {
 public:
  enum class Kind { Protanopia, Deuteranopia, Tritanopia };
  static constexpr Kind kAll[] = {Kind::Protanopia, Kind::Deuteranopia, Kind::Tritanopia};

  static Color Simulate(Color c, Kind kind);
  static const char* NameOf(Kind kind);
};

}  // namespace engine
