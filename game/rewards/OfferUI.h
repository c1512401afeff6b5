#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class IAPManager;

// The purchase panel of an offer pack (the special offer one, pack 100): shows the offer text's
// fields, starts the purchase in the shop and waits for the shop's confirmation.
class OfferUI : public engine::Component {
 public:
  // --- configured in the scene
  engine::Text* titleText = nullptr;
  engine::Text* gemText = nullptr;
  engine::Text* pwrText = nullptr;
  engine::Text* priceText = nullptr;
  engine::Text* moreText = nullptr;
  engine::GameObject* offerSuccessPanel = nullptr;
  IAPManager* iapManager = nullptr;        // the shop; its object is shown with the panel
  engine::GameObject* panel = nullptr;     // the offer panel; this component's object when unset

  // Called by card selection with the text of Offer::CheckOffer100Posibility() and 100.
  void OpenOfferPanel(const std::string& OfferDetails, int offerId);

  // --- buttons
  void BuyOffer();
  void RemindLaterSpOfferOne();
  void CloseSpOffer();
  void CheckIapOfferConformation();

  int OfferID() const { return offerID; }
  bool isWaitingForConfirmation() const { return confirmRunning_; }

  void OnDisable() override;

 private:
  engine::Task CheckSpecialOfferIapSuccess();
  void StopConfirmation();
  engine::GameObject* Panel() const;
  IAPManager* Shop() const;

  int offerID = 0;
  std::vector<std::string> detailsArray;
  engine::Coroutine offerIapConfWaitingTask{};
  bool confirmRunning_ = false;
};

}  // namespace game
