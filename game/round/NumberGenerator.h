#pragma once

#include <array>
#include <span>

#include "game/round/CallListGenerator.h"

namespace game {

// Builds the 25 numbers of one card with a planned outcome: the card carries some of the called
// numbers (the matched numbers) and otherwise only numbers that are never called in the regular
// round, and is rebuilt until its matched numbers alone do, or do not, complete a pattern as
// planned. One instance per card, thrown away once the card has its numbers.
class NumberGenerator {
 public:
  using Board = std::array<std::array<int, 5>, 5>;

  // A planned outcome the call list cannot give (say, a loss when a whole letter group is called)
  // would never be reached; after this many rebuilds the card keeps the outcome it has.
  static constexpr int kMaxOutcomeTries = 100000;

  NumberGenerator();

  // The finished numbers of one card: [group][slot], group g holding 15g + 1 to 15g + 15.
  Board GetOnBoardList();

  // Draws the planned outcome from the stored bag and sets nBallMatch; true = the card will win.
  bool GetWillBingo();
  // nBallMatch for a player with this record: more called numbers for players who win less.
  static int DrawMatchCount(int cardBingoed, int cardsPlayed);

  void MakeProperList();
  void MakeOnBoardList();
  // Every cell holds a number.
  bool CheckOnBoard() const;
  std::array<int, CallListGenerator::nBallMatch> GetMatchNumFromCallList();
  void SetOnBoard(std::span<const int> numbers, bool isMatchList);
  // The matched numbers plus the free centre complete at least one pattern.
  bool CheckIfBingo();

  static void ShuffleList(std::span<int> list);

  int nBallCall;
  int nBallMatch;
  std::array<int, CallListGenerator::nBallCall>& callList;
  std::array<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall>& offCallList;
  Board onBoardList{};
  std::array<int, CallListGenerator::nBallMatch> matchNumList{};

  // How the last GetOnBoardList went: the outcome it aimed for, full-card attempts and
  // planned-outcome attempts.
  bool willBingo = false;
  int nBoardTries = 0;
  int nOutcomeTries = 0;
};

}  // namespace game
