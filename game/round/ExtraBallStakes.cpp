/*
 * Picks the unfinished card with the fewest numbers to go when the component is enabled and writes
 * it out as a sentence, with card number 0 standing for no card at all.
 */
#include "game/round/ExtraBallStakes.h"

#include "engine/ui/Text.h"
#include "game/round/BingoPatterns.h"
#include "game/round/CardController.h"
#include "game/round/GameController.h"

namespace game {

std::string ExtraBallStakes::Describe(int cardID, int toGo) {
  if (cardID <= 0) return "";
  const std::string card = "Card " + std::to_string(cardID);
  if (toGo <= 0) return card + " has a bingo waiting!";
  if (toGo == 1) return card + " needs just 1 number!";
  return card + " is closest: " + std::to_string(toGo) + " numbers to go";
}

std::pair<int, int> ExtraBallStakes::Closest(const std::vector<CardController*>& cards) {
  std::pair<int, int> best{0, 0};
  for (const CardController* card : cards) {
    if (!card || card->isCardBingoed) continue;
    const int toGo = BingoPatterns::NumbersToGo(
        BingoPatterns::Daubable(card->result, card->onBoardNumbers, &GameController::CheckIfBallCalled));
    // A first of 0 means nothing is chosen yet, so card numbers must start at 1. If cards 3 and 1
    // both need 2 numbers, card 1 wins in either list order.
    if (best.first == 0 || toGo < best.second || (toGo == best.second && card->cardID < best.first))
      best = {card->cardID, toGo};
  }
  return best;
}

void ExtraBallStakes::OnEnable() {
  if (!stakesText || !gameController) return;
  const auto [cardID, toGo] = Closest(gameController->_cardControllers);
  stakesText->text = Describe(cardID, toGo);
}

}  // namespace game
