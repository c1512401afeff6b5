#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/round/NumberGenerator.h"
#include "game/round/Position.h"
#include "game/round/PowerUp.h"
#include "game/round/Result.h"

namespace game {

// What one bingo card decides, apart from how the screen shows it: its numbers, its daub board,
// the bonus cells, what a proper daub picks up, when the card wins and with how many bingos, and
// where the power-ups land. The card on the gameplay screen (CardController) is these rules with
// cells, pictures and effects on top; the economy simulator plays cards with the rules alone.
//
// Every pick-up and the win go to the score sheet (Summary) as they happen. The hooks let the
// screen show what changed; they never change the outcome.
class CardRules {
 public:
  static constexpr int kCentre = 12;
  // Bonus codes of BonusSpaces.
  static constexpr int kDaubedOrCentre = -1;
  static constexpr int kPlain = 0;
  static constexpr int kChest = 1;
  static constexpr int kInstantBingo = 2;
  static constexpr int kKey = 3;
  static constexpr int kGem = 4;

  virtual ~CardRules() = default;

  NumberGenerator::Board onBoardNumbers{};
  Result result;
  bool isCardBingoed = false;
  bool isCardAutoDaubing = false;
  std::string _collectionItem;
  // Cells p = 5x + y not yet properly daubed, centre excluded.
  std::vector<int> _nonDaubedList;
  std::array<std::array<int, 5>, 5> BonusSpaces{};
  // Cells still able to take a bonus, centre excluded.
  std::vector<int> _nonBonusPosList;

  // The card's numbers with their planned outcome.
  void GenerateNumbers();
  // Numbers dealt elsewhere (a live room's card, dealt by the cloud).
  void UseNumbers(const NumberGenerator::Board& numbers);
  // A fresh board: only the centre marked, every other cell plain and open to daubs and bonuses.
  void ResetCard();

  // The cell holding `number`, x = -1 when the card does not hold it.
  Position FindNumber(int number) const;
  // A cell counts as daubed once a ball or a power-up marked it (the centre always is).
  bool IsDaubed(int x, int y) const { return result.getValueFromResult(x, y); }

  void ProperDaubHappen(int x, int y);
  void ConsumeBonusByDaub(int x, int y);
  void CardBingoed(int nBingo);
  // Wins the card when its board shows a pattern.
  void CheckAutoBingo();
  // One use of a power-up on this card; false when the card has already won and ignores it.
  bool ApplyPowerup(PowerUp powerup);
  // A power-up whose cells were chosen elsewhere (a live room's cloud), cell p = 5x + y: single
  // and double daubs daub them, an instant bingo makes its cell the instant-bingo cell. Cells
  // already daubed are passed by. False when the card has already won and ignores it; `applied`
  // gets the cells it changed.
  bool ApplyPowerupAt(PowerUp powerup, const std::vector<int>& cells, std::vector<int>* applied = nullptr);

  // A random cell not yet daubed / still able to take a bonus; x = -1 when none is left.
  Position GetAPositionToDaub();
  Position GetAPositionToAddPowerup();

  // A called number on a card that daubs by itself, without the screen: a proper daub when the
  // card holds the number and has not daubed it. True when it daubed (a step of the power-up bar).
  bool DaubCalledNumber(int number);

 protected:
  // --- what the screen shows; the rules call these after changing their state
  virtual void OnBingo() {}
  // The card has won: the opponents place its bingos.
  virtual void TellOnlinePlayers(int nBingo) {}
  virtual void ShowPowerupDaub(Position p) {}
  virtual void ShowBonusCell(Position p, int code) {}
  // A proper daub on the card's instant-bingo cell: the card wins at once with one bingo more
  // than its patterns (at most a full card's).
  virtual void InstantBingoDaubed();

  void PowerupDaub(Position p);
  void SetBonusCell(Position p, int code);
  void PlaceBonuses(int code, int times);

 private:
  // The numbers GenerateNumbers put on the card, bit n for number n.
  uint64_t numbersOnCard_[2] = {0, 0};
};

}  // namespace game
