#pragma once

#include <string>

namespace game {

// The timed power-up offer. While it runs, the power-up bar draws from a fixed bag and uses
// nothing up, and treasure chests give no power-ups.
class Offer {
 public:
  static bool isOfferPowerupActive;
  // The special-day offer text from the server's time answer, "off" when there is none.
  static std::string specialDayOfferDetails;

  static void ResetStatics();
};

}  // namespace game
