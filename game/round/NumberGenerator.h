#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/round/CallListGenerator.h"
#include "game/round/Result.h"

namespace game {

// Builds the 25 numbers of one card with a planned outcome: the card carries some of the called
// numbers (the matched numbers) and otherwise only numbers that are never called in the regular
// round, and is rebuilt until its matched numbers alone do, or do not, complete a pattern as
// planned. One instance per card, thrown away once the card has its numbers.
//
// A card planned to win may need dozens of tries, so a try touches nothing but fixed arrays: the
// slots each group has filled are counted, the slots holding matched numbers are kept as bits
// that follow the slot shuffle, and the outcome is a test of that mask against the patterns.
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
  // The cells holding matched numbers, with the free centre, as a daub-board mask.
  Result::Mask MatchedCells() const;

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

 private:
  // Applies one of the 24 outcomes of the group's slot shuffle.
  void ShuffleGroup(int g, uint32_t outcome);
  void SortOffListByGroup();

  std::array<uint8_t, 5> filled_{};        // slots filled in each group
  std::array<uint8_t, 5> matchedSlots_{};  // bit s: slot s of the group holds a matched number
  int fullGroups_ = 0;
  // The off list split by letter group, each group in list order: placing the off list after
  // the matched numbers fills each group's remaining slots with the first of these, so a try
  // copies a few numbers per group instead of walking the list.
  std::array<std::array<int, 16>, 5> offByGroup_{};  // 15 at most; 16 so any index & 15 reads inside
  std::array<uint8_t, 5> offCount_{};
  bool offSorted_ = false;
};

}  // namespace game
