/*
 * Plays one bingo card without a screen: a called number or a power-up marks cells on the result
 * board, and a mark may pick up a bonus or win the card. Both kinds of daub meet in
 * ProperDaubHappen, which keeps the board, the list of open cells and the score sheet in step,
 * while virtual hooks tell a derived class what changed. ResetCard fills the lists the random
 * power-ups draw from, so it has to run before them. Once isCardBingoed is set, further called
 * numbers and power-ups are turned away on entry; ResetCard leaves that flag as it is.
 */
#include "game/round/CardRules.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/results/Summary.h"

namespace game {

namespace {

// The lists hold each cell once.
void RemoveValue(std::vector<int>& list, int value) {
  const auto it = std::find(list.begin(), list.end(), value);
  // A missing value is normal: GetAPositionToDaub has already erased the cell it hands out, so
  // ProperDaubHappen then finds nothing to remove.
  if (it != list.end()) list.erase(it);
}

}  // namespace

void CardRules::GenerateNumbers() {
  NumberGenerator generator;
  UseNumbers(generator.GetOnBoardList());
}

void CardRules::UseNumbers(const NumberGenerator::Board& numbers) {
  onBoardNumbers = numbers;
  // Cleared first so that numbers of an earlier deal do not linger. Number 70 goes to word 70 >> 6
  // = 1, bit 70 & 63 = 6. A value outside 0 to 127 stays on the board but gets no bit, so
  // DaubCalledNumber never daubs it.
  numbersOnCard_[0] = numbersOnCard_[1] = 0;
  for (const auto& group : onBoardNumbers)
    for (int n : group)
      if (n >= 0 && n < 128) numbersOnCard_[n >> 6] |= uint64_t{1} << (n & 63);
}

void CardRules::ResetCard() {
  result.ResetResultBoard();
  for (auto& column : BonusSpaces) column.fill(kPlain);
  BonusSpaces[2][2] = kDaubedOrCentre;
  _nonBonusPosList.clear();
  _nonDaubedList.clear();
  for (int p = 0; p < 25; ++p) {
    if (p == kCentre) continue;
    _nonBonusPosList.push_back(p);
    _nonDaubedList.push_back(p);
  }
}

Position CardRules::FindNumber(int number) const {
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      if (onBoardNumbers[x][y] == number) return {x, y};
  return {-1, -1};
}

// The board is marked before the bonus is consumed, because an instant bingo counts the patterns
// and must see this daub. Callers check that the cell is still open; a repeated call would count
// the daub again.
void CardRules::ProperDaubHappen(int x, int y) {
  Summary::nDaubs += 1;
  result.setValueToResult(x, y);
  RemoveValue(_nonDaubedList, 5 * x + y);
  ConsumeBonusByDaub(x, y);
}

void CardRules::ConsumeBonusByDaub(int x, int y) {
  if (!Result::OnBoard(x, y)) return;
  switch (BonusSpaces[x][y]) {
    case kPlain:
      BonusSpaces[x][y] = kDaubedOrCentre;
      RemoveValue(_nonBonusPosList, 5 * x + y);
      break;
    case kChest:
      Summary::nTreasureChest += 1;
      break;
    case kKey:
      Summary::nKey += 1;
      break;
    case kGem:
      Summary::nGems += 1;
      break;
    case kInstantBingo:
      InstantBingoDaubed();
      break;
    default:
      break;
  }
}

void CardRules::InstantBingoDaubed() {
  CardBingoed(std::min(result.CountBingo() + 1, Result::kMaxBingo));
  OnBingo();
}

void CardRules::CardBingoed(int nBingo) {
  // The first win stands: a later call neither writes to the score sheet nor tells the opponents
  // again.
  if (isCardBingoed) return;
  Summary::CardBingoed(nBingo, _collectionItem);
  isCardBingoed = true;
  TellOnlinePlayers(nBingo);
}

void CardRules::CheckAutoBingo() {
  if (isCardBingoed || !Result::HasPattern(result.cells)) return;
  const int n = result.CountBingo();
  if (n > 0) {
    // isCardBingoed is still false while OnBingo runs. If an override records the win itself, the
    // CardBingoed call below does nothing.
    OnBingo();
    CardBingoed(n);
  }
}

bool CardRules::DaubCalledNumber(int number) {
  // The range check also keeps number >> 6 at 0 or 1, the two words of the set.
  if (isCardBingoed || number < 0 || number >= 128) return false;
  // Most calls miss the card: a bit tells so before any cell is looked at.
  if (!(numbersOnCard_[number >> 6] & (uint64_t{1} << (number & 63)))) return false;
  const Position p = FindNumber(number);
  if (p.x < 0 || IsDaubed(p.x, p.y)) return false;
  ProperDaubHappen(p.x, p.y);
  return true;
}

bool CardRules::ApplyPowerup(PowerUp powerup) {
  if (isCardBingoed) return false;
  switch (powerup) {
    case PowerUp::SingleDaub:
      if (!_nonDaubedList.empty()) PowerupDaub(GetAPositionToDaub());
      break;
    case PowerUp::DoubleDaub:
      // The list is checked again before the second draw, since the first may have taken the last
      // open cell.
      for (int i = 0; i < 2; ++i)
        if (!_nonDaubedList.empty()) PowerupDaub(GetAPositionToDaub());
      break;
    case PowerUp::TreasureChest:
      PlaceBonuses(kChest, 2);
      break;
    case PowerUp::InstantBingo:
      PlaceBonuses(kInstantBingo, 1);
      break;
    case PowerUp::Key:
      PlaceBonuses(kKey, 1);
      break;
    case PowerUp::Gem:
      PlaceBonuses(kGem, 1);
      break;
    case PowerUp::CoinBoost:
    case PowerUp::DoubleXp:
    case PowerUp::None:
      break;
  }
  return true;
}

bool CardRules::ApplyPowerupAt(PowerUp powerup, const std::vector<int>& cells, std::vector<int>* applied) {
  if (isCardBingoed) return false;
  for (int p : cells) {
    if (p < 0 || p >= 25 || p == kCentre) continue;
    const Position at = Position::FromIndex(p);
    if (IsDaubed(at.x, at.y)) continue;
    if (powerup == PowerUp::SingleDaub || powerup == PowerUp::DoubleDaub) {
      PowerupDaub(at);
    } else if (powerup == PowerUp::InstantBingo) {
      RemoveValue(_nonBonusPosList, p);
      SetBonusCell(at, kInstantBingo);
    } else {
      continue;
    }
    if (applied) applied->push_back(p);
  }
  return true;
}

void CardRules::PlaceBonuses(int code, int times) {
  for (int i = 0; i < times; ++i) {
    if (_nonBonusPosList.empty()) return;
    const Position p = GetAPositionToAddPowerup();
    if (p.x < 0) return;
    SetBonusCell(p, code);
  }
}

void CardRules::PowerupDaub(Position p) {
  if (!Result::OnBoard(p.x, p.y)) return;
  // The daub must come first: it reads the cell's bonus code to credit the pick-up, and the next
  // line overwrites that code.
  ProperDaubHappen(p.x, p.y);
  BonusSpaces[p.x][p.y] = kDaubedOrCentre;
  ShowPowerupDaub(p);
}

void CardRules::SetBonusCell(Position p, int code) {
  if (!Result::OnBoard(p.x, p.y) || code < kChest || code > kGem) return;
  BonusSpaces[p.x][p.y] = code;
  ShowBonusCell(p, code);
}

Position CardRules::GetAPositionToDaub() {
  // Each drawn entry is erased whether it is used or not, so the loop ends and no cell is handed
  // out twice. Entry 13 stands for x = 13 / 5 = 2, y = 13 % 5 = 3.
  while (!_nonDaubedList.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(_nonDaubedList.size()));
    const int p = _nonDaubedList[static_cast<size_t>(i)];
    _nonDaubedList.erase(_nonDaubedList.begin() + i);
    if (!result.getValueFromResult(p / 5, p % 5)) return Position::FromIndex(p);
  }
  return {-1, -1};
}

Position CardRules::GetAPositionToAddPowerup() {
  while (!_nonBonusPosList.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(_nonBonusPosList.size()));
    const int p = _nonBonusPosList[static_cast<size_t>(i)];
    _nonBonusPosList.erase(_nonBonusPosList.begin() + i);
    if (BonusSpaces[p / 5][p % 5] == kPlain) return Position::FromIndex(p);
  }
  return {-1, -1};
}

}  // namespace game
