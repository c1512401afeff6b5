#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

// Two lines under the round's results: where the player finished among the simulated players'
// bingos, and what "To bingo" counts (with the closest card's count when there was no bingo).
class RoundStandingView : public engine::Component {
 public:
  // --- configured in the scene
  engine::Text* placeText = nullptr;
  engine::Text* toBingoText = nullptr;

  // 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, 21st, ...
  static std::string Ordinal(int n);
  // The finishing place: the best of the player's bingo places among all bingos of the round;
  // empty when the round's count is unknown.
  static std::string PlaceText(const std::vector<int>& places, int bingosInRound, int players);
  static std::string ToBingoText(int nBingo, int closestToGo);

  void Start() override;
};

}  // namespace game
