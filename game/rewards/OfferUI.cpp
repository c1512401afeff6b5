/*
 * Shows the fields of an offer text, starts its purchase in the shop and waits for the result.
 * OpenOfferPanel comes first, because BuyOffer needs the fields and id it keeps. The result
 * arrives through the static IAPManager::offerPurchesedID, which a coroutine polls once a second
 * until an offer is granted or the panel closes.
 */
#include "game/rewards/OfferUI.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/rewards/DailyBonus.h"
#include "game/rewards/IAPManager.h"
#include "game/results/CardSceneController.h"

namespace game {

engine::GameObject* OfferUI::Panel() const { return panel ? panel : gameObject; }

IAPManager* OfferUI::Shop() const {
  if (iapManager) return iapManager;
  if (auto* tagged = engine::GameObject::FindWithTag("iap")) return tagged->GetComponent<IAPManager>();
  return nullptr;
}

void OfferUI::OpenOfferPanel(const std::string& OfferDetails, int offerId) {
  detailsArray = DailyBonus::SplitOffer(OfferDetails);
  // Field 5 is the last one read below. A shorter text changes no label, but it stays in
  // detailsArray, so BuyOffer then closes the panel instead of buying.
  if (detailsArray.size() <= 5) return;
  if (titleText) titleText->text = detailsArray[1];
  if (gemText) gemText->text = detailsArray[2] + " gems";
  if (pwrText) pwrText->text = detailsArray[3] + " power-ups";
  if (priceText) priceText->text = "$" + detailsArray[4] + "\nonly";
  if (moreText) moreText->text = detailsArray[5] + "%\nmore";
  offerID = offerId;
  if (offerSuccessPanel) offerSuccessPanel->SetActive(false);
  Panel()->SetActive(true);
  if (auto* shop = Shop()) shop->gameObject->SetActive(true);
}

void OfferUI::BuyOffer() {
  IAPManager* shop = Shop();
  if (detailsArray.size() > 5 && offerID > 0 && shop) {
    shop->BuyOffer(offerID);
    CheckIapOfferConformation();
  } else {
    CloseSpOffer();
  }
}

void OfferUI::CheckIapOfferConformation() {
  StopConfirmation();
  confirmRunning_ = true;
  offerIapConfWaitingTask = StartCoroutine(CheckSpecialOfferIapSuccess());
}

engine::Task OfferUI::CheckSpecialOfferIapSuccess() {
  while (true) {
    co_await engine::WaitForSecondsRealtime(1.0);
    if (IAPManager::offerPurchesedID == 0) continue;
    if (IAPManager::offerPurchesedID == offerID) {
      // Set back to 0 so that the next wait does not take this result for its own. A different id
      // also ends the wait, but is left in place.
      IAPManager::offerPurchesedID = 0;
      if (offerSuccessPanel) offerSuccessPanel->SetActive(true);
    }
    confirmRunning_ = false;
    co_return;
  }
}

void OfferUI::StopConfirmation() {
  if (confirmRunning_) StopCoroutine(offerIapConfWaitingTask);
  confirmRunning_ = false;
}

void OfferUI::RemindLaterSpOfferOne() {
  CardSceneController::isRemaindOffer1latter = true;
  CloseSpOffer();
}

void OfferUI::CloseSpOffer() {
  if (auto* shop = Shop()) shop->gameObject->SetActive(false);
  Panel()->SetActive(false);
  if (offerSuccessPanel) offerSuccessPanel->SetActive(false);
  StopConfirmation();
}

void OfferUI::OnDisable() { StopConfirmation(); }

}  // namespace game
