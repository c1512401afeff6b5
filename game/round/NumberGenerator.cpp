#include "game/round/NumberGenerator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/Bag.h"
#include "game/round/CyclicShuffle.h"
#include "game/round/EconomyController.h"

namespace game {

namespace {
constexpr const char* kWillBingoKey = "willBingoList";
}  // namespace

NumberGenerator::NumberGenerator()
    : nBallCall(CallListGenerator::nBallCall),
      nBallMatch(CallListGenerator::nBallMatch),
      callList(CallListGenerator::callList),
      offCallList(CallListGenerator::offCallList) {}

void NumberGenerator::ShuffleList(std::span<int> list) { CallListGenerator::ShuffleList(list); }

NumberGenerator::Board NumberGenerator::GetOnBoardList() {
  // A card built before any deal (a round scene opened on its own) would find no numbers to place
  // and never fill; deal the lists first.
  if (!CallListGenerator::isDealt && !CallListGenerator::HasValidLists()) {
    engine::Debug::LogWarning("NumberGenerator: no call list was dealt for this round; dealing one now");
    CallListGenerator::MakeCallList();
  }
  CyclicShuffle::Shuffle(std::span<int, CallListGenerator::nBallCall>(callList));
  CyclicShuffle::Shuffle(
      std::span<int, CallListGenerator::kNumbers - CallListGenerator::nBallCall>(offCallList));
  SortOffListByGroup();
  willBingo = GetWillBingo();
  nBoardTries = 0;
  nOutcomeTries = 0;
  bool isBingo = false;
  do {
    MakeProperList();
    ++nOutcomeTries;
    isBingo = CheckIfBingo();
  } while (isBingo != willBingo && nOutcomeTries < kMaxOutcomeTries);
  if (isBingo != willBingo) {
    engine::Debug::LogWarning(std::string("NumberGenerator: the call list cannot give a planned ") +
                              (willBingo ? "win" : "loss") + "; the card keeps the other outcome");
  }
  return onBoardList;
}

bool NumberGenerator::GetWillBingo() {
  std::string refill = "0";
  refill += EconomyController::GetBingoPercentStr();
  const char c = Bag::DrawFromPrefs(kWillBingoKey, refill, "01");
  nBallMatch = DrawMatchCount(MasterDataSaver::cardBingoed, MasterDataSaver::cardsPlayed);
  return c != '0';
}

int NumberGenerator::DrawMatchCount(int cardBingoed, int cardsPlayed) {
  // Before the first card is played the ratio is not a number (or infinite) and passes no threshold.
  const float r = static_cast<float>(cardBingoed) / static_cast<float>(cardsPlayed);
  if (r <= 0.2f) return engine::Random::Range(10, 13);
  if (r <= 0.3f) return engine::Random::Range(9, 12);
  return engine::Random::Range(8, 11);
}

void NumberGenerator::MakeProperList() {
  do {
    MakeOnBoardList();
    ++nBoardTries;
  } while (!CheckOnBoard());
  // Mix the slots of each group; numbers never leave their group. The five groups' shuffles
  // are independent, 24 outcomes each: one draw in [0, 24^5) read in base 24 picks all five.
  uint32_t r = static_cast<uint32_t>(engine::Random::Range(0, 24 * 24 * 24 * 24 * 24));
  for (int g = 0; g < 5; ++g) {
    ShuffleGroup(g, r % 24);
    r /= 24;
  }
}

namespace {

// The slot shuffle of a group draws a in [0, j) for j = 2, 3, 4 (the first two steps have one
// choice each): 2 x 3 x 4 = 24 equally likely outcomes, each a different cycle through the five
// slots. One draw in [0, 24) picks the same outcome with the same odds, and a table applies it:
// which old slot each new slot takes, and where the matched-slot bits go.
struct GroupShuffles {
  std::array<std::array<uint8_t, 5>, 24> from{};
  std::array<std::array<uint8_t, 32>, 24> bits{};

