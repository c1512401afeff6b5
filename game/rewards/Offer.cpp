#include "game/rewards/Offer.h"

namespace game {

bool Offer::isOfferPowerupActive = false;
std::string Offer::specialDayOfferDetails = "off";

void Offer::ResetStatics() {
  isOfferPowerupActive = false;
  specialDayOfferDetails = "off";
}

}  // namespace game
