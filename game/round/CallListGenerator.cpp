/*
 * Shuffles 1 to 75 and cuts the result in two: the first 25 become the call list, the remaining 50
 * the off list. Both live in static arrays that getters hand out by reference, so a new deal shows
 * through references already held. MakeCallList must run before the lists are used; until then,
 * and after ResetStatics, they hold zeros and HasValidLists is false.
 */
#include "game/round/CallListGenerator.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/round/CyclicShuffle.h"

namespace game {

std::array<int, CallListGenerator::nBallCall> CallListGenerator::callList{};
std::array<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall> CallListGenerator::offCallList{};
bool CallListGenerator::isDealt = false;

void CallListGenerator::ShuffleList(std::span<int> list) {
  // The three usual lengths go on as fixed-extent spans, which gives the shuffle their size at
  // compile time; other lengths use the run-time span.
  switch (list.size()) {
    case nBallCall:
      CyclicShuffle::Shuffle(std::span<int, nBallCall>(list.data(), nBallCall));
      break;
    case kNumbers - nBallCall:
      CyclicShuffle::Shuffle(std::span<int, kNumbers - nBallCall>(list.data(), kNumbers - nBallCall));
      break;
    case kNumbers:
      CyclicShuffle::Shuffle(std::span<int, kNumbers>(list.data(), kNumbers));
      break;
    default:
      CyclicShuffle::Shuffle(list);
      break;
  }
}

void CallListGenerator::MakeCallList() {
  std::array<int, kNumbers> all{};
  for (int k = 0; k < kNumbers; ++k) all[static_cast<size_t>(k)] = k + 1;
  ShuffleList(all);
  for (size_t k = 0; k < callList.size(); ++k) callList[k] = all[k];
  for (size_t k = 0; k < offCallList.size(); ++k) offCallList[k] = all[callList.size() + k];
  isDealt = true;
  engine::Debug::Log("callList succesfully made.");
}

std::array<int, CallListGenerator::nBallCall>& CallListGenerator::GetCallList() { return callList; }

std::array<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall>&
CallListGenerator::GetOffCallList() {
  return offCallList;
}

std::vector<int> CallListGenerator::GenerateAndShuffleList(int listLength) {
  std::vector<int> list(static_cast<size_t>(listLength > 0 ? listLength : 0));
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>(i);
  ShuffleList(list);
  return list;
}

bool CallListGenerator::HasValidLists() {
  // Checked before every card is built, so without branches: all in range and 75 distinct bits.
  uint64_t low = 0, high = 0;
  bool outOfRange = false;
  auto take = [&](int n) {
    // The unsigned comparison rejects both ends at once: 0 wraps to a huge value, and 76 gives 75,
    // which is not below 75.
    outOfRange |= static_cast<unsigned>(n - 1) >= static_cast<unsigned>(kNumbers);
    const unsigned k = static_cast<unsigned>(n) & 127u;
    low |= k < 64 ? uint64_t{1} << (k & 63u) : 0;
    high |= k >= 64 ? uint64_t{1} << (k & 63u) : 0;
  };
  for (int n : callList) take(n);
  for (int n : offCallList) take(n);
  // A duplicate sets a bit that is already set, so the count falls short of 75.
  return !outOfRange && std::popcount(low) + std::popcount(high) == kNumbers;
}

void CallListGenerator::ResetStatics() {
  callList.fill(0);
  offCallList.fill(0);
  isDealt = false;
}

}  // namespace game