  GroupShuffles() {
    for (int r = 0; r < 24; ++r) {
      std::array<uint8_t, 5> slots = {0, 1, 2, 3, 4};
      const int choice[5] = {0, 0, r % 2, (r / 2) % 3, r / 6};
      for (int j = 0; j < 5; ++j)
        std::swap(slots[static_cast<size_t>(j)], slots[static_cast<size_t>(choice[j])]);
      from[static_cast<size_t>(r)] = slots;
      for (unsigned old = 0; old < 32; ++old) {
        unsigned moved = 0;
        for (int s = 0; s < 5; ++s)
          if (old & (1u << slots[static_cast<size_t>(s)])) moved |= 1u << s;
        bits[static_cast<size_t>(r)][old] = static_cast<uint8_t>(moved);
      }
    }
  }
};

const GroupShuffles kGroupShuffles;

}  // namespace

void NumberGenerator::ShuffleGroup(int g, uint32_t outcome) {
  auto& group = onBoardList[static_cast<size_t>(g)];
  const size_t r = outcome;
  const std::array<int, 5> old = group;
  const auto& from = kGroupShuffles.from[r];
  for (size_t s = 0; s < 5; ++s) group[s] = old[from[s]];
  uint8_t& bits = matchedSlots_[static_cast<size_t>(g)];
  bits = kGroupShuffles.bits[r][bits];
}

void NumberGenerator::MakeOnBoardList() {
  matchNumList = GetMatchNumFromCallList();
  const int used = std::clamp(nBallMatch, 0, static_cast<int>(matchNumList.size()));
  if (!offSorted_) {
    // Lists set up by hand, not through GetOnBoardList: the plain walk.
    for (auto& group : onBoardList) group.fill(0);
    filled_.fill(0);
    matchedSlots_.fill(0);
    fullGroups_ = 0;
    SetOnBoard(std::span<const int>(matchNumList.data(), static_cast<size_t>(used)), true);
    SetOnBoard(offCallList, false);
    return;
  }
  // The matched numbers first, each into the lowest empty slot of its group (dropped when the
  // group is full); the numbers were checked when the card began.
  int cells[5][10];
  int fill[5] = {0, 0, 0, 0, 0};
  unsigned bits[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < used; ++i) {
    const int n = matchNumList[static_cast<size_t>(i)];
    const int g = (n - 1) / 15;
    const int slot = fill[g];
    if (slot < 5) {
      cells[g][slot] = n;
      bits[g] |= 1u << slot;
      fill[g] = slot + 1;
    }
  }
  // Then the off list, as walking it would: in each group the slots left take that group's
  // off-list numbers in list order. Five of them are copied behind the matched ones whatever
  // their count, which needs no test per slot; a group the off list cannot fill is the rare case.
  fullGroups_ = 0;
  for (size_t g = 0; g < 5; ++g) {
    const int from = fill[g];
    std::copy_n(offByGroup_[g].data(), 5, &cells[g][from]);
    std::copy_n(&cells[g][0], 5, onBoardList[g].data());
    const int filled = std::min(5, from + static_cast<int>(offCount_[g]));
    filled_[g] = static_cast<uint8_t>(filled);
    matchedSlots_[g] = static_cast<uint8_t>(bits[g]);
    if (filled == 5) {
      ++fullGroups_;
    } else {
      // Its empty slots show 0, as on a fresh board.
      for (int slot = filled; slot < 5; ++slot) onBoardList[g][static_cast<size_t>(slot)] = 0;
    }
  }
}

void NumberGenerator::SortOffListByGroup() {
  offCount_.fill(0);
  for (int n : offCallList) {
    if (n < 1 || n > CallListGenerator::kNumbers) continue;
    const size_t g = static_cast<size_t>((n - 1) / 15);
    offByGroup_[g][offCount_[g]++] = n;
  }
  offSorted_ = true;
}

bool NumberGenerator::CheckOnBoard() const { return fullGroups_ == 5; }

std::array<int, CallListGenerator::nBallMatch> NumberGenerator::GetMatchNumFromCallList() {
  static_assert(CallListGenerator::nBallCall == 25);
  std::array<int, CallListGenerator::nBallCall> copy = callList;
  CyclicShuffle::Shuffle(std::span<int, CallListGenerator::nBallCall>(copy));
  std::array<int, CallListGenerator::nBallMatch> matched{};
  std::copy_n(copy.begin(), matched.size(), matched.begin());
  return matched;
}

void NumberGenerator::SetOnBoard(std::span<const int> numbers, bool isMatchList) {
  for (int n : numbers) {
    // Once every group is full the rest of the list would all be dropped.
    if (fullGroups_ == 5) return;
    if (n < 1 || n > CallListGenerator::kNumbers) continue;
    const size_t g = static_cast<size_t>((n - 1) / 15);
    // The lowest empty slot; a number whose group is already full is dropped.
    const int slot = filled_[g];
    if (slot >= 5) continue;
    onBoardList[g][static_cast<size_t>(slot)] = n;
    if (isMatchList) matchedSlots_[g] = static_cast<uint8_t>(matchedSlots_[g] | (1u << slot));
    filled_[g] = static_cast<uint8_t>(slot + 1);
    if (slot == 4) ++fullGroups_;
  }
}

Result::Mask NumberGenerator::MatchedCells() const {
  Result::Mask cells = Result::kCentre;
  for (int g = 0; g < 5; ++g)
    cells |= static_cast<Result::Mask>(matchedSlots_[static_cast<size_t>(g)]) << (5 * g);
  return cells;
}

bool NumberGenerator::CheckIfBingo() { return Result::HasPattern(MatchedCells()); }

}  // namespace game
