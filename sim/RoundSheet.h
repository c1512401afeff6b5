#pragma once

#include <string>
#include <vector>

namespace sim {

// The score sheet of one round as it stands once the results were submitted, with the round's
// leaderboard points: what two ways of playing the same round must agree on.
struct RoundSheet {
  int nCardPlaying = 0;
  int cardCost = 0;
  int nCardBingoed = 0;
  int nBingo = 0;
  int nDaubs = 0;
  int badDaubs = 0;
  int badBingo = 0;
  std::vector<int> bingoedPositions;
  int nTreasureChest = 0;
  int nTreasureOpening = 0;
  int nKey = 0;
  int nGems = 0;
  int nCoins = 0;
  int nBingoTickets = 0;
  int nXps = 0;
  int nPowerupUsed = 0;
  int powerupByOpeningTreasure = 0;
  bool isLevelup = false;
  int level = 0;
  int points = 0;
  std::string collectionItems;
  // Bought during the round.
  int extraBallPurchases = 0;
  int ballsCalled = 0;

  // The sheet as Summary holds it now.
  static RoundSheet FromSummary();
  bool operator==(const RoundSheet&) const = default;
  std::string Describe() const;
};

}  // namespace sim
