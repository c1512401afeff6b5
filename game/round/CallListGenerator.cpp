#include "game/round/CallListGenerator.h"

#include <bitset>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace game {

std::array<int, CallListGenerator::nBallCall> CallListGenerator::callList{};
std::array<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall> CallListGenerator::offCallList{};

void CallListGenerator::ShuffleList(std::span<int> list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(0, i);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

void CallListGenerator::MakeCallList() {
  std::array<int, kNumbers> all{};
  for (int k = 0; k < kNumbers; ++k) all[static_cast<size_t>(k)] = k + 1;
  ShuffleList(all);
  for (size_t k = 0; k < callList.size(); ++k) callList[k] = all[k];
  for (size_t k = 0; k < offCallList.size(); ++k) offCallList[k] = all[callList.size() + k];
  engine::Debug::Log("callList succesfully made.");
}

std::array<int, CallListGenerator::nBallCall>& CallListGenerator::GetCallList() { return callList; }

std::array<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall>& CallListGenerator::GetOffCallList() {
  return offCallList;
}

std::vector<int> CallListGenerator::GenerateAndShuffleList(int listLength) {
  std::vector<int> list(static_cast<size_t>(listLength > 0 ? listLength : 0));
  for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int>(i);
  ShuffleList(list);
  return list;
}

bool CallListGenerator::HasValidLists() {
  std::bitset<kNumbers + 1> seen;
  auto take = [&seen](int n) {
    if (n < 1 || n > kNumbers || seen[static_cast<size_t>(n)]) return false;
    seen[static_cast<size_t>(n)] = true;
    return true;
  };
  for (int n : callList) {
    if (!take(n)) return false;
  }
  for (int n : offCallList) {
    if (!take(n)) return false;
  }
  return true;
}

void CallListGenerator::ResetStatics() {
  callList.fill(0);
  offCallList.fill(0);
}

}  // namespace game
