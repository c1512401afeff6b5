/*
 * Holds shared round figures that start at -1 and return to it on ResetStatics.
 */
#include "game/round/RoundStanding.h"

namespace game {

int RoundStanding::bingosInRound = -1;
int RoundStanding::players = -1;
int RoundStanding::closestToGo = -1;

void RoundStanding::ResetStatics() {
  bingosInRound = -1;
  players = -1;
  closestToGo = -1;
}

}  // namespace game
