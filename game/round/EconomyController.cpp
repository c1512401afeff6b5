/*
 * Supplies tuning values for a round: digit strings chosen by the player's level and win ratio,
 * one for chest opening, and the number of collectable items. While whatIf points to a table, the
 * strings come from it instead of the built-in ones. The item count ignores that table and depends
 * on the history earlier calls left in collItemsPerRounds.
 */
#include "game/round/EconomyController.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Random.h"
#include "game/player/MasterDataSaver.h"

namespace game {

std::vector<int> EconomyController::collItemsPerRounds{0};
const EconomyTables* EconomyController::whatIf = nullptr;

namespace {
std::string FillFrom(const EconomyTables& t, int level, int cardBingoed, int cardsPlayed) {
  if (level < 4) return t.fillBelowLevel4;
  if (level <= 5) return t.fillLevel4To5;
  const float q = static_cast<float>(cardBingoed) / static_cast<float>(cardsPlayed) - 0.2f;
  // The first row that holds wins, so the rows must stand in rising order of upTo.
  for (const EconomyTables::FillRow& row : t.fillRows)
    if (q <= row.upTo) return row.fill;
  return t.fillOtherwise;
}
}  // namespace

std::string EconomyController::GetBingoPercentStr() {
  return GetBingoPercentStr(MasterDataSaver::level, MasterDataSaver::cardBingoed,
                            MasterDataSaver::cardsPlayed);
}

std::string EconomyController::GetBingoPercentStr(int level, int cardBingoed, int cardsPlayed) {
  if (whatIf) return FillFrom(*whatIf, level, cardBingoed, cardsPlayed);
  if (level < 4) return "10";
  if (level <= 5) return "10001000";
  // Single precision on purpose: 40 of 100 gives exactly 0.2 and still gets the generous fill.
  // With no card played the ratio is not finite and no row but the last holds.
  const float q = static_cast<float>(cardBingoed) / static_cast<float>(cardsPlayed) - 0.2f;
  // 55 bingos in 100 cards give about 0.35, which fails the 0.3 limit and stops at 0.4.
  if (q <= 0.2f) return "100010011";
  if (q <= 0.25f) return "1000100011";
  if (q <= 0.3f) return "100010001";
  if (q <= 0.4f) return "1000100010";
  if (q <= 0.5f) return "1000100000";
  return "100010000000";
}

std::string EconomyController::GetChestOpeningBonusAsStr() {
  if (whatIf) return "0" + whatIf->chestFill;
  return "0124561246246";
}

int EconomyController::CalculateNumberOfCollectableItems(int noCardSelected, int betPerCard) {
  const int a = engine::Random::Range(0, 2);
  int b = a;
  if (noCardSelected >= 3) b += 1;
  if (betPerCard == 4) b += 1;
  int result = b;
  if (b < noCardSelected - 1) {
    collItemsPerRounds.push_back(0);
  } else {
    // A high count; only about one round in four may have one.
    const int s = std::accumulate(collItemsPerRounds.begin(), collItemsPerRounds.end(), 0);
    // From the initial single 0, s = 0 and q = 0 allow a high count at once. Then s = 1 blocks the
    // next until the list holds four entries and q reaches 1.
    const int q = static_cast<int>(collItemsPerRounds.size()) / 4;
    if (s > q) {
      collItemsPerRounds.push_back(0);
      result = b - 1;
    } else {
      collItemsPerRounds.push_back(1);
    }
  }
  // With one card, b = 0 takes the high branch, and a blocked round gives -1, raised here to 0.
  return std::clamp(result, 0, std::max(0, noCardSelected));
}

void EconomyController::ResetStatics() {
  collItemsPerRounds = {0};
  whatIf = nullptr;
}

}  // namespace game
