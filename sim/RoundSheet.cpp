/*
 * Copies the finished round's score out of the game's static Summary into a value that can be
 * kept, compared and printed. Later changes to Summary do not reach a sheet already taken.
 */
#include "sim/RoundSheet.h"

#include <sstream>

#include "game/results/Summary.h"

namespace sim {

// extraBallPurchases and ballsCalled are not read from Summary; they stay 0 until the caller fills
// them in.
RoundSheet RoundSheet::FromSummary() {
  using game::Summary;
  RoundSheet s;
  s.nCardPlaying = Summary::nCardPlaying;
  s.cardCost = Summary::cardCost;
  s.nCardBingoed = Summary::nCardBingoed;
  s.nBingo = Summary::nBingo;
  s.nDaubs = Summary::nDaubs;
  s.badDaubs = Summary::badDaubs;
  s.badBingo = Summary::badBingo;
  s.bingoedPositions = Summary::bingoedPositions;
  s.nTreasureChest = Summary::nTreasureChest;
  s.nTreasureOpening = Summary::nTreasureOpening;
  s.nKey = Summary::nKey;
  s.nGems = Summary::nGems;
  s.nCoins = Summary::nCoins;
  s.nBingoTickets = Summary::nBingoTickets;
  s.nXps = Summary::nXps;
  s.nPowerupUsed = Summary::nPowerupUsed;
  s.powerupByOpeningTreasure = Summary::powerupByOpeningTreasure;
  s.isLevelup = Summary::isLevelup;
  s.level = Summary::level;
  // The points are asked for at this moment, so Summary must already hold the round's final
  // values.
  s.points = Summary::GetPoints();
  s.collectionItems = Summary::collectionItems;
  return s;
}

// One line without a line end. It leaves out collectionItems, which operator== does compare, so
// two unequal sheets can print alike.
std::string RoundSheet::Describe() const {
  std::ostringstream out;
  out << "cards " << nCardPlaying << " x" << cardCost << ", won " << nCardBingoed << ", bingos " << nBingo
      << " at";
  for (int p : bingoedPositions) out << ' ' << p;
  out << ", daubs " << nDaubs << " (bad " << badDaubs << "), bad claims " << badBingo << ", chests "
      << nTreasureChest << " (opened " << nTreasureOpening << "), keys " << nKey << ", gems " << nGems
      << ", coins " << nCoins << ", tickets " << nBingoTickets << ", xp " << nXps << ", power-ups used "
      << nPowerupUsed << " (from chests " << powerupByOpeningTreasure << "), level " << level
      << (isLevelup ? " (up)" : "") << ", points " << points << ", extra-ball purchases " << extraBallPurchases
      << ", balls " << ballsCalled;
  return out.str();
}

}  // namespace sim
