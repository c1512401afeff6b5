#include "game/rewards/Offer.h"

namespace game {

bool Offer::isOfferPowerupActive = false;

void Offer::ResetStatics() { isOfferPowerupActive = false; }

}  // namespace game
