#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

// The bet of a city-tour room: 2 to 4 tickets per card. The controls live on the bet panel and
// only run when card selection shows that panel; a regular room plays at 1 ticket per card.
class BetTicketPerCard : public engine::Component {
 public:
  // Tickets per card for the coming round; kept between visits.
  static int nTicketPerCard;

  // --- configured in the scene
  engine::Text* oneCardCostText = nullptr;
  engine::Text* twoCardCostText = nullptr;
  engine::Text* threeCardCostText = nullptr;
  engine::Text* fourCardCostText = nullptr;
  engine::Text* sixCardCostText = nullptr;
  engine::Text* eightCardCostText = nullptr;
  engine::Text* nBetTicketText = nullptr;
  engine::Text* bingoTicketStringText = nullptr;
  int minBet = 2;
  int maxBet = 4;

  void Start() override;

  void IncreaseBet();
  void DecreaseBet();
  void SetCardsCost();
  // "1 ticket", "2 tickets".
  static std::string GetCostString(int cost);

  static void ResetStatics();
};

}  // namespace game
