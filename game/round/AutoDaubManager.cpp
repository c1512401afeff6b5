/*
 * Lets the player settle how many of the selected cards play themselves, then starts the round.
 * Showing the panel resets the choice, the plus and minus handlers move it by one, and both ways
 * of playing end in Go. The choice is kept in a static because the cards read it later, in their
 * own Start.
 */
#include "game/round/AutoDaubManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/BetTicketPerCard.h"
#include "game/results/CardSceneController.h"
#include "game/session/BackgroundMusic.h"

namespace game {

int AutoDaubManager::toAutoDaub = 0;

void AutoDaubManager::ResetStatics() { toAutoDaub = 0; }

void AutoDaubManager::OnEnable() {
  noOfSelectedCard = CardSceneController::noOfCardSelected;
  // With one card or none there is nothing to choose; never a negative count.
  toAutoDaub = noOfSelectedCard > 1 ? noOfSelectedCard - 1 : 0;
  // A notice from an earlier choice does not hold for this one.
  if (notEnoughTecketPanel) notEnoughTecketPanel->SetActive(false);
  RefreshLabels();
}

void AutoDaubManager::RefreshLabels() {
  nGemCost = toAutoDaub;
  if (totalCardsText) totalCardsText->text = std::to_string(noOfSelectedCard);
  if (nCardToAutoDubText) nCardToAutoDubText->text = std::to_string(toAutoDaub);
  if (nGemCostText) nGemCostText->text = std::to_string(nGemCost);
}

void AutoDaubManager::IncreaseAutoDaubCards() {
  // At least one card stays with the player: with 4 selected the count stops at 3.
  if (toAutoDaub < noOfSelectedCard - 1) {
    ++toAutoDaub;
    RefreshLabels();
  }
}

void AutoDaubManager::DecreaseAutoDaubCards() {
  // Stops at 1; a round without auto-daub is reached through OnClickJustPlay instead.
  if (toAutoDaub > 1) {
    --toAutoDaub;
    RefreshLabels();
  }
}

void AutoDaubManager::PlayWithAutoDaud() {
  // One ticket per auto-daub card on top of the stake: 3 of 4 cards at 2 tickets each need 3 + 4 *
  // 2 = 11.
  if (MasterDataSaver::nBingoTickets < toAutoDaub + noOfSelectedCard * BetTicketPerCard::nTicketPerCard) {
    if (notEnoughTecketPanel) notEnoughTecketPanel->SetActive(true);
    return;
  }
  Go();
}

void AutoDaubManager::OnClickJustPlay() {
  // Must come before Go, since the cards of the round compare their number with this count.
  toAutoDaub = 0;
  Go();
}

void AutoDaubManager::Go() {
  if (gameObject) gameObject->SetActive(false);
  if (BackgroundMusic::Instance && BackgroundMusic::Instance->backGroundSoundSource)
    BackgroundMusic::Instance->backGroundSoundSource->SetVolume(0);
  if (cardSceneCtrl) cardSceneCtrl->StartCountDown();
}

void AutoDaubManager::CancelAutoDaub() {
  toAutoDaub = 0;
  CardSceneController::noOfCardSelected = 0;
  if (gameObject) gameObject->SetActive(false);
}

}  // namespace game
