#pragma once

#include <array>

namespace cloud {

// One card of a live round: 25 numbers, cell p = 5 * group + slot (group 0 to 4 for B, I, N, G,
// O holds 15 * group + 1 to 15 * group + 15). The centre, p = 12, is the free space and holds 0.
struct LiveCard {
  std::array<int, 25> numbers{};

  static constexpr int kCentre = 12;
  bool operator==(const LiveCard&) const = default;
};

}  // namespace cloud
