#include "game/round/NumberGenerator.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/Bag.h"
#include "game/round/EconomyController.h"
#include "game/round/Result.h"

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
  if (!CallListGenerator::HasValidLists()) {
    engine::Debug::LogWarning("NumberGenerator: no call list was dealt for this round; dealing one now");
    CallListGenerator::MakeCallList();
  }
  ShuffleList(callList);
  ShuffleList(offCallList);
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
  // Mix the slots of each group; numbers never leave their group.
  for (auto& group : onBoardList) ShuffleList(group);
}

void NumberGenerator::MakeOnBoardList() {
  for (auto& group : onBoardList) group.fill(0);
  matchNumList = GetMatchNumFromCallList();
  const int used = std::clamp(nBallMatch, 0, static_cast<int>(matchNumList.size()));
  SetOnBoard(std::span<const int>(matchNumList.data(), static_cast<size_t>(used)), true);
  SetOnBoard(offCallList, false);
}

bool NumberGenerator::CheckOnBoard() const {
  for (const auto& group : onBoardList) {
    for (int n : group) {
      if (n == 0) return false;
    }
  }
  return true;
}

std::array<int, CallListGenerator::nBallMatch> NumberGenerator::GetMatchNumFromCallList() {
  std::array<int, CallListGenerator::nBallCall> copy = callList;
  ShuffleList(copy);
  std::array<int, CallListGenerator::nBallMatch> matched{};
  std::copy_n(copy.begin(), matched.size(), matched.begin());
  return matched;
}

void NumberGenerator::SetOnBoard(std::span<const int> numbers, bool isMatchList) {
  for (int n : numbers) {
    if (n < 1 || n > CallListGenerator::kNumbers) continue;
    auto& group = onBoardList[static_cast<size_t>((n - 1) / 15)];
    // The lowest empty slot; a number whose group is already full is dropped.
    for (int& slot : group) {
      if (slot == 0) {
        slot = n;
        break;
      }
    }
  }
}

bool NumberGenerator::CheckIfBingo() {
  Result board;
  board.ResetResultBoard();
  const int used = std::clamp(nBallMatch, 0, static_cast<int>(matchNumList.size()));
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      const int n = onBoardList[static_cast<size_t>(x)][static_cast<size_t>(y)];
      if (std::find(matchNumList.begin(), matchNumList.begin() + used, n) != matchNumList.begin() + used) {
        board.setValueToResult(x, y);
      }
    }
  }
  return board.CountBingo() > 0;
}

}  // namespace game
