#pragma once

namespace game {

// How the round went for the player against the simulated crowd, kept for the results screen:
// how many bingos were made in all (the crowd's and the player's), how many players there were,
// and how many numbers the player's closest card still needed when the round ended (0 once a card
// has won). Written by the round as it goes; -1 until a round has been played.
class RoundStanding {
 public:
  static int bingosInRound;
  static int players;
  static int closestToGo;

  static void ResetStatics();
};

}  // namespace game
