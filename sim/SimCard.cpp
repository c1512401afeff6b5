/*
 * Passes a simulated card's bingos on to the crowd, when one is set.
 */
#include "sim/SimCard.h"

#include "game/round/OnlinePlayers.h"

namespace sim {

void SimCard::TellOnlinePlayers(int nBingo) {
  if (players) players->PlayerGotBingo(nBingo);
}

}  // namespace sim
