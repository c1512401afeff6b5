#pragma once

#include <vector>

#include "game/round/CardRules.h"

namespace game {
class OnlinePlayers;
}

namespace sim {

// A card of a simulated round: the game's card rules without a screen. Its bingos are placed
// among the opponents' by the round's crowd, as the card on the screen does it.
class SimCard : public game::CardRules {
 public:
  game::OnlinePlayers* players = nullptr;
  int cardID = 1;
  // The placings of this card's bingos in the round, in order (empty until it wins).
  std::vector<int> placings;

  // Numbers as the cloud deals a live room's card: five of each group's range at random, nothing
  // planned (the win/lose bag is not drawn).
  void DealAtRandom();

 protected:
  void TellOnlinePlayers(int nBingo) override;
};

}  // namespace sim
