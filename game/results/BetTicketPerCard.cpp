/*
 * Steps the bet per card up or down and repaints the panel's labels from it. The bet is static, so
 * it outlives this component, and the card-selection screen reads it for its ticket check and the
 * round's stake. Both buttons change it by one and then repaint through SetCardsCost, which Start
 * calls too, so the labels fit the bet before the first tap.
 */
#include "game/results/BetTicketPerCard.h"

#include "engine/ui/Text.h"

namespace game {

int BetTicketPerCard::nTicketPerCard = 2;

void BetTicketPerCard::Start() {
  // A regular room in between set the bet to 1: a city-tour visit starts again at 2.
  if (nTicketPerCard <= 1) nTicketPerCard = 2;
  SetCardsCost();
}

void BetTicketPerCard::IncreaseBet() {
  if (nTicketPerCard >= maxBet) return;
  nTicketPerCard += 1;
  SetCardsCost();
}

void BetTicketPerCard::DecreaseBet() {
  if (nTicketPerCard <= minBet) return;
  nTicketPerCard -= 1;
  SetCardsCost();
}

void BetTicketPerCard::SetCardsCost() {
  if (nBetTicketText) nBetTicketText->text = std::to_string(nTicketPerCard);
  if (bingoTicketStringText)
    bingoTicketStringText->text = nTicketPerCard > 1 ? " Bingo Tickets" : "Bingo Ticket";
  // The number is a card count, multiplied by the bet: at a bet of 3 the six-card label reads "18
  // tickets".
  const std::pair<engine::Text*, int> labels[] = {{oneCardCostText, 1},   {twoCardCostText, 2},
                                                  {threeCardCostText, 3}, {fourCardCostText, 4},
                                                  {sixCardCostText, 6},   {eightCardCostText, 8}};
  for (const auto& [label, cards] : labels)
    if (label) label->text = GetCostString(cards * nTicketPerCard);
}

std::string BetTicketPerCard::GetCostString(int cost) {
  return std::to_string(cost) + (cost < 2 ? " ticket" : " tickets");
}

void BetTicketPerCard::ResetStatics() { nTicketPerCard = 2; }

}  // namespace game
