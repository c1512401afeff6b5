#pragma once

#include <array>
#include <span>
#include <vector>

namespace game {

// Deals the round's 75 numbers into the call list (the 25 called in the regular round, in calling
// order) and the off list (the other 50, which only extra balls may bring). The two arrays are
// shared: every user holds references to these same arrays, refilled in place each round.
class CallListGenerator {
 public:
  static constexpr int nBallCall = 25;
  static constexpr int nBallMatch = 12;
  static constexpr int kNumbers = 75;

  static std::array<int, nBallCall> callList;
  static std::array<int, kNumbers - nBallCall> offCallList;

  static void MakeCallList();
  static std::array<int, nBallCall>& GetCallList();
  static std::array<int, kNumbers - nBallCall>& GetOffCallList();

  // 0 to listLength - 1 in shuffled order.
  static std::vector<int> GenerateAndShuffleList(int listLength);

  // Swaps each index i with a uniform index in [0, i): a random single cycle through every
  // position, so no element stays in place once there are two or more.
  static void ShuffleList(std::span<int> list);

  // The two lists together hold each of 1 to 75 exactly once.
  static bool HasValidLists();
  // MakeCallList dealt the lists now held (shuffles keep them valid); when not, HasValidLists
  // has to look.
  static bool isDealt;

  static void ResetStatics();
};

}  // namespace game
