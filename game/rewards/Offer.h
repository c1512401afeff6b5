#pragma once

namespace game {

// The timed power-up offer. While it runs, the power-up bar draws from a fixed bag and uses
// nothing up, and treasure chests give no power-ups.
class Offer {
 public:
  static bool isOfferPowerupActive;

  static void ResetStatics();
};

}  // namespace game
