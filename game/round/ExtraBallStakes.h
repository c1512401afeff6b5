#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class CardController;
class GameController;

// What is at stake when extra balls are offered: the card that is closest to a bingo and how many
// numbers it still needs (called numbers count, daubed or not). Written each time the offer opens.
class ExtraBallStakes : public engine::Component {
 public:
  // --- configured in the scene
  GameController* gameController = nullptr;
  engine::Text* stakesText = nullptr;

  // The sentence for a card and its count; empty when no card is still playing (cardID 0).
  static std::string Describe(int cardID, int toGo);
  // The card still playing that needs the fewest numbers (the lowest card number among equals),
  // and that count; {0, 0} when every card has won.
  static std::pair<int, int> Closest(const std::vector<CardController*>& cards);

  void OnEnable() override;
};

}  // namespace game
